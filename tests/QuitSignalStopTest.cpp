// A quit signal runs the clean stop before the signal ends the process: a
// held key is let go and a lent clipboard given back. The signal really
// arrives, in a child process of its own, whose engine sends to the
// recording doubles; the child writes what the doubles saw to a file from
// the stop routine, since the signal ends it right after.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"
#include "Support.hpp"
#include "quorlin/app/LiveShellEngine.hpp"
#include "quorlin/app/QuitSignals.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"

namespace {

using namespace quorlin;

class QuitSignalStop : public quorlin::testing::FolderTest {
protected:
    QuitSignalStop()
        : FolderTest("quit-signal-stop")
    {
    }
};

// Key-downs, key-ups and clipboard returns the doubles saw.
std::string counts(const EngineRig::Rig& rig)
{
    return std::to_string(rig.keyDowns()) + " " + std::to_string(rig.keyUps()) + " "
        + std::to_string(rig.log->takenBack);
}

// The child's part: a key held by five resting fingers, a text pasted whose
// clipboard is not yet given back, then the signal. Never returns.
[[noreturn]] void holdPasteAndSignal(const std::string& record, int signal)
{
    std::unique_ptr<QCoreApplication> application;
    int argc = 1;
    char name[] = "quit-signal-stop";
    char* argv[] = { name, nullptr };
    if (QCoreApplication::instance() == nullptr)
        application = std::make_unique<QCoreApplication>(argc, argv);

    const Assignment hold = EngineRig::sample(Gesture::hold(5), Shortcut("leftoption"));
    const Assignment paste = EngineRig::sample(Gesture::tap(3), TextAction { "Hello", TextAction::Method::paste });
    EngineRig::Rig rig(EngineRig::settingsWith({ hold, paste }), true);
    rig.tap(3);
    rig.advance(0.03);
    for (int frame = 0; frame < 25; ++frame) {
        rig.frame(SelfTest::fingersOnLine(5));
        rig.skip(0.02);
    }
    const std::string before = counts(rig);

    LiveShellEngine live(*rig.engine, rig.scheduler);
    QuitSignals quitSignals([&] {
        live.stop();
        std::ofstream out(record);
        out << before << " " << counts(rig) << "\n";
    });
    if (!quitSignals.isInstalled())
        ::_exit(4);
    ::raise(signal);
    // The stop and the signal's own end come from the event loop; a stop
    // that never ends the process fails the test here, well within the bound.
    QTimer::singleShot(std::chrono::minutes(2), [] { ::_exit(3); });
    QEventLoop loop;
    loop.exec();
    ::_exit(5);
}

TEST_F(QuitSignalStop, TheCleanStopLetsGoOfTheKeyAndGivesTheClipboardBack)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        holdPasteAndSignal(at("record"), SIGTERM);
    int status = 0;
    ASSERT_TRUE(quorlin::testing::waitWithin(child, &status, 180));
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    // Before the signal the key is down and the clipboard is lent; the stop
    // lets the one go and gives the other back, once each.
    std::istringstream record(slurp("record"));
    int downs = -1, ups = -1, back = -1, downsAfter = -1, upsAfter = -1, backAfter = -1;
    ASSERT_TRUE(record >> downs >> ups >> back >> downsAfter >> upsAfter >> backAfter)
        << "the stop routine did not run";
    EXPECT_EQ(downs, ups + 1) << "no key was held before the signal";
    EXPECT_EQ(back, 0) << "the clipboard came back before the signal";
    EXPECT_EQ(downsAfter, downs) << "the stop pressed a key";
    EXPECT_EQ(upsAfter, downs) << "the held key was not let go";
    EXPECT_EQ(backAfter, 1) << "the lent clipboard was not given back once";
}

} // namespace
