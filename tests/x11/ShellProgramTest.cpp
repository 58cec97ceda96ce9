// The running program on a real X server, started as a user's session would
// start it, with a home of its own, no touchpad and no uinput: its tray icon
// docks with the tray host, a second start brings up the first one's
// settings window, it stands in a window for a missing tray, and SIGTERM
// ends it by that signal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QProcess>
#include <QString>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "tests/Support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits are bounded only so a broken build cannot hang the run; no slow
// machine comes near them.
constexpr auto patience = 120s;

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

// A top-level window as the X server has it.
struct TopWindow {
    xcb_window_t id = 0;
    std::string title;
    int width = 0;
    int height = 0;
    bool viewable = false;
};

class XServer {
public:
    XServer()
        : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_) == 0)
            screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    }
    ~XServer() { xcb_disconnect(connection_); }

    bool ok() const { return screen_ != nullptr; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    xcb_screen_t* screen() const { return screen_; }

    std::string title(xcb_window_t window) const
    {
        const xcb_atom_t utf8 = atom(connection_, "UTF8_STRING");
        const xcb_atom_t netName = atom(connection_, "_NET_WM_NAME");
        for (const auto& [property, type] : { std::pair { netName, utf8 }, { XCB_ATOM_WM_NAME, XCB_ATOM_STRING } }) {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1024), nullptr);
            std::string text;
            if (reply && xcb_get_property_value_length(reply) > 0)
                text.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
            if (!text.empty())
                return text;
        }
        return {};
    }

    // WM_CLASS's instance and class names.
    std::pair<std::string, std::string> windowClass(xcb_window_t window) const
    {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
        std::string bytes;
        if (reply && xcb_get_property_value_length(reply) > 0)
            bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
        const std::size_t end = bytes.find('\0');
        if (end == std::string::npos)
            return { bytes, {} };
        std::string windowClass = bytes.substr(end + 1);
        if (!windowClass.empty() && windowClass.back() == '\0')
            windowClass.pop_back();
        return { bytes.substr(0, end), windowClass };
    }

    std::vector<TopWindow> topWindows() const
    {
        std::vector<TopWindow> windows;
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root()), nullptr);
        if (!tree)
            return windows;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            TopWindow window;
            window.id = children[i];
            xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
                connection_, xcb_get_window_attributes(connection_, window.id), nullptr);
            window.viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            xcb_get_geometry_reply_t* geometry
                = xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window.id), nullptr);
            if (geometry) {
                window.width = geometry->width;
                window.height = geometry->height;
            }
            std::free(geometry);
            window.title = title(window.id);
            windows.push_back(window);
        }
        std::free(tree);
        return windows;
    }

    // Asks the window to close as a window manager's close button does.
    void close(xcb_window_t window) const
    {
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(connection_, "WM_PROTOCOLS");
        message.data.data32[0] = atom(connection_, "WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

    // From now on the requests clients send to the root window reach this
    // connection too, as they reach a window manager.
    void watchRoot() const
    {
        // Qt sends its requests to those that watch the root's structure or
        // redirect its children's.
        const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }

    // Whether a client asked, since watchRoot, that the window be minimised
    // (ICCCM's WM_CHANGE_STATE to IconicState).
    bool minimiseAsked(xcb_window_t window)
    {
        const xcb_atom_t changeState = atom(connection_, "WM_CHANGE_STATE");
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == changeState && message->data.data32[0] == 3)
                    minimised_.push_back(message->window);
            }
            std::free(event);
        }
        return std::find(minimised_.begin(), minimised_.end(), window) != minimised_.end();
    }

    std::optional<TopWindow> shownWindow(const std::string& title) const
    {
        for (const TopWindow& window : topWindows())
            if (window.viewable && window.title == title)
                return window;
        return std::nullopt;
    }

private:
    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    std::vector<xcb_window_t> minimised_;
};

// A minimal system tray host: it owns the tray selection of screen 0, says
// so to every client, and notes the windows that ask to be docked.
class TrayHost {
public:
    explicit TrayHost(XServer& server)
        : server_(server)
        , connection_(server.connection())
    {
        selection_ = atom(connection_, "_NET_SYSTEM_TRAY_S0");
        opcode_ = atom(connection_, "_NET_SYSTEM_TRAY_OPCODE");
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, server.root(), 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, server.screen()->root_visual, 0, nullptr);
        xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager {};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = server.root();
        manager.type = atom(connection_, "MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection_;
        manager.data.data32[2] = window_;
        xcb_send_event(
            connection_, 0, server.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        xcb_flush(connection_);
    }

    // The tray goes with its window, as when a panel ends.
    ~TrayHost()
    {
        xcb_destroy_window(connection_, window_);
        xcb_flush(connection_);
    }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool ownsTheTray() const
    {
        xcb_get_selection_owner_reply_t* reply
            = xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection_), nullptr);
        const bool owns = reply && reply->owner == window_;
        std::free(reply);
        return owns;
    }

    // The window a client asked to dock, once one has asked.
    std::optional<xcb_window_t> docked()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // SYSTEM_TRAY_REQUEST_DOCK is opcode 0.
                if (message->type == opcode_ && message->data.data32[1] == 0)
                    docked_ = message->data.data32[2];
            }
            std::free(event);
        }
        return docked_;
    }

private:
    XServer& server_;
    xcb_connection_t* connection_;
    xcb_atom_t selection_ = XCB_ATOM_NONE;
    xcb_atom_t opcode_ = XCB_ATOM_NONE;
    xcb_window_t window_ = 0;
    std::optional<xcb_window_t> docked_;
};

class ShellProgram : public quorlin::testing::FolderTest {
protected:
    ShellProgram()
        : FolderTest("shellprogram")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        fs::create_directories(folder_ / "home" / "config");
        // The runtime folder's path is short: a socket's path has room for
        // 107 bytes only, as under /run/user.
        char runtime[] = "/tmp/quorlin-run-XXXXXX";
        ASSERT_NE(::mkdtemp(runtime), nullptr);
        runtime_ = runtime;
    }

    void TearDown() override
    {
        for (const pid_t child : children_) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        if (!runtime_.empty())
            fs::remove_all(runtime_);
        FolderTest::TearDown();
    }

    fs::path settingsFolder() const { return folder_ / "home" / "config" / "Quorlin"; }

    // A settings file of a user who has seen the guide.
    void guideSeen() const
    {
        fs::create_directories(settingsFolder());
        quorlin::testing::writeBytes(settingsFolder() / "settings.json", R"({"version": 2, "onboardingDone": true})");
    }

    // Starts the program as the session would; standard error goes to a file
    // named `err`.
    pid_t start(const std::string& err = "stderr", const std::vector<std::string>& arguments = {},
        const std::string& desktop = "", const std::string& bus = "")
    {
        // No session bus unless one is given: the tray is the X server's, as
        // on a plain X desktop.
        const pid_t child = quorlin::testing::startProgram(folder_ / err, folder_ / "home", runtime_,
            { { "DBUS_SESSION_BUS_ADDRESS", bus.empty() ? "unix:path=" + (folder_ / "no-bus").string() : bus },
                { "XDG_CURRENT_DESKTOP", desktop }, { "XDG_SESSION_TYPE", "x11" }, { "WAYLAND_DISPLAY", "" } },
            arguments);
        children_.push_back(child);
        return child;
    }

    // Starts the program as a session without a bus would: no address, and
    // no bus socket in the runtime folder; the commands on `path`.
    pid_t startWithoutBus(const std::string& path)
    {
        const pid_t child = quorlin::testing::startProgram(folder_ / "stderr", folder_ / "home", runtime_,
            { { "PATH", path }, { "XDG_CURRENT_DESKTOP", "" }, { "XDG_SESSION_TYPE", "x11" },
                { "WAYLAND_DISPLAY", "" } },
            {}, { "DBUS_SESSION_BUS_ADDRESS" });
        children_.push_back(child);
        return child;
    }

    fs::path socket() const { return fs::path(runtime_) / (std::string(quorlin::QuorlinInfo::appID) + ".socket"); }

    // Whether the program named a trouble with the touchpad or with sending
    // keys on standard error, in the status line's words.
    bool namesATrouble(const std::string& err = "stderr") const
    {
        const std::string text = errors(err);
        for (const char* words : { "Quorlin: No touchpad found", "Quorlin: Needs permission to read the touchpad",
                 "Quorlin: Cannot send keys", "Quorlin: Cannot read the touchpad" })
            if (text.find(words) != std::string::npos)
                return true;
        return false;
    }

    // Ends the program by SIGTERM, as a session ends it: by that signal, and
    // with its single-instance socket gone. The socket is made once the
    // start is done, a moment after the windows and the tray icon.
    void endBySignal(pid_t child)
    {
        ASSERT_TRUE(waitWhileRunning(child, [&] { return fs::exists(socket()); })) << "no socket while running";
        ::kill(child, SIGTERM);
        const int status = wait(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status) << "\n" << errors();
        EXPECT_EQ(WTERMSIG(status), SIGTERM);
        EXPECT_FALSE(fs::exists(socket())) << "the socket was left behind";
    }

    std::string errors(const std::string& err = "stderr") const { return quorlin::testing::readBytes(folder_ / err); }

    // Waits until the check holds; false when the program ended first or
    // the check never held.
    template <class Check> bool waitWhileRunning(pid_t child, Check check)
    {
        const auto until = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < until) {
            if (check())
                return true;
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                forget(child);
                return false;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    // The exit status, once it ended; one that outlives the patience is
    // killed and the test fails, so a program that never ends (a second
    // start that found no first one and became the first) fails the test
    // instead of hanging it until ctest's own limit.
    int wait(pid_t child)
    {
        int status = 0;
        quorlin::testing::waitWithin(child, &status, int(patience.count()));
        forget(child);
        return status;
    }

    void forget(pid_t child) { std::erase(children_, child); }

    XServer server_;

private:
    std::vector<pid_t> children_;
    fs::path runtime_;
};

TEST_F(ShellProgram, TrayIconDocksWithTheTrayHost)
{
    ASSERT_TRUE(server_.ok());
    TrayHost tray(server_);
    ASSERT_TRUE(tray.ownsTheTray());
    guideSeen();
    const pid_t child = start();
    ASSERT_TRUE(waitWhileRunning(child, [&] { return tray.docked().has_value(); })) << errors();
    // The docked window is a window of the X server, of the program's.
    const xcb_window_t icon = *tray.docked();
    xcb_get_geometry_reply_t* geometry
        = xcb_get_geometry_reply(server_.connection(), xcb_get_geometry(server_.connection(), icon), nullptr);
    EXPECT_NE(geometry, nullptr) << "the docked window does not exist";
    std::free(geometry);
    // With the tray in place and the guide seen, the program waits in the
    // tray, unless something stands in its way: then the settings window
    // says so, once. The guide never opens, and no line speaks of a
    // missing tray.
    const bool trouble = namesATrouble();
    if (trouble) {
        ASSERT_TRUE(waitWhileRunning(child, [&] { return server_.shownWindow("Quorlin").has_value(); })) << errors();
    }
    for (const TopWindow& window : server_.topWindows()) {
        EXPECT_FALSE(window.viewable && window.width >= 700 && window.title != "Quorlin")
            << "window shown: " << window.title << " " << window.width << "x" << window.height;
        if (!trouble) {
            EXPECT_FALSE(window.viewable && window.title == "Quorlin") << "the settings window opened";
        }
    }
    EXPECT_EQ(errors().find("no system tray"), std::string::npos) << errors();
    endBySignal(child);
    if (!trouble)
        return;

    // Seen once, the trouble is the tray's to show: the next start keeps
    // the settings window closed.
    TrayHost again(server_);
    const pid_t next = start("stderr2");
    ASSERT_TRUE(waitWhileRunning(next, [&] { return again.docked().has_value(); })) << errors("stderr2");
    ASSERT_TRUE(namesATrouble("stderr2")) << errors("stderr2");
    const auto settled = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < settled) {
        EXPECT_FALSE(server_.shownWindow("Quorlin").has_value()) << "the settings window opened again";
        std::this_thread::sleep_for(100ms);
    }
    endBySignal(next);
}

TEST_F(ShellProgram, WithoutATrayTheSettingsWindowStandsIn)
{
    ASSERT_TRUE(server_.ok());
    guideSeen();
    // A session bus of the test's own, on which no panel takes tray icons.
    QProcess daemon;
    const std::string busAddress = "unix:path=" + (folder_ / "bus").string();
    daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
            QStringLiteral("--print-address=1"), QString::fromStdString("--address=" + busAddress) });
    ASSERT_TRUE(daemon.waitForStarted(int(std::chrono::milliseconds(patience).count()))) << "dbus-daemon did not start";
    ASSERT_TRUE(daemon.waitForReadyRead(int(std::chrono::milliseconds(patience).count())))
        << "the session bus gave no address";
    // The missing tray is named, with GNOME's remedy on GNOME; without a
    // session bus the remedy, which takes the icon over the bus, would not
    // help, and the missing bus is named instead.
    const struct {
        const char* name;
        std::string bus;
        std::string said;
        std::string unsaid;
    } rows[] = {
        { "with a session bus", busAddress, "gnome-shell-extension-appindicator", "no session bus answered" },
        { "without one", "",
            "no session bus answered (DBUS_SESSION_BUS_ADDRESS), over which the desktop's panel takes tray icons",
            "gnome-shell-extension-appindicator" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string err = std::string("stderr-") + (row.bus.empty() ? "no-bus" : "bus");
        const pid_t child = start(err, {}, "ubuntu:GNOME", row.bus);
        std::optional<TopWindow> settings;
        ASSERT_TRUE(waitWhileRunning(child, [&] { return (settings = server_.shownWindow("Quorlin")).has_value(); }))
            << errors(err);
        EXPECT_EQ(settings->width, 1220);
        EXPECT_EQ(settings->height, 760);
        // Both missing devices are named, and the program keeps running.
        const std::string text = errors(err);
        EXPECT_NE(text.find("the application in front comes from X11"), std::string::npos) << text;
        if (!fs::exists("/dev/uinput")) {
            EXPECT_NE(text.find("sudo modprobe uinput"), std::string::npos) << text;
        }
        if (!fs::exists("/dev/input")) {
            EXPECT_NE(text.find("touchpad"), std::string::npos) << text;
        }
        EXPECT_NE(text.find("Quorlin: no system tray"), std::string::npos) << text;
        EXPECT_NE(text.find(row.said), std::string::npos) << text;
        EXPECT_EQ(text.find(row.unsaid), std::string::npos) << text;
        endBySignal(child);
    }
    daemon.terminate();
    daemon.waitForFinished(int(std::chrono::milliseconds(patience).count()));
}

// Without a session bus (no address, no bus socket), QtDBus and GIO would
// start dbus-launch and wait for a bus before the tray and the first window:
// none is started, and the X server's tray takes the icon at once.
TEST_F(ShellProgram, WithoutASessionBusNoneIsStartedAndTheTrayStillTakesTheIcon)
{
    ASSERT_TRUE(server_.ok());
    TrayHost tray(server_);
    ASSERT_TRUE(tray.ownsTheTray());
    guideSeen();
    // A dbus-launch that only notes that it was started; both libraries find
    // it on the PATH where Debian's own is not installed.
    const fs::path bin = folder_ / "bin";
    const fs::path launched = folder_ / "launched";
    fs::create_directories(bin);
    quorlin::testing::writeBytes(
        bin / "dbus-launch", "#!/bin/sh\necho \"$*\" >> '" + launched.string() + "'\nexit 1\n");
    fs::permissions(bin / "dbus-launch", fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const pid_t child = startWithoutBus(bin.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    ASSERT_TRUE(waitWhileRunning(child, [&] { return tray.docked().has_value(); })) << errors();
    EXPECT_FALSE(fs::exists(launched)) << quorlin::testing::readBytes(launched);
    endBySignal(child);
    EXPECT_FALSE(fs::exists(launched)) << quorlin::testing::readBytes(launched);
}

// A panel that starts after the program, as at login: the icon docks once
// its tray is there, and the settings window drops the banner that stood in
// for it.
TEST_F(ShellProgram, ATrayThatComesLaterTakesTheIcon)
{
    ASSERT_TRUE(server_.ok());
    guideSeen();
    const pid_t child = start();
    ASSERT_TRUE(waitWhileRunning(child, [&] { return server_.shownWindow("Quorlin").has_value(); })) << errors();
    EXPECT_NE(errors().find("Quorlin: no system tray"), std::string::npos) << errors();
    TrayHost tray(server_);
    ASSERT_TRUE(tray.ownsTheTray());
    EXPECT_TRUE(waitWhileRunning(child, [&] { return tray.docked().has_value(); })) << errors();
    endBySignal(child);
}

// A running instance that accepts the connection but never takes the
// request (stopped, or stuck) is said on standard error, with exit 1.
TEST_F(ShellProgram, ASecondStartThatReachesNoAnswerSaysSo)
{
    const int listener = quorlin::testing::listenAt(socket());
    ASSERT_GE(listener, 0) << std::strerror(errno);
    const pid_t second = start();
    const int status = wait(second);
    ::close(listener);
    ASSERT_TRUE(WIFEXITED(status)) << errors();
    EXPECT_EQ(WEXITSTATUS(status), 1) << errors();
    EXPECT_NE(errors().find("does not answer"), std::string::npos) << errors();
    EXPECT_EQ(errors().find("touchpad"), std::string::npos) << "it went on to start: " << errors();
}

// A steady flood of connections that never say anything keeps the running
// program's waiting connections at their most; a second start that asks for
// the settings window among them still opens it: the oldest waiting
// connection makes room for a new one, never the newest.
TEST_F(ShellProgram, UnderAFloodOfIdleConnectionsASecondStartStillOpensTheSettingsWindow)
{
    ASSERT_TRUE(server_.ok());
    TrayHost tray(server_);
    ASSERT_TRUE(tray.ownsTheTray());
    guideSeen();
    const pid_t first = start();
    ASSERT_TRUE(waitWhileRunning(first, [&] { return tray.docked().has_value() && fs::exists(socket()); })) << errors();
    // A trouble at start (no touchpad here) opens the settings window once
    // to say so; closed, the program goes on in the tray.
    if (namesATrouble()) {
        std::optional<TopWindow> settings;
        ASSERT_TRUE(waitWhileRunning(first, [&] { return (settings = server_.shownWindow("Quorlin")).has_value(); }))
            << errors();
        server_.close(settings->id);
        ASSERT_TRUE(waitWhileRunning(first, [&] { return !server_.shownWindow("Quorlin").has_value(); })) << errors();
    }

    std::atomic<bool> flooding { true };
    std::atomic<int> opened { 0 };
    std::thread flood([&] {
        const sockaddr_un address = quorlin::testing::unixAddress(socket());
        std::vector<int> held;
        while (flooding) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                held.push_back(fd);
                ++opened;
            } else {
                if (fd >= 0)
                    ::close(fd);
                // The system's queue is full: the program takes one soon.
                std::this_thread::sleep_for(1ms);
            }
            // Those the program let go are closed, so the test's own files
            // last; the others stay open, waiting in the program.
            std::erase_if(held, [](int each) {
                char byte = 0;
                const ssize_t got = ::recv(each, &byte, 1, MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                    ::close(each);
                    return true;
                }
                return false;
            });
        }
        for (const int fd : held)
            ::close(fd);
    });
    // Many more than may wait at once have come.
    const bool full = waitWhileRunning(first, [&] { return opened >= 200; });
    int secondStatus = -1;
    if (full)
        secondStatus = wait(start("stderr2"));
    flooding = false;
    flood.join();
    ASSERT_TRUE(full) << errors();
    ASSERT_TRUE(WIFEXITED(secondStatus)) << errors("stderr2");
    EXPECT_EQ(WEXITSTATUS(secondStatus), 0) << errors("stderr2");
    EXPECT_TRUE(waitWhileRunning(first, [&] { return server_.shownWindow("Quorlin").has_value(); }))
        << "the second start's request was dropped\n"
        << errors();
    endBySignal(first);
}

TEST_F(ShellProgram, FirstStartShowsTheGuideAndASecondStartOpensTheSettingsWindow)
{
    ASSERT_TRUE(server_.ok());
    const pid_t first = start();
    std::optional<TopWindow> guide;
    ASSERT_TRUE(waitWhileRunning(first, [&] {
        return (guide = server_.shownWindow("Welcome to Quorlin")).has_value();
    })) << errors();
    EXPECT_EQ(guide->width, 760);
    EXPECT_EQ(guide->height, 560);
    EXPECT_FALSE(server_.shownWindow("Quorlin").has_value()) << "the first start opened the settings window too";
    // The window's class is the application id, which the installed desktop
    // entry names as its StartupWMClass.
    EXPECT_EQ(server_.windowClass(guide->id).second, quorlin::QuorlinInfo::appID);

    // Without a tray on a desktop other than GNOME, the line names no
    // extension.
    EXPECT_NE(errors().find("Quorlin: no system tray"), std::string::npos) << errors();
    EXPECT_EQ(errors().find("appindicator"), std::string::npos) << errors();

    const pid_t second = start("stderr2");
    const int secondStatus = wait(second);
    ASSERT_TRUE(WIFEXITED(secondStatus)) << errors("stderr2");
    EXPECT_EQ(WEXITSTATUS(secondStatus), 0) << errors("stderr2");
    // The second start opened no device: it named none.
    EXPECT_EQ(errors("stderr2").find("touchpad"), std::string::npos) << errors("stderr2");

    std::optional<TopWindow> settings;
    ASSERT_TRUE(waitWhileRunning(first, [&] { return (settings = server_.shownWindow("Quorlin")).has_value(); }))
        << errors();
    EXPECT_EQ(settings->width, 1220);
    EXPECT_EQ(settings->height, 760);

    // quorlin --probe while one runs brings up that one's touch check.
    // Windows are titled by what they show, followed by the program's name
    // where the title does not already end in it; no window is named by the
    // program's id.
    const std::string touchCheckTitle = "Touch Check \u2014 Quorlin";
    EXPECT_FALSE(server_.shownWindow(touchCheckTitle).has_value());
    const pid_t third = start("stderr3", { "--probe" });
    const int thirdStatus = wait(third);
    ASSERT_TRUE(WIFEXITED(thirdStatus)) << errors("stderr3");
    EXPECT_EQ(WEXITSTATUS(thirdStatus), 0) << errors("stderr3");
    std::optional<TopWindow> touchCheck;
    ASSERT_TRUE(waitWhileRunning(first, [&] {
        return (touchCheck = server_.shownWindow(touchCheckTitle)).has_value();
    })) << errors();
    for (const TopWindow& window : server_.topWindows())
        if (window.viewable) {
            EXPECT_EQ(window.title.find(quorlin::QuorlinInfo::appID), std::string::npos) << window.title;
        }
    EXPECT_EQ(touchCheck->width, 900);
    EXPECT_EQ(touchCheck->height, 600);

    endBySignal(first);
}

// Closing the last window never leaves the program out of reach: with a
// tray it goes on there, and a second start opens the window again; without
// one the settings window stands in for the tray, so closing it only asks
// the window manager to minimise it (none runs here, so it stays shown).
TEST_F(ShellProgram, ClosingTheLastWindowLeavesTheProgramWithinReach)
{
    ASSERT_TRUE(server_.ok());
    server_.watchRoot();
    guideSeen();
    for (const bool tray : { true, false }) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        std::optional<TrayHost> host;
        if (tray)
            host.emplace(server_);
        const std::string err = tray ? "stderr-tray" : "stderr";
        const pid_t child = start(err);
        // Started at once, the second could win the lock and run as the
        // first: it waits until the first one shows itself, as a user would.
        if (tray) {
            ASSERT_TRUE(waitWhileRunning(child, [&] { return host->docked().has_value(); })) << errors(err);
        } else {
            ASSERT_TRUE(waitWhileRunning(child, [&] { return server_.shownWindow("Quorlin").has_value(); }))
                << "without a tray the settings window does not open at start\n"
                << errors(err);
        }
        // A second start opens the settings window, whatever opened first.
        const int opened = wait(start(err + "-open"));
        ASSERT_TRUE(WIFEXITED(opened) && WEXITSTATUS(opened) == 0) << errors(err + "-open") << "\nthe running one:\n"
                                                                   << errors(err);
        std::optional<TopWindow> settings;
        ASSERT_TRUE(waitWhileRunning(child, [&] { return (settings = server_.shownWindow("Quorlin")).has_value(); }))
            << errors(err);
        server_.close(settings->id);
        if (tray) {
            ASSERT_TRUE(waitWhileRunning(child, [&] { return !server_.shownWindow("Quorlin").has_value(); }))
                << errors(err);
        } else {
            ASSERT_TRUE(waitWhileRunning(child, [&] { return server_.minimiseAsked(settings->id); }))
                << "the settings window was not minimised\n"
                << errors(err);
            EXPECT_TRUE(server_.shownWindow("Quorlin").has_value()) << "closing the settings window unmapped it";
        }

        const pid_t second = start(err + "-again");
        const int secondStatus = wait(second);
        ASSERT_TRUE(WIFEXITED(secondStatus)) << errors(err + "-again");
        EXPECT_EQ(WEXITSTATUS(secondStatus), 0) << errors(err + "-again");
        EXPECT_TRUE(waitWhileRunning(child, [&] { return server_.shownWindow("Quorlin").has_value(); }))
            << "the first program ended with its last window\n"
            << errors(err);
        endBySignal(child);
    }
}

// The guide closed, as its Skip closes it, leaves the settings window in
// its place where there is no tray; with a tray the program goes on there
// alone.
TEST_F(ShellProgram, WithoutATrayTheGuideLeavesTheSettingsWindowBehind)
{
    ASSERT_TRUE(server_.ok());
    for (const bool tray : { false, true }) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        // No settings file: this start is a first one, and the guide opens.
        fs::remove_all(settingsFolder());
        std::optional<TrayHost> host;
        if (tray)
            host.emplace(server_);
        const std::string err = tray ? "stderr-tray" : "stderr";
        const pid_t child = start(err);
        if (tray) {
            ASSERT_TRUE(waitWhileRunning(child, [&] { return host->docked().has_value(); })) << errors(err);
        }
        std::optional<TopWindow> guide;
        ASSERT_TRUE(waitWhileRunning(child, [&] {
            return (guide = server_.shownWindow("Welcome to Quorlin")).has_value();
        })) << errors(err);
        EXPECT_FALSE(server_.shownWindow("Quorlin").has_value());
        server_.close(guide->id);
        ASSERT_TRUE(waitWhileRunning(child, [&] { return !server_.shownWindow("Welcome to Quorlin").has_value(); }))
            << errors(err);
        if (!tray) {
            EXPECT_TRUE(waitWhileRunning(child, [&] { return server_.shownWindow("Quorlin").has_value(); }))
                << "closing the guide left no window\n"
                << errors(err);
        } else {
            const auto settled = std::chrono::steady_clock::now() + 2s;
            while (std::chrono::steady_clock::now() < settled) {
                EXPECT_FALSE(server_.shownWindow("Quorlin").has_value()) << "a window opened with the tray in place";
                std::this_thread::sleep_for(100ms);
            }
        }
        endBySignal(child);
    }
}

} // namespace
