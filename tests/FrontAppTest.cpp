// The front application read from a real X server: the test starts Xvfb on a
// free display, makes windows with WM_CLASS and moves _NET_ACTIVE_WINDOW
// between them as a window manager would.
#include <gtest/gtest.h>

#include "tests/DesktopSupport.hpp"
#include "tests/GuiSupport.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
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
#include "quorlin/platform/linux/X11Workspace.hpp"

namespace {

using quorlin::Workspace;
using quorlin::X11Workspace;
using quorlin::testing::TestDesktop;

std::optional<std::string> xvfbPath()
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t colon = folders.find(':', start);
        const std::string folder
            = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const std::string candidate = folder + "/Xvfb";
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return std::nullopt;
}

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

// The test's own X client: windows and the window manager's root property.
class Client {
public:
    explicit Client(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr))
    {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const char* name = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        active_ = reply != nullptr ? reply->atom : 0;
        std::free(reply);
    }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() { xcb_disconnect(connection_); }

    bool ok() const { return xcb_connection_has_error(connection_) == 0 && active_ != 0; }

    xcb_window_t window(const std::string& instance, const std::string& windowClass)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string value = instance + '\0' + windowClass + '\0';
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
            static_cast<uint32_t>(value.size()), value.data());
        sync();
        return window;
    }

    void activate(xcb_window_t window)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, active_, XCB_ATOM_WINDOW, 32, 1, &window);
        sync();
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t active_ = 0;
};

class FrontAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::optional<std::string> program = xvfbPath();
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

} // namespace
