// The settings window on a real X server, over a real settings store on
// disk and a real engine that opens no device: a shortcut recorded from key
// presses the server delivers reaches settings.json.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

// The key sender names a member after a word Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#pragma pop_macro("emit")
#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/settings/cards/Inspector.hpp"
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"
#include "quorlin/views/settings/checks/PretendWindowEngine.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"
#include "quorlin/views/settings/window/InspectorWidth.hpp"
#include "tests/x11/X11Support.hpp"

using namespace quorlin;
using quorlin::testing::x11Application;

namespace {

// X11 key codes of the evdev keymap Xvfb starts with (the kernel's + 8).
constexpr std::uint8_t leftControl = 37;
constexpr std::uint8_t leftShift = 50;
constexpr std::uint8_t letterK = 45;

// Presses and releases keys through XTEST, as a keyboard would.
class FakeKeyboard {
public:
    FakeKeyboard()
        : connection_(xcb_connect(nullptr, nullptr))
    {
    }
    ~FakeKeyboard() { xcb_disconnect(connection_); }
    bool ready() const { return xcb_connection_has_error(connection_) == 0; }
    void key(std::uint8_t code, bool press)
    {
        xcb_test_fake_input(
            connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
        QTest::qWait(30);
    }

private:
    xcb_connection_t* connection_;
};

std::string fileText(const QString& path)
{
    std::ifstream file(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The centre of a spot as the map draws it now.
std::optional<QPoint> spotCentre(const PadMap& map, const Gesture& gesture)
{
    for (const PadMap::Drawn& spot : map.layout())
        if (spot.gesture == gesture)
            return QPoint(static_cast<int>(spot.shown.x + spot.shown.width / 2),
                static_cast<int>(spot.shown.y + spot.shown.height / 2));
    return std::nullopt;
}

// The program's files go to a home of the test's own, and the X
// application is made.
void useHomeOfItsOwn(const QTemporaryDir& home, QString& config)
{
    ASSERT_TRUE(home.isValid());
    config = home.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    setenv("XDG_CONFIG_HOME", config.toUtf8().constData(), 1);
    setenv("HOME", home.path().toUtf8().constData(), 1);
    x11Application();
}

// Every event the X server owes the program is read, then the posted
// events and zero timers run, round by round: the rounds a layout needs to
// come to rest, and no more.
void settle(int rounds)
{
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    for (int round = 0; round < rounds; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Counts the resizes and paints one widget is given.
class EventCount : public QObject {
public:
    explicit EventCount(QWidget* watched) { watched->installEventFilter(this); }
    int resizes = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            ++resizes;
        else if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A scroll area's content that notes whether its size is asked once the
// area has begun to go, and asks for a new layout as it goes itself.
class GoingContent : public QWidget {
public:
    GoingContent(int width, const bool& areaGoing, int& askedWhileGoing)
        : width_(width)
        , areaGoing_(areaGoing)
        , askedWhileGoing_(askedWhileGoing)
    {
    }
    ~GoingContent() override
    {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    QSize minimumSizeHint() const override
    {
        if (areaGoing_)
            ++askedWhileGoing_;
        return { width_, 100 };
    }
    void widen(int width)
    {
        width_ = width;
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }

private:
    int width_;
    const bool& areaGoing_;
    int& askedWhileGoing_;
};

} // namespace

// The inspector's width follows its content's least width, between its
// usual width and its limit; content that goes, or a scroll area that goes,
// is asked nothing more.
TEST(SettingsWindow, TheInspectorWidthFollowsItsContentAndAsksNothingOfWhatGoes)
{
    quorlin::testing::x11Application();
    bool areaGoing = false;
    int askedWhileGoing = 0;
    auto* scroll = new QScrollArea;
    auto* width = new InspectorWidth(scroll);
    const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    auto* first = new GoingContent(100, areaGoing, askedWhileGoing);
    scroll->setWidget(first);
    width->follow();
    EXPECT_EQ(scroll->width(), InspectorWidth::usual);
    first->widen(InspectorWidth::usual);
    EXPECT_EQ(scroll->width(), InspectorWidth::usual + bar);
    first->widen(1000);
    EXPECT_EQ(scroll->width(), InspectorWidth::widest);

    // A new content: the old one goes while the area stays.
    scroll->setWidget(new GoingContent(100, areaGoing, askedWhileGoing));
    width->follow();
    EXPECT_EQ(scroll->width(), InspectorWidth::usual);

    QObject::connect(scroll, &QObject::destroyed, [&] { areaGoing = true; });
    delete scroll;
    EXPECT_TRUE(areaGoing);
    EXPECT_EQ(askedWhileGoing, 0) << "the content's size was asked while the scroll area around it was destroyed";
}

// The map asks for the height its spots need at its width; the scroll bar
// that height may bring narrows the map, and at some widths the narrower map
// needs a height that takes the bar away again. Through every width, under
// the window's real layout with the banners above it, the map comes to rest.
TEST(SettingsWindow, TheMapComesToRestAtEveryWidth)
{
    quorlin::testing::x11Application();
    QtScheduler scheduler;
    auto engine = std::make_unique<PretendWindowEngine>();
    // A trouble, so the banners stand above the page as on a machine without a touchpad.
    engine->accessState.touchpad = TouchpadAccess::none;
    SettingsWindow window(std::move(engine), scheduler);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, quorlin::testing::windowPatienceMS));
    PadMap* map = window.padMap();
    ASSERT_NE(map, nullptr);
    // The pointer's lean animates the map; only the layout is watched here.
    map->followsPointer = false;
    const EventCount count(map);
    for (const int height : { 600, 740 }) {
        for (int wide = std::max(window.minimumWidth(), 760); wide <= 1400; wide += 6) {
            window.resize(wide, height);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return window.size() == QSize(wide, height); }, quorlin::testing::windowPatienceMS))
                << "the window did not take " << wide << "x" << height;
            settle(60);
            const int resizes = count.resizes;
            const int paints = count.paints;
            settle(20);
            EXPECT_EQ(count.resizes, resizes) << "the map is still being resized at " << wide << "x" << height << ", "
                                              << map->width() << "x" << map->height() << " now";
            EXPECT_EQ(count.paints, paints) << "the map is still being painted at " << wide << "x" << height;
            if (count.resizes != resizes)
                return;
        }
    }
}

// Widened back from a width where its spots stack, the map takes the form it
// has when it comes to that size from wider: the form follows the size, not
// the way the size came. At the size a laptop opens the window at, the
// swipes stand beside the middle block again.
TEST(SettingsWindow, TheMapTakesTheFormItsSizeAllowsWhicheverWayTheSizeChanges)
{
    x11Application();
    QtScheduler scheduler;
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    std::unique_ptr<SettingsWindow> window(engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
    window->model().setFingers(3);
    window->refresh();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), quorlin::testing::windowPatienceMS));
    PadMap* map = window->padMap();
    ASSERT_NE(map, nullptr);
    map->followsPointer = false;
    const auto resize = [&](QSize size) {
        window->resize(size);
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->size() == size; }, quorlin::testing::windowPatienceMS));
        settle(60);
    };
    resize({ 1220, 690 });
    EXPECT_FALSE(map->spotsStack()) << "the map opened at 1220x690 stacks its spots";
    int wideForms = 0;
    int stackedForms = 0;
    for (int wide = 1150; wide <= 1300; wide += 4) {
        const QSize size(wide, 690);
        resize({ 1400, 690 });
        resize(size);
        const bool fromWider = map->spotsStack();
        const int widthFromWider = map->width();
        resize({ 800, 690 });
        ASSERT_TRUE(map->spotsStack()) << "the spots of a map at 800x690 stand beside the middle block";
        resize(size);
        EXPECT_EQ(map->spotsStack(), fromWider)
            << "at " << wide << "x690 the map " << (fromWider ? "stacks" : "keeps its spots beside the middle")
            << " come from wider, and " << (map->spotsStack() ? "stacks" : "does not") << " come from narrower";
        EXPECT_EQ(map->width(), widthFromWider) << "at " << wide << "x690";
        (fromWider ? stackedForms : wideForms) += 1;
    }
    // The widths tried hold the change of form.
    EXPECT_GT(wideForms, 0);
    EXPECT_GT(stackedForms, 0);
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(SettingsWindow, AsItOpensOnALaptopWithItsBannersTheMapKeepsItsSwipesBesideTheMiddleAndDoesNotScroll)
{
    x11Application();
    QtScheduler scheduler;
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    // The access strip and the missing-tray strip, as on a GNOME laptop
    // without a touchpad readable yet.
    engine->source().usePreviewState({ KeysAccess::noModule, TouchpadAccess::locked, true });
    ShellActions actions;
    actions.openTouchCheck = [] {};
    actions.quit = [] {};
    actions.trayMissing = []() -> std::optional<TrayGap> { return TrayGap::gnome; };
    for (const std::string_view language : InterfaceLanguage::offered) {
        SCOPED_TRACE(std::string(language));
        InterfaceLanguage::shared().choose(std::string(language));
        std::unique_ptr<SettingsWindow> window(
            engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop(), actions));
        WindowFrame frame = windowFrame(ShellWindow::settings);
        frame.size = window->openingSize();
        window->resize(fittedWindowSize(frame, quorlin::testing::laptopScreen));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), quorlin::testing::windowPatienceMS));
        settle(60);
        ASSERT_GE(window->findChildren<Banner*>().size(), 2);

        PadMap* map = window->padMap();
        ASSERT_NE(map, nullptr);
        const auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("mapScroll"));
        ASSERT_NE(scroll, nullptr);
        EXPECT_LE(map->minimumHeight(), scroll->viewport()->height())
            << "the map needs " << map->minimumHeight() << " px where " << scroll->viewport()->height()
            << " are left at " << window->width() << "x" << window->height();
        const std::vector<PadMap::Drawn> spots = map->layout();
        const auto flat = [&](const Gesture& gesture) {
            const auto found = std::find_if(
                spots.begin(), spots.end(), [&](const PadMap::Drawn& spot) { return spot.gesture == gesture; });
            return found == spots.end() ? MapRect {} : found->flat;
        };
        // Beside the middle block, the side swipes stand level with its
        // middle; stacked, they share the first row above the taps.
        const MapRect left = flat(Gesture::swipe(3, SwipeDirection::left));
        const MapRect right = flat(Gesture::swipe(3, SwipeDirection::right));
        const MapRect tap = flat(Gesture::tap(3));
        const MapRect hold = flat(Gesture::hold(3));
        for (const MapRect& side : { left, right })
            EXPECT_TRUE(side.midY() > tap.maxY() && side.midY() < hold.minY())
                << "the spots stack at a map " << map->width() << "x" << map->height();
    }
    InterfaceLanguage::shared().choose(std::nullopt);
}

TEST(SettingsWindow, InANarrowWindowEachSidebarSymbolsTipDrawsItsOwnGroundAndReadsInEitherLook)
{
    x11Application();
    QtScheduler scheduler;
    const std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    Snapshots::fillPreviewState(*engine, Snapshots::sampleSettings(Settings::defaults()));
    for (const bool dark : { false, true }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        QApplication::setPalette(Snapshots::lookPalette(dark));
        std::unique_ptr<SettingsWindow> window(engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
        window->resize(SettingsWindow::smallestWidth, 600);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), quorlin::testing::windowPatienceMS));
        settle(20);
        ASSERT_TRUE(window->sidebarNarrow());
        const QList<QPushButton*> sections = window->findChildren<QPushButton*>(QStringLiteral("sidebarSection"));
        ASSERT_FALSE(sections.isEmpty());
        for (QPushButton* section : sections) {
            const QString tip = section->toolTip();
            ASSERT_FALSE(tip.isEmpty()) << "a symbol without its name";
            QToolTip::showText(section->mapToGlobal(section->rect().center()), tip, section);
            settle(5);
            QWidget* label = nullptr;
            for (QWidget* shown : QApplication::topLevelWidgets())
                if (shown->objectName() == QStringLiteral("qtooltip_label") && shown->isVisible())
                    label = shown;
            ASSERT_NE(label, nullptr) << tip.toStdString() << ": no tip shown";
            // Over magenta: a tip that leaves its ground to what lies under it shows it.
            QImage drawn(label->size(), QImage::Format_ARGB32);
            const QColor under(255, 0, 255);
            drawn.fill(under);
            label->render(&drawn);
            const QColor ground = drawn.pixelColor(3, drawn.height() / 2);
            EXPECT_NE(ground, under) << tip.toStdString() << ": the tip draws no ground of its own";
            double best = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    best = std::max(best, LookAudit::contrast(drawn.pixelColor(x, y), ground));
            EXPECT_GE(best, 4.5) << tip.toStdString() << ": its words do not stand out from its ground";
            QToolTip::hideText();
            settle(5);
        }
    }
    QApplication::setPalette(Snapshots::lookPalette(false));
}

TEST(SettingsWindow, ARecordedShortcutForATapReachesTheSettingsFileAndGoesOnlyOnceTheQuestionIsAnswered)
{
    QTemporaryDir home;
    QString config;
    ASSERT_NO_FATAL_FAILURE(useHomeOfItsOwn(home, config));
    QtScheduler scheduler;
    std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    engine->start();
    // As the program does: the recorders name keys from the layouts it reads.
    static const LinuxKeyboardLayouts layouts;
    ShortcutRecorder::nameKeysWith([](int code, const std::optional<std::string>& characters) {
        return KeySender::keyName(layouts, code, characters);
    });
    const QString settingsPath = config + QStringLiteral("/Quorlin/settings.json");

    std::unique_ptr<SettingsWindow> window(engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), quorlin::testing::windowPatienceMS));
    EXPECT_EQ(window->windowHandle()->size(), QSize(1220, 760));

    // The tap3 spot: the pointer over it turns the picture, so its place is
    // read again once the turn has settled.
    PadMap* map = window->padMap();
    ASSERT_NE(map, nullptr);
    const Gesture tap3 = Gesture::tap(3);
    std::optional<QPoint> centre = spotCentre(*map, tap3);
    ASSERT_TRUE(centre);
    QTest::mouseMove(map, *centre);
    QTest::qWait(600);
    centre = spotCentre(*map, tap3);
    ASSERT_TRUE(centre);
    QTest::mouseClick(map, Qt::LeftButton, {}, *centre);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->model().selected() == tap3; }, quorlin::testing::windowPatienceMS));

    // The inspector of the tap and its add button.
    QPushButton* add = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (Inspector* inspector : window->findChildren<Inspector*>())
                if (inspector->gesture() == tap3)
                    add = inspector->findChild<QPushButton*>(QStringLiteral("addAssignment"));
            return add && add->isVisible();
        },
        quorlin::testing::windowPatienceMS));
    const auto before
        = std::count_if(window->model().draft().assignments.begin(), window->model().draft().assignments.end(),
            [&](const Assignment& each) { return each.gesture == Gesture::tap(3); });
    // Scrolled into view, as a user would.
    for (QWidget* up = add->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            scroll->ensureWidgetVisible(add);
    QTest::qWait(50);
    ASSERT_FALSE(add->visibleRegion().isEmpty());
    QTest::mouseClick(add, Qt::LeftButton);

    // The new card's recorder: its menu's first item starts the recording.
    ShortcutRecorder* recorder = nullptr;
    const auto tapAssignments = [&] {
        const std::vector<Assignment>& all = window->model().draft().assignments;
        return std::count_if(all.begin(), all.end(), [&](const Assignment& each) { return each.gesture == tap3; });
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<ShortcutRecorder*> all = window->findChildren<ShortcutRecorder*>(QStringLiteral("keyRecorder"));
            recorder = all.isEmpty() ? nullptr : all.back();
            return recorder && recorder->isVisible() && tapAssignments() == before + 1;
        },
        quorlin::testing::windowPatienceMS))
        << "recorders: " << window->findChildren<ShortcutRecorder*>(QStringLiteral("keyRecorder")).size()
        << ", tap3 assignments: " << tapAssignments();
    // The suggestions under the new card may push it out of view.
    for (QWidget* up = recorder->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            scroll->ensureWidgetVisible(recorder);
    QTest::qWait(50);
    ASSERT_FALSE(recorder->visibleRegion().isEmpty());
    // The menu runs a loop of its own until an item is chosen: the first
    // item is clicked from inside that loop.
    bool chosen = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr || !menu->isVisible() || menu->actions().isEmpty())
            return;
        chooser.stop();
        chosen = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().front()).center());
    });
    chooser.start(50);
    QTest::mouseClick(recorder, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen; }, quorlin::testing::windowPatienceMS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->isRecording(); }, quorlin::testing::windowPatienceMS));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, quorlin::testing::windowPatienceMS));

    FakeKeyboard keyboard;
    ASSERT_TRUE(keyboard.ready());
    keyboard.key(leftControl, true);
    keyboard.key(leftShift, true);
    keyboard.key(letterK, true);
    keyboard.key(letterK, false);
    keyboard.key(leftShift, false);
    keyboard.key(leftControl, false);

    const auto recorded = [&]() -> std::optional<Assignment> {
        try {
            const SettingsFile file = SettingsFile::read(fileText(settingsPath));
            for (const Assignment& each : file.settings().assignments)
                if (each.gesture == tap3 && each.action.shortcut() && each.action.shortcut()->key == "k")
                    return each;
        } catch (const std::exception&) {
        }
        return std::nullopt;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorded().has_value(); }, quorlin::testing::windowPatienceMS))
        << "settings.json holds no tap3 assignment of k:\n"
        << fileText(settingsPath);
    const Assignment assignment = *recorded();
    const Shortcut shortcut = *assignment.action.shortcut();
    std::vector<Modifier> modifiers = shortcut.modifiers;
    std::sort(modifiers.begin(), modifiers.end());
    std::vector<Modifier> expected { Modifier::control, Modifier::shift };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(modifiers, expected);
    EXPECT_EQ(shortcut.keyCode, std::optional<int>(40));
    EXPECT_TRUE(assignment.enabled);
    EXPECT_FALSE(assignment.needsKey);

    struct stat status { };
    ASSERT_EQ(stat(settingsPath.toUtf8().constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // Its trash asks first: cancelled, the assignment stays; answered, it goes.
    // The card was made anew with its key: its trash is looked up again.
    QToolButton* trash = nullptr;
    for (Inspector* inspector : window->findChildren<Inspector*>())
        if (inspector->gesture() == tap3)
            for (QToolButton* button : inspector->findChildren<QToolButton*>())
                if (button->accessibleName() == QString::fromStdString(tr(TextKey::inspectorDelete)))
                    trash = button;
    ASSERT_NE(trash, nullptr);
    ASSERT_EQ(before, 0) << "the tap's card is not the only one";
    for (const bool answer : { false, true }) {
        bool asked = false;
        auto* watch = new QTimer;
        watch->setInterval(20);
        QObject::connect(watch, &QTimer::timeout, watch, [&asked, watch, answer] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            watch->stop();
            watch->deleteLater();
            asked = true;
            QPushButton* destructive = dialog->findChild<QPushButton*>(QStringLiteral("destructive"));
            EXPECT_NE(destructive, nullptr);
            if (answer && destructive)
                destructive->click();
            else
                dialog->reject();
        });
        watch->start();
        trash->click();
        EXPECT_TRUE(asked);
        if (!answer) {
            settle(3);
            EXPECT_EQ(tapAssignments(), before + 1) << "a cancelled question deleted the assignment";
        }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded().has_value(); }, quorlin::testing::windowPatienceMS))
        << "the deleted assignment stays in settings.json:\n"
        << fileText(settingsPath);
    EXPECT_EQ(tapAssignments(), before);

    window.reset();
    engine->stop();
    engine.reset();
    // Widgets the window let go of go now, while the X connection is there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// "Find by Gesture" waits for a gesture, and the same button or Escape ends
// the wait. With no touchpad read it is not offered and says why; a touchpad
// that goes during a wait is named at once.
TEST(SettingsWindow, FindByGestureWaitsOnlyWhileATouchpadIsRead)
{
    quorlin::testing::x11Application();
    AccessState none;
    none.touchpad = TouchpadAccess::none;
    AccessState locked;
    locked.touchpad = TouchpadAccess::locked;
    AccessState keysOnly;
    keysOnly.keys = KeysAccess::locked;
    for (const AccessState& access : { none, locked, keysOnly, AccessState {} }) {
        const std::optional<std::string> why = unreadTouchpadStatus(access);
        SCOPED_TRACE(why.value_or("read"));
        QtScheduler scheduler;
        const Settings settings = Settings::defaults();
        auto engine
            = std::make_unique<PretendWindowEngine>(WindowStore { [&settings]() -> const Settings& { return settings; },
                [] { return std::int64_t { 0 }; }, [](const Settings&, const Settings&) {} });
        engine->accessState = access;
        PretendWindowEngine& pretend = *engine;
        const bool& capturing = engine->capturing;
        const int& stops = engine->captureStops;
        SettingsWindow window(std::move(engine), scheduler);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, quorlin::testing::windowPatienceMS));
        QPushButton* find = window.findChild<QPushButton*>(QStringLiteral("findByGesture"));
        QLabel* waiting = window.findChild<QLabel*>(QStringLiteral("waiting"));
        ASSERT_NE(find, nullptr);
        ASSERT_NE(waiting, nullptr);

        if (why) {
            EXPECT_FALSE(find->isEnabled()) << "offered with no touchpad read";
            EXPECT_EQ(find->toolTip().toStdString(), *why);
            QTest::mouseClick(find, Qt::LeftButton);
            QTest::keyClick(&window, Qt::Key_Escape);
            EXPECT_FALSE(capturing);
            EXPECT_FALSE(waiting->isVisible());
            EXPECT_EQ(stops, 0);
            continue;
        }
        EXPECT_TRUE(find->isEnabled());
        EXPECT_EQ(find->toolTip().toStdString(), tr(TextKey::mapTryToFindHelp));
        find->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return waiting->isVisible(); }, quorlin::testing::windowPatienceMS));
        EXPECT_TRUE(capturing);
        EXPECT_EQ(waiting->text().toStdString(), tr(TextKey::mapWaiting));
        EXPECT_EQ(find->text().toStdString(), tr(TextKey::mapCancel));
        find->click();
        EXPECT_FALSE(capturing);
        EXPECT_EQ(stops, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !waiting->isVisible(); }, quorlin::testing::windowPatienceMS));

        // Escape ends the wait as the button does, and nothing when there is
        // no wait.
        find->click();
        ASSERT_TRUE(capturing);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(capturing) << "Escape did not end the wait";
        EXPECT_EQ(stops, 2);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(capturing);
        EXPECT_EQ(stops, 2);

        // The touchpad goes while waiting: the wait says why nothing can come
        // and still cancels; after it the button is no longer offered.
        find->click();
        ASSERT_TRUE(capturing);
        pretend.accessState = none;
        ASSERT_TRUE(pretend.followers.has_value());
        pretend.followers->changed();
        ASSERT_TRUE(QTest::qWaitFor([&] { return waiting->text().toStdString() == *unreadTouchpadText(none); },
            quorlin::testing::windowPatienceMS))
            << waiting->text().toStdString();
        EXPECT_TRUE(find->isEnabled());
        find->click();
        EXPECT_FALSE(capturing);
        EXPECT_EQ(stops, 3);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !find->isEnabled(); }, quorlin::testing::windowPatienceMS));
        EXPECT_EQ(find->toolTip().toStdString(), *unreadTouchpadStatus(none));
    }
}

TEST(SettingsWindow, TheKeyboardChoosesSectionsAndKeepsItsPlaceInTheSidebar)
{
    QTemporaryDir home;
    QString config;
    ASSERT_NO_FATAL_FAILURE(useHomeOfItsOwn(home, config));
    QtScheduler scheduler;
    std::unique_ptr<Engine> engine = Snapshots::previewEngine(scheduler);
    engine->start();
    std::unique_ptr<SettingsWindow> window(engineSettingsWindow(*engine, scheduler, Snapshots::previewDesktop()));
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), quorlin::testing::windowPatienceMS));

    const QList<QPushButton*> sections = window->findChildren<QPushButton*>(QStringLiteral("sidebarSection"));
    ASSERT_EQ(sections.size(), 5);
    std::vector<QString> names;
    for (QPushButton* section : sections)
        names.push_back(section->accessibleName());

    // Space on each row in turn chooses its section; the focus stays on that
    // row, and Tab goes on to the next one.
    sections[0]->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sections[0]->hasFocus(); }, quorlin::testing::windowPatienceMS));
    for (std::size_t k = 1; k < names.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QWidget* focus = QApplication::focusWidget();
                return focus != nullptr && focus->accessibleName() == names[k];
            },
            quorlin::testing::windowPatienceMS))
            << "Tab from " << names[k - 1].toStdString() << " reached "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
        const WindowModel::Section before = window->model().section();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->model().section() != before; }, quorlin::testing::windowPatienceMS))
            << names[k].toStdString() << " was not chosen";
        // Once the window has shown the choice, and let go of what it replaced,
        // the focus is still where it was.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (QPushButton* each : window->findChildren<QPushButton*>(QStringLiteral("sidebarSection")))
                    if (each->isVisible() && each->accessibleName() == names[k] && each->isChecked())
                        return true;
                return false;
            },
            quorlin::testing::windowPatienceMS))
            << names[k].toStdString() << " is not shown chosen";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "the focus was lost choosing " << names[k].toStdString();
        EXPECT_EQ(focus->accessibleName(), names[k]);
        auto* chosen = qobject_cast<QPushButton*>(focus);
        ASSERT_NE(chosen, nullptr);
        EXPECT_TRUE(chosen->isChecked());
        for (QPushButton* other : window->findChildren<QPushButton*>(QStringLiteral("sidebarSection")))
            EXPECT_EQ(other->isChecked(), other == chosen) << other->accessibleName().toStdString();
    }

    window.reset();
    engine->stop();
    engine.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
