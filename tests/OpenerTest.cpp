// Opening through GIO on a desktop of the test's own: files, links and
// applications reach a recording tool as argument lists, never through a
// shell, and what opens is what the rules judged.
#include <gtest/gtest.h>

#include "tests/DesktopSupport.hpp"
#include "tests/Support.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "quorlin/engine/Opener.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/linux/GioAppLauncher.hpp"
#include "quorlin/platform/linux/LinuxFileSystem.hpp"
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"

namespace {

namespace fs = std::filesystem;
using quorlin::OpenRefusal;
using quorlin::OpenRequest;
using quorlin::OpenResult;
using quorlin::testing::TestDesktop;

class OpenerTest : public quorlin::testing::FolderTest {
protected:
    OpenerTest()
        : FolderTest("opener")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        folder_ = fs::canonical(folder_);
        fs::remove(desktop.record());
    }

    // The arguments the recording tool was started with; none when it was
    // not started. The wait only guards against a hang: the tool is started
    // before open() returns and ends at once.
    std::optional<std::vector<std::string>> recorded() const { return desktop.recordedArguments(); }

    const TestDesktop& desktop = TestDesktop::get();
    quorlin::GioAppLauncher launcher;
    quorlin::LinuxFileSystem files;
    quorlin::Opener opener { launcher, files, "/nonexistent-home" };
};

TEST_F(OpenerTest, AFileNameThatReadsAsAShellCommandArrivesAsOneArgumentAndNothingRuns)
{
    const std::string name = "a b $(touch x).txt";
    put(name, "plain words\n");

    EXPECT_EQ(opener.open(OpenRequest::file(at(name))), OpenResult::opened(name));
    EXPECT_EQ(recorded(), std::vector<std::string> { at(name) });
    EXPECT_FALSE(fs::exists(desktop.work() / "x"));
    EXPECT_FALSE(fs::exists(folder_ / "x"));
}

TEST_F(OpenerTest, ALinkArrivesUnchanged)
{
    const std::string link = "https://example.com/a%20b/c?q=1&r=%24(touch%20x)#part";
    EXPECT_EQ(opener.open(OpenRequest::link(link)), OpenResult::opened("example.com"));
    EXPECT_EQ(recorded(), std::vector<std::string> { link });
}

TEST_F(OpenerTest, EightLinksAreFollowedAndTheFileTheyLeadToOpensButNotNine)
{
    put("target.txt", "words\n");
    std::string previous = "target.txt";
    for (int i = 1; i <= 9; ++i) {
        const std::string link = "link" + std::to_string(i) + ".txt";
        fs::create_symlink(previous, folder_ / link);
        previous = link;
    }
    EXPECT_EQ(opener.open(OpenRequest::file(at("link8.txt"))), OpenResult::opened("target.txt"));
    EXPECT_EQ(recorded(), std::vector<std::string> { at("target.txt") }) << "the judged file, not the link";

    fs::remove(desktop.record());
    EXPECT_EQ(opener.open(OpenRequest::file(at("link9.txt"))), OpenResult::refused(OpenRefusal::fileMissing));
    EXPECT_EQ(opener.refusal(OpenRequest::file(at("link9.txt"))), OpenRefusal::fileMissing);
    fs::create_symlink("gone.txt", folder_ / "dangling.txt");
    fs::create_symlink("loop-b", folder_ / "loop-a");
    fs::create_symlink("loop-a", folder_ / "loop-b");
    EXPECT_EQ(opener.open(OpenRequest::file(at("dangling.txt"))), OpenResult::refused(OpenRefusal::fileMissing));
    EXPECT_EQ(opener.open(OpenRequest::file(at("loop-a"))), OpenResult::refused(OpenRefusal::fileMissing));
    EXPECT_FALSE(fs::exists(desktop.record())) << "nothing was started for a refused file";
}

TEST_F(OpenerTest, ApplicationsOpenByTheirId)
{
    EXPECT_EQ(opener.refusal(OpenRequest::app(TestDesktop::filesApp)), std::nullopt);
    EXPECT_EQ(opener.open(OpenRequest::app(TestDesktop::filesApp)), OpenResult::opened("Quorlin Test Files"));
    EXPECT_EQ(recorded(), std::vector<std::string> {});

    EXPECT_EQ(opener.open(OpenRequest::app("quorlin-test-none")), OpenResult::refused(OpenRefusal::appMissing));
    EXPECT_EQ(opener.open(OpenRequest::app("../" + std::string(TestDesktop::filesApp))),
        OpenResult::refused(OpenRefusal::appMissing));
}

// An application that is installed but whose start fails (GIO answers with
// an error) must not be reported as opened.
TEST_F(OpenerTest, AStartThatFailsAtOnceIsRefusedAsFailed)
{
    quorlin::RecordingAppLauncher failing;
    failing.apps = { { "org.example.Installed", "Installed" } };
    failing.folders = "files";
    failing.startsSucceed = false;
    quorlin::Opener failingOpener(failing, files, "/nonexistent-home");
    put("notes.txt", "words\n");
    struct Case {
        OpenRequest request;
        std::string started;
    };
    const std::vector<Case> cases {
        { OpenRequest::app("org.example.Installed"), "app org.example.Installed" },
        { OpenRequest::link("https://example.com/"), "link https://example.com/" },
        { OpenRequest::file(at("notes.txt")), "file " + std::string(TestDesktop::filesApp) + " " + at("notes.txt") },
        { OpenRequest::file(folder_.string()), "file files " + folder_.string() },
    };
    for (const Case& c : cases) {
        failing.started.clear();
        EXPECT_EQ(failingOpener.open(c.request), OpenResult::refused(OpenRefusal::failed)) << c.request.text;
        EXPECT_EQ(failing.started, std::vector<std::string> { c.started }) << c.request.text;
    }
}

TEST_F(OpenerTest, ShortcutsAreRefusedAndTheProgramsOwnLinksAreHttpsOnly)
{
    EXPECT_EQ(opener.open(OpenRequest::shortcut("x")), OpenResult::refused(OpenRefusal::failed));
    EXPECT_EQ(opener.refusal(OpenRequest::shortcut("x")), std::nullopt);

    opener.openLink("http://example.com/");
    opener.openLink("example.com");
    EXPECT_FALSE(fs::exists(desktop.record()));
    opener.openLink("HTTPS://example.com/help");
    ASSERT_TRUE(recorded().has_value());
}

// What a started program prints must not read as this program's words: for
// every way of starting one, this process's stdout and stderr stay as they
// were while the program speaks on both before it records its arguments.
TEST_F(OpenerTest, WhatAStartedProgramPrintsStaysOutOfTheProgramsOwnOutput)
{
    put("notes.txt", "words\n");
    struct Case {
        std::string name;
        std::function<bool()> start;
    };
    const std::vector<Case> cases {
        { "an application", [&] { return launcher.launch(TestDesktop::filesApp); } },
        { "a file", [&] { return launcher.launch(TestDesktop::filesApp, at("notes.txt")); } },
        { "a link", [&] { return launcher.openLink("https://example.com/"); } },
        { "a revealed file", [&] { return launcher.reveal(at("notes.txt")); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(desktop.record());
        const fs::path caught = folder_ / "caught";
        std::fflush(stdout);
        std::fflush(stderr);
        const int savedOut = ::dup(1);
        const int savedErr = ::dup(2);
        const int into = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(into, 0);
        ::dup2(into, 1);
        ::dup2(into, 2);
        const bool started = c.start();
        const std::optional<std::vector<std::string>> arguments = recorded();
        ::dup2(savedOut, 1);
        ::dup2(savedErr, 2);
        ::close(into);
        ::close(savedOut);
        ::close(savedErr);
        EXPECT_TRUE(started);
        ASSERT_TRUE(arguments.has_value()) << "the program never ran";
        std::ifstream in(caught);
        const std::string words { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        EXPECT_EQ(words, "") << "the started program's output reached this process's";
    }
}

// A folder is revealed in the desktop's folder handler, opened on the folder.
TEST_F(OpenerTest, ARevealedFileOpensItsFolderWhereNoFileManagerAnswers)
{
    put("notes.txt", "words\n");
    EXPECT_TRUE(launcher.reveal(at("notes.txt")));
    EXPECT_EQ(recorded(), std::vector<std::string> { folder_.string() });
}

// A link that nothing on the desktop handles is not opened, and the caller
// hears so (GIO alone would hand it to the desktop portal, which may show
// nothing and still count as opened).
TEST_F(OpenerTest, ALinkNothingHandlesIsNotOpened)
{
    EXPECT_FALSE(launcher.openLink("quorlin-test-nothing:anything"));
    EXPECT_FALSE(fs::exists(desktop.record()));
}

} // namespace
