// A headless KWin of a test's own (tests/kwin/run-kwin) on buses of its own,
// with plain Wayland windows of different app ids as its clients, and a
// connection to its session bus for asking its scripting interface.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVirtualObject>

#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/Support.hpp"

namespace quorlin::testing {

namespace kwin {

namespace fs = std::filesystem;

inline const fs::path runKWin = fs::path(QUORLIN_FIXTURES).parent_path() / "kwin" / "run-kwin";

// Starts a program with the test's environment and `extra`, its output in `log`.
inline pid_t spawn(const std::vector<std::string>& arguments,
    const std::vector<std::pair<std::string, std::string>>& extra, const fs::path& log)
{
    return quorlin::testing::startLogged(
        arguments, log, std::map<std::string, std::string>(extra.begin(), extra.end()), false);
}

// A headless KWin of the test's own, the windows opened in it, and a
// connection to its session bus for asking its scripting interface.
class KWin {
public:
    // With `xwayland`, KWin runs an X server for X11 programs as well.
    explicit KWin(bool xwayland = false)
    {
        char pattern[] = "/tmp/quorlin-kwin-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        std::vector<std::string> arguments { runKWin.string(), folder_.string() };
        if (xwayland) {
            // KWin hands the X server's display and authority to the programs
            // it starts; this one writes them down for the test.
            const std::string file = (folder_ / "x-display").string();
            arguments.insert(arguments.end(),
                { "--xwayland",
                    "sh -c 'printf \"%s\\n%s\\n\" \"$DISPLAY\" \"$XAUTHORITY\" > " + file + ".part && mv " + file
                        + ".part " + file + "'" });
        }
        wrapper_ = spawn(arguments, {}, folder_ / "kwin.log");
        static int started = 0;
        busName_ = QStringLiteral("kwin-test-%1-%2").arg(::getpid()).arg(++started);
        // Up once its scripting interface answers on its bus.
        waitFor([this] {
            if (::waitpid(wrapper_, nullptr, WNOHANG) == wrapper_) {
                wrapper_ = -1;
                return true;
            }
            if (!fs::exists(folder_ / "session-bus"))
                return false;
            if (!bus_) {
                bus_ = QDBusConnection::connectToBus(busAddress(), busName_);
                if (!bus_->isConnected()) {
                    QDBusConnection::disconnectFromBus(busName_);
                    bus_.reset();
                    return false;
                }
            }
            return scriptLoaded().has_value();
        });
    }
    KWin(const KWin&) = delete;
    KWin& operator=(const KWin&) = delete;
    ~KWin()
    {
        for (const pid_t client : clients_)
            end(client);
        if (bus_ && reports_)
            bus_->unregisterObject(QStringLiteral("/Report"));
        if (bus_) {
            bus_.reset();
            QDBusConnection::disconnectFromBus(busName_);
        }
        if (wrapper_ > 0)
            end(wrapper_);
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }

    bool running() const { return wrapper_ > 0 && bus_ && scriptLoaded().has_value(); }
    QString busAddress() const { return "unix:path=" + QString::fromStdString((folder_ / "session-bus").string()); }
    std::string display() const { return (folder_ / "runtime" / "kwin").string(); }
    std::string log() const { return quorlin::testing::readBytes(folder_ / "kwin.log"); }
    const fs::path& folder() const { return folder_; }

    // The program's side: the object KWin's script reports to, on KWin's bus,
    // under a connection name of its own each time (Qt hands out an earlier
    // connection of the same name).
    std::unique_ptr<ShellReportWorkspace> programSide() const
    {
        static int made = 0;
        const QString name = QStringLiteral("quorlin-%1-%2").arg(::getpid()).arg(++made);
        return std::make_unique<ShellReportWorkspace>(ShellReportWorkspace::Shell::kwin,
            QDBusConnection::connectToBus(busAddress(), name),
            fs::path(QUORLIN_FIXTURES).parent_path().parent_path() / "resources" / ShellReport::kwinScript);
    }

    // The display and the authority file of KWin's X server (made with
    // `xwayland`); none when it did not come up.
    std::optional<std::pair<std::string, std::string>> xDisplay() const
    {
        const fs::path file = folder_ / "x-display";
        if (!waitFor([&] { return fs::exists(file) || !running(); }) || !fs::exists(file))
            return std::nullopt;
        std::istringstream lines(quorlin::testing::readBytes(file));
        std::pair<std::string, std::string> found;
        std::getline(lines, found.first);
        std::getline(lines, found.second);
        if (found.first.empty())
            return std::nullopt;
        return found;
    }

    // Starts an X11 program on KWin's X server with `environment` added;
    // ended with the others.
    pid_t openX11(const std::vector<std::string>& arguments,
        std::vector<std::pair<std::string, std::string>> environment, const std::string& logName)
    {
        const std::optional<std::pair<std::string, std::string>> x = xDisplay();
        if (!x)
            return -1;
        environment.insert(environment.end(),
            { { "DISPLAY", x->first }, { "XAUTHORITY", x->second }, { "WAYLAND_DISPLAY", "" },
                { "DBUS_SESSION_BUS_ADDRESS", busAddress().toStdString() } });
        clients_.push_back(spawn(arguments, environment, folder_ / (logName + ".log")));
        return clients_.back();
    }

    // Whether KWin holds the program's script; none while KWin does not answer.
    std::optional<bool> scriptLoaded() const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
            QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("isScriptLoaded"));
        call.setArguments({ QString::fromUtf8(quorlin::ShellReport::kwinPlugin) });
        const QDBusReply<bool> reply = bus_->call(call, QDBus::Block, 30000);
        return reply.isValid() ? std::optional(reply.value()) : std::nullopt;
    }

    // Runs a script of the test's own in KWin once and gives what it
    // reported: the script's `report(text)` hands its text back over KWin's
    // bus. None when the script does not report.
    std::optional<std::string> runScript(const std::string& body)
    {
        static int runs = 0;
        const std::string plugin = "quorlin-test-" + std::to_string(++runs);
        const fs::path file = folder_ / (plugin + ".js");
        quorlin::testing::writeBytes(file,
            "function report(text) { callDBus('" + std::string(reportService) + "', '/Report', '" + reportService
                + "', 'Report', '" + plugin
                + "', String(text)); }\n"
                  "function windows() { return workspace.windowList ? workspace.windowList() : "
                  "workspace.clientList(); }\n"
                + body + "\n");
        if (!reports_) {
            reports_ = std::make_unique<ScriptReports>();
            bus_->registerVirtualObject(QStringLiteral("/Report"), reports_.get());
            bus_->registerService(QString::fromStdString(reportService));
        }
        const auto scripting = [this](const char* method, const QVariantList& arguments) {
            QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"),
                QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), QString::fromUtf8(method));
            call.setArguments(arguments);
            return bus_->call(call, QDBus::Block, 30000);
        };
        scripting("loadScript", { QString::fromStdString(file.string()), QString::fromStdString(plugin) });
        scripting("start", {});
        const bool reported = waitFor([&] { return reports_->reports.count(plugin) > 0; });
        scripting("unloadScript", { QString::fromStdString(plugin) });
        return reported ? std::optional(reports_->reports[plugin]) : std::nullopt;
    }

    // Opens a window of that app id; KWin brings it to the front.
    pid_t open(const std::string& appID)
    {
        clients_.push_back(spawn({ QUORLIN_WAYLAND_WINDOW, appID },
            { { "WAYLAND_DISPLAY", display() }, { "XDG_RUNTIME_DIR", (folder_ / "runtime").string() } },
            folder_ / ("window-" + appID + ".log")));
        return clients_.back();
    }
    // Ends a window's program, which closes the window.
    void close(pid_t client)
    {
        end(client);
        clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
    }

private:
    static void end(pid_t pid)
    {
        ::kill(pid, SIGTERM);
        quorlin::testing::waitWithin(pid, nullptr);
    }

    // Where the test's scripts report, on KWin's bus.
    static constexpr const char* reportService = "com.example.QuorlinTest.Scripts";
    class ScriptReports final : public QDBusVirtualObject {
    public:
        std::map<std::string, std::string> reports;
        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
        {
            if (message.member() == QLatin1String("Report") && message.arguments().size() == 2)
                reports[message.arguments().at(0).toString().toStdString()]
                    = message.arguments().at(1).toString().toStdString();
            connection.send(message.createReply());
            return true;
        }
        QString introspect(const QString&) const override { return {}; }
    };

    fs::path folder_;
    pid_t wrapper_ = -1;
    QString busName_;
    std::optional<QDBusConnection> bus_;
    std::vector<pid_t> clients_;
    std::unique_ptr<ScriptReports> reports_;
};

} // namespace kwin

using kwin::KWin;

} // namespace quorlin::testing
