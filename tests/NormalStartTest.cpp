// The program started without options, as a user's session would start it:
// it keeps running whatever it cannot use, names each such thing once on
// standard error, and ends by the quit signal it is sent.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "Support.hpp"
#include "quorlin/platform/linux/SingleInstance.hpp"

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
        makeFolders();
        session.emplace_back("QT_QPA_PLATFORM", "offscreen");
        return quorlin::testing::startProgram(folder_ / "stderr", folder_ / "home", folder_ / "run", session);
    }

    // The program's home and, of its own, a runtime folder: the one-instance
    // socket of another test's program (or the user's) is never found.
    void makeFolders()
    {
        fs::create_directories(folder_ / "home");
        fs::create_directories(folder_ / "run");
        fs::permissions(folder_ / "run", fs::perms::owner_all);
    }
    // The same, empty, for a start that finds nothing of an earlier one.
    void freshFolders()
    {
        fs::remove_all(folder_ / "home");
        fs::remove_all(folder_ / "run");
        makeFolders();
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

    // The single-instance socket in the program's runtime folder.
    fs::path socket() const { return folder_ / "run" / (std::string(quorlin::QuorlinInfo::appID) + ".socket"); }

    // A connection to the running program's socket that sends nothing; -1
    // when none could be made. Made without waiting: a connection the
    // program has not taken yet, or refused by a socket file made a moment
    // before it listens, is tried again, within the tests' bound.
    int idleConnection() const
    {
        const sockaddr_un address = quorlin::testing::unixAddress(socket());
        const auto until = Clock::now() + std::chrono::seconds(quorlin::testing::generousWaitSeconds);
        while (Clock::now() < until) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                return -1;
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                return fd;
            const int error = errno;
            ::close(fd);
            if (error != EAGAIN && error != ECONNREFUSED)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

    // Starts the program again beside the first, in the same session; its
    // process id.
    pid_t startSecond()
    {
        return quorlin::testing::startProgram(folder_ / "stderr2", folder_ / "home", folder_ / "run",
            { { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", "" },
                { "QT_QPA_PLATFORM", "offscreen" } });
    }

    // Starts the program again beside the first and waits for it to end; its
    // exit status, or -1 when it did not exit.
    int secondStart() { return exitStatus(startSecond()); }

    static int exitStatus(pid_t child)
    {
        int status = 0;
        if (!quorlin::testing::waitWithin(child, &status))
            return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The lock that makes a process the one instance, beside the socket.
    fs::path lockFile() const { return folder_ / "run" / (std::string(quorlin::QuorlinInfo::appID) + ".lock"); }

    // Fresh home and runtime folders whose lock this test process holds, with
    // its process id written as a first start writes its own: the test stands
    // in for a first start. The lock's descriptor; -1 when it could not be had.
    int holdTheLockAsTheFirst()
    {
        freshFolders();
        const int lock = ::open(lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        const std::string self = std::to_string(::getpid()) + "\n";
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0
            || ::write(lock, self.data(), self.size()) != ssize_t(self.size())) {
            if (lock >= 0)
                ::close(lock);
            return -1;
        }
        return lock;
    }

    // Waits until a socket is at its path again; false when the program
    // ended first.
    bool waitUntilListening(pid_t child)
    {
        return waitWhileRunning(child, [&] {
            struct stat now { };
            return ::lstat(socket().c_str(), &now) == 0 && S_ISSOCK(now.st_mode);
        });
    }

    // Puts what is at `other` in the socket's place in one step.
    void exchange(const fs::path& other) const
    {
        ASSERT_EQ(::renameat2(AT_FDCWD, other.c_str(), AT_FDCWD, socket().c_str(), RENAME_EXCHANGE), 0)
            << std::strerror(errno);
    }

    std::string secondErrors() const { return quorlin::testing::readBytes(folder_ / "stderr2"); }

    // Whether the program is still running; records how it ended otherwise.
    bool stillRunning(pid_t child)
    {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) != child)
            return true;
        ended_ = status;
        return false;
    }

    int ended_ = 0;
};

// Whether the other end hung up the connection: a read finds its end
// (or the connection reset), not merely nothing yet.
bool hungUp(int fd)
{
    char byte = 0;
    const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// An X server that lets one client in and turns every later one away, as
// one at its limit of clients does: the program's own check of its display
// gets through, Qt's connection after it does not. The first client's
// handshake gets the smallest setup a client takes; each later connection is
// closed unread. It listens in the abstract namespace, where
// X clients look first, at a display number no other server holds, claimed
// by binding it; the numbers tried lie above the one other tests keep free
// for an X server that is gone (:7391), whose starts would otherwise reach
// this server when its number came up.
class OneClientXServer {
public:
    OneClientXServer()
    {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return;
        for (int number = 8000 + ::getpid() % 2000, tries = 0; tries < 2000 && display_.empty(); ++number, ++tries) {
            const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.data(), name.size());
            const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), length) == 0)
                display_ = ":" + std::to_string(number);
        }
        if (display_.empty() || ::listen(listener, 16) != 0) {
            display_.clear();
            ::close(listener);
            return;
        }
        server_ = ::fork();
        if (server_ == 0)
            serve(listener);
        ::close(listener);
        if (server_ < 0)
            display_.clear();
    }
    OneClientXServer(const OneClientXServer&) = delete;
    OneClientXServer& operator=(const OneClientXServer&) = delete;
    ~OneClientXServer()
    {
        if (server_ > 0) {
            ::kill(server_, SIGKILL);
            ::waitpid(server_, nullptr, 0);
        }
    }

    // ":N", empty when no server could be made.
    const std::string& display() const { return display_; }

private:
    [[noreturn]] static void serve(int listener)
    {
        bool first = true;
        for (;;) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            if (first && handshake(client)) {
                first = false;
                // Kept open: the check closes its end itself.
                continue;
            }
            ::close(client);
        }
    }

    static bool readAll(int fd, void* into, std::size_t size)
    {
        auto* at = static_cast<char*>(into);
        while (size > 0) {
            const ssize_t got = ::read(fd, at, size);
            if (got <= 0)
                return false;
            at += got;
            size -= std::size_t(got);
        }
        return true;
    }

    // The client's setup request (byte order, version, its authorisation's
    // name and data, each padded to four bytes) and a success with one
    // screen of no depths, the least a client takes, in the client's byte
    // order, which is this machine's.
    static bool handshake(int client)
    {
        std::uint8_t request[12];
        if (!readAll(client, request, sizeof request))
            return false;
        std::uint16_t nameLength = 0, dataLength = 0;
        std::memcpy(&nameLength, request + 6, 2);
        std::memcpy(&dataLength, request + 8, 2);
        std::vector<char> authorisation(std::size_t((nameLength + 3) / 4 * 4 + (dataLength + 3) / 4 * 4));
        if (!authorisation.empty() && !readAll(client, authorisation.data(), authorisation.size()))
            return false;
        std::uint8_t reply[80] {};
        const auto put16 = [&reply](std::size_t at, std::uint16_t value) { std::memcpy(reply + at, &value, 2); };
        const auto put32 = [&reply](std::size_t at, std::uint32_t value) { std::memcpy(reply + at, &value, 4); };
        reply[0] = 1; // success
        put16(2, 11); // protocol 11.0
        put16(6, (sizeof reply - 8) / 4);
        put32(8, 1); // release
        put32(12, 0x00200000); // resource id base
        put32(16, 0x001fffff); // resource id mask
        put16(26, 0xffff); // maximum request length
        reply[28] = 1; // screens
        reply[32] = 32; // bitmap scanline unit
        reply[33] = 32; // bitmap scanline pad
        reply[34] = 8; // min keycode
        reply[35] = 255; // max keycode
        // The screen: its root window, its size in pixels and millimetres,
        // one colour map, depth 24.
        put32(40, 0x100);
        put16(60, 320);
        put16(62, 240);
        put16(64, 90);
        put16(66, 68);
        put16(68, 1);
        put16(70, 1);
        reply[78] = 24;
        return ::write(client, reply, sizeof reply) == ssize_t(sizeof reply);
    }

    std::string display_;
    pid_t server_ = -1;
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
        return (!noUinput || text.find("sudo modprobe uinput") != std::string::npos)
            && (!noInput || text.find("touchpad") != std::string::npos);
    };
    EXPECT_TRUE(waitWhileRunning(child, named)) << errors();
    const std::string text = errors();
    // Without the device the module is not loaded: the remedy loads it.
    if (noUinput) {
        EXPECT_NE(text.find("Quorlin: Cannot send keys: the uinput module is not loaded"), std::string::npos) << text;
        EXPECT_NE(text.find("sudo modprobe uinput"), std::string::npos) << text;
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

// GNOME without a session bus: GNOME Shell, its extension and the panel's
// tray are reached only over the bus, so none of them could be asked. The
// lines say so, not that the extension or the tray's is not installed.
TEST_F(NormalStart, OnGnomeWithoutASessionBusSaysTheShellCouldNotBeAsked)
{
    makeFolders();
    const pid_t child = quorlin::testing::startProgram(folder_ / "stderr", folder_ / "home", folder_ / "run",
        { { "QT_QPA_PLATFORM", "offscreen" }, { "XDG_SESSION_TYPE", "wayland" },
            { "WAYLAND_DISPLAY", (folder_ / "no-wayland-socket").string() }, { "XDG_CURRENT_DESKTOP", "GNOME" } },
        {}, { "DBUS_SESSION_BUS_ADDRESS" });
    const std::string front = "Quorlin: no session bus answered (DBUS_SESSION_BUS_ADDRESS), so the desktop's shell "
                              "could not be asked which application is in front";
    const std::string tray = "Quorlin: no system tray";
    // The front application's source is named as the engine is made, before
    // the tray is looked for.
    EXPECT_TRUE(waitWhileRunning(child, [&] { return errors().find(tray) != std::string::npos; })) << errors();
    const std::string text = errors();
    EXPECT_NE(text.find(front), std::string::npos) << text;
    EXPECT_NE(text.find("assignments for particular applications do not apply"), std::string::npos) << text;
    EXPECT_NE(text.find("no session bus answered (DBUS_SESSION_BUS_ADDRESS), over which the desktop's panel takes "
                        "tray icons"),
        std::string::npos)
        << text;
    for (const char* wrong : { "not installed", "Install the extension", "gnome-shell-extension-appindicator" })
        EXPECT_EQ(text.find(wrong), std::string::npos) << wrong << " in:\n" << text;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
}

// A settings file with a JSON error is named on standard error with the
// place of the error, in words that read as a sentence.
TEST_F(NormalStart, NamesWhereTheSettingsFileHasAnError)
{
    const fs::path folder = folder_ / "home" / "config" / "Quorlin";
    fs::create_directories(folder);
    const std::string broken = "{\n  \"assignments\": [\n  ],\n  \"xy\": 1 2\n}\n";
    quorlin::testing::writeBytes(folder / "settings.json", broken);
    const pid_t child = start({ { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", "" },
        { "LC_ALL", "en_US.UTF-8" }, { "LANGUAGE", "en" } });
    const std::string said = "the settings file could not be read: The settings file has an error at line 4, column ";
    EXPECT_TRUE(waitWhileRunning(child, [&] { return errors().find(said) != std::string::npos; })) << errors();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(quorlin::testing::readBytes(folder / "settings.json"), broken) << "the unreadable file was changed";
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

// An X server that answers the program's check of its display but refuses
// Qt's own connection after it (one at its limit of clients, or too loaded
// to finish the handshake) ends the start with one line naming the display
// and exit status 1, not with Qt's abort and a core; the start held the
// single-instance lock by then, and a later start still runs.
TEST_F(NormalStart, AnXServerThatTurnsQtAwayAfterTheCheckIsNamedInOneLine)
{
    const OneClientXServer server;
    ASSERT_FALSE(server.display().empty()) << "no display number could be claimed: " << std::strerror(errno);
    makeFolders();
    const pid_t child = quorlin::testing::startProgram(folder_ / "stderr", folder_ / "home", folder_ / "run",
        { { "DISPLAY", server.display() }, { "XDG_SESSION_TYPE", "x11" } }, {},
        { "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM" });
    int status = 0;
    ASSERT_TRUE(quorlin::testing::waitWithin(child, &status)) << errors();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1 && !WCOREDUMP(status)) << "status " << status << "\n"
                                                                                     << errors();
    EXPECT_EQ(errors(),
        "Quorlin: cannot reach its display: Qt could not connect to the X server at " + server.display()
            + " (DISPLAY); start it from the desktop, or use quorlin --help for the modes that only read and print\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket()))) << "a socket was left behind";

    const pid_t later = start();
    EXPECT_TRUE(waitUntilRunning(later)) << "status " << ended_ << "\n" << errors();
    ::kill(later, SIGKILL);
    ::waitpid(later, nullptr, 0);
}

// A compositor that answers the program's check of the connection it handed
// over (WAYLAND_SOCKET) and hangs up before Qt has used it: Qt's Wayland
// client then ends the process itself, without a fatal message. The start
// still ends with one line naming the connection, though Wayland's library
// has taken the variable from the environment by then, and not in silence.
TEST_F(NormalStart, AHandedOverConnectionThatHangsUpAfterTheCheckIsNamedInOneLine)
{
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0) << std::strerror(errno);
    // The program's end is inherited; the compositor's stays here.
    ASSERT_EQ(::fcntl(ends[1], F_SETFD, 0), 0);
    const pid_t compositor = ::fork();
    if (compositor == 0) {
        ::close(ends[1]);
        // The check's wl_display.sync: object 1, opcode 0, its callback's id.
        std::uint32_t sync[3] {};
        if (::read(ends[0], sync, sizeof sync) != ssize_t(sizeof sync))
            ::_exit(1);
        // The callback's done, then the display's delete_id of it.
        const std::uint32_t answer[6] { sync[2], 12u << 16, 1, 1, (12u << 16) | 1, sync[2] };
        ::_exit(::write(ends[0], answer, sizeof answer) == ssize_t(sizeof answer) ? 0 : 1);
    }
    ASSERT_GT(compositor, 0) << std::strerror(errno);
    ::close(ends[0]);
    makeFolders();
    const std::string handed = std::to_string(ends[1]);
    const pid_t child = quorlin::testing::startProgram(folder_ / "stderr", folder_ / "home", folder_ / "run",
        { { "WAYLAND_SOCKET", handed }, { "XDG_SESSION_TYPE", "wayland" } }, {},
        { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" });
    ::close(ends[1]);
    int status = 0;
    const bool ended = quorlin::testing::waitWithin(child, &status);
    int answered = 0;
    ::waitpid(compositor, &answered, 0);
    ASSERT_TRUE(ended) << errors();
    ASSERT_TRUE(WIFEXITED(answered) && WEXITSTATUS(answered) == 0) << "the check's sync was not answered";
    // Qt may find the connection broken only once its start is over, on a
    // loaded machine; then its own words end the output, and Qt ends the
    // process with a status of its own.
    const std::string said = errors();
    const std::string oneLine = "Quorlin: cannot reach its display: Qt could not connect to the Wayland display "
                                "handed over in WAYLAND_SOCKET="
        + handed + "; start it from the desktop, or use quorlin --help for the modes that only read and print\n";
    if (said == oneLine) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    } else {
        EXPECT_TRUE(said.ends_with("The Wayland connection broke. Did the Wayland compositor die?\n")) << said;
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << said;
    }
}

// What Qt says while its platform starts is held back only until it has
// started, and then reaches standard error in its place, before the
// program's own lines.
TEST_F(NormalStart, WhatQtSaysAsItStartsStillReachesStandardError)
{
    const pid_t child = start({ { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", "" },
        { "QT_LOGGING_RULES", "qt.qpa.plugin.debug=true" } });
    ASSERT_TRUE(waitUntilRunning(child)) << errors();
    const std::string said = errors();
    const std::size_t loaded = said.find("qt.qpa.plugin: Successfully loaded Qt platform plugin \"offscreen\"\n");
    EXPECT_NE(loaded, std::string::npos) << said;
    EXPECT_LT(loaded, said.find("Quorlin: ")) << said;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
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

// A kill between creating a temporary file and renaming it leaves a hidden
// copy behind; the next start removes those of its own names, and only
// regular files, whatever else sits in the folders.
TEST_F(NormalStart, RemovesItsOwnStaleTemporaryFilesAndNothingElse)
{
    const fs::path folder = folder_ / "home" / "config" / "Quorlin";
    fs::create_directories(folder / "recordings");
    const std::vector<fs::path> stale { folder / ".settings.json.Ab12Cd", folder / ".approved.json.ZZ99zz",
        folder / ".defaults.json.q1w2e3", folder / "recordings" / ".touches-20260101-101010.json.Mn0pQr" };
    for (const fs::path& path : stale)
        quorlin::testing::writeBytes(path, "{\"version\": 2}");
    quorlin::testing::writeBytes(folder_ / "outside.txt", "theirs");
    const std::vector<fs::path> foreign { folder / ".notes.txt.Ab12Cd", folder / "notes.txt",
        folder / ".settings.json.Ab12C", folder / ".settings.json.Ab_2Cd", folder / "settings.json.Ab12Cd",
        folder / "recordings" / ".other.json.Ab12Cd", folder / "recordings" / "touches-20260101-101010.json" };
    for (const fs::path& path : foreign)
        quorlin::testing::writeBytes(path, "theirs");
    const fs::path link = folder / ".approved.json.Lk12Lk";
    fs::create_symlink(folder_ / "outside.txt", link);
    const fs::path inner = folder / ".defaults.json.Dd12Dd";
    fs::create_directory(inner);
    // One a living write (here, this test) still holds.
    const fs::path held = folder / ".approved.json.Hd12Hd";
    quorlin::testing::writeBytes(held, "theirs");
    const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    const pid_t child = start();
    ASSERT_TRUE(waitUntilRunning(child)) << errors();
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);

    for (const fs::path& path : stale)
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path << " was left";
    for (const fs::path& path : foreign)
        EXPECT_EQ(quorlin::testing::readBytes(path), "theirs") << path;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(quorlin::testing::readBytes(folder_ / "outside.txt"), "theirs");
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(inner)));
    EXPECT_EQ(quorlin::testing::readBytes(held), "theirs");
    ::close(holder);
    EXPECT_NE(errors().find(".settings.json.Ab12Cd"), std::string::npos) << errors();
}

// Everything a first start with the touch check open leaves in the
// application folder is the user's alone: folders 0700, files 0600.
TEST_F(NormalStart, EveryFileOfAFreshApplicationFolderIsPrivate)
{
    makeFolders();
    const fs::path folder = folder_ / "home" / "config" / "Quorlin";
    const pid_t child = quorlin::testing::spawnProgram({ "--probe" }, folder_, folder_ / "home", {},
        { { "QT_QPA_PLATFORM", "offscreen" }, { "XDG_RUNTIME_DIR", (folder_ / "run").string() } });
    for (;;) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << quorlin::testing::readBytes(folder_ / "stderr");
        if (fs::exists(folder / "settings.json") && fs::exists(folder / "probe.log")
            && fs::exists(folder / "defaults.ini"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::vector<std::string> seen;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const fs::perms mode = fs::symlink_status(entry.path()).permissions() & fs::perms::all;
        const std::string name = fs::relative(entry.path(), folder).string();
        seen.push_back(name);
        if (entry.is_directory())
            EXPECT_EQ(mode, fs::perms::owner_all) << name;
        else
            EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write) << name;
    }
    for (const char* name : { "settings.json", "probe.log", "defaults.ini" })
        EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end()) << name;
}

} // namespace

namespace {

// A connection to the running program that never sends its line is closed by
// the program after a while; the test waits for that close, however long the
// machine takes.
TEST_F(NormalStart, AConnectionThatSaysNothingIsClosed)
{
    const pid_t child = start();
    ASSERT_TRUE(waitUntilRunning(child)) << errors();
    ASSERT_TRUE(waitWhileRunning(child, [&] { return fs::exists(socket()); })) << errors();
    const int idle = idleConnection();
    ASSERT_GE(idle, 0);
    EXPECT_TRUE(waitWhileRunning(child, [&] { return hungUp(idle); })) << "the idle connection was never closed";
    ::close(idle);
    EXPECT_TRUE(stillRunning(child));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// Connections that are held and say nothing, far more than the program may
// have files open, neither stop the running program from being found nor let
// a second one start; and when its socket file is taken away or something
// else is put there, a later start still finds it, or is refused beside it,
// never running as a second program.
TEST_F(NormalStart, OneInstanceHoldsAgainstAFloodAndALostSocket)
{
    const struct {
        std::string label;
        // What is done to the running program before the second start.
        std::function<void(pid_t first, std::vector<int>& held)> meddle;
        int secondStatus;
        // What a refused second start says.
        std::string secondSays = {};
    } cases[] = {
        { "a flood of idle connections",
            [&](pid_t, std::vector<int>& held) {
                for (int i = 0; i < 600; ++i) {
                    const int fd = idleConnection();
                    ASSERT_GE(fd, 0) << "connection " << i << " was refused";
                    held.push_back(fd);
                }
            },
            0 },
        { "the socket file removed",
            [&](pid_t first, std::vector<int>&) {
                fs::remove(socket());
                EXPECT_TRUE(waitUntilListening(first)) << "the socket was not made again";
            },
            0 },
        { "a plain file in the socket's place",
            [&](pid_t first, std::vector<int>&) {
                quorlin::testing::writeBytes(folder_ / "plain", "");
                exchange(folder_ / "plain");
                EXPECT_TRUE(waitUntilListening(first)) << "the socket was not made again";
            },
            0 },
        // Nothing can listen there: the lock alone keeps the second out,
        // which names what stands in the way.
        { "a folder in the socket's place",
            [&](pid_t, std::vector<int>&) {
                fs::create_directory(folder_ / "inner");
                exchange(folder_ / "inner");
            },
            1, "a folder stands there (remove it)" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        fs::remove_all(folder_ / "home");
        fs::remove_all(folder_ / "run");
        fs::remove_all(folder_ / "plain");
        fs::remove_all(folder_ / "inner");
        // The first runs with a small file limit, as under `ulimit -n 256`.
        rlimit limit {};
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
        rlimit small = limit;
        small.rlim_cur = 256;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
        const pid_t first = start();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
        ASSERT_TRUE(waitUntilRunning(first)) << errors();
        ASSERT_TRUE(waitWhileRunning(first, [&] { return fs::exists(socket()); })) << errors();

        std::vector<int> held;
        each.meddle(first, held);
        const int status = secondStart();
        EXPECT_EQ(status, each.secondStatus) << secondErrors();
        const std::string said = secondErrors();
        // A second program would say where the front application comes from.
        EXPECT_EQ(said.find("do not apply"), std::string::npos) << "a second program ran: " << said;
        if (each.secondStatus != 0) {
            EXPECT_NE(said.find(socket().string()), std::string::npos) << said;
            EXPECT_NE(said.find(each.secondSays), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        EXPECT_TRUE(stillRunning(first)) << "the first ended: " << errors();
        for (const int fd : held)
            ::close(fd);
        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
    }
}

// More connections than may wait at once, none saying anything: the oldest
// makes room for each new one, so a later start's connection keeps its turn
// while idle ones keep coming after it. What else closes them, their wait for
// a line, closes them in the order they came: at every look, those closed are
// the oldest.
TEST_F(NormalStart, TooManyWaitingConnectionsLetTheOldestGoFirst)
{
    const pid_t child = start();
    ASSERT_TRUE(waitUntilRunning(child)) << errors();
    ASSERT_TRUE(waitUntilListening(child)) << errors();
    std::vector<int> waiting;
    for (int i = 0; i <= quorlin::SingleInstance::connectionsAtOnce; ++i) {
        const int fd = idleConnection();
        ASSERT_GE(fd, 0) << "connection " << i << " was refused";
        waiting.push_back(fd);
    }
    // Looked at newest first: one closed while the look goes on is then seen
    // with every older one, closed before it. Ends once all are closed, or at
    // the first one closed while an older one still waits.
    std::string outOfOrder;
    EXPECT_TRUE(waitWhileRunning(child, [&] {
        std::size_t newestClosed = 0;
        bool anyOpen = false;
        for (std::size_t i = waiting.size(); i-- > 0;) {
            if (hungUp(waiting[i])) {
                newestClosed = std::max(newestClosed, i + 1);
                continue;
            }
            anyOpen = true;
            if (newestClosed != 0) {
                outOfOrder = "connection " + std::to_string(newestClosed) + " of " + std::to_string(waiting.size())
                    + " was let go while connection " + std::to_string(i + 1) + ", older, still waits";
                return true;
            }
        }
        return !anyOpen;
    })) << "the waiting connections were not all closed";
    EXPECT_EQ(outOfOrder, "");
    for (const int fd : waiting)
        ::close(fd);
    EXPECT_TRUE(stillRunning(child)) << errors();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// A quit signal while the event loop is too busy to take it (here its thread
// is held for good) still ends the program by that signal, a moment later,
// and takes the socket with it.
TEST_F(NormalStart, AQuitSignalWhileTheEventLoopIsBusyLeavesNoSocket)
{
    std::string sanitizerOptions = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
    // A sanitizer's runtime wants to come first; the preloaded holder comes
    // before it, harmlessly.
    sanitizerOptions += (sanitizerOptions.empty() ? "" : ":") + std::string("verify_asan_link_order=0");
    const pid_t child = start({ { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", "" },
        { "LD_PRELOAD", QUORLIN_HOLD_MAIN_THREAD }, { "ASAN_OPTIONS", sanitizerOptions } });
    ASSERT_TRUE(waitUntilRunning(child)) << errors();
    ASSERT_TRUE(waitUntilListening(child)) << errors();
    // The main thread is held before the quit signal, which a held thread
    // still takes first of all.
    ASSERT_EQ(::tgkill(child, child, SIGUSR2), 0) << std::strerror(errno);
    ::kill(child, SIGTERM);
    int status = 0;
    ASSERT_TRUE(quorlin::testing::waitWithin(child, &status)) << "still running after SIGTERM";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status << "\n" << errors();
    EXPECT_FALSE(fs::exists(fs::symlink_status(socket()))) << "the socket was left behind";
}

// A first start still busy starting holds the lock and has no socket yet,
// or has it but does not take requests yet, however long its start takes on
// a loaded machine: a second start waits for it while it lives, and is
// served once it answers. Here the test is that first start, and takes its
// time.
TEST_F(NormalStart, ASecondStartWaitsForAFirstStillStartingAndIsServed)
{
    for (const bool listening : { false, true }) {
        SCOPED_TRACE(listening ? "listening, not answering yet" : "not listening yet");
        const int lock = holdTheLockAsTheFirst();
        ASSERT_GE(lock, 0) << std::strerror(errno);
        int listener = listening ? quorlin::testing::listenAt(socket()) : -1;
        ASSERT_TRUE(!listening || listener >= 0) << std::strerror(errno);

        const pid_t second = startSecond();
        // One still starting is said to be waited for, once, and is waited
        // for well past the patience given to one that does not answer.
        const std::string waiting = "Quorlin: waiting for process " + std::to_string(::getpid())
            + ", another Quorlin of this user that is still starting; it is asked once its start is done\n";
        if (!listening) {
            ASSERT_TRUE(waitWhileRunning(second, [&] { return secondErrors() == waiting; })) << secondErrors();
            std::this_thread::sleep_for(std::chrono::milliseconds(quorlin::SingleInstance::patienceMS + 5000));
        } else {
            std::this_thread::sleep_for(std::chrono::seconds(8));
        }
        ASSERT_TRUE(stillRunning(second)) << "the second start gave up: " << secondErrors();
        if (!listening)
            listener = quorlin::testing::listenAt(socket());
        ASSERT_GE(listener, 0) << std::strerror(errno);
        pollfd asked { listener, POLLIN, 0 };
        ASSERT_EQ(::poll(&asked, 1, quorlin::testing::generousWaitSeconds * 1000), 1) << "no request came";
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        ASSERT_GE(connection, 0);
        const std::string line = quorlin::testing::readLineWithin(connection);
        ::close(connection);
        ::close(listener);
        EXPECT_EQ(line.rfind("reopen", 0), 0u) << line;
        EXPECT_EQ(exitStatus(second), 0) << secondErrors();
        // One that serves takes the request at once: nothing is said.
        EXPECT_EQ(secondErrors(), listening ? "" : waiting);
        ::close(lock);
    }
}

// A first instance that is quitting drops the connections its event loop no
// longer takes, taken or still queued, and then ends: a second start started
// at that moment is not told of a running instance that does not answer, but
// becomes the running one once the first has let go. Here the test is that
// first instance.
TEST_F(NormalStart, ASecondStartDroppedByAQuittingFirstRunsInItsPlace)
{
    for (const bool taken : { true, false }) {
        SCOPED_TRACE(taken ? "its connection taken and closed unread" : "its connection left queued");
        const int lock = holdTheLockAsTheFirst();
        ASSERT_GE(lock, 0) << std::strerror(errno);
        const int listener = quorlin::testing::listenAt(socket());
        ASSERT_GE(listener, 0) << std::strerror(errno);

        const pid_t second = startSecond();
        pollfd asked { listener, POLLIN, 0 };
        ASSERT_EQ(::poll(&asked, 1, quorlin::testing::generousWaitSeconds * 1000), 1) << "no request came";
        if (taken) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            ASSERT_GE(connection, 0);
            ::close(connection);
        }
        // As a quitting instance ends: its listener and socket go, then the
        // lock goes with the process.
        ::close(listener);
        fs::remove(socket());
        ::close(lock);

        EXPECT_TRUE(waitUntilRunning(second)) << "status " << ended_ << "\n" << secondErrors();
        EXPECT_EQ(secondErrors().find("does not answer"), std::string::npos) << secondErrors();
        ::kill(second, SIGTERM);
        int status = 0;
        EXPECT_TRUE(quorlin::testing::waitWithin(second, &status)) << "still running after SIGTERM";
    }
}

// A first start that is stopped (SIGSTOP, Ctrl+Z in its terminal) cannot
// answer until it is continued, whether it was stopped while starting or once
// it serves: a second start says so, naming the process and how to continue
// it, and runs no engine.
TEST_F(NormalStart, AStoppedFirstIsNamedAsStopped)
{
    const struct {
        std::string label;
        std::function<pid_t()> stoppedFirst;
    } cases[] = {
        { "stopped while it starts",
            [&]() -> pid_t {
                // A start that took the lock and stopped before its socket.
                const pid_t child = ::fork();
                if (child == 0) {
                    const int fd = ::open(lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
                    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                        ::_exit(1);
                    char self[24];
                    const int length = std::snprintf(self, sizeof self, "%d\n", int(::getpid()));
                    if (::write(fd, self, std::size_t(length)) != length)
                        ::_exit(1);
                    ::kill(::getpid(), SIGSTOP);
                    ::_exit(0);
                }
                return child;
            } },
        { "stopped once it serves",
            [&]() -> pid_t {
                const pid_t first = start();
                if (!waitUntilRunning(first) || !waitUntilListening(first))
                    return first;
                ::kill(first, SIGSTOP);
                return first;
            } },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        freshFolders();
        const pid_t first = each.stoppedFirst();
        ASSERT_GT(first, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(first, &status, WUNTRACED), first);
        ASSERT_TRUE(WIFSTOPPED(status)) << errors();

        EXPECT_EQ(secondStart(), 1) << secondErrors();
        const std::string said = secondErrors();
        const std::string id = std::to_string(first);
        EXPECT_NE(said.find("another Quorlin of this user is running but does not answer (" + socket().string()
                      + "): its process " + id + " is stopped; continue it (kill -CONT " + id + ")"),
            std::string::npos)
            << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
    }
}

// A quit signal in the first moments of a start, once it watches the quit
// signals but before its socket is made (the engine's start makes the
// settings file) or as soon as its socket is made, ends it by that signal and
// leaves no socket behind for a later start to find.
TEST_F(NormalStart, AQuitSignalAsItStartsLeavesNoSocket)
{
    const struct {
        std::string label;
        std::function<bool(pid_t)> moment;
    } cases[] = {
        { "as soon as its engine starts",
            [&](pid_t) { return fs::exists(folder_ / "home" / "config" / "Quorlin" / "settings.json"); } },
        { "as soon as its socket is made", [&](pid_t) { return fs::exists(fs::symlink_status(socket())); } },
    };
    for (const auto& each : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(each.label + ", round " + std::to_string(round));
            freshFolders();
            const pid_t child = start();
            // Looked at without a pause: the moment is short.
            bool ended = false;
            while (!each.moment(child)) {
                int status = 0;
                if (::waitpid(child, &status, WNOHANG) == child) {
                    ended = true;
                    ADD_FAILURE() << "it ended by itself: " << errors();
                    break;
                }
                std::this_thread::yield();
            }
            if (ended)
                continue;
            ::kill(child, SIGTERM);
            int status = 0;
            ASSERT_TRUE(quorlin::testing::waitWithin(child, &status)) << "still running after SIGTERM";
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status << "\n" << errors();
            EXPECT_FALSE(fs::exists(fs::symlink_status(socket()))) << "the socket was left behind";
        }
    }
}

} // namespace

namespace {

// The one-instance files' place holding something the program cannot use:
// a folder where its lock or its socket belongs, or a runtime folder with no
// room left. A start never runs as a second engine, and each says in one line
// which path is in the way and why.
class RuntimeFolderInTheWay : public NormalStart {
protected:
    void TearDown() override
    {
        // A program left by a failed assertion ends with the test.
        for (const pid_t child : std::vector(running_))
            stop(child);
        // The small file system goes before the folder it sits on.
        if (mounted_)
            ::umount2((folder_ / "run").c_str(), MNT_DETACH);
        NormalStart::TearDown();
    }

    fs::path lock() const { return folder_ / "run" / (std::string(quorlin::QuorlinInfo::appID) + ".lock"); }

    // A runtime folder on a file system of its own with room for only a few
    // files, as a small tmpfs for /run/user gives, filled but for `spare`
    // files. It is mounted in a mount namespace of this test process's own:
    // the programs started see it, nothing else does, and it goes with the
    // process however the test ends. Needs the right to mount; false when
    // it is not given.
    bool fullRuntimeFolder(int spare = 0)
    {
        static const bool ownNamespace
            = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        if (!ownNamespace)
            return false;
        fs::create_directories(folder_ / "run");
        if (::mount("quorlin-test", (folder_ / "run").c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                "nr_inodes=16,size=1m,mode=0700")
            != 0)
            return false;
        mounted_ = true;
        for (int i = 0;; ++i) {
            const fs::path filler = folder_ / "run" / ("filler-" + std::to_string(i));
            const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) {
                EXPECT_EQ(errno, ENOSPC) << std::strerror(errno);
                break;
            }
            ::close(fd);
            fillers_.push_back(filler);
        }
        for (int i = 0; i < spare && !fillers_.empty(); ++i) {
            fs::remove(fillers_.back());
            fillers_.pop_back();
        }
        return true;
    }

    // Makes room for one more file.
    void freeOne()
    {
        ASSERT_FALSE(fillers_.empty());
        fs::remove(fillers_.back());
        fillers_.pop_back();
    }

    // A start that must be refused: its exit status and its one line, and
    // that it ran no engine (an engine names where the front application
    // comes from).
    void expectRefused(const std::vector<std::string>& words)
    {
        EXPECT_EQ(secondStart(), 1) << secondErrors();
        const std::string said = secondErrors();
        EXPECT_EQ(said.find("do not apply"), std::string::npos) << "a second engine ran: " << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        for (const std::string& each : words)
            EXPECT_NE(said.find(each), std::string::npos) << "missing: " << each << "\n" << said;
    }

    // The first program, ended by the test's end at the latest.
    pid_t startFirst() { return running_.emplace_back(start()); }

    // The first program, running and having said `line` on standard error;
    // -1 when it ended or never said it.
    pid_t firstSaying(const std::string& line)
    {
        const pid_t first = startFirst();
        if (!waitUntilRunning(first)
            || !waitWhileRunning(first, [&] { return errors().find(line) != std::string::npos; })) {
            ADD_FAILURE() << "the first start did not say: " << line << "\n" << errors();
            return -1;
        }
        return first;
    }

    // Once the first program makes its socket, the next start reaches it and
    // ends, the first running on until the test stops it.
    void expectReachedOnceListening(pid_t first)
    {
        ASSERT_TRUE(waitUntilListening(first)) << "the socket was never made: " << errors();
        EXPECT_EQ(secondStart(), 0) << secondErrors();
        EXPECT_TRUE(stillRunning(first)) << errors();
        stop(first);
    }

    void stop(pid_t child)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        std::erase(running_, child);
    }

    std::vector<pid_t> running_;
    bool mounted_ = false;
    std::vector<fs::path> fillers_;
};

// A folder where the lock belongs (alone, or with another where the socket
// belongs): no start can tell itself from a second one, so none runs; each
// names the lock's path and the folder. Once it is removed, one runs.
TEST_F(RuntimeFolderInTheWay, AFolderAtTheLockPathKeepsEveryStartFromRunning)
{
    for (const bool atSocketToo : { false, true }) {
        SCOPED_TRACE(atSocketToo ? "folders at the lock's and the socket's paths" : "a folder at the lock's path");
        fs::remove_all(folder_ / "run");
        fs::remove_all(folder_ / "home");
        fs::create_directories(lock());
        fs::permissions(folder_ / "run", fs::perms::owner_all);
        if (atSocketToo)
            fs::create_directories(socket());
        for (int tries = 0; tries < 3; ++tries)
            expectRefused({ "cannot make its lock file " + lock().string(), "a folder stands there (remove it)" });
        EXPECT_FALSE(fs::exists(folder_ / "home" / "config")) << "a refused start wrote the user's files";

        fs::remove(lock());
        fs::remove_all(socket());
        const pid_t first = startFirst();
        ASSERT_TRUE(waitUntilRunning(first)) << errors();
        expectReachedOnceListening(first);
    }
}

// A folder where the socket belongs, there before the first start: the
// first runs, since it holds the lock, and says why no later start can reach
// it; a later start says so at once rather than wait for an answer; once
// the folder is removed, the first makes its socket and is reached.
TEST_F(RuntimeFolderInTheWay, AFolderAtTheSocketPathIsNamedUntilItGoes)
{
    fs::create_directories(socket());
    const pid_t first
        = firstSaying("cannot make its socket " + socket().string() + ": a folder stands there (remove it)");
    ASSERT_GT(first, 0);

    for (int tries = 0; tries < 2; ++tries)
        expectRefused(
            { "another Quorlin of this user is running", socket().string(), "a folder stands there (remove it)" });

    fs::remove(socket());
    expectReachedOnceListening(first);
}

// A runtime folder with no room for the lock (a full tmpfs): three starts
// run no engine, each naming the lock and the cause; with room made, one
// runs and the next is sent to it.
TEST_F(RuntimeFolderInTheWay, NoRoomForTheLockRunsNoEngine)
{
    if (!fullRuntimeFolder())
        GTEST_SKIP() << "mounting a small tmpfs needs root (CAP_SYS_ADMIN)";
    for (int tries = 0; tries < 3; ++tries)
        expectRefused({ "cannot make its lock file " + lock().string() + ": No space left on device" });

    // Room for the lock and the socket, and for the folder and file that
    // the desktop's settings library keeps there as soon as it is read.
    for (int i = 0; i < 4; ++i)
        freeOne();
    const pid_t first = startFirst();
    ASSERT_TRUE(waitUntilRunning(first)) << errors();
    expectReachedOnceListening(first);
}

// The lock file is left from an earlier run, but no room is left for the
// socket: the first runs, holding the lock, and says why it cannot be
// reached; a second start is refused at once, naming the full folder; once
// room is made, the first makes its socket and the next start reaches it.
TEST_F(RuntimeFolderInTheWay, NoRoomForTheSocketIsNamedAndTheSocketComesWithRoom)
{
    if (!fullRuntimeFolder(1))
        GTEST_SKIP() << "mounting a small tmpfs needs root (CAP_SYS_ADMIN)";
    // As an earlier run leaves it, in the last room there was.
    const int earlier = ::open(lock().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(earlier, 0) << std::strerror(errno);
    ::close(earlier);

    const pid_t first = firstSaying("cannot make its socket " + socket().string() + ": No space left on device");
    ASSERT_GT(first, 0);

    for (int tries = 0; tries < 3; ++tries)
        expectRefused({ "another Quorlin of this user is running", socket().string(),
            "its folder " + (folder_ / "run").string() + " has no room left" });

    // Room for the socket, and for what the desktop's settings library may
    // take of it first.
    for (int i = 0; i < 3; ++i)
        freeOne();
    expectReachedOnceListening(first);
}

} // namespace

namespace {

// Without XDG_RUNTIME_DIR (su, some SSH and cron sessions) the lock and the
// socket go to a folder in the temporary folder, where every user may make
// one: the program uses a folder only when it is this user's own, a folder and
// no link, and private; otherwise it says so in one line, puts nothing there
// and does not start.
class RuntimeFolderOfItsOwn : public NormalStart {
protected:
    static constexpr uid_t otherUser = 65534;

    void SetUp() override
    {
        NormalStart::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "making another user's folder needs root";
        fs::create_directories(temporary());
        // Qt makes no folder of its own for this user: another user made it.
        othersFolder(qtFolder());
    }

    // The temporary folder the program is given, and the folders it looks at
    // there: the one Qt makes for this user, and its own when Qt has none.
    fs::path temporary() const { return folder_ / "tmp"; }
    fs::path qtFolder() const { return temporary() / ("runtime-" + nameOf(::geteuid())); }
    fs::path fallback() const { return temporary() / ("quorlin-" + std::to_string(::getuid())); }

    static std::string nameOf(uid_t user)
    {
        const passwd* entry = ::getpwuid(user);
        return entry != nullptr ? entry->pw_name : std::to_string(user);
    }
    // The user as the program names one.
    static std::string ownerWords(uid_t user)
    {
        const passwd* entry = ::getpwuid(user);
        return entry != nullptr ? "user " + std::string(entry->pw_name) + " (" + std::to_string(user) + ")"
                                : "user " + std::to_string(user);
    }

    // A folder another user made open to all, as `mkdir -m 0777` makes it.
    static void othersFolder(const fs::path& path)
    {
        fs::create_directories(path);
        ASSERT_EQ(::chown(path.c_str(), otherUser, otherUser), 0) << std::strerror(errno);
        ASSERT_EQ(::chmod(path.c_str(), 0777), 0) << std::strerror(errno);
    }

    // Starts the program in a session without XDG_RUNTIME_DIR; standard
    // error goes to `errors` in the test's folder.
    pid_t startWithoutRuntimeFolder(const std::string& errors = "stderr")
    {
        fs::create_directories(folder_ / "home");
        return quorlin::testing::startProgram(folder_ / errors, folder_ / "home", folder_ / "unused",
            { { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "" }, { "DISPLAY", "" },
                { "QT_QPA_PLATFORM", "offscreen" }, { "TMPDIR", temporary().string() } },
            {}, { "XDG_RUNTIME_DIR" });
    }

    // The program's own lines; Qt's say what it thinks of the folders too.
    static std::vector<std::string> ownLines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Quorlin: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // What is in a folder, and the mode of each.
    static std::vector<std::string> listing(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string() + " "
                + std::to_string(int(fs::symlink_status(entry.path()).permissions())));
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(RuntimeFolderOfItsOwn, AFolderNotThisUsersOwnIsNamedAndLeftAlone)
{
    const std::string lockName = std::string(quorlin::QuorlinInfo::appID) + ".lock";
    const struct {
        std::string label;
        // Makes what stands at the fallback's path; gives the folder whose
        // contents must not change.
        std::function<fs::path()> make;
        std::string cause;
    } cases[] = {
        { "another user's folder, whose lock that user's process holds",
            [&] {
                othersFolder(fallback());
                const fs::path lock = fallback() / lockName;
                quorlin::testing::writeBytes(lock, std::to_string(::getpid()) + "\n");
                EXPECT_EQ(::chown(lock.c_str(), otherUser, otherUser), 0);
                EXPECT_EQ(::chmod(lock.c_str(), 0666), 0);
                return fallback();
            },
            "it belongs to " + ownerWords(otherUser) + ", not to this user" },
        { "another user's link to a folder of this user's",
            [&] {
                const fs::path mine = folder_ / "mine";
                fs::create_directory(mine);
                fs::permissions(mine, fs::perms::owner_all);
                fs::create_directory_symlink(mine, fallback());
                EXPECT_EQ(::lchown(fallback().c_str(), otherUser, otherUser), 0);
                return mine;
            },
            "it is a symbolic link of " + ownerWords(otherUser) + ", not a folder" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        fs::remove_all(fallback());
        fs::remove_all(folder_ / "home");
        const fs::path untouched = each.make();
        // Held as that user's running program holds it.
        const int held = ::open((untouched / lockName).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_TRUE(held < 0 || ::flock(held, LOCK_EX | LOCK_NB) == 0);
        const std::vector<std::string> before = listing(untouched);

        const pid_t child = startWithoutRuntimeFolder();
        // An engine that runs makes the application folder.
        if (waitWhileRunning(child, [&] { return fs::exists(folder_ / "home" / "config" / "Quorlin"); })) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ADD_FAILURE() << "it started with its lock and socket there: " << errors();
        } else {
            EXPECT_TRUE(WIFEXITED(ended_) && WEXITSTATUS(ended_) == 1) << "status " << ended_ << "\n" << errors();
        }
        const std::vector<std::string> said = ownLines(errors());
        ASSERT_EQ(said.size(), 1u) << errors();
        for (const std::string& words : { "the runtime folder " + fallback().string() + ": " + each.cause,
                 std::string("it puts nothing there and does not start"),
                 std::string("set XDG_RUNTIME_DIR to a private folder of this user's own") })
            EXPECT_NE(said[0].find(words), std::string::npos) << "missing: " << words << "\n" << said[0];
        EXPECT_EQ(listing(untouched), before) << "something was put in the refused folder";
        if (held >= 0)
            ::close(held);
    }
}

TEST_F(RuntimeFolderOfItsOwn, ItsOwnFolderIsMadePrivateAndUsed)
{
    const fs::path socketThere = fallback() / (std::string(quorlin::QuorlinInfo::appID) + ".socket");
    for (const bool openToAll : { true, false }) {
        SCOPED_TRACE(openToAll ? "this user's folder, open to all" : "no folder yet");
        fs::remove_all(fallback());
        fs::remove_all(folder_ / "home");
        if (openToAll) {
            fs::create_directory(fallback());
            fs::permissions(fallback(), fs::perms::all);
        }
        const pid_t first = startWithoutRuntimeFolder();
        ASSERT_TRUE(waitUntilRunning(first)) << errors();
        ASSERT_TRUE(waitWhileRunning(first, [&] { return fs::exists(fs::symlink_status(socketThere)); })) << errors();
        EXPECT_EQ(fs::symlink_status(fallback()).permissions() & fs::perms::all, fs::perms::owner_all);
        // A later start in the same kind of session finds it there.
        EXPECT_EQ(exitStatus(startWithoutRuntimeFolder("stderr2")), 0) << secondErrors();
        EXPECT_TRUE(stillRunning(first)) << errors();
        ::kill(first, SIGKILL);
        ::waitpid(first, nullptr, 0);
    }
}

} // namespace
