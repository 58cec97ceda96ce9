// The settings window by the keyboard alone, on a real X server: Tab
// reaches the map and the arrow keys its spots.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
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
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/settings/cards/AssignmentCards.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/X11Support.hpp"

using namespace quorlin;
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
