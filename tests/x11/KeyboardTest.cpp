// The settings window and the guide by the keyboard alone, on a real X
// server: Tab reaches the map and the arrow keys its spots, Tab goes in
// reading order, deleting an assignment leaves the keyboard in the list,
// and Enter presses the button the keyboard is on.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#pragma pop_macro("emit")
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/FocusRing.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/settings/cards/AssignmentCards.hpp"
#include "quorlin/views/settings/cards/Inspector.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "quorlin/views/settings/window/ChoicePill.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/X11Support.hpp"

using namespace quorlin;
using quorlin::testing::answerModal;
using quorlin::testing::windowPatienceMS;
using quorlin::testing::x11Application;

namespace {

// Lets the windows take what they were given and draw it.
void settle(int rounds = 4)
{
    for (int round = 0; round < rounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The program's files go to a home of the test's own.
void useHomeOfItsOwn(const QTemporaryDir& home)
{
    ASSERT_TRUE(home.isValid());
    const QString config = home.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    setenv("XDG_CONFIG_HOME", config.toUtf8().constData(), 1);
    setenv("HOME", home.path().toUtf8().constData(), 1);
}

std::string nameOf(const QWidget* widget)
{
    if (widget == nullptr)
        return "nothing";
    return widget->metaObject()->className() + std::string(" \"")
        + (widget->accessibleName().isEmpty() ? widget->objectName() : widget->accessibleName()).toStdString() + "\"";
}

// The settings window over `engine` on the assignments page at three
// fingers, shown, active, with the keyboard on the chosen section's row.
std::unique_ptr<SettingsWindow> shownWindow(Engine& engine, Scheduler& scheduler)
{
    std::unique_ptr<SettingsWindow> window(engineSettingsWindow(engine, scheduler, Snapshots::previewDesktop()));
    window->resize(fittedWindowSize(windowFrame(ShellWindow::settings), quorlin::testing::laptopScreen));
    window->model().setSection(WindowModel::Section::assignments);
    window->model().setFingers(3);
    window->refresh();
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get(), windowPatienceMS));
    settle(10);
    for (QPushButton* row : window->findChildren<QPushButton*>(QStringLiteral("sidebarSection")))
        if (row->isVisible() && row->isChecked()) {
            row->clearFocus();
            row->setFocus(Qt::TabFocusReason);
        }
    settle();
    return window;
}

// The defaults with the gesture's assignments made anew: one for each key
// (Ctrl and the key), in `scope`.
Settings defaultsWithCards(const Gesture& gesture, const std::vector<std::string>& keys, const AppScope& scope)
{
    Settings settings = Settings::defaults();
    std::erase_if(settings.assignments, [&](const Assignment& each) { return each.gesture == gesture; });
    for (const std::string& key : keys)
        settings.assignments.emplace_back(UUID::random(), true, gesture,
            AssignmentAction(Shortcut(key, { Modifier::control })), scope, "", false, false);
    return settings;
}

// Every stop Tab goes to from the focus, in order, once round the window.
std::vector<QWidget*> tabWalk(QWidget& window)
{
    std::vector<QWidget*> stops;
    QWidget* first = QApplication::focusWidget();
    for (QWidget* stop = first; stop != nullptr && stops.size() < 300;) {
        stops.push_back(stop);
        QTest::keyClick(stop, Qt::Key_Tab);
        settle(3);
        stop = QApplication::focusWidget();
        if (stop == first || !window.isAncestorOf(stop))
            break;
    }
    return stops;
}

} // namespace

// Tab stops at the map; the keyboard starts on the chosen spot, the arrow
// keys take it to every spot of the page without choosing any, and Return,
// Enter or Space chooses the one it is on, the focus staying on the map.
TEST(Keyboard, TheMapsSpotsAreReachedByArrowKeysAndChosenByEnterOrSpace)
{
    x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    std::unique_ptr<SettingsWindow> window = shownWindow(*engine, scheduler);
    auto* map = window->findChild<PadMap*>();
    ASSERT_NE(map, nullptr);

    for (int presses = 0; presses < 100 && !map->hasFocus(); ++presses) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle(3);
    }
    ASSERT_TRUE(map->hasFocus()) << "Tab never reaches the map";
    const Gesture chosen = window->model().selected();
    ASSERT_EQ(map->keyboardSpot(), chosen);

    // Each spot with the keys that reach it from the chosen one, found by
    // trying every arrow from every spot reached.
    const std::vector<Qt::Key> arrows { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down };
    const auto walk = [&](const std::vector<Qt::Key>& keys) {
        map->clearFocus();
        map->setFocus(Qt::TabFocusReason);
        settle(2);
        for (const Qt::Key key : keys) {
            QTest::keyClick(map, key);
            settle(1);
        }
        return map->keyboardSpot();
    };
    std::map<std::string, std::vector<Qt::Key>> reached { { chosen.code(), {} } };
    std::deque<std::vector<Qt::Key>> waiting { {} };
    while (!waiting.empty()) {
        const std::vector<Qt::Key> path = waiting.front();
        waiting.pop_front();
        for (const Qt::Key arrow : arrows) {
            std::vector<Qt::Key> longer = path;
            longer.push_back(arrow);
            const std::optional<Gesture> spot = walk(longer);
            ASSERT_TRUE(spot.has_value()) << "the keyboard left the map";
            EXPECT_EQ(window->model().selected(), chosen) << "an arrow key chose " << spot->code();
            if (reached.emplace(spot->code(), longer).second)
                waiting.push_back(longer);
        }
    }
    std::vector<std::string> unreached;
    for (const PadMap::Drawn& spot : map->layout())
        if (!reached.contains(spot.gesture.code()))
            unreached.push_back(spot.gesture.code());
    EXPECT_TRUE(unreached.empty()) << unreached.size() << " spots out of the arrow keys' reach, the first "
                                   << (unreached.empty() ? "" : unreached.front());

    for (const auto& [key, modifiers] : { std::pair { Qt::Key_Return, Qt::NoModifier },
             std::pair { Qt::Key_Enter, Qt::KeypadModifier }, std::pair { Qt::Key_Space, Qt::NoModifier } }) {
        const Gesture before = window->model().selected();
        std::optional<Gesture> target;
        for (const Qt::Key arrow : arrows) {
            QTest::keyClick(map, arrow);
            settle(1);
            target = map->keyboardSpot();
            if (target && !(*target == before))
                break;
        }
        ASSERT_TRUE(target && !(*target == before)) << "no arrow key moves from " << before.code();
        QTest::keyClick(map, key, modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->model().selected() == *target; }, windowPatienceMS))
            << "the key " << key << " did not choose " << target->code();
        settle();
        EXPECT_TRUE(map->hasFocus()) << "the focus went to " << nameOf(QApplication::focusWidget());
        EXPECT_EQ(map->keyboardSpot(), target);
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    useFixedAppNames(nullptr);
}

// With the defaults on a desktop that has few of their applications, the
// For row says how many are not installed; Tab reaches that note where it
// is read, after the row's pills and before its add button and the map,
// not after everything else on the page.
TEST(Keyboard, TabGoesThroughTheForRowInReadingOrder)
{
    if (quorlin::testing::ranInAProcessOfItsOwn())
        return;
    QTemporaryDir home;
    ASSERT_NO_FATAL_FAILURE(useHomeOfItsOwn(home));
    quorlin::testing::OwnDesktop desktop;
    ASSERT_TRUE(desktop.ready());
    ASSERT_TRUE(desktop.add(QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR")));
    desktop.use();
    x11Application();
    QtScheduler scheduler;
    useFixedAppNames(nullptr);
    static const DesktopAppNames desktopNames;
    useSystemAppNames(&desktopNames);
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Settings settings = SettingsStore::localizedDefaults();
    Snapshots::fillPreviewState(*engine, settings);
    std::unique_ptr<SettingsWindow> window = shownWindow(*engine, scheduler);
    auto* strip = window->findChild<TargetApps*>();
    ASSERT_NE(strip, nullptr);
    QWidget* note = strip->findChild<QWidget*>(QStringLiteral("notInstalled"));
    ASSERT_NE(note, nullptr) << "the For row names no application as not installed";
    ASSERT_TRUE(note->isVisible());

    const std::vector<QWidget*> stops = tabWalk(*window);
    const auto at = [&stops](const QWidget* widget) {
        return static_cast<int>(std::find(stops.begin(), stops.end(), widget) - stops.begin());
    };
    const int noteAt = at(note);
    ASSERT_LT(noteAt, int(stops.size())) << "Tab never reaches the note";
    const int allAt = at(strip->findChild<QWidget*>(QStringLiteral("targetAll")));
    const int addAt = at(strip->findChild<QWidget*>(QStringLiteral("targetAdd")));
    const int mapAt = at(window->findChild<PadMap*>());
    EXPECT_LT(allAt, noteAt) << "the note comes before the row's first pill";
    EXPECT_LT(noteAt, addAt) << "the note comes after the row's add button";
    EXPECT_LT(noteAt, mapAt) << "the note comes after the map";
    // Every stop of the row in one run, none of the page's other stops
    // among them.
    for (int index = allAt; index <= addAt && index < int(stops.size()); ++index)
        EXPECT_TRUE(strip->isAncestorOf(stops[std::size_t(index)]))
            << nameOf(stops[std::size_t(index)]) << " stands among the For row's stops";
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    useSystemAppNames(nullptr);
}

namespace {

// Deletes every card of the three-finger tap, one after another, each chosen
// by the keyboard or by the mouse, and checks where the keyboard went.
void deleteEveryCard(bool byMouse)
{
    QTemporaryDir home;
    ASSERT_NO_FATAL_FAILURE(useHomeOfItsOwn(home));
    x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    const Gesture gesture = Gesture::tap(3);
    Snapshots::fillPreviewState(*engine, defaultsWithCards(gesture, { "a", "b", "c" }, AppScope()));
    std::unique_ptr<SettingsWindow> window = shownWindow(*engine, scheduler);
    window->model().setSelected(gesture);
    settle(10);
    const auto count = [&] {
        int cards = 0;
        for (const Assignment& each : window->model().draft().assignments)
            cards += each.gesture == gesture ? 1 : 0;
        return cards;
    };
    ASSERT_EQ(count(), 3);

    const QString deleteName = QString::fromStdString(quorlin::tr(TextKey::inspectorDelete));
    const auto deleteButtons = [&] {
        std::vector<QToolButton*> buttons;
        auto* cards = window->findChild<AssignmentCards*>();
        if (cards == nullptr)
            return buttons;
        for (QToolButton* button : cards->findChildren<QToolButton*>())
            if (button->isVisible() && button->accessibleName() == deleteName)
                buttons.push_back(button);
        return buttons;
    };
    for (int left = 3; left >= 1; --left) {
        SCOPED_TRACE(std::to_string(left) + " left");
        ASSERT_TRUE(QTest::qWaitFor([&] { return int(deleteButtons().size()) == left; }, windowPatienceMS));
        // The first card's delete button, as Tab brings the keyboard to it,
        // or clicked while the keyboard is elsewhere.
        QToolButton* button = deleteButtons().front();
        const QString name = button->accessibleName();
        if (!byMouse) {
            button->setFocus(Qt::TabFocusReason);
            settle();
        }
        answerModal([](QDialog& dialog) {
            ASSERT_NE(dialog.focusWidget(), nullptr);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        });
        if (byMouse)
            QTest::mouseClick(button, Qt::LeftButton);
        else
            QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return count() == left - 1; }, windowPatienceMS)) << "nothing was deleted";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle(10);
        auto* cards = window->findChild<AssignmentCards*>();
        ASSERT_NE(cards, nullptr);
        QWidget* focus = window->focusWidget();
        ASSERT_NE(focus, nullptr) << "the keyboard's place was lost";
        EXPECT_TRUE(cards->isAncestorOf(focus)) << "the keyboard went to " << nameOf(focus);
        if (left > 1) {
            EXPECT_EQ(focus, deleteButtons().front()) << "the keyboard went to " << nameOf(focus);
            EXPECT_EQ(focus->accessibleName(), name);
        } else {
            EXPECT_EQ(focus->objectName(), QStringLiteral("addAssignment")) << "the keyboard went to " << nameOf(focus);
        }
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    useFixedAppNames(nullptr);
}

} // namespace

// Deleting an assignment from its card, chosen by the keyboard or by a click
// on its delete button, the question answered by Enter on Delete: the
// keyboard stays in the list, on the same button of the card that comes up
// in the deleted one's place, and, once the last card is gone, on the list's
// add button; never the sidebar, where it was before the click.
TEST(Keyboard, DeletingAnAssignmentLeavesTheKeyboardInTheList)
{
    for (const bool byMouse : { false, true }) {
        SCOPED_TRACE(byMouse ? "chosen by the mouse" : "chosen by the keyboard");
        ASSERT_NO_FATAL_FAILURE(deleteEveryCard(byMouse));
    }
}

// A look chosen by a click on the General page: the page is made again in
// its colours, and the keyboard stays on that control, made again, with no
// ring; the part that goes does not hand it on, ring and all, to the
// sidebar's Assignments while General stays open.
TEST(Keyboard, ALookChosenByAClickKeepsTheKeyboardOnTheGeneralPage)
{
    QTemporaryDir home;
    ASSERT_NO_FATAL_FAILURE(useHomeOfItsOwn(home));
    x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    // The look the settings choose is shown, as in the running program.
    SettingsStore::showAppearancesWith(&Theme::showAppearance);
    Theme::showAppearance(Appearance::light);
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Settings::defaults());
    std::unique_ptr<SettingsWindow> window(engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
    window->resize(fittedWindowSize(windowFrame(ShellWindow::settings), quorlin::testing::laptopScreen));
    window->model().setSection(WindowModel::Section::general);
    window->refresh();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), windowPatienceMS));
    settle(10);
    const QString dark = QString::fromStdString(quorlin::tr(TextKey::appearanceDark));
    const auto darkPill = [&]() -> ChoicePill* {
        for (ChoicePill* pill : window->findChildren<ChoicePill*>())
            if (pill->isVisible() && pill->text() == dark)
                return pill;
        return nullptr;
    };
    ChoicePill* clicked = darkPill();
    ASSERT_NE(clicked, nullptr) << "no Dark on the General page";
    const QPointer<ChoicePill> before(clicked);
    QTest::mouseClick(clicked, Qt::LeftButton);
    // The page made again in the dark look, the old one gone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return before.isNull() && darkPill() != nullptr && Theme::isDark(*window);
        },
        windowPatienceMS))
        << "the page was not made again in the dark look";
    settle(10);
    EXPECT_EQ(window->model().section(), WindowModel::Section::general);
    QWidget* focus = window->focusWidget();
    for (QPushButton* row : window->findChildren<QPushButton*>(QStringLiteral("sidebarSection")))
        EXPECT_NE(focus, row) << "the keyboard went to the sidebar's " << nameOf(row);
    EXPECT_EQ(focus, darkPill()) << "the keyboard went to " << nameOf(focus);
    EXPECT_FALSE(FocusRing::cameByKeyboard()) << "a click shows a ring on " << nameOf(focus);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SettingsStore::showAppearancesWith({});
    Theme::showAppearance(Appearance::system);
    useFixedAppNames(nullptr);
}

// An entry an assignment names, renamed in its desktop file while the
// window is open: the For row's pill and the card's application chip take
// the new name without another page being chosen, the keyboard stays on
// the pill or the chip's remove button it was on, and the row and the
// inspector stay scrolled where they were.
TEST(Keyboard, AnEntryRenamedWhileTheWindowIsOpenIsNamedAnewWhereTheKeyboardIs)
{
    if (quorlin::testing::ranInAProcessOfItsOwn())
        return;
    QTemporaryDir home;
    ASSERT_NO_FATAL_FAILURE(useHomeOfItsOwn(home));
    quorlin::testing::OwnDesktop desktop;
    ASSERT_TRUE(desktop.ready());
    // Enough applications that the row and the card scroll; the renamed
    // one last.
    std::vector<std::string> ids;
    for (int n = 1; n <= 30; ++n) {
        const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(desktop.add(QStringLiteral("org.example.App") + number, QStringLiteral("Application ") + number));
        ids.push_back("org.example.App" + number.toStdString());
    }
    const QString renamed = QStringLiteral("org.example.Notes");
    ASSERT_TRUE(desktop.add(renamed, QStringLiteral("Notes")));
    ids.push_back(renamed.toStdString());
    desktop.use();
    x11Application();
    QtScheduler scheduler;
    useFixedAppNames(nullptr);
    static const DesktopAppNames desktopNames;
    useSystemAppNames(&desktopNames);
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    const Gesture gesture = Gesture::tap(3);
    Snapshots::fillPreviewState(*engine, defaultsWithCards(gesture, { "a" }, AppScope(AppScope::Mode::only, ids, {})));
    std::unique_ptr<SettingsWindow> window = shownWindow(*engine, scheduler);
    window->model().setSelected(gesture);
    settle(10);
    auto* strip = window->findChild<TargetApps*>();
    ASSERT_NE(strip, nullptr);
    QScrollBar* row = strip->horizontalScrollBar();
    QScrollArea* inspector = nullptr;
    for (QScrollArea* area : window->findChildren<QScrollArea*>())
        if (qobject_cast<Inspector*>(area->widget()) != nullptr)
            inspector = area;
    ASSERT_NE(inspector, nullptr);
    const auto pill = [&] { return strip->findChild<QWidget*>(QStringLiteral("app-") + renamed); };
    // The row made to its end, where the renamed application's pill is.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            row->setValue(row->maximum());
            settle(2);
            return pill() != nullptr && pill()->isVisible() && row->value() == row->maximum() && row->value() > 0;
        },
        windowPatienceMS))
        << "the row did not scroll to its end";
    const auto chipRemove = [&](const QString& name) -> QWidget* {
        for (QWidget* chip : window->findChildren<QWidget*>(QStringLiteral("appChip")))
            if (chip->isVisible() && chip->accessibleName() == name) {
                const QList<QToolButton*> buttons = chip->findChildren<QToolButton*>();
                return buttons.isEmpty() ? nullptr : buttons.front();
            }
        return nullptr;
    };
    ASSERT_NE(chipRemove(QStringLiteral("Notes")), nullptr) << "the card shows no chip of the application";
    inspector->verticalScrollBar()->setValue(inspector->verticalScrollBar()->maximum());
    settle();
    const int rowAt = row->value();
    const int inspectorAt = inspector->verticalScrollBar()->value();
    ASSERT_GT(inspectorAt, 0) << "the inspector does not scroll";

    const struct {
        const char* on;
        QString name;
    } rounds[] = { { "the pill", QStringLiteral("Notes Renamed") }, { "the chip", QStringLiteral("Notes Again") } };
    QString was = QStringLiteral("Notes");
    for (const auto& round : rounds) {
        SCOPED_TRACE(std::string("the keyboard on ") + round.on);
        const bool onPill = std::string_view(round.on) == "the pill";
        QWidget* start = onPill ? pill() : chipRemove(was);
        ASSERT_NE(start, nullptr);
        start->setFocus(Qt::TabFocusReason);
        settle();
        row->setValue(rowAt);
        inspector->verticalScrollBar()->setValue(inspectorAt);
        settle();
        ASSERT_TRUE(desktop.add(renamed, round.name));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return pill() != nullptr && pill()->accessibleName() == round.name && chipRemove(round.name) != nullptr;
            },
            windowPatienceMS))
            << "the pill reads " << (pill() ? pill()->accessibleName().toStdString() : "nothing") << ", the chip "
            << (chipRemove(round.name) ? "the new name" : "another");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle(10);
        QWidget* focus = window->focusWidget();
        EXPECT_EQ(focus, onPill ? pill() : chipRemove(round.name)) << "the keyboard went to " << nameOf(focus);
        EXPECT_EQ(row->value(), rowAt) << "the row was scrolled";
        EXPECT_EQ(inspector->verticalScrollBar()->value(), inspectorAt) << "the inspector was scrolled";
        was = round.name;
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    useSystemAppNames(nullptr);
}

// In the guide, Return or Enter presses the button the keyboard is on:
// Back goes back, the main button goes on; from no button it goes on.
TEST(Keyboard, InTheGuideEnterPressesTheFocusedButton)
{
    x11Application();
    QtScheduler scheduler;
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    OnboardingView guide(guideEngine(*engine), scheduler, 1.0, OnboardingStep::gestures);
    guide.show();
    guide.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&guide, windowPatienceMS));
    settle();
    for (const auto& [key, modifiers] :
        { std::pair { Qt::Key_Return, Qt::NoModifier }, std::pair { Qt::Key_Enter, Qt::KeypadModifier } }) {
        guide.backButton()->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(guide.backButton(), key, modifiers);
        settle();
        EXPECT_EQ(guide.step(), OnboardingStep::permission) << "Enter on Back";
        guide.primaryButton()->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(guide.primaryButton(), key, modifiers);
        settle();
        EXPECT_EQ(guide.step(), OnboardingStep::gestures) << "Enter on Next";
        guide.primaryButton()->clearFocus();
        settle();
        QTest::keyClick(&guide, key, modifiers);
        settle();
        EXPECT_EQ(guide.step(), OnboardingStep::assign) << "Enter on no button";
        guide.move(-1);
        settle();
        ASSERT_EQ(guide.step(), OnboardingStep::gestures);
    }
}

// An assignment's application chips, edited by the keyboard: the chips made
// again after one is taken away stand where they are read in the Tab order,
// after the card's applications button and before its delete button, not at
// the page's end; and the keyboard stays in the chips, on the remove button
// of the chip that takes the gone one's place, or on the add button after
// the last, not on the card's delete button.
TEST(Keyboard, TheCardsAppChipsKeepTheirPlaceInTheTabOrder)
{
    QTemporaryDir home;
    ASSERT_NO_FATAL_FAILURE(useHomeOfItsOwn(home));
    x11Application();
    QtScheduler scheduler;
    useFixedAppNames(&Snapshots::sampleNames());
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    const Gesture gesture = Gesture::tap(3);
    Snapshots::fillPreviewState(*engine,
        defaultsWithCards(
            gesture, { "a" }, AppScope(AppScope::Mode::only, { "firefox-esr", "chromium", "org.gnome.Nautilus" }, {})));
    std::unique_ptr<SettingsWindow> window = shownWindow(*engine, scheduler);
    window->model().setSelected(gesture);
    settle(10);

    const auto shown = [&](const QString& objectName) {
        std::vector<QWidget*> found;
        for (QWidget* each : window->findChildren<QWidget*>(objectName))
            if (each->isVisible())
                found.push_back(each);
        return found;
    };
    const auto named = [&](const std::string& name) -> QWidget* {
        auto* cards = window->findChild<AssignmentCards*>();
        if (cards == nullptr)
            return nullptr;
        for (QToolButton* button : cards->findChildren<QToolButton*>())
            if (button->isVisible() && button->accessibleName() == QString::fromStdString(name))
                return button;
        return nullptr;
    };
    // Every chip's remove button, then the add button, straight after the
    // card's applications button and before its delete button.
    const auto inReadingOrder = [&] {
        QWidget* apps = named(quorlin::tr(TextKey::assignApps));
        QWidget* remove = named(quorlin::tr(TextKey::inspectorDelete));
        ASSERT_NE(apps, nullptr);
        ASSERT_NE(remove, nullptr);
        std::vector<QWidget*> expected { apps };
        for (QWidget* each : shown(QStringLiteral("chipRemove")))
            expected.push_back(each);
        for (QWidget* each : shown(QStringLiteral("chipsAdd")))
            expected.push_back(each);
        expected.push_back(remove);
        apps->setFocus(Qt::TabFocusReason);
        settle();
        for (std::size_t index = 1; index < expected.size(); ++index) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle(3);
            EXPECT_EQ(QApplication::focusWidget(), expected[index])
                << "Tab number " << index << " from the applications button went to "
                << nameOf(QApplication::focusWidget()) << ", not " << nameOf(expected[index]);
        }
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(QStringLiteral("chipRemove")).size() == 3; }, windowPatienceMS));
    ASSERT_NO_FATAL_FAILURE(inReadingOrder());

    // The first chip, then the last, taken away by Space on its remove button.
    for (const std::size_t left : { std::size_t(2), std::size_t(1) }) {
        SCOPED_TRACE(std::to_string(left) + " left");
        const std::vector<QWidget*> removes = shown(QStringLiteral("chipRemove"));
        const std::size_t taken = left == 2 ? 0 : removes.size() - 1;
        removes[taken]->setFocus(Qt::TabFocusReason);
        settle();
        QTest::keyClick(removes[taken], Qt::Key_Space);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return shown(QStringLiteral("chipRemove")).size() == left; }, windowPatienceMS));
        settle(5);
        QWidget* focus = window->focusWidget();
        QWidget* expected
            = left == 2 ? shown(QStringLiteral("chipRemove")).front() : shown(QStringLiteral("chipsAdd")).front();
        EXPECT_EQ(focus, expected) << "the keyboard went to " << nameOf(focus);
        ASSERT_NO_FATAL_FAILURE(inReadingOrder());
    }
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    useFixedAppNames(nullptr);
}
