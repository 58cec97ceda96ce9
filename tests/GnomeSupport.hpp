// A user's GNOME Shell session of a test's own: the shell started headless
// on a session bus of the test's own, with foot terminals of different app
// ids as its windows. The shell needs a system bus and no systemd seats,
// which tests/gnome/with-system-bus gives it in a mount namespace of its own;
// that needs root, as CI runs.
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>

#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/Support.hpp"

namespace quorlin::testing {

namespace gnome {

namespace fs = std::filesystem;

// A user's session of the test's own: a home, a runtime folder, a session
// bus started in that environment (so that the settings service it starts
// writes into that home), and GNOME Shell started and stopped on it.
class GnomeSession {
public:
    GnomeSession()
    {
        char pattern[] = "/tmp/quorlin-gnome-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        for (const char* sub : { "home", "runtime", "config", "cache", "data/applications" })
            fs::create_directories(folder_ / sub);
        ::chmod((folder_ / "runtime").c_str(), 0700);
        environment_ = {
            { "PATH", "/usr/bin:/bin" },
            { "HOME", (folder_ / "home").string() },
            { "XDG_RUNTIME_DIR", (folder_ / "runtime").string() },
            { "XDG_CONFIG_HOME", (folder_ / "config").string() },
            { "XDG_CACHE_HOME", (folder_ / "cache").string() },
            { "XDG_DATA_HOME", data().string() },
            { "LC_ALL", "C.UTF-8" },
            // The shell's accessibility bus would outlive the test.
            { "NO_AT_BRIDGE", "1" },
        };
        // The shell maps a window's app id to the desktop file of that id:
        // the same files the test's own lookups read.
        const fs::path tests = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
        for (const char* id : { TestDesktop::windowApp, TestDesktop::filesApp, TestDesktop::underscoreApp })
            fs::copy_file(
                tests / (std::string(id) + ".desktop"), data() / "applications" / (std::string(id) + ".desktop"));

        int address[2];
        if (::pipe(address) != 0)
            return;
        bus_ = spawn({ *installedProgram("dbus-daemon"), "--session", "--nofork", "--nopidfile",
                         "--print-address=" + std::to_string(address[1]) },
            "bus.log", address[1]);
        ::close(address[1]);
        address_ = readLineWithin(address[0]);
        ::close(address[0]);
        environment_["DBUS_SESSION_BUS_ADDRESS"] = address_;
    }
    GnomeSession(const GnomeSession&) = delete;
    GnomeSession& operator=(const GnomeSession&) = delete;
    ~GnomeSession()
    {
        for (auto& [id, pid] : windows_)
            end(pid);
        end(monitor_);
        stopShell();
        QDBusConnection::disconnectFromBus(QStringLiteral("gnome-session"));
        end(bus_);
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }

    bool hasBus() const { return !address_.empty(); }
    const std::string& address() const { return address_; }
    const fs::path& folder() const { return folder_; }
    fs::path data() const { return folder_ / "data"; }
    QDBusConnection bus() const
    {
        return QDBusConnection::connectToBus(QString::fromStdString(address_), QStringLiteral("gnome-session"));
    }
    std::string log() const { return stalls_ + readBytes(folder_ / "shell.log"); }

    // Runs a program in the session to its end; whether it exited with 0.
    bool run(const std::vector<std::string>& arguments)
    {
        const pid_t pid = spawn(arguments, "commands.log");
        int status = 0;
        return waitWithin(pid, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Starts GNOME Shell and waits until it answers on the bus; whether it does.
    bool startShell()
    {
        // GNOME Shell 43 has been seen, only on loaded machines, to stop for good early in its start: its main
        // thread waits on a pipe for the child it forked to run ibus-daemon, which hangs on a lock before it
        // runs its program; the bus never answers, a TERM is left unheard. Such a shell is ended and started
        // again, as a user would log in again; what it was waiting in is kept for the log. On a loaded two-core
        // machine two such starts have been seen in a row, so it has three. A shell that dies in its start
        // (GNOME Shell 43 has been seen to end by a segmentation fault as it started again after a restart)
        // is started again too.
        constexpr int starts = 3;
        for (int attempt = 0; attempt < starts; ++attempt) {
            switch (startShellOnce()) {
            case Start::answered:
                return true;
            case Start::ended:
                stalls_ += shellRunning() ? std::string("GNOME Shell made no Wayland socket\n")
                                          : "GNOME Shell ended in its start (" + ending(shellEnd_) + ")\n";
                break;
            case Start::stalled:
                stalls_ += "GNOME Shell stopped in its start; its threads were waiting in:\n" + shellThreads();
                break;
            }
            // What else of its group is left goes with it.
            ::kill(-shell_, SIGKILL);
            ::waitpid(shell_, nullptr, 0);
            shell_ = -1;
        }
        return false;
    }
    // Switches on the extension of that uuid as a user does, who then logs
    // in again: the shell is stopped and started with it on. What went
    // wrong, or nothing.
    std::string restartWithExtensionOn(const std::string& uuid)
    {
        stopShell();
        const std::string gsettings = installedProgram("gsettings").value_or("gsettings");
        if (!run({ gsettings, "set", "org.gnome.shell", "enabled-extensions", "['" + uuid + "']" })
            || !run({ gsettings, "set", "org.gnome.shell", "disable-user-extensions", "false" }))
            return "gsettings did not switch the extension on";
        if (!startShell())
            return "GNOME Shell did not start again:\n" + log();
        return {};
    }
    void stopShell()
    {
        end(shell_);
        shell_ = -1;
        display_.clear();
    }

    // A call to the shell's own object.
    QDBusMessage callShell(const char* interface, const char* method, const QVariantList& arguments) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
            QStringLiteral("/org/gnome/Shell"), QString::fromUtf8(interface), QString::fromUtf8(method));
        call.setArguments(arguments);
        return bus().call(call);
    }

    // The shell shows its overview right after it starts; leaving it hands
    // the focus to the windows, as Escape does.
    void leaveOverview() const
    {
        const QDBusReply<QDBusVariant> shown = callShell("org.freedesktop.DBus.Properties", "Get",
            { QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive") });
        if (shown.isValid() && shown.value().variant().toBool())
            callShell("org.freedesktop.DBus.Properties", "Set",
                { QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive"),
                    QVariant::fromValue(QDBusVariant(false)) });
    }

    // The shell's word on the extension: its state and error, for messages.
    std::string extensionInfo() const
    {
        const QDBusMessage reply = callShell(
            "org.gnome.Shell.Extensions", "GetExtensionInfo", { QString::fromUtf8(ShellReport::extensionUUID) });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return "no answer: " + reply.errorMessage().toStdString();
        const QVariantMap info = qdbus_cast<QVariantMap>(reply.arguments().front());
        return "state " + info.value(QStringLiteral("state")).toString().toStdString() + ", error \""
            + info.value(QStringLiteral("error")).toString().toStdString() + "\"";
    }

    // The shell's Wayland socket, for clients with a runtime folder of their own.
    std::string display() const { return (folder_ / "runtime" / display_).string(); }
    std::string busAddress() const { return address_; }

    // What the shell's JavaScript makes of `code` (as JSON), or none where
    // the shell does not evaluate it (outside its unsafe mode).
    std::optional<std::string> eval(const std::string& code) const
    {
        const QDBusMessage reply = callShell("org.gnome.Shell", "Eval", { QString::fromStdString(code) });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2
            || !reply.arguments().at(0).toBool())
            return std::nullopt;
        return reply.arguments().at(1).toString().toStdString();
    }

    // Switches the extension on or off as the Extensions application does;
    // whether the shell took the call.
    bool switchExtension(bool on) const
    {
        const QDBusMessage reply = callShell("org.gnome.Shell.Extensions", on ? "EnableExtension" : "DisableExtension",
            { QString::fromUtf8(ShellReport::extensionUUID) });
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    // Records every report the extension sends, as a bus monitor sees it.
    void monitorReports()
    {
        monitor_ = spawn({ *installedProgram("dbus-monitor"), "--address", address_,
                             std::string("type='method_call',interface='") + ShellReport::interface + "',member='"
                                 + ShellReport::method + "'" },
            "reports.log");
    }
    // How many reports named that application id so far.
    std::size_t reportsOf(const std::string& appID) const
    {
        const std::string log = readBytes(folder_ / "reports.log");
        const std::string named = "string \"" + appID + ".desktop\"";
        std::size_t count = 0;
        for (std::size_t at = log.find(named); at != std::string::npos; at = log.find(named, at + 1))
            ++count;
        return count;
    }

    // A terminal window with that app id; it stays until closed.
    void open(const std::string& appID)
    {
        windows_[appID] = spawn({ *installedProgram("foot"), "--app-id=" + appID, "cat" }, "foot-" + appID + ".log", -1,
            { { "WAYLAND_DISPLAY", display_ } });
    }
    void close(const std::string& appID)
    {
        end(windows_[appID]);
        windows_.erase(appID);
    }

private:
    enum class Start { answered, ended, stalled };

    // Whether the shell still runs; how it ended is kept once it has.
    bool shellRunning()
    {
        if (shell_ <= 0)
            return false;
        int status = 0;
        const pid_t done = ::waitpid(shell_, &status, WNOHANG);
        if (done == 0)
            return true;
        if (done == shell_)
            shellEnd_ = status;
        return false;
    }
    static std::string ending(int status)
    {
        if (WIFSIGNALED(status))
            return std::string("by signal ") + std::to_string(WTERMSIG(status)) + ", " + ::strsignal(WTERMSIG(status));
        return "exit " + std::to_string(WEXITSTATUS(status));
    }

    Start startShellOnce()
    {
        const fs::path wrapper = fs::path(QUORLIN_FIXTURES).parent_path() / "gnome" / "with-system-bus";
        shell_ = spawn({ wrapper, *installedProgram("gnome-shell"), "--headless", "--wayland", "--no-x11",
                           "--virtual-monitor", "1280x800" },
            "shell.log", -1, {}, true);
        const QDBusConnection connection = bus();
        // Stalled: the main threads of the shell's processes used no CPU for a whole minute and it has not
        // answered. However slow the machine, a shell still starting uses some.
        constexpr qint64 stillMS = 60'000;
        QElapsedTimer still;
        still.start();
        long lastTicks = -1;
        const bool answered = waitFor([&] {
            if (!shellRunning() || ShellReport::gnomeShellVersion(connection).has_value())
                return true;
            if (const long ticks = groupTicks(); ticks != lastTicks) {
                lastTicks = ticks;
                still.restart();
            }
            return still.elapsed() > stillMS;
        });
        if (!shellRunning())
            return Start::ended;
        if (!answered || !ShellReport::gnomeShellVersion(connection))
            return Start::stalled;
        // The shell's Wayland socket, made before it joined the bus.
        for (const auto& entry : fs::directory_iterator(folder_ / "runtime")) {
            const std::string name = entry.path().filename().string();
            if (entry.is_socket() && name.rfind("wayland-", 0) == 0)
                display_ = name;
        }
        return display_.empty() ? Start::ended : Start::answered;
    }

    // The fields of a /proc stat file after the name (the third on, state first); none where it is gone.
    static std::vector<std::string> statFields(const fs::path& file)
    {
        const std::string stat = readBytes(file);
        const std::size_t nameEnd = stat.rfind(')');
        std::vector<std::string> fields;
        if (nameEnd == std::string::npos)
            return fields;
        std::istringstream rest(stat.substr(nameEnd + 1));
        for (std::string field; rest >> field;)
            fields.push_back(field);
        return fields;
    }
    // The processes of the shell's group, each with its stat fields.
    std::vector<std::pair<pid_t, std::vector<std::string>>> shellGroup() const
    {
        std::vector<std::pair<pid_t, std::vector<std::string>>> group;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator("/proc", ignored)) {
            const pid_t pid = std::atoi(entry.path().filename().c_str());
            if (pid <= 0)
                continue;
            std::vector<std::string> fields = statFields(entry.path() / "stat");
            // Fields from the state on: the group is the third.
            if (fields.size() > 12 && std::atoi(fields[2].c_str()) == shell_)
                group.emplace_back(pid, std::move(fields));
        }
        return group;
    }
    // The CPU time of the main threads of the shell's group. A shell stopped for good keeps helper threads
    // (GLib's main context and bus threads) waking now and then: only the main thread, which does the start's
    // work, says whether the start goes on.
    long groupTicks() const
    {
        long ticks = 0;
        for (const auto& [pid, fields] : shellGroup()) {
            // User and system time are the twelfth and thirteenth fields.
            const std::vector<std::string> main
                = statFields(fs::path("/proc") / std::to_string(pid) / "task" / std::to_string(pid) / "stat");
            if (main.size() > 12)
                ticks += std::atol(main[11].c_str()) + std::atol(main[12].c_str());
        }
        return ticks;
    }
    std::string shellThreads() const
    {
        std::string report;
        for (const auto& [pid, fields] : shellGroup()) {
            std::error_code ignored;
            for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ignored)) {
                std::string name = readBytes(task.path() / "comm");
                if (!name.empty() && name.back() == '\n')
                    name.pop_back();
                report += "  " + std::to_string(pid) + "/" + task.path().filename().string() + " " + name + ": "
                    + readBytes(task.path() / "wchan") + "\n";
            }
        }
        return report;
    }

    static void end(pid_t pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        waitWithin(pid, nullptr);
    }

    // Starts a program with the session's environment alone; `keep` is a
    // descriptor the program keeps.
    pid_t spawn(std::vector<std::string> arguments, const std::string& output, int keep = -1,
        const std::map<std::string, std::string>& extra = {}, bool ownGroup = false)
    {
        const fs::path log = folder_ / output;
        std::map<std::string, std::string> environment = environment_;
        for (const auto& [name, value] : extra)
            environment[name] = value;
        return startLogged(std::move(arguments), log, environment, true, keep, ownGroup);
    }

    fs::path folder_;
    std::map<std::string, std::string> environment_;
    std::string address_;
    pid_t bus_ = -1;
    pid_t shell_ = -1;
    int shellEnd_ = 0;
    pid_t monitor_ = -1;
    std::string display_;
    std::string stalls_;
    std::map<std::string, pid_t> windows_;
};

// Quorlin's own extension installed as the program installs it, in the form
// made for the version the running shell reports. What went wrong, or
// nothing.
inline std::string installOwnExtension(const GnomeSession& session, const fs::path& resources)
{
    const std::optional<std::string> version = ShellReport::gnomeShellVersion(session.bus());
    if (!version)
        return "GNOME Shell did not say its version";
    const fs::path extensions = session.data() / "gnome-shell" / "extensions";
    if (const std::optional<std::string> problem
        = ShellReport::installForRunningShell(session.bus(), resources, extensions))
        return *problem;
    const std::string major = version->substr(0, version->find('.'));
    const std::string metadata = readBytes(extensions / ShellReport::extensionUUID / "metadata.json");
    if (metadata.find('"' + major + '"') == std::string::npos)
        return "the installed form is not the one made for GNOME Shell " + *version + ": " + metadata;
    return {};
}

} // namespace gnome

using gnome::GnomeSession;
using gnome::installOwnExtension;

} // namespace quorlin::testing
