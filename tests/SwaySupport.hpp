// A headless Sway of a test's own, optionally with a session bus and swaybar
// (the tray host of a Sway desktop), and the program started in it as a
// user's session would start it. Sway refuses to run as root, so when the
// tests run as root Sway, its bus and its clients run as the unprivileged
// user "nobody" with a runtime folder of their own.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "tests/CompositorSupport.hpp"
#include "tests/Support.hpp"

namespace quorlin::testing {

// What a Sway of a test's own brings besides the compositor.
struct SwayOptions {
    // A session bus of its own, which Sway's clients are given.
    bool bus = false;
    // swaybar on every output, with its tray (the bus's
    // StatusNotifierWatcher and host).
    bool bar = false;
    // The output's size ("1366x768"); where empty, the headless backend's own.
    std::string screen = {};
};

class Sway {
public:
    // The user Sway runs as when the tests run as root.
    static constexpr uid_t nobody = 65534;

    using Options = SwayOptions;

    // A window of Sway's tree of windows.
    struct Window {
        std::string appID;
        std::string title;
        // "normal" where Sway draws the frame, "csd" where the client does,
        // "none" before Sway has given it one.
        std::string frame;
        // Shown on a workspace the user sees; not in the scratchpad.
        bool visible = false;
        // The width the client gave the window itself, whatever tile Sway
        // fits it into.
        int naturalWidth = 0;
        // The width of the room Sway gives the client's window: its tile
        // less the borders Sway draws.
        int tileWidth = 0;
    };

    explicit Sway(Options options = {})
    {
        namespace fs = std::filesystem;
        char pattern[] = "/tmp/quorlin-sway-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        busAddress_ = "unix:path=" + (folder_ / (options.bus ? "bus" : "no-bus")).string();
        std::ofstream(folder_ / "config") << "xwayland disable\n"
                                          << (options.bar ? "bar {\n    tray_output *\n}\n" : "")
                                          << (options.screen.empty() ? "" : "output * mode " + options.screen + "\n");
        ::chmod((folder_ / "config").c_str(), 0644);
        if (::getuid() == 0 && ::chown(folder_.c_str(), nobody, nobody) != 0)
            return;
        if (options.bus && !startBus())
            return;
        pids_.push_back(spawn({ *installedProgram("sway"), "-c", (folder_ / "config").string() },
            { { "WLR_BACKENDS", "headless" }, { "WLR_LIBINPUT_NO_DEVICES", "1" }, { "WLR_RENDERER", "pixman" },
                { "DBUS_SESSION_BUS_ADDRESS", busAddress_ } },
            folder_ / "sway.log"));
        sway_ = pids_.back();
        waitFor([this] {
            int status = 0;
            if (::waitpid(sway_, &status, WNOHANG) == sway_) {
                sway_ = -1;
                return true;
            }
            for (const auto& entry : fs::directory_iterator(folder_)) {
                const std::string name = entry.path().filename().string();
                if (entry.is_socket() && name.rfind("wayland-", 0) == 0)
                    display_ = entry.path().string();
                if (entry.is_socket() && name.rfind("sway-ipc.", 0) == 0)
                    ipc_ = entry.path().string();
            }
            return !display_.empty() && !ipc_.empty();
        });
    }
    Sway(const Sway&) = delete;
    Sway& operator=(const Sway&) = delete;
    ~Sway()
    {
        for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid)
            stop(*pid);
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    bool running() const { return !display_.empty() && !ipc_.empty() && sway_ > 0; }
    // The Wayland socket's path, which Wayland clients take for a display name.
    const std::string& display() const { return display_; }
    // The session bus's address; without a bus, a path where none listens.
    const std::string& busAddress() const { return busAddress_; }
    std::string log() const { return readBytes(folder_ / "sway.log"); }

    // A terminal window with that app id; it stays until Sway ends.
    void open(const std::string& appID)
    {
        pids_.push_back(spawn({ *installedProgram("foot"), "--app-id=" + appID, "cat" },
            { { "WAYLAND_DISPLAY", display_ }, { "LC_ALL", "C.UTF-8" } }, folder_ / ("foot-" + appID + ".log")));
    }

    // Another program as a client of the session, given its display and its
    // bus (when it has one), with the variables in `extra` besides; its
    // output goes to `log` in Sway's folder. It stays until Sway ends.
    void run(const std::vector<std::string>& arguments, const std::string& log,
        std::vector<std::pair<std::string, std::string>> extra = {})
    {
        extra.insert(extra.begin(), { { "WAYLAND_DISPLAY", display_ }, { "DBUS_SESSION_BUS_ADDRESS", busAddress_ } });
        pids_.push_back(spawn(arguments, extra, folder_ / log));
    }

    // Moves the focus to the window with that app id; whether swaymsg said it did.
    bool focus(const std::string& appID) { return command("[app_id=\"" + appID + "\"] focus"); }

    // The windows of the process, from Sway's tree of windows (mapped
    // windows only: Sway lists a window once the client has drawn it).
    std::vector<Window> windowsOf(pid_t client)
    {
        const std::filesystem::path tree = folder_ / "tree.json";
        std::error_code ignored;
        std::filesystem::remove(tree, ignored);
        const pid_t pid = spawn({ *installedProgram("swaymsg"), "-s", ipc_, "-t", "get_tree", "-r" }, {}, tree);
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return {};
        std::vector<Window> windows;
        std::function<void(const QJsonObject&)> visit = [&](const QJsonObject& node) {
            if (node.value("pid").toInteger() == client)
                windows.push_back({ node.value("app_id").toString().toStdString(),
                    node.value("name").toString().toStdString(), node.value("border").toString().toStdString(),
                    node.value("visible").toBool(), node.value("geometry").toObject().value("width").toInt(),
                    node.value("window_rect").toObject().value("width").toInt() });
            for (const char* children : { "nodes", "floating_nodes" })
                for (const QJsonValue& child : node.value(children).toArray())
                    visit(child.toObject());
        };
        visit(QJsonDocument::fromJson(QByteArray::fromStdString(readBytes(tree))).object());
        return windows;
    }

    // Runs one Sway command, as a key binding would; whether swaymsg said it did.
    bool command(const std::string& words)
    {
        const pid_t pid = spawn({ *installedProgram("swaymsg"), "-s", ipc_, words }, {}, folder_ / "swaymsg.log");
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // A keyboard plugged in for the rest of the session (wtype's virtual
    // keyboard, idle), so that clients hold one before keys are typed:
    // keys typed on a keyboard that appears at that moment reach only
    // clients that were quick to take it.
    void plugKeyboard()
    {
        pids_.push_back(spawn({ *installedProgram("wtype"), "-s", "86400000" }, { { "WAYLAND_DISPLAY", display_ } },
            folder_ / "wtype.log"));
    }

    // Types the key with Control held into the focused window; whether
    // wtype said it did.
    bool typeWithControl(const std::string& key)
    {
        const pid_t pid = spawn({ *installedProgram("wtype"), "-M", "ctrl", "-P", key, "-p", key, "-m", "ctrl" },
            { { "WAYLAND_DISPLAY", display_ } }, folder_ / "wtype.log");
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    // A session bus that admits the tests' user as well as Sway's, listening
    // in Sway's folder; whether it listens.
    bool startBus()
    {
        const std::filesystem::path config = folder_ / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig>\n  <type>session</type>\n  <listen>"
                              << busAddress_
                              << "</listen>\n  <auth>EXTERNAL</auth>\n"
                                 "  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
                                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                 "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
        ::chmod(config.c_str(), 0644);
        const pid_t bus = spawn({ *installedProgram("dbus-daemon"), "--config-file=" + config.string(), "--nofork" },
            {}, folder_ / "bus.log");
        pids_.push_back(bus);
        return waitFor([&] {
            int status = 0;
            return ::waitpid(bus, &status, WNOHANG) == bus || std::filesystem::is_socket(folder_ / "bus");
        }) && std::filesystem::is_socket(folder_ / "bus");
    }

    static void stop(pid_t pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }

    // Starts a program as Sway's user with only the environment it needs.
    pid_t spawn(std::vector<std::string> arguments, const std::vector<std::pair<std::string, std::string>>& extra,
        const std::filesystem::path& output)
    {
        if (::getuid() == 0)
            arguments.insert(arguments.begin(),
                { *installedProgram("setpriv"), "--reuid=" + std::to_string(nobody),
                    "--regid=" + std::to_string(nobody), "--clear-groups" });
        std::map<std::string, std::string> environment { { "PATH", "/usr/bin:/bin" },
            { "XDG_RUNTIME_DIR", folder_.string() }, { "HOME", folder_.string() } };
        for (const auto& [name, value] : extra)
            environment[name] = value;
        return startLogged(std::move(arguments), output, environment, true);
    }

    std::filesystem::path folder_;
    std::string display_;
    std::string ipc_;
    std::string busAddress_;
    pid_t sway_ = -1;
    std::vector<pid_t> pids_;
};

// A user of the Sway session with a home and a runtime folder of their own,
// who starts the program as the session would (natively on Wayland unless
// told otherwise). What is still running at the end is killed.
class SwayUser {
public:
    explicit SwayUser(const Sway& sway, bool guideSeen = false)
        : sway_(sway)
    {
        char pattern[] = "/tmp/quorlin-sway-program-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        std::filesystem::create_directories(folder_ / "home" / "config" / "Quorlin");
        if (guideSeen)
            writeBytes(
                folder_ / "home" / "config" / "Quorlin" / "settings.json", R"({"version": 2, "onboardingDone": true})");
    }
    SwayUser(const SwayUser&) = delete;
    SwayUser& operator=(const SwayUser&) = delete;
    ~SwayUser()
    {
        for (const pid_t child : children_) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }

    // Starts the program; its standard error goes to the file `err`. The
    // variables named in `unset` are left out, the session's too.
    pid_t start(const std::string& err = "stderr", const std::vector<std::string>& arguments = {},
        std::vector<std::pair<std::string, std::string>> environment = {}, const std::vector<std::string>& unset = {})
    {
        const std::vector<std::pair<std::string, std::string>> session = { { "QT_QPA_PLATFORM", "wayland" },
            { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", sway_.display() },
            { "XDG_CURRENT_DESKTOP", "sway" }, { "DISPLAY", "" }, { "DBUS_SESSION_BUS_ADDRESS", sway_.busAddress() } };
        // Later settings win: the test's own come last.
        environment.insert(environment.begin(), session.begin(), session.end());
        const pid_t child = startProgram(folder_ / err, folder_ / "home", folder_, environment, arguments, unset);
        children_.push_back(child);
        return child;
    }

    std::string errors(const std::string& err = "stderr") const { return readBytes(folder_ / err); }

    // Whether the program still runs; one that ended is reaped.
    bool running(pid_t child)
    {
        if (std::ranges::any_of(ended_, [&](const auto& ended) { return ended.first == child; }))
            return false;
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) != child)
            return true;
        std::erase(children_, child);
        ended_.emplace_back(child, status);
        return false;
    }

    // The wait status of a program that ended (waiting for it if it has not),
    // killed past the generous bound.
    int wait(pid_t child)
    {
        for (const auto& [pid, status] : ended_)
            if (pid == child)
                return status;
        int status = 0;
        waitWithin(child, &status);
        std::erase(children_, child);
        return status;
    }

    void kill(pid_t child, int signal = SIGKILL)
    {
        ::kill(child, signal);
        wait(child);
    }

private:
    const Sway& sway_;
    std::filesystem::path folder_;
    std::vector<pid_t> children_;
    std::vector<std::pair<pid_t, int>> ended_;
};

} // namespace quorlin::testing
