// The front application read from a real X server: the test starts Xvfb on a
// free display, makes windows with WM_CLASS and moves _NET_ACTIVE_WINDOW
// between them as a window manager would.
#include <gtest/gtest.h>

#include "tests/CompositorSupport.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/X11ClientSupport.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <xcb/xcb.h>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

namespace {

using quorlin::Workspace;
using quorlin::X11Workspace;
using quorlin::testing::TestDesktop;

// An Xvfb of the test's own; it picks a free display itself and says which.
class Xvfb {
public:
    explicit Xvfb(const std::string& program)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            ::dup2(quiet, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "320x240x24",
                static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        // Xvfb writes the display number once it accepts connections. The
        // long limit only guards against a server that never comes up.
        std::string number;
        pollfd wait { fds[0], POLLIN, 0 };
        while (::poll(&wait, 1, 60000) > 0) {
            char c = 0;
            if (::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

using Client = quorlin::testing::X11Client;

class FrontAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<std::string> program = quorlin::testing::installedProgram("Xvfb");
        if (!program)
            GTEST_SKIP() << "Xvfb is not installed";
        if (!quorlin::testing::ensureGuiApplication())
            GTEST_SKIP() << "a QCoreApplication without a GUI was made first";
        TestDesktop::get();
        server_.emplace(*program);
        if (server_->display().empty())
            GTEST_SKIP() << "Xvfb did not start";
    }

    // Lets the event loop deliver the workspace's notices until `count` have
    // come; the limit only guards against a notice that never comes.
    static void waitForNotices(const int& notices, int count)
    {
        QElapsedTimer guard;
        guard.start();
        while (notices < count && guard.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
    }

    std::optional<Xvfb> server_;
};

TEST_F(FrontAppTest, ReadsTheActiveWindowsApplicationAndGivesOneNoticePerChange)
{
    Client client(server_->display());
    ASSERT_TRUE(client.ok());
    X11Workspace workspace(server_->display());
    ASSERT_TRUE(workspace.connected());
    int notices = 0;
    QObject::connect(&workspace, &Workspace::frontAppChanged, [&] { ++notices; });

    EXPECT_EQ(workspace.frontApp(), Workspace::FrontApp {}) << "no active window yet";

    // Matched by the desktop file's StartupWMClass.
    const xcb_window_t first = client.window("quorlin-test", TestDesktop::windowClass);
    const xcb_window_t second = client.window("quorlin-test", TestDesktop::windowClass);
    // Matched by the desktop-file id, letter case aside.
    const xcb_window_t byID = client.window(TestDesktop::filesApp, "Quorlin-test-files");
    // No desktop file at all: the class names it.
    const xcb_window_t unknown = client.window("someprogram", "SomeProgram");

    client.activate(first);
    waitForNotices(notices, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(workspace.frontApp(),
        (Workspace::FrontApp { std::string(TestDesktop::windowApp), std::string("Quorlin Test Window") }));

    // Another window of the same application, and the same window again: no change.
    client.activate(second);
    client.activate(first);
    client.activate(byID);
    waitForNotices(notices, 2);
    EXPECT_EQ(workspace.frontApp(),
        (Workspace::FrontApp { std::string(TestDesktop::filesApp), std::string("Quorlin Test Files") }));

    client.activate(unknown);
    // Asking before the event loop ran reads the notice off the connection
    // along with the answer; it must still be reported.
    workspace.frontApp();
    waitForNotices(notices, 3);
    EXPECT_EQ(notices, 3);
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { std::string("SomeProgram"), std::string("SomeProgram") }));

    client.activate(first);
    waitForNotices(notices, 4);
    EXPECT_EQ(notices, 4) << "one notice for each change of application, none for the same one again";
    EXPECT_EQ(workspace.frontApp().bundleID, std::string(TestDesktop::windowApp));
    EXPECT_EQ(workspace.ownBundleID(), Workspace::ownAppID);
}

TEST_F(FrontAppTest, WithoutAnXServerTheFrontApplicationIsUnknown)
{
    X11Workspace workspace("/nonexistent/quorlin-no-display:0");
    EXPECT_FALSE(workspace.connected());
    EXPECT_EQ(workspace.frontApp(), Workspace::FrontApp {});
}

// A gesture fed through the engine resolves the assignment of the
// application whose window is active on the real X server.
TEST_F(FrontAppTest, TheEngineRunsTheActiveWindowsApplicationsAssignment)
{
    Client client(server_->display());
    ASSERT_TRUE(client.ok());
    const xcb_window_t mine = client.window("quorlin-test", TestDesktop::windowClass);
    const xcb_window_t other = client.window("someprogram", "SomeProgram");

    const quorlin::Shortcut key("k", { quorlin::Modifier::control });
    quorlin::Assignment onlyThere = quorlin::EngineRig::sample(quorlin::Gesture::tap(3), key);
    onlyThere.apps = quorlin::AppScope(quorlin::AppScope::Mode::only, { TestDesktop::windowApp }, {});
    quorlin::EngineRig::Rig rig(
        quorlin::EngineRig::settingsWith({ onlyThere }), std::make_unique<X11Workspace>(server_->display()));
    const quorlin::Engine& engine = *rig.engine;
    const std::vector<quorlin::KeySender::Posted>& posted = rig.log->posted;

    client.activate(other);
    rig.tap(3);
    ASSERT_FALSE(engine.recent().empty());
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_EQ(engine.recent().front().appName, "SomeProgram");
    EXPECT_TRUE(posted.empty());

    client.activate(mine);
    rig.tap(3);
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(key));
    EXPECT_EQ(engine.recent().front().appName, "Quorlin Test Window");
    EXPECT_EQ(posted, quorlin::EngineRig::expected(key));
}

// What a window tells of its application beside its class: GTK's
// application id and KDE's desktop file name the entry before any guess
// from the class, each window to the entry the desktops give it.
TEST_F(FrontAppTest, AWindowIsNamedByTheDesktopFileItsToolkitNames)
{
    Client client(server_->display());
    ASSERT_TRUE(client.ok());
    X11Workspace workspace(server_->display());
    ASSERT_TRUE(workspace.connected());
    const std::string files = TestDesktop::filesApp;
    const std::string window = TestDesktop::windowApp;
    struct Case {
        const char* what;
        std::string instance;
        std::string windowClass;
        std::vector<std::pair<std::string, std::string>> texts;
        Workspace::FrontApp expected;
    };
    const Case cases[] {
        { "GTK's application id; the class is the script's interpreter", "python3", "Python3",
            { { "_GTK_APPLICATION_ID", files } }, { files, "Quorlin Test Files" } },
        { "KDE's desktop file before GTK's id", "python3", "Python3",
            { { "_KDE_NET_WM_DESKTOP_FILE", window + ".desktop" }, { "_GTK_APPLICATION_ID", files } },
            { window, "Quorlin Test Window" } },
        { "an id no entry has; StartupWMClass letter case aside", "quorlintestwindow", "quorlintestwindow",
            { { "_GTK_APPLICATION_ID", "org.example.NoSuchEntry" } }, { window, "Quorlin Test Window" } },
        { "no entry at all", "someprogram", "SomeProgram", { { "_GTK_APPLICATION_ID", "org.example.NoSuchEntry" } },
            { std::string("SomeProgram"), std::string("SomeProgram") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The one before has another application: each is read afresh.
        client.activate(client.window("other", "Other"));
        client.activate(client.window(c.instance, c.windowClass, c.texts));
        EXPECT_EQ(workspace.frontApp(), c.expected);
    }
}

// Real programs on the X server: xterm's class "XTerm" is claimed by its
// entry debian-xterm; GNOME Text Editor's windows are of the class
// "gnome-text-editor" and name org.gnome.TextEditor through GTK. Each is in
// front under its entry's id and name, and the running applications list
// each once, beside a window that has no entry at all.
TEST_F(FrontAppTest, RealProgramsAreNamedAsTheDesktopNamesThem)
{
    const std::optional<quorlin::testing::RealPrograms> real = quorlin::testing::realPrograms();
    if (!real)
        GTEST_SKIP() << quorlin::testing::realProgramsMissing;
    const std::string& xtermName = real->xtermName;
    const std::string& editorName = real->editorName;
    ASSERT_FALSE(xtermName.empty() || editorName.empty()) << "the programs' desktop entries are missing";

    char pattern[] = "/tmp/quorlin-programs-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    // GTK names the application on X only once it holds its name on a
    // session bus, as it does in every session.
    const quorlin::testing::PrivateBus bus = quorlin::testing::startPrivateBus();
    ASSERT_FALSE(bus.address.empty());
    const std::map<std::string, std::string> environment { { "DISPLAY", server_->display() },
        { "HOME", folder.string() }, { "XDG_RUNTIME_DIR", folder.string() },
        { "DBUS_SESSION_BUS_ADDRESS", bus.address }, { "GDK_BACKEND", "x11" }, { "GSETTINGS_BACKEND", "memory" },
        { "NO_AT_BRIDGE", "1" }, { "GTK_A11Y", "none" } };
    const pid_t programs[] { quorlin::testing::startLogged({ real->xterm }, folder / "xterm.log", environment, false),
        quorlin::testing::startLogged({ real->editor }, folder / "editor.log", environment, false) };

    Client client(server_->display());
    ASSERT_TRUE(client.ok());
    std::optional<xcb_window_t> xtermWindow;
    std::optional<xcb_window_t> editorWindow;
    const bool shown = quorlin::testing::waitFor([&] {
        xtermWindow = client.shownWindow("xterm");
        editorWindow = client.shownWindow("gnome-text-editor");
        return xtermWindow && editorWindow;
    });
    const xcb_window_t other = client.window("someprogram", "SomeProgram", {}, true);
    // A program GTK names, whose class no entry knows.
    const xcb_window_t named
        = client.window("python3", "Python3", { { "_GTK_APPLICATION_ID", std::string(TestDesktop::filesApp) } }, true);
    if (shown) {
        X11Workspace workspace(server_->display());
        client.activate(*xtermWindow);
        EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { std::string("debian-xterm"), xtermName }));
        client.activate(*editorWindow);
        EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { std::string("org.gnome.TextEditor"), editorName }));
        client.activate(other);
        EXPECT_EQ(
            workspace.frontApp(), (Workspace::FrontApp { std::string("SomeProgram"), std::string("SomeProgram") }));

        // The "+" menu's running applications, from the window manager's list.
        client.listClients({ *xtermWindow, *editorWindow, other, named });
        const std::optional<std::string> display = quorlin::testing::environmentVariable("DISPLAY");
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        std::vector<quorlin::AppChoice> running = quorlin::runningApps(quorlin::DesktopAppCatalog());
        quorlin::testing::restoreEnvironmentVariable("DISPLAY", display);
        std::sort(running.begin(), running.end());
        EXPECT_EQ(running,
            (std::vector<quorlin::AppChoice> { { "SomeProgram", "SomeProgram" }, { "debian-xterm", xtermName },
                { "org.gnome.TextEditor", editorName },
                { std::string(TestDesktop::filesApp), std::string("Quorlin Test Files") } }));
    }
    for (const pid_t program : programs) {
        ::kill(program, SIGTERM);
        quorlin::testing::waitWithin(program, nullptr);
    }
    ::kill(bus.daemon, SIGTERM);
    quorlin::testing::waitWithin(bus.daemon, nullptr);
    const std::string logs
        = quorlin::testing::readBytes(folder / "xterm.log") + quorlin::testing::readBytes(folder / "editor.log");
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(shown) << "the programs' windows did not appear:\n" << logs;
}

} // namespace
