// The front application as a real KWin reports it through the program's
// script: KWin started headless (tests/kwin/run-kwin) on buses of its own,
// plain Wayland windows of different app ids as its clients. Closing the
// window in front brings the one behind it to the front again, as KWin
// itself decides.
#include <gtest/gtest.h>

#include "Support.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/KWinSupport.hpp"
#include "tests/X11ClientSupport.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QThread>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/AppCatalog.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

namespace {

namespace fs = std::filesystem;
using quorlin::ShellReportWorkspace;
using quorlin::Workspace;
using quorlin::testing::KWin;
using quorlin::testing::TestDesktop;
using quorlin::testing::waitFor;
namespace ShellReport = quorlin::ShellReport;

bool installed(const std::string& name)
{
    return quorlin::testing::installedProgram(name).has_value();
}

class KWinFrontAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!installed("kwin_wayland"))
            GTEST_SKIP() << "KWin is not installed (Debian package kwin-wayland)";
        quorlin::testing::ensureGuiApplication();
        TestDesktop::get();
        kwin_ = std::make_unique<KWin>();
        ASSERT_TRUE(kwin_->running()) << "KWin did not start:\n" << kwin_->log();
    }
    void TearDown() override { kwin_.reset(); }

    std::unique_ptr<ShellReportWorkspace> workspace() { return kwin_->programSide(); }

    std::unique_ptr<KWin> kwin_;
};

// Both windows' app ids name the tests' desktop files by their ids.
const std::string first = TestDesktop::windowApp;
const std::string second = TestDesktop::filesApp;

TEST_F(KWinFrontAppTest, TheScriptReportsEachActivatedWindowsApplicationUntilTheQuit)
{
    std::unique_ptr<ShellReportWorkspace> workspace = this->workspace();
    EXPECT_EQ(workspace->gap(), std::nullopt) << workspace->sourceLine();
    EXPECT_EQ(kwin_->scriptLoaded(), true) << kwin_->log();
    std::vector<std::string> noticed;
    const auto front = [&] { return workspace->frontApp().bundleID.value_or(""); };
    QObject::connect(workspace.get(), &Workspace::frontAppChanged, [&] { noticed.push_back(front()); });

    kwin_->open(first);
    ASSERT_TRUE(waitFor([&] { return front() == first; })) << kwin_->log();
    EXPECT_EQ(workspace->frontApp(), (Workspace::FrontApp { first, std::string("Quorlin Test Window") }));
    const pid_t secondWindow = kwin_->open(second);
    ASSERT_TRUE(waitFor([&] { return front() == second; })) << kwin_->log();
    EXPECT_EQ(workspace->frontApp(), (Workspace::FrontApp { second, std::string("Quorlin Test Files") }));
    kwin_->close(secondWindow);
    ASSERT_TRUE(waitFor([&] { return front() == first; })) << kwin_->log();
    // KWin reports no window between any two, which counts only when it
    // lasts; a loaded machine may make it last.
    noticed.erase(std::remove(noticed.begin(), noticed.end(), std::string()), noticed.end());
    EXPECT_EQ(noticed, (std::vector<std::string> { first, second, first }));

    workspace.reset();
    EXPECT_TRUE(waitFor([&] { return kwin_->scriptLoaded() == false; })) << "the script stays in KWin after the quit";
}

// The window already in front when the script loads (the program's start,
// or its start again) is reported at once, not at the next switch.
TEST_F(KWinFrontAppTest, TheWindowInFrontWhenTheScriptLoadsIsReportedAtOnce)
{
    kwin_->open(first);
    {
        std::unique_ptr<ShellReportWorkspace> before = workspace();
        ASSERT_TRUE(waitFor([&] { return before->frontApp().bundleID == first; })) << kwin_->log();
    }
    ASSERT_TRUE(waitFor([&] { return kwin_->scriptLoaded() == false; }));
    // No window opens or comes to the front from here on.
    std::unique_ptr<ShellReportWorkspace> again = workspace();
    EXPECT_TRUE(waitFor([&] { return again->frontApp().bundleID == first; }))
        << "in front: " << again->frontApp().bundleID.value_or("none") << "\n"
        << kwin_->log();
}

// What the script reports of each window is taken as its application: an id
// with an underscore, as snaps have, names its desktop file; a window
// without a desktop file is known by its class as text (KWin 5 hands the
// class over as bytes), so two such windows are two applications.
TEST_F(KWinFrontAppTest, EachWindowsIdOrClassReachesTheProgramAsText)
{
    std::unique_ptr<ShellReportWorkspace> workspace = this->workspace();
    ASSERT_EQ(workspace->gap(), std::nullopt) << workspace->sourceLine();
    struct Case {
        std::string appID;
        Workspace::FrontApp expected;
    };
    const Case cases[] {
        { TestDesktop::underscoreApp, { std::string(TestDesktop::underscoreApp), std::string("Quorlin Test Snap") } },
        { "quorlin-nofile-one", { std::string("quorlin-nofile-one"), std::string("quorlin-nofile-one") } },
        { "quorlin-nofile-two", { std::string("quorlin-nofile-two"), std::string("quorlin-nofile-two") } },
        { first, { first, std::string("Quorlin Test Window") } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.appID);
        kwin_->open(each.appID);
        EXPECT_TRUE(waitFor([&] { return workspace->frontApp() == each.expected; }))
            << "in front: " << workspace->frontApp().bundleID.value_or("none") << " named "
            << workspace->frontApp().name.value_or("nothing") << "\n"
            << kwin_->log();
    }
}

// The "+" menu of an assignment's applications offers the running ones:
// KWin's script reports the open windows, each named by its desktop file,
// and a closed window's application goes from the list.
TEST_F(KWinFrontAppTest, TheOpenWindowsAreTheRunningApplications)
{
    std::unique_ptr<ShellReportWorkspace> workspace = this->workspace();
    quorlin::DesktopAppCatalog catalog;
    catalog.sessionWindows = [&] { return workspace->openApps(); };
    const auto offered = [&](const std::string& id) {
        const std::vector<quorlin::AppChoice> apps = quorlin::runningApps(catalog);
        return std::ranges::count_if(apps, [&](const quorlin::AppChoice& app) { return app.first == id; }) == 1;
    };
    const auto listed = [&](const std::string& id) {
        return std::ranges::count_if(workspace->openApps(), [&](const Workspace::FrontApp& app) {
            return app.bundleID == id;
        }) > 0;
    };
    kwin_->open(first);
    const pid_t secondWindow = kwin_->open(second);
    ASSERT_TRUE(waitFor([&] { return listed(first) && listed(second); }))
        << "listed: " << workspace->openApps().size() << " windows\n"
        << kwin_->log();
    EXPECT_TRUE(offered(first));
    EXPECT_TRUE(offered(second));
    const std::vector<quorlin::AppChoice> apps = quorlin::runningApps(catalog);
    EXPECT_NE(std::ranges::find(apps, quorlin::AppChoice { first, "Quorlin Test Window" }), apps.end());
    EXPECT_NE(std::ranges::find(apps, quorlin::AppChoice { second, "Quorlin Test Files" }), apps.end());
    kwin_->close(secondWindow);
    EXPECT_TRUE(waitFor([&] { return listed(first) && !listed(second); })) << "a closed window stays listed";
}

// The running program in a KDE Wayland session hands KWin its script, names
// it as its source, and ends by a quit signal as it would anywhere.
TEST_F(KWinFrontAppTest, TheProgramLoadsItsScriptAndNamesItsSource)
{
    const fs::path folder = kwin_->folder() / "program";
    fs::create_directories(folder / "home");
    // A runtime folder others can read is refused for one of Qt's own, which
    // a Quorlin running elsewhere on the machine may share.
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    const pid_t child = quorlin::testing::startProgram(folder / "stderr", folder / "home", folder / "runtime",
        { { "QT_QPA_PLATFORM", "offscreen" }, { "XDG_SESSION_TYPE", "wayland" },
            { "WAYLAND_DISPLAY", kwin_->display() }, { "XDG_CURRENT_DESKTOP", "KDE" }, { "DISPLAY", "" },
            { "DBUS_SESSION_BUS_ADDRESS", kwin_->busAddress().toStdString() } });
    const std::string line = "Quorlin: the application in front comes from KWin, through Quorlin's KWin script";
    const bool named
        = waitFor([&] { return quorlin::testing::readBytes(folder / "stderr").find(line) != std::string::npos; });
    EXPECT_TRUE(named) << quorlin::testing::readBytes(folder / "stderr");
    EXPECT_EQ(kwin_->scriptLoaded(), true);

    ::kill(child, SIGTERM);
    int status = 0;
    EXPECT_TRUE(quorlin::testing::waitWithin(child, &status));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

// The settings window of the running program, natively on KWin's Wayland,
// minimised by KWin (as its title bar's button does): the next start brings
// it back, un-minimised, with the launcher's activation token and without
// one; the next `--probe` brings the touch check the same way.
TEST_F(KWinFrontAppTest, ASecondStartBringsTheMinimisedWindowBack)
{
    const fs::path folder = kwin_->folder() / "program";
    fs::create_directories(folder / "home" / "config" / "Quorlin");
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    quorlin::testing::writeBytes(
        folder / "home" / "config" / "Quorlin" / "settings.json", R"({"version": 2, "onboardingDone": true})");
    const std::vector<std::pair<std::string, std::string>> session { { "QT_QPA_PLATFORM", "wayland" },
        { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", kwin_->display() }, { "XDG_CURRENT_DESKTOP", "KDE" },
        { "DISPLAY", "" }, { "DBUS_SESSION_BUS_ADDRESS", kwin_->busAddress().toStdString() } };
    const pid_t child = quorlin::testing::startProgram(folder / "stderr", folder / "home", folder / "runtime", session);
    const std::string app(quorlin::QuorlinInfo::appID);
    // Each of the program's windows with that caption: "minimised" or "shown".
    const auto states = [&](const std::string& caption) {
        return kwin_
            ->runScript("var found = []; var list = windows();\n"
                        "for (var i = 0; i < list.length; ++i)\n"
                        "    if (String(list[i].desktopFileName) == '"
                + app + "' && String(list[i].caption) == '" + caption
                + "')\n"
                  "        found.push(list[i].minimized ? 'minimised' : 'shown');\n"
                  "report(found.join(' '));")
            .value_or("no answer");
    };
    const auto minimise = [&](const std::string& caption) {
        kwin_->runScript("var list = windows(); for (var i = 0; i < list.length; ++i)\n"
                         "    if (String(list[i].desktopFileName) == '"
            + app + "' && String(list[i].caption) == '" + caption
            + "') list[i].minimized = true;\n"
              "report('done');");
    };
    const std::string settings = "Quorlin";
    const std::string touchCheck = "Touch Check \u2014 Quorlin";
    ASSERT_TRUE(waitFor([&] { return ::waitpid(child, nullptr, WNOHANG) != 0 || states(settings) == "shown"; }))
        << "the settings window did not open at start: " << states(settings) << "\n"
        << quorlin::testing::readBytes(folder / "stderr") << kwin_->log();

    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string caption;
        std::string token;
    } starts[] = {
        { "the settings window, from a terminal", {}, settings, "" },
        { "the settings window, from a launcher", {}, settings, "kwin-launch-token" },
        { "the touch check, first opened", { "--probe" }, touchCheck, "" },
        { "the touch check, from a launcher", { "--probe" }, touchCheck, "kwin-launch-token" },
    };
    int count = 0;
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        if (states(start.caption) == "shown") {
            minimise(start.caption);
            ASSERT_TRUE(waitFor([&] { return states(start.caption) == "minimised"; })) << states(start.caption);
        }
        std::vector<std::pair<std::string, std::string>> environment = session;
        if (!start.token.empty())
            environment.emplace_back("XDG_ACTIVATION_TOKEN", start.token);
        const fs::path errors = folder / ("stderr-again-" + std::to_string(++count));
        const pid_t again
            = quorlin::testing::startProgram(errors, folder / "home", folder / "runtime", environment, start.arguments);
        int status = 0;
        ASSERT_TRUE(quorlin::testing::waitWithin(again, &status));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << quorlin::testing::readBytes(errors);
        EXPECT_TRUE(waitFor([&] { return states(start.caption) == "shown"; }))
            << "KWin has the window as: " << states(start.caption) << "\n"
            << quorlin::testing::readBytes(folder / "stderr");
    }
    ::kill(child, SIGTERM);
    EXPECT_TRUE(quorlin::testing::waitWithin(child, nullptr));
}

// X11 programs under KWin's X server: KWin reports xterm's class in lower
// case with no desktop file, and GNOME Text Editor's class, which its entry
// does not claim. Each is in front under the entry the desktops give it,
// a window without any entry under its class, and the "+" menu, which reads
// KWin's list and the X server's, offers each application once.
TEST(KWinXwayland, X11ProgramsAreNamedAsTheDesktopNamesThem)
{
    if (!installed("kwin_wayland") || !installed("Xwayland"))
        GTEST_SKIP() << "KWin or its X server is not installed (Debian packages kwin-wayland, xwayland)";
    const std::optional<quorlin::testing::RealPrograms> real = quorlin::testing::realPrograms();
    if (!real)
        GTEST_SKIP() << quorlin::testing::realProgramsMissing;
    const Workspace::FrontApp xtermApp { std::string("debian-xterm"), real->xtermName };
    const Workspace::FrontApp editorApp { std::string("org.gnome.TextEditor"), real->editorName };
    ASSERT_FALSE(xtermApp.name->empty() || editorApp.name->empty()) << "the programs' desktop entries are missing";
    quorlin::testing::ensureGuiApplication();
    TestDesktop::get();
    KWin kwin(true);
    ASSERT_TRUE(kwin.running()) << "KWin did not start:\n" << kwin.log();
    const std::optional<std::pair<std::string, std::string>> x = kwin.xDisplay();
    ASSERT_TRUE(x) << "KWin's X server did not start:\n" << kwin.log();
    std::unique_ptr<ShellReportWorkspace> workspace = kwin.programSide();
    ASSERT_EQ(workspace->gap(), std::nullopt) << workspace->sourceLine();
    const auto inFront
        = [&](const Workspace::FrontApp& app) { return waitFor([&] { return workspace->frontApp() == app; }); };
    const auto front = [&] {
        return workspace->frontApp().bundleID.value_or("none") + " named "
            + workspace->frontApp().name.value_or("nothing");
    };

    kwin.openX11({ real->xterm }, {}, "xterm");
    EXPECT_TRUE(inFront(xtermApp)) << "in front: " << front() << "\n" << kwin.log();
    kwin.openX11({ real->editor },
        { { "HOME", (kwin.folder() / "home").string() }, { "GDK_BACKEND", "x11" }, { "GSETTINGS_BACKEND", "memory" },
            { "NO_AT_BRIDGE", "1" }, { "GTK_A11Y", "none" } },
        "gnome-text-editor");
    EXPECT_TRUE(inFront(editorApp)) << "in front: " << front() << "\n" << kwin.log();

    // The test's own window, which no entry claims.
    const std::optional<std::string> authority = quorlin::testing::environmentVariable("XAUTHORITY");
    ::setenv("XAUTHORITY", x->second.c_str(), 1);
    quorlin::testing::X11Client client(x->first);
    ASSERT_TRUE(client.ok());
    client.window("quorlinnoentry", "QuorlinNoEntry", {}, true);
    const auto isNoEntry
        = [](const std::string& id) { return QString::fromStdString(id).toLower() == "quorlinnoentry"; };
    EXPECT_TRUE(waitFor([&] { return isNoEntry(workspace->frontApp().bundleID.value_or("")); }))
        << "in front: " << front();
    EXPECT_EQ(workspace->frontApp().bundleID, workspace->frontApp().name);

    quorlin::DesktopAppCatalog catalog;
    catalog.sessionWindows = [&] { return workspace->openApps(); };
    ASSERT_TRUE(waitFor([&] { return workspace->openApps().size() == 3; }))
        << "KWin listed " << workspace->openApps().size() << " windows";
    // The X server's list as well, as the running program reads it.
    const std::optional<std::string> display = quorlin::testing::environmentVariable("DISPLAY");
    ::setenv("DISPLAY", x->first.c_str(), 1);
    std::vector<quorlin::AppChoice> running = quorlin::runningApps(catalog);
    quorlin::testing::restoreEnvironmentVariable("DISPLAY", display);
    quorlin::testing::restoreEnvironmentVariable("XAUTHORITY", authority);
    std::vector<std::string> ids;
    for (const quorlin::AppChoice& app : running)
        ids.push_back(isNoEntry(app.first) ? std::string("no entry") : app.first);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string> { "debian-xterm", "no entry", "org.gnome.TextEditor" }));
    EXPECT_NE(std::ranges::find(running, quorlin::AppChoice { *xtermApp.bundleID, *xtermApp.name }), running.end());
    EXPECT_NE(std::ranges::find(running, quorlin::AppChoice { *editorApp.bundleID, *editorApp.name }), running.end());
}

// The program itself as an X11 program under KWin's X server (Qt's xcb
// platform in a Plasma Wayland session): KWin reports its windows with no
// desktop file and their class in lower case. They are still the program's
// own: in front they are Quorlin, and the open windows the "+" menu reads
// name no other application for them.
TEST(KWinXwayland, TheProgramsOwnX11WindowsAreItsOwn)
{
    if (!installed("kwin_wayland") || !installed("Xwayland"))
        GTEST_SKIP() << "KWin or its X server is not installed (Debian packages kwin-wayland, xwayland)";
    quorlin::testing::ensureGuiApplication();
    TestDesktop::get();
    KWin kwin(true);
    ASSERT_TRUE(kwin.running()) << "KWin did not start:\n" << kwin.log();
    const std::optional<std::pair<std::string, std::string>> x = kwin.xDisplay();
    ASSERT_TRUE(x) << "KWin's X server did not start:\n" << kwin.log();
    std::unique_ptr<ShellReportWorkspace> workspace = kwin.programSide();
    ASSERT_EQ(workspace->gap(), std::nullopt) << workspace->sourceLine();

    // The settings window opens at the start.
    const fs::path folder = kwin.folder() / "program";
    fs::create_directories(folder / "home" / "config" / "Quorlin");
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    quorlin::testing::writeBytes(
        folder / "home" / "config" / "Quorlin" / "settings.json", R"({"version": 2, "onboardingDone": true})");
    const pid_t child = quorlin::testing::startProgram(folder / "stderr", folder / "home", folder / "runtime",
        { { "QT_QPA_PLATFORM", "xcb" }, { "DISPLAY", x->first }, { "XAUTHORITY", x->second }, { "WAYLAND_DISPLAY", "" },
            { "XDG_SESSION_TYPE", "x11" }, { "XDG_CURRENT_DESKTOP", "KDE" } },
        {}, { "DBUS_SESSION_BUS_ADDRESS" });
    const Workspace::FrontApp own { std::string(quorlin::QuorlinInfo::appID), std::string("Quorlin") };
    const auto listed = [&] {
        std::string names;
        for (const Workspace::FrontApp& app : workspace->openApps())
            names += " " + app.bundleID.value_or("none");
        return names;
    };
    EXPECT_TRUE(waitFor([&] { return !workspace->openApps().empty(); }))
        << "KWin listed no window of the program\n"
        << quorlin::testing::readBytes(folder / "stderr") << kwin.log();
    // Whatever is in front is the program's window, the only one there is.
    EXPECT_TRUE(waitFor([&] { return workspace->frontApp().bundleID.has_value(); }))
        << quorlin::testing::readBytes(folder / "stderr");
    EXPECT_EQ(workspace->frontApp(), own) << "in front: " << workspace->frontApp().bundleID.value_or("none");
    for (const Workspace::FrontApp& app : workspace->openApps())
        EXPECT_EQ(app, own) << "listed:" << listed();

    quorlin::DesktopAppCatalog catalog;
    catalog.sessionWindows = [&] { return workspace->openApps(); };
    for (const quorlin::AppChoice& app : quorlin::runningApps(catalog))
        EXPECT_EQ(app.first, quorlin::Workspace::ownAppID) << "the program's window counts as " << app.first;
    ::kill(child, SIGTERM);
    EXPECT_TRUE(quorlin::testing::waitWithin(child, nullptr));
}

} // namespace
