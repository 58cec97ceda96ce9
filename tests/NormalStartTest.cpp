// The program started without options, as a user's session would start it:
// it keeps running whatever it cannot use, names each such thing once on
// standard error, and ends by the quit signal it is sent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "Support.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class NormalStart : public quorlin::testing::FolderTest {
protected:
    NormalStart()
        : FolderTest("normalstart")
    {
    }

    // Starts the program with a home of its own and no assignments; gives
    // its process id. Standard error goes to a file of the test's folder.
    pid_t start()
    {
        fs::create_directories(folder_ / "home");
        // A runtime folder of its own: the one-instance socket of another
        // test's program (or the user's) is never found.
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
        return quorlin::testing::startProgram(
            folder_ / "stderr", folder_ / "home", folder_ / "run", { { "QT_QPA_PLATFORM", "offscreen" } });
    }

    std::string errors() const { return quorlin::testing::readBytes(folder_ / "stderr"); }

    // Waits until the program is running: the engine's start makes the
    // settings file, after the quit signals are watched. False when the
    // program ended first.
    bool waitUntilRunning(pid_t child)
    {
        const fs::path settings = folder_ / "home" / "config" / "Quorlin" / "settings.json";
        return waitWhileRunning(child, [&] { return fs::exists(settings); });
    }

    // Waits, within the tests' generous bound, until `seen` holds; false when
    // the program ended first or the bound passed.
    template <class Seen> bool waitWhileRunning(pid_t child, Seen seen)
    {
        const auto until = Clock::now() + std::chrono::seconds(quorlin::testing::generousWaitSeconds);
        while (Clock::now() < until) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                ended_ = status;
                return false;
            }
            if (seen())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    int ended_ = 0;
};

TEST_F(NormalStart, NamesTheMissingDevicesAndKeepsRunning)
{
    const bool noInput = !fs::exists("/dev/input");
    const bool noUinput = !fs::exists("/dev/uinput");
    if (!noInput && !noUinput)
        GTEST_SKIP() << "this machine has /dev/input and /dev/uinput";
    const pid_t child = start();
    ASSERT_TRUE(waitUntilRunning(child)) << errors();
    // The devices are looked for after the start; their words come when they
    // come, and the program keeps running after them.
    const auto named = [&] {
        const std::string text = errors();
        return (!noUinput || text.find("/dev/uinput") != std::string::npos)
            && (!noInput || text.find("touchpad") != std::string::npos);
    };
    EXPECT_TRUE(waitWhileRunning(child, named)) << errors();
    const std::string text = errors();
    if (noUinput) {
        EXPECT_NE(text.find("/dev/uinput"), std::string::npos) << text;
    }
    if (noInput) {
        EXPECT_NE(text.find("touchpad"), std::string::npos) << text;
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the program ended by itself";
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
}

TEST_F(NormalStart, EachQuitSignalEndsItByThatSignal)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        const pid_t child = start();
        ASSERT_TRUE(waitUntilRunning(child)) << errors();
        ::kill(child, signal);
        int status = 0;
        if (!quorlin::testing::waitWithin(child, &status)) {
            ADD_FAILURE() << "still running long after signal " << signal;
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "signal " << signal << " exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

// Answers kept before this computer had a mark are settled once, at the first
// start, before the engine reads them; nothing of the answers file changes.
TEST_F(NormalStart, SettlesTheCarryOverOnceAndLeavesTheAnswersFileAlone)
{
    const fs::path folder = folder_ / "home" / "config" / "Quorlin";
    fs::create_directories(folder);
    const std::string answers = R"({"version": 1, "approved": []})";
    quorlin::testing::writeBytes(folder / "approved.json", answers);

    const auto runOnce = [&] {
        const pid_t child = start();
        ASSERT_TRUE(waitUntilRunning(child)) << errors();
        ::kill(child, SIGTERM);
        quorlin::testing::waitWithin(child, nullptr);
    };
    runOnce();
    const std::string defaults = quorlin::testing::readBytes(folder / "defaults.json");
    EXPECT_NE(defaults.find("\"ApprovalsCarriedOver\": true"), std::string::npos) << defaults;
    EXPECT_EQ(fs::status(folder / "defaults.json").permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(quorlin::testing::readBytes(folder / "approved.json"), answers);

    runOnce();
    EXPECT_EQ(quorlin::testing::readBytes(folder / "defaults.json"), defaults) << "a second start wrote again";
}

} // namespace
