// The approval prompt on a real X server: an assignment that came in with the
// settings file fires, the prompt asks, Return answers "Don't use", and the
// assignment is switched off in settings.json.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/platform/linux/X11FrontWindow.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/views/settings/cards/ApprovalPrompt.hpp"
#include "tests/Support.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

// Waits are for events, not for speed: a loaded machine may take long.
constexpr int patienceMS = 120000;

// Points the configuration and home folders into the test's own folder, so that the settings file
// written and read here is not the user's.
class ApprovalPromptTest : public quorlin::testing::FolderTest {
protected:
    ApprovalPromptTest()
        : FolderTest("approval-prompt")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        ::setenv("XDG_CONFIG_HOME", at("config").c_str(), 1);
        ::setenv("HOME", at("home").c_str(), 1);
        // Made after the environment is set, so that what the application looks up in it finds the
        // test's folders.
        quorlin::testing::x11Application();
    }
};

// Runs an engine on a real settings file, feeds it a tap, lets a timer press Return in the prompt
// and then reads the file back. Nothing is asked of the engine's own copy of the settings at the
// end, so a change that never reached the disk fails the test.
TEST_F(ApprovalPromptTest, ReturnAnswersDontUseAndSwitchesTheAssignmentOffInTheFile)
{
    // The file as another program left it: a pasted text on a three-finger tap.
    const Assignment outside(UUID::random(), true, Gesture::tap(3),
        AssignmentAction(TextAction { "echo hello", TextAction::Method::paste }), AppScope(), "", false, false);
    Settings settings = SettingsStore::localizedDefaults();
    // The only assignment, so nothing else can answer the tap and the counts of one below are
    // exact.
    settings.assignments = { outside };
    std::filesystem::create_directories(AppFiles::folder());
    quorlin::testing::writeBytes(AppFiles::settingsURL(), settings.encoded());

    QtScheduler scheduler;
    const UptimeClock uptime;
    Engine::Parts parts;
    EngineRig::quietDevices(parts);
    EngineRig::recordingKeys(
        parts, [](const KeySender::Posted&) {}, [] { return true; });
    parts.clipboard = ClipboardLoan::none();
    parts.open = Engine::standByOpen;
    parts.approvals = EngineRig::memoryApprovals();
    // The store works on a real file, unlike the approvals, which stay in memory.
    parts.store = std::make_unique<SettingsStore>(std::make_unique<FileSettingsDisk>(AppFiles::settingsURL()), uptime);
    parts.feedback = FeedbackOutput::silent();
    Engine engine(std::move(parts), scheduler);
    X11FrontWindow front;
    // Set before the engine starts, so no question can come up without someone to put it.
    engine.question().put = [&engine, &front](const Assignment& assignment, const std::vector<AppGroup>& groups) {
        ApprovalPrompt(front).ask(assignment, groups, *approvalEngine(engine));
    };
    engine.start();
    // Shows that the file was read; without the assignment the tap would do nothing and the wait
    // below would run to its full length.
    ASSERT_EQ(engine.store().settings().assignments.size(), 1u);

    bool prompted = false;
    QTimer answer;
    answer.setInterval(20);
    // Looks every 20 ms for the prompt. It runs before the tap is fed, because a modal prompt may
    // hold up the code below until it is answered.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog->objectName() != QStringLiteral("approvalPrompt") || !dialog->isVisible())
            return;
        // Noted and stopped before the key is sent, so that Return goes out once even if the click
        // lets other timers run.
        prompted = true;
        answer.stop();
        // Return goes to whatever holds the focus, so the test also covers which answer the prompt
        // offers first.
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(focus, Qt::Key_Return);
    });
    answer.start();

    // Three fingers down and up.
    const std::vector<TouchPoint> touches = SelfTest::fingersOnLine(3);
    double now = scheduler.now();
    // Frames at 0, 0.02 and 0.04 s from now; the empty last one lifts the fingers.
    for (const auto& frame : { touches, touches, std::vector<TouchPoint>() }) {
        engine.handle(TouchSource::Event::makeFrame(TouchFrame { now, frame }));
        now += 0.02;
    }
    engine.tick();

    // Both halves are needed: before the prompt appears none is showing either, and once it was
    // seen it must also have closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompted && !ApprovalPrompt::showing(); }, patienceMS));
    const Settings saved = Settings::decode(quorlin::testing::readBytes(AppFiles::settingsURL()));
    ASSERT_EQ(saved.assignments.size(), 1u);
    // The same id shows that the assignment was kept and switched off, not replaced by another.
    EXPECT_EQ(saved.assignments.front().id, outside.id);
    EXPECT_FALSE(saved.assignments.front().enabled);
    EXPECT_TRUE(engine.asking().empty());
}

} // namespace
