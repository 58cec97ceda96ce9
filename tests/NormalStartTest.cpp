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
#include <utility>
#include <vector>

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
    pid_t start(std::vector<std::pair<std::string, std::string>> session
        = { { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", "" } })
    {
        fs::create_directories(folder_ / "home");
        // A runtime folder of its own: the one-instance socket of another
        // test's program (or the user's) is never found.
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
        session.emplace_back("QT_QPA_PLATFORM", "offscreen");
        return quorlin::testing::startProgram(folder_ / "stderr", folder_ / "home", folder_ / "run", session);
    }

    std::string errors() const { return quorlin::testing::readBytes(folder_ / "stderr"); }

    // Waits until the program is running: the engine's start makes the
    // settings file, after the quit signals are watched. False when the
    // program ended first.
    bool waitUntilRunning(pid_t child)
    {
        const fs::path settings = folder_ / "home" / "config" / "Quorlin" / "settings.json";
        for (;;) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                ended_ = status;
                return false;
            }
            if (fs::exists(settings))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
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

// Where the session has no source of the front application, the line on
// standard error says why and what it means for assignments.
TEST_F(NormalStart, NamesWhyTheFrontApplicationCannotBeKnown)
{
    const fs::path noSocket = folder_ / "no-wayland-socket";
    const struct {
        std::vector<std::pair<std::string, std::string>> session;
        std::string why;
    } rows[] = {
        { { { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", "" } }, "no X server answered" },
        { { { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", noSocket.string() },
              { "XDG_CURRENT_DESKTOP", "Unknown" } },
            "this Wayland compositor tells other programs nothing of its windows" },
    };
    for (const auto& row : rows) {
        // A home without settings: the program's making them says it runs.
        fs::remove_all(folder_ / "home");
        const pid_t child = start(row.session);
        ASSERT_TRUE(waitUntilRunning(child)) << errors();
        const std::string text = errors();
        EXPECT_NE(text.find("Quorlin: " + row.why), std::string::npos) << text;
        EXPECT_NE(text.find("assignments for particular applications do not apply"), std::string::npos) << text;
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}

TEST_F(NormalStart, EachQuitSignalEndsItByThatSignal)
{
    for (const int signal : { SIGTERM, SIGINT, SIGHUP }) {
        const pid_t child = start();
        ASSERT_TRUE(waitUntilRunning(child)) << errors();
        ::kill(child, signal);
        const auto sent = Clock::now();
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && Clock::now() - sent < std::chrono::seconds(3))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done == 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            ADD_FAILURE() << "still running 3 s after signal " << signal;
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
        int status = 0;
        ::waitpid(child, &status, 0);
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
