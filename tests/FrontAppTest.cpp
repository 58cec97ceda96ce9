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
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <xcb/xcb.h>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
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

// Real programs on the test's X server, in a session of their own: a home,
// a runtime folder and a session bus, on which GTK names the application
// on X, as it does in every session. Ended with the test.
class Programs {
public:
    explicit Programs(const std::string& display)
    {
        char pattern[] = "/tmp/quorlin-programs-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        bus_ = quorlin::testing::startPrivateBus();
        environment_ = { { "DISPLAY", display }, { "HOME", folder_.string() }, { "XDG_RUNTIME_DIR", folder_.string() },
            { "DBUS_SESSION_BUS_ADDRESS", bus_.address }, { "GDK_BACKEND", "x11" }, { "GSETTINGS_BACKEND", "memory" },
            { "NO_AT_BRIDGE", "1" }, { "GTK_A11Y", "none" } };
    }
    Programs(const Programs&) = delete;
    Programs& operator=(const Programs&) = delete;
    ~Programs()
    {
        for (const pid_t program : programs_) {
            ::kill(program, SIGTERM);
            quorlin::testing::waitWithin(program, nullptr);
        }
        if (bus_.daemon > 0) {
            ::kill(bus_.daemon, SIGTERM);
            quorlin::testing::waitWithin(bus_.daemon, nullptr);
        }
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    bool ok() const { return !folder_.empty() && !bus_.address.empty(); }
    void start(const std::string& program, const std::string& log)
    {
        programs_.push_back(quorlin::testing::startLogged({ program }, folder_ / log, environment_, false));
        logs_.push_back(folder_ / log);
    }
    std::string logs() const
    {
        std::string all;
        for (const std::filesystem::path& log : logs_)
            all += quorlin::testing::readBytes(log);
        return all;
    }

private:
    std::filesystem::path folder_;
    quorlin::testing::PrivateBus bus_;
    std::map<std::string, std::string> environment_;
    std::vector<pid_t> programs_;
    std::vector<std::filesystem::path> logs_;
};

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

    Programs programs(server_->display());
    ASSERT_TRUE(programs.ok());
    programs.start(real->xterm, "xterm.log");
    programs.start(real->editor, "editor.log");

    Client client(server_->display());
    ASSERT_TRUE(client.ok());
    std::optional<xcb_window_t> xtermWindow;
    std::optional<xcb_window_t> editorWindow;
    const bool shown = quorlin::testing::waitFor([&] {
        xtermWindow = client.shownWindow("xterm");
        editorWindow = client.shownWindow("gnome-text-editor");
        return xtermWindow && editorWindow;
    });
    ASSERT_TRUE(shown) << "the programs' windows did not appear:\n" << programs.logs();
    const xcb_window_t other = client.window("someprogram", "SomeProgram", {}, true);
    // A program GTK names, whose class no entry knows.
    const xcb_window_t named
        = client.window("python3", "Python3", { { "_GTK_APPLICATION_ID", std::string(TestDesktop::filesApp) } }, true);
    X11Workspace workspace(server_->display());
    client.activate(*xtermWindow);
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { std::string("debian-xterm"), xtermName }));
    client.activate(*editorWindow);
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { std::string("org.gnome.TextEditor"), editorName }));
    client.activate(other);
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { std::string("SomeProgram"), std::string("SomeProgram") }));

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

// The user's own copy of an installed entry, under another name, written
// while the program runs as another program writes it: made empty, filled
// a line at a time, closed. Meanwhile the entry never looks absent, neither
// as the application of the window in front nor as the name a chip shows;
// once the copy is whole, both give its name.
TEST_F(FrontAppTest, AnEntryCopiedOverAnInstalledOneNeverLooksAbsent)
{
    const std::optional<quorlin::testing::RealPrograms> real = quorlin::testing::realPrograms();
    if (!real)
        GTEST_SKIP() << quorlin::testing::realProgramsMissing;
    const std::string editor = "org.gnome.TextEditor";
    const std::string copy = quorlin::testing::renamedEntry("org.gnome.TextEditor.desktop", "My Editor");
    ASSERT_FALSE(copy.empty()) << "GNOME Text Editor's entry is not installed";
    const std::filesystem::path file = TestDesktop::get().applications() / "org.gnome.TextEditor.desktop";
    struct Remove {
        std::filesystem::path file;
        ~Remove()
        {
            std::filesystem::remove(file);
            quorlin::DesktopEntryIndex::shared().readNow();
        }
    } remove { file };
    quorlin::DesktopEntryIndex::shared().readNow();

    Programs programs(server_->display());
    ASSERT_TRUE(programs.ok());
    programs.start(real->editor, "editor.log");
    Client client(server_->display());
    ASSERT_TRUE(client.ok());
    std::optional<xcb_window_t> window;
    ASSERT_TRUE(quorlin::testing::waitFor([&] {
        return (window = client.shownWindow("gnome-text-editor")).has_value();
    })) << "the editor's window did not appear:\n"
        << programs.logs();
    X11Workspace workspace(server_->display());
    client.activate(*window);
    const Workspace::FrontApp before { editor, real->editorName };
    ASSERT_EQ(workspace.frontApp(), before);

    const quorlin::DesktopAppNames names;
    std::vector<std::string> absent;
    const auto look = [&] {
        const Workspace::FrontApp front = workspace.frontApp();
        const std::optional<std::string> name = names.installedName(editor);
        if (front.bundleID != editor || !name)
            absent.push_back(
                front.bundleID.value_or("nothing") + " in front, named " + name.value_or("(not installed)"));
        return front == Workspace::FrontApp { editor, std::string("My Editor") } && name == "My Editor";
    };
    // GIO tells a file done two seconds after its last change even while its
    // writer still holds it open; a writer stalled that long by a loaded
    // machine leaves a half-written copy that rightly hides the installed
    // entry. Such a round proves nothing and is made again.
    constexpr auto stalled = std::chrono::seconds(1);
    bool conclusive = false;
    for (int round = 0; round < 5 && !conclusive; ++round) {
        std::filesystem::remove(file);
        quorlin::DesktopEntryIndex::shared().readNow();
        ASSERT_EQ(workspace.frontApp(), before);
        absent.clear();
        std::atomic<bool> written = false;
        std::chrono::steady_clock::duration longestGap {};
        std::thread writer([&] {
            // A line at a time, each a change the folder's watch reports, for
            // longer than a reading of the folders takes.
            auto last = std::chrono::steady_clock::now();
            const auto wrote = [&] {
                const auto now = std::chrono::steady_clock::now();
                longestGap = std::max(longestGap, now - last);
                last = now;
            };
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            const std::size_t firstLine = copy.find('\n') + 1;
            out << copy.substr(0, firstLine) << std::flush;
            wrote();
            for (int line = 0; line < 30; ++line) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                out << "# written a line at a time\n" << std::flush;
                wrote();
            }
            out << copy.substr(firstLine);
            out.close();
            wrote();
            written = true;
        });
        while (!written) {
            look();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        writer.join();
        conclusive = longestGap < stalled;
    }
    if (!conclusive)
        GTEST_SKIP() << "the machine stalled the writer for a second or more in every round";
    EXPECT_TRUE(quorlin::testing::waitFor(look)) << "in front: " << workspace.frontApp().name.value_or("");
    EXPECT_TRUE(absent.empty()) << "the installed entry looked absent " << absent.size()
                                << " times, first: " << absent.front();
}

} // namespace
