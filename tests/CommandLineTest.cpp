// The command line as a user's shell sees it: output streams and exit codes.
#include <gtest/gtest.h>

#include "tests/Support.hpp"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quorlin::testing::Outcome;

// Runs the built program as a child process and compares what a shell would see: exit status,
// standard output and standard error, kept apart. Each test chooses the arguments, and where
// needed the home folder, the environment and standard input, then checks the Outcome that comes
// back. In the cases here 0 stands for success, 1 for a failed self-test or a display that cannot
// be used, and 2 for refused words or a settings file that cannot be read. Input files and homes
// live in the fixture's own folder and must be written before the program is started.
class CommandLine : public quorlin::testing::FolderTest {
protected:
    CommandLine()
        : FolderTest("cli")
    {
    }

    Outcome run(const std::vector<std::string>& arguments, const fs::path& home = {}) const
    {
        return quorlin::testing::runProgram(arguments, folder_, home);
    }

    // The smallest self-test: only the recordings named, between the header
    // and the summary.
    Outcome runRecordings(const std::vector<std::string>& arguments) const
    {
        return quorlin::testing::runProgram(arguments, folder_, {}, {}, { recordingsOnly });
    }

    // Kept as a pair because it is used in two ways: handed whole to the helper that starts the
    // program, and split into name and value for setenv by the test that forks by itself.
    static constexpr std::pair<const char*, const char*> recordingsOnly { "QUORLIN_SELFTEST_RECORDINGS_ONLY", "1" };

    void write(const std::string& name, const std::string& text) const { put(name, text); }

    // A one-frame recording: nothing touches the pad, so nothing is recognised.
    static std::string recording(const std::string& expect)
    {
        // The caller's text is pasted in as raw JSON, so it must bring its own comma and trailing
        // space: `"expect": [], ` gives a complete member, and an empty string leaves the key out.
        return R"({"format": "quorlin.touches", "version": 1, "widthMM": 160, "heightMM": 114, )" + expect
            + R"("frames": [{"t": 0, "touches": []}]})";
    }

    std::string path(const std::string& name) const { return at(name); }

    // Runs the program with a pipe for standard input that holds `input`.
    Outcome runWithPipeIn(const std::vector<std::string>& arguments, const std::string& input) const
    {
        // The first end is for reading and the second for writing. The writing end is closed
        // before the child starts, so the child meets the end of the input after the text; a copy
        // left open would keep it waiting for more.
        int ends[2] = { -1, -1 };
        if (::pipe(ends) != 0)
            return { -1, "", "no pipe" };
        // Small enough for the pipe's buffer: written before the program starts.
        if (::write(ends[1], input.data(), input.size()) != static_cast<ssize_t>(input.size()))
            return { -1, "", "pipe not filled" };
        ::close(ends[1]);
        // Descriptor 0 belongs to the whole test process, so the original is kept aside and put
        // back as soon as the child, which inherits the pipe, has been started.
        const int saved = ::dup(0);
        ::dup2(ends[0], 0);
        ::close(ends[0]);
        const pid_t child = quorlin::testing::spawnProgram(arguments, folder_);
        ::dup2(saved, 0);
        ::close(saved);
        // By now the child holds its own copy of the pipe, so waiting for it does not depend on
        // this process's standard input.
        return quorlin::testing::finishProgram(child, folder_);
    }
};

TEST_F(CommandLine, VersionPrintsNameAndVersion)
{
    const Outcome result = run({ "--version" });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Quorlin 1.0.2\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(CommandLine, OutputThatCannotBeWrittenIsAFailure)
{
    // The three options print through different modes, and each has to notice the failed write by
    // itself.
    for (const std::string option : { "--version", "--selftest", "--settings-guide" }) {
        SCOPED_TRACE(option);
        // Forked by hand because standard output must be a device here, where the other tests
        // collect it as text.
        const pid_t child = ::fork();
        if (child == 0) {
            // On Linux each write to this device fails as if the disk were full, although opening
            // it succeeds. Buffered output may meet that error only when it is flushed, so the
            // program has to check as late as that.
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, 1);
            ::setenv(recordingsOnly.first, recordingsOnly.second, 1);
            ::execl(QUORLIN_PROGRAM, QUORLIN_PROGRAM, option.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // An end by a signal does not count: the program must notice the failure and exit by
        // itself.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(WEXITSTATUS(status), 0);
    }
}

TEST_F(CommandLine, UnknownArgumentsGoToStandardErrorWithExitTwo)
{
    // The tail shared by the refusals. It starts with the semicolon, so a message with this added
    // is the whole of standard error: "unknown option -x" and then "; use --probe, ...".
    const std::string list = "; use --probe, --selftest [paths], --snapshot <label> [--dark], --mac-screen [seconds], "
                             "--check-settings [file], --settings-guide, --docs-manifest, --version or --help\n";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        { { "--Version" }, "unknown option --Version" },
        { { "--version=1" }, "unknown option --version=1" },
        { { "--nonsense" }, "unknown option --nonsense" },
        { { "-x" }, "unknown option -x" },
        // A stray word used to start the program as if nothing were given.
        { { "hello" }, "unexpected argument hello" },
        { { "--probe", "now" }, "unexpected argument now" },
        { { "--probe", "--probe" }, "unexpected argument --probe" },
        // An empty word is an argument like any other, never taken for none.
        { { "" }, "unexpected argument \"\"" },
        { { "--probe", "" }, "unexpected argument \"\"" },
    };
    for (const auto& each : cases) {
        // In each case the last word is the one refused, so it names the case.
        SCOPED_TRACE(each.arguments.back());
        const Outcome result = run(each.arguments);
        EXPECT_EQ(result.status, 2);
        // Standard output stays empty, so a script that reads it does not take the refusal for a
        // result.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, each.message + list);
    }
}

// Every word the command line holds is read or refused: a word a mode would
// pass over is refused with the list of options, as the README's table says,
// and a file given to the checker is named for what it is.
TEST_F(CommandLine, WordsAModeDoesNotReadAreRefused)
{
    const std::string list = "; use --probe, --selftest [paths], --snapshot <label> [--dark], --mac-screen [seconds], "
                             "--check-settings [file], --settings-guide, --docs-manifest, --version or --help\n";
    // The second line of the checker's report on a file it cannot read. The report goes to
    // standard output, while refused words go to standard error.
    const std::string keeps = "Quorlin keeps the settings it had until the file can be read again.\n";
    // The checker takes one file, and the first word beyond it is the one named: of a, b and c it
    // is b, and c is not mentioned. A launch argument is dropped with its value before that count,
    // so after "-NSFoo bar" the file is a and the refused word is again b.
    const struct {
        std::string label;
        std::vector<std::string> arguments;
        // Standard input is a pipe holding a settings file.
        bool pipedIn;
        // Both kinds of failure end with 2, so the status alone does not tell them apart; the two
        // text fields do.
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        { "a word after --version", { "--version", "extra" }, false, 2, "", "unexpected argument extra" + list },
        { "a word after -v", { "-v", "x" }, false, 2, "", "unexpected argument x" + list },
        { "a word after -h", { "-h", "x" }, false, 2, "", "unexpected argument x" + list },
        { "a word after --help", { "--help", "--version" }, false, 2, "", "unexpected argument --version" + list },
        { "a word after --settings-guide", { "--settings-guide", "x" }, false, 2, "", "unexpected argument x" + list },
        { "a word after --docs-manifest", { "--docs-manifest", "x" }, false, 2, "", "unexpected argument x" + list },
        { "three files to check", { "--check-settings", "a", "b", "c" }, false, 2, "", "unexpected argument b" + list },
        { "two files to check after a launch argument", { "--check-settings", "-NSFoo", "bar", "a", "b" }, false, 2, "",
            "unexpected argument b" + list },
        { "the checker on a pipe", { "--check-settings", "/dev/stdin" }, true, 2,
            "The file cannot be read: Inappropriate file type or format (a pipe, not a file)\n" + keeps, "" },
        { "the checker on a folder", { "--check-settings", "/" }, false, 2,
            "The file cannot be read: Inappropriate file type or format (a folder, not a file)\n" + keeps, "" },
        { "the checker on a device", { "--check-settings", "/dev/null" }, false, 2,
            "The file cannot be read: Inappropriate file type or format (a device, not a file)\n" + keeps, "" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        // The pipe holds an empty JSON object, so the refusal comes from what kind of file it is
        // and not from broken contents.
        const Outcome result = each.pipedIn ? runWithPipeIn(each.arguments, "{}") : run(each.arguments);
        EXPECT_EQ(result.status, each.status);
        EXPECT_EQ(result.out, each.out);
        EXPECT_EQ(result.err, each.err);
    }
}

TEST_F(CommandLine, HelpAndTheShortFormsPrintWithoutStartingTheProgram)
{
    const Outcome help = run({ "--help" });
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: quorlin [option]\n", 0), 0u) << help.out;
    // Every option is listed with what it does.
    for (const std::string option :
        { "--probe", "--selftest [paths]", "--snapshot <label> [--dark]", "--mac-screen [seconds]",
            "--check-settings [file]", "--settings-guide", "--docs-manifest", "-v, --version", "-h, --help" }) {
        // The two spaces before and the one after tie the match to an option's own row, so the
        // same word inside another row's description or in the usage line is not taken for it.
        const auto at = help.out.find("  " + option + " ");
        ASSERT_NE(at, std::string::npos) << option << "\n" << help.out;
        const auto end = help.out.find('\n', at);
        // The length is counted from the two leading spaces, so more than eight characters must
        // follow the option. For "-h, --help", ten characters long, the row has to be longer than
        // 20.
        EXPECT_GT(end - at, option.size() + 10) << "no words for " << option;
    }
    EXPECT_EQ(run({ "-h" }).out, help.out);
    const Outcome version = run({ "-v" });
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Quorlin 1.0.2\n");
}

// Over SSH or on a console there is no display: one line, exit 1, and no
// core dump; the modes that only read and print still work there.
TEST_F(CommandLine, WithoutADisplayTheProgramSaysItNeedsAGraphicalSession)
{
    // Empty values stand in for whatever the session running the tests has set; with its real
    // display the program would start and not report.
    const std::vector<std::pair<std::string, std::string>> noDisplay { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" },
        { "QT_QPA_PLATFORM", "" } };
    const fs::path home = folder_ / "home";
    fs::create_directories(home);
    // Starting plainly and starting with --probe both need the display, so both must end with the
    // same message.
    for (const std::vector<std::string>& arguments : { std::vector<std::string> {}, { "--probe" } }) {
        SCOPED_TRACE(arguments.empty() ? "plain" : arguments.front());
        const Outcome result = quorlin::testing::runProgram(arguments, folder_, home, {}, noDisplay);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err.rfind("Quorlin: needs a graphical session", 0), 0u) << result.err;
        // One line break in all means one line, with no further message from Qt or the loader
        // after it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    // The same surroundings without a display must not stop the modes that only print.
    const Outcome version = quorlin::testing::runProgram({ "--version" }, folder_, home, {}, noDisplay);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Quorlin 1.0.2\n");
    const Outcome guide = quorlin::testing::runProgram({ "--settings-guide" }, folder_, home, {}, noDisplay);
    EXPECT_EQ(guide.status, 0);
    EXPECT_FALSE(guide.out.empty());
}

// A display that is named but does not answer (its server ended, its socket
// went, its compositor takes connections and never answers, the connection
// handed over is none or is never read), or a Qt platform that is not
// installed, ends the start with one line naming it, before Qt is reached
// and before anything is written: no settings, no log, no socket, no lock,
// and no abort.
TEST_F(CommandLine, ADisplayThatCannotBeReachedIsNamedInOneLine)
{
    // Both folders are made afresh for each case below; here only their names are fixed, because
    // the expected messages contain the runtime path.
    const fs::path home = folder_ / "home";
    const fs::path runtime = folder_ / "run";
    // A socket file bound at `path`; -1 when it could not be.
    const auto bound = [](const fs::path& path) {
        // The descriptor goes to the caller, who has to close it. It is marked close-on-exec so
        // that a started program does not inherit the listening end.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // The structure starts as zeros and one byte is held back from the copy, so the path stays
        // terminated even if it has to be cut to fit.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // Binding creates the socket file, and closing the descriptor does not remove it.
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    };
    // A socket whose compositor is gone: the file is there, nobody listens.
    const fs::path deadSocket = folder_ / "dead-wayland";
    // Bound but never listening: once the descriptor is closed the file remains and a connection
    // to it is refused, as after a compositor that ended without tidying up.
    const int dead = bound(deadSocket);
    ASSERT_GE(dead, 0) << std::strerror(errno);
    ::close(dead);
    // A compositor that takes connections and never answers (stopped, or
    // hung): the socket listens for as long as the test runs.
    const fs::path silentSocket = folder_ / "silent-wayland";
    const int silent = bound(silentSocket);
    ASSERT_GE(silent, 0) << std::strerror(errno);
    // The kernel completes connections to a listening socket without an accept, up to the backlog.
    // The program's connect therefore succeeds, and only the missing reply can tell it that nobody
    // answers.
    ASSERT_EQ(::listen(silent, 16), 0);
    // A display number no test or desktop uses; its socket is checked absent.
    const std::string deadX = ":7391";
    // An X server for display N has its local socket at X followed by N in this folder, so an
    // existing file would mean the number is in use.
    ASSERT_FALSE(fs::exists("/tmp/.X11-unix/X7391"));
    // Connections a compositor could have handed over (WAYLAND_SOCKET): a
    // descriptor this process does not have open, one that is no socket, and
    // one end of a pair nobody reads, as a compositor that hangs leaves it.
    // The starts below inherit the last two.
    const std::string notOpen = "99";
    // Asking for the flags of a descriptor that is not open gives -1. Were 99 open here, the
    // started program could inherit it and the case would test something else.
    ASSERT_EQ(::fcntl(99, F_GETFD), -1) << "the test process has descriptor 99 open";
    // Opened without close-on-exec on purpose: the program must find a descriptor that is open but
    // is no socket.
    const int plainFile = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(plainFile, 0) << std::strerror(errno);
    int unread[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, unread), 0) << std::strerror(errno);
    // Only the first end may pass to the program. The second stays open in this process, so the
    // program sees neither an answer nor an end of the connection and has to give up waiting by
    // itself.
    ASSERT_EQ(::fcntl(unread[1], F_SETFD, FD_CLOEXEC), 0);
    // An inherited descriptor keeps its number across exec, so the number written here names the
    // same file in the program.
    const std::string handedFile = std::to_string(plainFile);
    const std::string handedUnread = std::to_string(unread[0]);
    const std::string goneName = "quorlin-gone-0";
    // A WAYLAND_DISPLAY without a leading slash is looked up in XDG_RUNTIME_DIR, so the message
    // must show the joined path; an absolute one is used as it stands.
    const std::string inRuntime
        = "no Wayland compositor listens at " + (runtime / goneName).string() + " (WAYLAND_DISPLAY)";
    const std::string noX = "no X server answers at " + deadX + " (DISPLAY)";
    const struct {
        std::string label;
        std::vector<std::pair<std::string, std::string>> session;
        // All of these must occur in the one line, in whatever order. Where Wayland and X both
        // fail, both are listed, so the user does not repair one only to learn of the other.
        std::vector<std::string> said;
        // The default fits the cases where a display fails. Only a platform that Qt lacks, with no
        // alternative named, opens differently. For "bogus;xcb" Qt would go on to xcb, so the dead
        // X display is again what stops the start and the default holds.
        std::string opening = "cannot reach its display: ";
    } cases[] = {
        { "X display without a server", { { "DISPLAY", deadX }, { "WAYLAND_DISPLAY", "" } }, { noX } },
        { "Wayland socket gone, by name", { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", goneName } }, { inRuntime } },
        { "Wayland socket gone, by path", { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", (folder_ / "absent").string() } },
            { "no Wayland compositor listens at " + (folder_ / "absent").string() } },
        { "Wayland socket left by an ended compositor",
            { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", deadSocket.string() } },
            { "no Wayland compositor listens at " + deadSocket.string() } },
        { "both gone", { { "DISPLAY", deadX }, { "WAYLAND_DISPLAY", goneName } }, { inRuntime, noX } },
        { "Qt asked for Wayland, no display",
            { { "QT_QPA_PLATFORM", "wayland" }, { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" } },
            { "no Wayland compositor listens at " + (runtime / "wayland-0").string(), "QT_QPA_PLATFORM=wayland" } },
        { "Qt asked for Wayland, only X given",
            { { "QT_QPA_PLATFORM", "wayland" }, { "DISPLAY", deadX }, { "WAYLAND_DISPLAY", "" } },
            { "no Wayland compositor listens at " + (runtime / "wayland-0").string() } },
        { "Qt asked for X, no display", { { "QT_QPA_PLATFORM", "xcb" }, { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" } },
            { "no DISPLAY is set for X", "QT_QPA_PLATFORM=xcb" } },
        { "Qt asked for X, only Wayland given",
            { { "QT_QPA_PLATFORM", "xcb" }, { "DISPLAY", "" }, { "WAYLAND_DISPLAY", goneName } },
            { "no DISPLAY is set for X" } },
        { "Wayland socket that never answers", { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", silentSocket.string() } },
            { "the Wayland display " + silentSocket.string() + " takes connections but does not answer" } },
        { "Wayland socket that never answers, X gone",
            { { "DISPLAY", deadX }, { "WAYLAND_DISPLAY", silentSocket.string() } },
            { "the Wayland display " + silentSocket.string() + " takes connections but does not answer", noX } },
        { "a handed-over connection that is not open",
            { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" }, { "WAYLAND_SOCKET", notOpen } },
            { "the Wayland connection handed over in WAYLAND_SOCKET=99 is not an open file descriptor" } },
        { "a handed-over connection that is no number",
            { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" }, { "WAYLAND_SOCKET", "abc" } },
            { "WAYLAND_SOCKET=abc names no file descriptor" } },
        { "a handed-over connection that is no socket",
            { { "DISPLAY", "" }, { "WAYLAND_DISPLAY", "" }, { "WAYLAND_SOCKET", handedFile } },
            { "the Wayland connection handed over in WAYLAND_SOCKET=" + handedFile + " is not a socket" } },
        { "a handed-over connection that never answers, X gone",
            { { "DISPLAY", deadX }, { "WAYLAND_DISPLAY", "" }, { "WAYLAND_SOCKET", handedUnread } },
            { "the Wayland connection handed over in WAYLAND_SOCKET=" + handedUnread + " does not answer", noX } },
        { "Qt asked for a platform it does not have, with a display",
            { { "QT_QPA_PLATFORM", "bogus" }, { "DISPLAY", deadX }, { "WAYLAND_DISPLAY", "" } },
            { "Qt has no platform named bogus (it has ", "offscreen", "(QT_QPA_PLATFORM=bogus)" },
            "cannot show its windows: " },
        { "Qt asked for a platform it does not have, then for X",
            { { "QT_QPA_PLATFORM", "bogus;xcb" }, { "DISPLAY", deadX }, { "WAYLAND_DISPLAY", "" } },
            { "Qt has no platform named bogus", noX, "(QT_QPA_PLATFORM=bogus;xcb)" } },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        // Emptied for each case, so that a file found afterwards can only come from the start just
        // made.
        fs::remove_all(home);
        fs::remove_all(runtime);
        fs::create_directories(home);
        fs::create_directories(runtime);
        // A runtime folder is meant to be open to its owner alone, so the folder's mode gives the
        // program no reason of its own to refuse it.
        fs::permissions(runtime, fs::perms::owner_all);
        // The blank values come first and the case's own pairs after them, so a case that sets
        // QT_QPA_PLATFORM or WAYLAND_SOCKET counts on the later pair taking effect. Keep this
        // order when adding variables.
        std::vector<std::pair<std::string, std::string>> session { { "QT_QPA_PLATFORM", "" },
            { "XDG_RUNTIME_DIR", runtime.string() }, { "WAYLAND_SOCKET", "" } };
        session.insert(session.end(), each.session.begin(), each.session.end());
        const Outcome result = quorlin::testing::runProgram({}, folder_, home, {}, session);
        EXPECT_EQ(result.status, 1) << result.err;
        EXPECT_EQ(result.out, "");
        // Position 0 again, so nothing from Qt may come before the program's own name.
        EXPECT_EQ(result.err.rfind("Quorlin: " + each.opening, 0), 0u) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        for (const std::string& words : each.said) {
            EXPECT_NE(result.err.find(words), std::string::npos) << "missing: " << words << "\n" << result.err;
        }
        // Checked after the program has ended: a settings file, log, lock or socket created too
        // early would still be lying in one of the two folders.
        EXPECT_TRUE(fs::is_empty(home)) << "written before the display was found";
        EXPECT_TRUE(fs::is_empty(runtime)) << "written before the display was found";
    }
    ::close(silent);
    ::close(plainFile);
    ::close(unread[0]);
    ::close(unread[1]);
}

// The modes that only read and print start without Qt's libraries, which
// would take longer to map than their work; the others still get Qt. The
// dynamic loader names every library it maps when LD_DEBUG asks it to.
TEST_F(CommandLine, OnlyTheModesThatNeedQtLoadIt)
{
    // The status is checked along with the libraries, so a mode that broke off early for another
    // reason does not pass merely for having loaded nothing. The self-test row ends with 1 because
    // its file is absent, yet it still has to load Qt.
    const struct {
        std::vector<std::string> arguments;
        int status;
        bool loadsQt;
    } cases[] = {
        { { "--version" }, 0, false },
        { { "--settings-guide" }, 0, false },
        { { "--check-settings", "absent.json" }, 2, false },
        { { "--nonsense" }, 2, false },
        { { "--selftest", "absent.json" }, 1, true },
        { { "--mac-screen", "abc" }, 0, false },
    };
    ::setenv("LD_DEBUG", "libs", 1);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.arguments.front());
        // The loader's variable is set in this process and inherited by each start. The
        // recordings-only helper keeps the self-test row short.
        const Outcome result = runRecordings(each.arguments);
        EXPECT_EQ(result.status, each.status);
        // Proves that the loader's report arrived. Without it, an empty report would satisfy each
        // row that expects no Qt.
        EXPECT_NE(result.err.find("libc.so"), std::string::npos) << "the loader did not report";
        // The search result becomes a yes or no before it is compared, so Qt missing where it is
        // needed fails just as Qt present where it is not. Standard error also holds the loader's
        // report here and cannot be compared whole.
        EXPECT_EQ(result.err.find("libQt6Core") != std::string::npos, each.loadsQt);
    }
    ::unsetenv("LD_DEBUG");
}

// The one run of the whole self-test as a process.
TEST_F(CommandLine, SelfTestWithoutPathsPassesAndLeavesTheUsersFoldersAlone)
{
    const fs::path home = folder_ / "home";
    fs::create_directories(home);
    // Uses the plain helper and not the recordings-only one, so the built-in checks run too.
    const Outcome result = run({ "--selftest" }, home);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.rfind("Quorlin 1.0.2 --selftest\n", 0), 0u);
    // The line break in front ties the word to the start of a line after the header.
    EXPECT_NE(result.out.find("\nOK   "), std::string::npos);
    EXPECT_NE(result.out.find("\npassed: "), std::string::npos);
    EXPECT_EQ(result.out.find("FAIL"), std::string::npos);
    EXPECT_EQ(result.err, "");
    // The home folder began empty, so anything in it now was written by the self-test.
    EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(CommandLine, SelfTestOfRecordingsOnlyPrintsHeaderLinesAndSummary)
{
    write("a.json", recording(R"("expect": [], )"));
    const Outcome result = runRecordings({ "--selftest", path("a.json") });
    EXPECT_EQ(result.status, 0);
    // The whole output is compared, so a built-in check that still ran would show as an extra line
    // or a total above 1.
    EXPECT_EQ(result.out, "Quorlin 1.0.2 --selftest\nOK   a.json  expect=[] got=[]\npassed: 1/1\n");
}

TEST_F(CommandLine, SelfTestReportsAMissingPathAndFails)
{
    const Outcome result = runRecordings({ "--selftest", path("absent.json") });
    EXPECT_EQ(result.status, 1);
    // The text stops before the reason, which depends on the system's wording.
    EXPECT_NE(result.out.find("FAIL absent.json  cannot read: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nfailed: 1 (checked "), std::string::npos);
}

TEST_F(CommandLine, SelfTestRunsAFoldersJsonFilesInNameOrder)
{
    fs::create_directories(folder_ / "rec");
    // Written before a.json, so the order of creation is the opposite of the name order expected
    // below.
    write("rec/b.json", recording(R"("expect": [], )"));
    // Without an expectation there is nothing to compare, so the file is listed as INFO and does
    // not count as a failure.
    write("rec/a.json", recording(""));
    // The recording has no touches and cannot yield tap3, so if the capital ending were accepted
    // this file would fail and the exit status would show it.
    write("rec/c.JSON", recording(R"("expect": ["tap3"], )"));
    write("rec/d.txt", "not json");
    const Outcome result = runRecordings({ "--selftest", path("rec") });
    EXPECT_EQ(result.status, 0) << result.out;
    const auto a = result.out.find("INFO a.json  got=[]  (no expect in file)\n");
    const auto b = result.out.find("OK   b.json  expect=[] got=[]\n");
    ASSERT_NE(a, std::string::npos) << result.out;
    ASSERT_NE(b, std::string::npos) << result.out;
    // The folder gives no order of its own that could be relied on; the positions in the output
    // show that the names were sorted.
    EXPECT_LT(a, b);
    EXPECT_EQ(result.out.find("c.JSON"), std::string::npos);
    EXPECT_EQ(result.out.find("d.txt"), std::string::npos);
}

TEST_F(CommandLine, SelfTestDropsLaunchArgumentsWithTheirValues)
{
    // This recording would fail if it were run. It is not among the arguments, so a run that fell
    // back to the folder's files would be noticed.
    write("a.json", recording(R"("expect": ["tap3"], )"));
    write("b.json", recording(R"("expect": [], )"));
    // The first launch argument takes "(ja)" with it, while the last has no word after it, so
    // dropping must also cope with a value that is not there. Only b.json is left as a path.
    const Outcome result
        = runRecordings({ "--selftest", "-AppleLanguages", "(ja)", path("b.json"), "-NSDocumentRevisionsDebugMode" });
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("OK   b.json"), std::string::npos);
    // Had the value been kept, it would be reported here as a path that cannot be read.
    EXPECT_EQ(result.out.find("(ja)"), std::string::npos);
}

TEST_F(CommandLine, SelfTestRefusesMalformedAndForeignRecordings)
{
    // Well-formed JSON with the expected members, but another format name: it is refused as
    // foreign and not as unreadable.
    write("foreign.json", R"({"format": "other", "version": 1, "widthMM": 1, "heightMM": 1, "frames": []})");
    // The stray comma breaks the syntax itself, so the message can give a line and a column.
    write("broken.json", R"({"format": [,]})");
    // The format and version are right and the JSON is sound, but the touch lacks a member the
    // reader needs.
    write("noresting.json", R"({"format": "quorlin.touches", "version": 1, "widthMM": 160, "heightMM": 114,
        "frames": [{"t": 0, "touches": [{"id": 1, "x": 2, "y": 3}]}]})");
    const Outcome result
        = runRecordings({ "--selftest", path("broken.json"), path("foreign.json"), path("noresting.json") });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.out.find("FAIL broken.json  cannot read: line 1, column "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("FAIL foreign.json  not a touch recording\n"), std::string::npos);
    const auto resting = result.out.find("FAIL noresting.json  cannot read: ");
    ASSERT_NE(resting, std::string::npos);
    EXPECT_NE(result.out.find("resting", resting), std::string::npos);
    // One bad file does not end the run: the three are reported one by one and counted together.
    EXPECT_NE(result.out.find("\nfailed: 3 (checked "), std::string::npos);
}

} // namespace
