// A text pasted on a real Wayland desktop, by a program in the background
// (never focused, as the program in the tray is), with a client in front
// and the user's own text on the clipboard: what the compositor holds as the
// paste key goes out is the assignment's text, and the user's text again
// afterwards; where the compositor lends no clipboard, the text is typed.
// There is no /dev/uinput here: the probe's key sender reads the
// compositor's clipboard with wl-paste at the moment of the paste key, and
// on Sway it also presses the key through wtype, so that the client in front
// really pastes.
#include <gtest/gtest.h>

#include "Support.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GnomeSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/KWinSupport.hpp"
#include "tests/SwaySupport.hpp"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

namespace fs = std::filesystem;
using quorlin::testing::GnomeSession;
using quorlin::testing::installedProgram;
using quorlin::testing::readBytes;
using quorlin::testing::Sway;
using quorlin::testing::TestDesktop;
using quorlin::testing::waitFor;
using quorlin::testing::kwin::KWin;

const std::string pasted = "Pasted by Quorlin: é ✓";
const std::string usersOwn = "the user's own text";

// A folder of the test's own that the compositors' users may write in too.
class Scratch {
public:
    Scratch()
    {
        char pattern[] = "/tmp/quorlin-paste-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        ::chmod(pattern, 0777);
        fs::create_directories(folder_ / "runtime");
        ::chmod((folder_ / "runtime").c_str(), 0700);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch()
    {
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }
    const fs::path& folder() const { return folder_; }

private:
    fs::path folder_;
};

// Runs a program of the test's own on the display to its end; whether it
// exited with 0. Its output goes to `log` in the scratch folder.
bool runOn(
    const Scratch& scratch, const std::string& display, std::vector<std::string> arguments, const std::string& log)
{
    const pid_t pid = quorlin::testing::startLogged(std::move(arguments), scratch.folder() / log,
        { { "WAYLAND_DISPLAY", display }, { "XDG_RUNTIME_DIR", (scratch.folder() / "runtime").string() } }, false);
    int status = 0;
    return quorlin::testing::waitWithin(pid, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The user copies their own text, as wl-copy does, and the compositor has it.
bool copyUsersOwn(const Scratch& scratch, const std::string& display)
{
    if (!runOn(scratch, display, { *installedProgram("wl-copy"), usersOwn }, "wl-copy.log"))
        return false;
    return waitFor([&] {
        return runOn(scratch, display, { *installedProgram("wl-paste"), "--no-newline" }, "wl-paste.out")
            && readBytes(scratch.folder() / "wl-paste.out") == usersOwn;
    });
}

// The probe's report of one pasted text, its whole output, and whether it
// ended well (a leak of its own fails it).
struct Probe {
    QJsonObject said;
    std::string output;
    bool ended = false;
};

// The probe on the display; with `received`, it presses the keys for real
// and waits for the client to write that file.
Probe probe(const Scratch& scratch, const std::string& display, const fs::path& received = {})
{
    std::vector<std::string> arguments { QUORLIN_PASTE_PROBE };
    if (!received.empty())
        arguments.insert(arguments.end(), { "--deliver", received.string() });
    arguments.push_back(pasted);
    const fs::path out = scratch.folder() / "probe.out";
    const pid_t pid = quorlin::testing::startLogged(arguments, out,
        { { "QT_QPA_PLATFORM", "wayland" }, { "WAYLAND_DISPLAY", display },
            { "XDG_RUNTIME_DIR", (scratch.folder() / "runtime").string() },
            // Whole stacks, which name Qt's own leaks for the probe's suppression.
            { "ASAN_OPTIONS", "fast_unwind_on_malloc=0" } },
        false);
    int status = 0;
    const bool ended = quorlin::testing::waitWithin(pid, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    Probe result { {}, readBytes(out), ended };
    // The report is its one line that is a JSON object; Qt and the sanitizer may have said more.
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("{\""))
            result.said = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
    }
    return result;
}

bool haveClipboardTools()
{
    return installedProgram("wl-copy") && installedProgram("wl-paste");
}

TEST(PastedText, OnSwayTheClientInFrontPastesTheTextAndTheUsersOwnComesBack)
{
    if (!installedProgram("sway"))
        GTEST_SKIP() << "Sway is not installed";
    ASSERT_TRUE(haveClipboardTools() && installedProgram("wtype") && installedProgram("swaymsg"))
        << "the test needs wl-clipboard, wtype and swaymsg";
    Scratch scratch;
    Sway sway;
    ASSERT_TRUE(sway.running()) << sway.log();
    sway.plugKeyboard();
    const fs::path received = scratch.folder() / "received";
    sway.run({ QUORLIN_WAYLAND_WINDOW, TestDesktop::windowApp, received.string() }, "text-client.log");
    ASSERT_TRUE(waitFor([&] { return sway.focus(TestDesktop::windowApp); })) << sway.log();
    ASSERT_TRUE(copyUsersOwn(scratch, sway.display())) << readBytes(scratch.folder() / "wl-copy.log");

    const Probe result = probe(scratch, sway.display(), received);

    EXPECT_TRUE(result.ended) << result.output;
    EXPECT_EQ(result.said.value("way").toString(), "clipboardElseTyping") << result.output;
    EXPECT_EQ(result.said.value("report").toString(), "quiet") << result.output;
    EXPECT_TRUE(result.said.value("pasteKey").toBool()) << result.output;
    EXPECT_EQ(result.said.value("atPasteKey").toString().toStdString(), pasted) << result.output;
    EXPECT_EQ(result.said.value("typed").toString().toStdString(), "") << result.output;
    EXPECT_EQ(readBytes(received), pasted) << "what the client in front received";
    EXPECT_EQ(result.said.value("after").toString().toStdString(), usersOwn) << result.output;
}

TEST(PastedText, OnKWinTheCompositorHoldsTheTextAsThePasteKeyGoesOutAndTheUsersOwnAfterwards)
{
    if (!installedProgram("kwin_wayland"))
        GTEST_SKIP() << "KWin is not installed (Debian package kwin-wayland)";
    ASSERT_TRUE(haveClipboardTools()) << "the test needs wl-clipboard";
    quorlin::testing::ensureGuiApplication();
    Scratch scratch;
    KWin kwin;
    ASSERT_TRUE(kwin.running()) << kwin.log();
    kwin.open(TestDesktop::windowApp);
    ASSERT_TRUE(copyUsersOwn(scratch, kwin.display())) << readBytes(scratch.folder() / "wl-copy.log");

    const Probe result = probe(scratch, kwin.display());

    EXPECT_TRUE(result.ended) << result.output;
    EXPECT_EQ(result.said.value("way").toString(), "clipboardElseTyping") << result.output;
    EXPECT_EQ(result.said.value("report").toString(), "quiet") << result.output;
    EXPECT_TRUE(result.said.value("pasteKey").toBool()) << result.output;
    EXPECT_EQ(result.said.value("atPasteKey").toString().toStdString(), pasted) << result.output;
    EXPECT_EQ(result.said.value("after").toString().toStdString(), usersOwn) << result.output;
}

TEST(PastedText, OnGnomeShellWhichLendsNoClipboardTheTextIsTyped)
{
    if (!installedProgram("gnome-shell"))
        GTEST_SKIP() << "gnome-shell is not installed";
    quorlin::testing::ensureGuiApplication();
    TestDesktop::get();
    Scratch scratch;
    GnomeSession session;
    ASSERT_TRUE(session.hasBus()) << "the session bus did not start";
    ASSERT_TRUE(session.startShell()) << session.log();
    session.open(TestDesktop::windowApp);

    const Probe result = probe(scratch, session.display());

    EXPECT_TRUE(result.ended) << result.output;
    EXPECT_EQ(result.said.value("way").toString(), "typing") << result.output;
    EXPECT_EQ(result.said.value("report").toString(), "quiet") << result.output;
    EXPECT_FALSE(result.said.value("pasteKey").toBool()) << result.output;
    EXPECT_EQ(result.said.value("typed").toString().toStdString(), pasted) << result.output;
}

} // namespace
