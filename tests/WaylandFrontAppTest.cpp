// The front application read from a real wlroots compositor: Sway started
// headless, with foot terminals of different app ids as its clients, moved
// to the front with swaymsg as a user would with the keyboard.
#include <gtest/gtest.h>

#include "Support.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/SwaySupport.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppCatalog.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/WlrootsWorkspace.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

namespace {

using quorlin::WlrootsWorkspace;
using quorlin::Workspace;
using quorlin::testing::installedProgram;
using quorlin::testing::Sway;
using quorlin::testing::SwayUser;
using quorlin::testing::TestDesktop;
using quorlin::testing::waitFor;

class WaylandFrontAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!installedProgram("sway"))
            return;
        quorlin::testing::ensureGuiApplication();
        TestDesktop::get();
        sway_ = new Sway;
    }
    static void TearDownTestSuite()
    {
        delete sway_;
        sway_ = nullptr;
    }

    void SetUp() override
    {
        if (!installedProgram("sway"))
            GTEST_SKIP() << "Sway is not installed";
        ASSERT_TRUE(installedProgram("foot") && installedProgram("swaymsg")) << "Sway's tests need foot and swaymsg";
        ASSERT_TRUE(sway_->running()) << sway_->log();
    }

    static Sway* sway_;
};

Sway* WaylandFrontAppTest::sway_ = nullptr;

// Both clients' app ids name the tests' desktop files by their ids.
const std::string first = TestDesktop::windowApp;
const std::string second = TestDesktop::filesApp;

TEST_F(WaylandFrontAppTest, TheActivatedWindowsApplicationWithOneNoticePerChange)
{
    WlrootsWorkspace workspace(sway_->display());
    ASSERT_TRUE(workspace.listing()) << sway_->log();
    EXPECT_EQ(workspace.gap(), std::nullopt);
    int notices = 0;
    QObject::connect(&workspace, &Workspace::frontAppChanged, [&] { ++notices; });
    const auto front = [&] { return workspace.frontApp().bundleID.value_or(""); };

    // A new window takes the focus.
    sway_->open(first);
    ASSERT_TRUE(waitFor([&] { return front() == first; })) << sway_->log();
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { first, std::string("Quorlin Test Window") }));
    sway_->open(second);
    ASSERT_TRUE(waitFor([&] { return front() == second; }));
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { second, std::string("Quorlin Test Files") }));
    EXPECT_EQ(notices, 2);

    ASSERT_TRUE(sway_->focus(first));
    ASSERT_TRUE(waitFor([&] { return front() == first; }));
    EXPECT_EQ(notices, 3);
    ASSERT_TRUE(sway_->focus(second));
    ASSERT_TRUE(waitFor([&] { return front() == second; }));
    EXPECT_EQ(notices, 4);
    // Focusing the window in front again changes nothing and gives no notice.
    ASSERT_TRUE(sway_->focus(second));
    ASSERT_TRUE(sway_->focus(first));
    ASSERT_TRUE(waitFor([&] { return front() == first; }));
    EXPECT_EQ(notices, 5) << "one notice for each change of application, none for the same one again";
}

// The "+" menu of an assignment's applications offers the running ones: on
// a compositor that lists its windows, they come from that list, named by
// their desktop files, once per application.
TEST_F(WaylandFrontAppTest, TheListedWindowsAreTheRunningApplications)
{
    WlrootsWorkspace workspace(sway_->display());
    ASSERT_TRUE(workspace.listing()) << sway_->log();
    quorlin::DesktopAppCatalog catalog;
    catalog.sessionWindows = [&] { return workspace.openApps(); };
    const auto running = [&] { return quorlin::runningApps(catalog); };
    const auto offers = [&](const std::string& id) {
        const std::vector<quorlin::AppChoice> apps = running();
        return std::ranges::count_if(apps, [&](const quorlin::AppChoice& app) { return app.first == id; });
    };
    const auto windowsOf = [&](const std::string& id) {
        return std::ranges::count_if(
            workspace.openApps(), [&](const Workspace::FrontApp& app) { return app.bundleID == id; });
    };
    sway_->open(first);
    sway_->open(second);
    ASSERT_TRUE(waitFor([&] { return windowsOf(first) >= 1 && windowsOf(second) >= 1; })) << sway_->log();
    // A second window of an application is listed, and offered once.
    const auto before = windowsOf(first);
    sway_->open(first);
    ASSERT_TRUE(waitFor([&] { return windowsOf(first) == before + 1; })) << "one entry per window";
    EXPECT_EQ(offers(first), 1);
    EXPECT_EQ(offers(second), 1);
    const std::vector<quorlin::AppChoice> apps = running();
    EXPECT_NE(std::ranges::find(apps, quorlin::AppChoice { first, "Quorlin Test Window" }), apps.end());
    EXPECT_NE(std::ranges::find(apps, quorlin::AppChoice { second, "Quorlin Test Files" }), apps.end());
}

// Going to an empty workspace takes the activation from the window in front
// and gives it to none: no application is in front, and an assignment only
// in that application stops firing until its window is in front again.
TEST_F(WaylandFrontAppTest, AnEmptyWorkspaceLeavesNoApplicationInFront)
{
    auto owned = std::make_unique<WlrootsWorkspace>(sway_->display());
    WlrootsWorkspace& workspace = *owned;
    ASSERT_TRUE(workspace.listing());
    quorlin::testing::OnlyInRig rig(std::move(owned), first);
    const quorlin::Shortcut& key = rig.key;
    const quorlin::Engine& engine = rig.engine();
    std::vector<quorlin::KeySender::Posted>& posted = rig.posted();
    const auto tap = [&] { rig.tap(); };
    const auto front = [&] { return workspace.frontApp().bundleID.value_or(""); };

    sway_->open(first);
    ASSERT_TRUE(waitFor([&] { return front() == first; })) << sway_->log();
    tap();
    ASSERT_FALSE(engine.recent().empty());
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(key));
    posted.clear();

    ASSERT_TRUE(sway_->command("workspace 9"));
    ASSERT_TRUE(waitFor([&] { return workspace.frontApp() == Workspace::FrontApp {}; }))
        << "the window that lost the activation is still in front";
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_TRUE(posted.empty());

    ASSERT_TRUE(sway_->command("workspace 1"));
    ASSERT_TRUE(waitFor([&] { return !front().empty(); }));
    ASSERT_TRUE(sway_->focus(first));
    ASSERT_TRUE(waitFor([&] { return front() == first; }));
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(key));
    EXPECT_EQ(posted, quorlin::EngineRig::expected(key));
}

// Entries installed while the program runs: a new one that claims a foot
// window's app id as its class, and the user's own copy of GNOME Text
// Editor's under another name. The windows that were in front before are
// matched afresh, in front and among the running applications, an
// assignment made for the new entry fires in its window, and the names
// follow the interface language.
TEST_F(WaylandFrontAppTest, WindowsFollowTheEntriesInstalledWhileTheProgramRuns)
{
    const std::optional<quorlin::testing::RealPrograms> real = quorlin::testing::realPrograms();
    if (!real)
        GTEST_SKIP() << quorlin::testing::realProgramsMissing;
    ASSERT_TRUE(installedProgram("dbus-daemon")) << "GNOME Text Editor needs a session bus";
    // GTK applications register on the session bus, or do not start.
    Sway sway({ .bus = true });
    ASSERT_TRUE(sway.running()) << sway.log();
    const std::string foot = "footA";
    const std::string editor = "org.gnome.TextEditor";
    const std::string editorCopy = quorlin::testing::renamedEntry("org.gnome.TextEditor.desktop", "My Editor");
    ASSERT_FALSE(editorCopy.empty()) << "GNOME Text Editor's entry is not installed";
    const std::filesystem::path applications = TestDesktop::get().applications();
    quorlin::DesktopEntryIndex& index = quorlin::DesktopEntryIndex::shared();
    struct Restore {
        std::filesystem::path applications;
        ~Restore()
        {
            std::filesystem::remove(applications / "mine.desktop");
            std::filesystem::remove(applications / "org.gnome.TextEditor.desktop");
            quorlin::DesktopEntryIndex::shared().showNamesIn("");
            quorlin::DesktopEntryIndex::shared().keepNamesIn({});
            quorlin::DesktopEntryIndex::shared().readNow();
        }
    } restore { applications };
    index.readNow();

    auto owned = std::make_unique<WlrootsWorkspace>(sway.display());
    WlrootsWorkspace& workspace = *owned;
    ASSERT_TRUE(workspace.listing()) << sway.log();
    quorlin::testing::OnlyInRig rig(std::move(owned), "mine");
    const quorlin::Engine& engine = rig.engine();
    quorlin::DesktopAppCatalog catalog;
    catalog.sessionWindows = [&] { return workspace.openApps(); };
    const auto running = [&](const Workspace::FrontApp& app) {
        const std::vector<quorlin::AppChoice> apps = quorlin::runningApps(catalog);
        return std::ranges::find(apps, quorlin::AppChoice { *app.bundleID, *app.name }) != apps.end();
    };
    const auto inFront = [&](const std::string& appID, const Workspace::FrontApp& app) {
        return sway.focus(appID) && waitFor([&] { return workspace.frontApp() == app; });
    };

    sway.open(foot);
    sway.run({ real->editor }, "editor.log",
        { { "GDK_BACKEND", "wayland" }, { "GSETTINGS_BACKEND", "memory" }, { "NO_AT_BRIDGE", "1" },
            { "GTK_A11Y", "none" } });
    const auto windowOf = [&](const std::string& id) {
        return std::ranges::any_of(
            workspace.openApps(), [&](const Workspace::FrontApp& app) { return app.bundleID == id; });
    };
    ASSERT_TRUE(waitFor([&] { return windowOf(foot) && windowOf(editor); })) << sway.log();
    const Workspace::FrontApp footBefore { foot, foot };
    const Workspace::FrontApp editorBefore { editor, real->editorName };
    ASSERT_TRUE(inFront(foot, footBefore)) << "in front: " << workspace.frontApp().bundleID.value_or("");
    rig.tap();
    ASSERT_FALSE(engine.recent().empty());
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    ASSERT_TRUE(inFront(editor, editorBefore)) << "in front: " << workspace.frontApp().bundleID.value_or("");
    EXPECT_TRUE(running(footBefore));
    EXPECT_TRUE(running(editorBefore));

    quorlin::testing::writeBytes(applications / "mine.desktop",
        "[Desktop Entry]\nType=Application\nName=My Foot\nName[de]=Mein Fuß\nExec=true\nStartupWMClass=" + foot + "\n");
    quorlin::testing::writeBytes(applications / "org.gnome.TextEditor.desktop", editorCopy);

    const Workspace::FrontApp footAfter { std::string("mine"), std::string("My Foot") };
    const Workspace::FrontApp editorAfter { editor, std::string("My Editor") };
    EXPECT_TRUE(inFront(foot, footAfter))
        << "in front: " << workspace.frontApp().bundleID.value_or("") << " " << workspace.frontApp().name.value_or("");
    rig.tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(rig.key));
    EXPECT_EQ(engine.recent().front().appName, "My Foot");
    EXPECT_TRUE(inFront(editor, editorAfter)) << "in front: " << workspace.frontApp().name.value_or("");
    EXPECT_TRUE(running(footAfter));
    EXPECT_TRUE(running(editorAfter));
    EXPECT_FALSE(running(footBefore));
    EXPECT_FALSE(running(editorBefore));

    // Another interface language names the windows in it, without their
    // coming to the front again.
    ASSERT_TRUE(inFront(foot, footAfter));
    index.keepNamesIn({ "de" });
    index.showNamesIn("de");
    EXPECT_TRUE(waitFor([&] { return workspace.frontApp().name == "Mein Fuß"; }))
        << "named " << workspace.frontApp().name.value_or("");
    EXPECT_TRUE(running({ std::string("mine"), std::string("Mein Fuß") }));
}

// The running program, started in the Sway session, names its source.
TEST_F(WaylandFrontAppTest, TheProgramNamesTheCompositorsListAsItsSource)
{
    SwayUser user(*sway_);
    user.start("stderr", {}, { { "QT_QPA_PLATFORM", "offscreen" } });
    const std::string line = "Quorlin: the application in front comes from the compositor's foreign-toplevel list";
    EXPECT_TRUE(waitFor([&] { return user.errors().find(line) != std::string::npos; })) << user.errors();
}

// The program natively on Wayland: its windows draw in software into the frames
// Sway draws, and no OpenGL driver is loaded for them (Qt's Wayland client
// would load one only to ask whether it could draw frames itself).
TEST_F(WaylandFrontAppTest, TheProgramsWindowsOnWaylandKeepSwaysFramesWithoutAnOpenGLDriver)
{
    SwayUser user(*sway_);
    const pid_t child = user.start();
    // Without a touchpad or a tray the first start shows a window at once.
    // Sway lists a new window before it has given it a frame ("none"), so
    // the frames are read once every window has one.
    std::vector<Sway::Window> windows;
    waitFor([&] {
        windows = sway_->windowsOf(child);
        return !windows.empty()
            && std::ranges::none_of(windows, [](const Sway::Window& window) { return window.frame == "none"; });
    });
    const std::string maps = quorlin::testing::readBytes("/proc/" + std::to_string(child) + "/maps");
    ASSERT_FALSE(windows.empty()) << user.errors() << sway_->log();
    for (const Sway::Window& window : windows)
        EXPECT_EQ(window.frame, "normal") << "a window of the program has no frame drawn by Sway: " << window.title;
    for (const char* driver : { "libEGL_mesa", "_dri.so", "libLLVM" })
        EXPECT_EQ(maps.find(driver), std::string::npos) << driver << " is loaded for windows that draw in software";
}

} // namespace
