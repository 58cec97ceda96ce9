// The front application from a real GNOME Shell: the shell started headless
// on a session bus of the test's own, asked its version, given the form of
// Quorlin's extension made for it as the program installs it, started again
// with the extension switched on (as after logging in again), and foot
// terminals of different app ids as its windows. The shell needs a system
// bus and no systemd seats, which tests/gnome/with-system-bus gives it in a
// mount namespace of its own; that needs root, as CI runs.
#include <gtest/gtest.h>

#include "Support.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GuiSupport.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QThread>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppCatalog.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

namespace {

namespace fs = std::filesystem;
using quorlin::ShellReportWorkspace;
using quorlin::Workspace;
using quorlin::testing::installedProgram;
using quorlin::testing::TestDesktop;
using quorlin::testing::waitFor;
namespace ShellReport = quorlin::ShellReport;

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
        address_ = quorlin::testing::readLineWithin(address[0]);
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
    std::string log() const { return quorlin::testing::readBytes(folder_ / "shell.log"); }

    // Runs a program in the session to its end; whether it exited with 0.
    bool run(const std::vector<std::string>& arguments)
    {
        const pid_t pid = spawn(arguments, "commands.log");
        int status = 0;
        return quorlin::testing::waitWithin(pid, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Starts GNOME Shell and waits until it answers on the bus; whether it does.
    bool startShell()
    {
        const fs::path wrapper = fs::path(QUORLIN_FIXTURES).parent_path() / "gnome" / "with-system-bus";
        shell_ = spawn({ wrapper, *installedProgram("gnome-shell"), "--headless", "--wayland", "--no-x11",
                           "--virtual-monitor", "1280x800" },
            "shell.log");
        const QDBusConnection connection = bus();
        if (!waitFor([&] { return !running(shell_) || ShellReport::gnomeShellVersion(connection).has_value(); })
            || !running(shell_))
            return false;
        // The shell's Wayland socket, made before it joined the bus.
        for (const auto& entry : fs::directory_iterator(folder_ / "runtime")) {
            const std::string name = entry.path().filename().string();
            if (entry.is_socket() && name.rfind("wayland-", 0) == 0)
                display_ = name;
        }
        return !display_.empty();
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
        const std::string log = quorlin::testing::readBytes(folder_ / "reports.log");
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
    static bool running(pid_t pid) { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

    static void end(pid_t pid)
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        quorlin::testing::waitWithin(pid, nullptr);
    }

    // Starts a program with the session's environment alone; `keep` is a
    // descriptor the program keeps.
    pid_t spawn(std::vector<std::string> arguments, const std::string& output, int keep = -1,
        const std::map<std::string, std::string>& extra = {})
    {
        const fs::path log = folder_ / output;
        std::map<std::string, std::string> environment = environment_;
        for (const auto& [name, value] : extra)
            environment[name] = value;
        return quorlin::testing::startLogged(std::move(arguments), log, environment, true, keep);
    }

    fs::path folder_;
    std::map<std::string, std::string> environment_;
    std::string address_;
    pid_t bus_ = -1;
    pid_t shell_ = -1;
    pid_t monitor_ = -1;
    std::string display_;
    std::map<std::string, pid_t> windows_;
};

// Both windows' app ids name the tests' desktop files by their ids.
const std::string first = TestDesktop::windowApp;
const std::string second = TestDesktop::filesApp;

// Installed as the program installs it, the extension the shell loads
// reports every change of the focused window to the program's object, and
// an assignment only in one application fires only while that one is in
// front.
TEST(GnomeShell, TheInstalledExtensionReportsEachFocusChangeAndAnOnlyInAssignmentFollowsIt)
{
    if (!installedProgram("gnome-shell"))
        GTEST_SKIP() << "gnome-shell is not installed";
    ASSERT_TRUE(installedProgram("foot") && installedProgram("dbus-daemon") && installedProgram("gsettings")
        && installedProgram("unshare"))
        << "GNOME Shell's test needs foot, dbus-daemon, gsettings and unshare";
    quorlin::testing::ensureGuiApplication();
    TestDesktop::get();
    const std::optional<fs::path>& resources = quorlin::InterfaceLanguage::resourceFolder();
    ASSERT_TRUE(resources) << "the build's resource folder was not found";
    GnomeSession session;
    ASSERT_TRUE(session.hasBus()) << "the session bus did not start";

    // First start: the program asks the shell its version and installs the
    // form made for it; the user switches it on and logs in again.
    ASSERT_TRUE(session.startShell()) << session.log();
    const std::optional<std::string> version = ShellReport::gnomeShellVersion(session.bus());
    ASSERT_TRUE(version);
    const fs::path extensions = session.data() / "gnome-shell" / "extensions";
    const std::optional<std::string> problem
        = ShellReport::installForRunningShell(session.bus(), *resources, extensions);
    ASSERT_EQ(problem, std::nullopt) << *problem;
    const std::string major = version->substr(0, version->find('.'));
    const std::string metadata = quorlin::testing::readBytes(extensions / ShellReport::extensionUUID / "metadata.json");
    EXPECT_NE(metadata.find('"' + major + '"'), std::string::npos)
        << "the installed form is not the one made for GNOME Shell " << *version << ": " << metadata;
    session.stopShell();
    ASSERT_TRUE(session.run({ *installedProgram("gsettings"), "set", "org.gnome.shell", "enabled-extensions",
        std::string("['") + ShellReport::extensionUUID + "']" }));
    ASSERT_TRUE(
        session.run({ *installedProgram("gsettings"), "set", "org.gnome.shell", "disable-user-extensions", "false" }));
    ASSERT_TRUE(session.startShell()) << session.log();

    auto owned
        = std::make_unique<ShellReportWorkspace>(ShellReportWorkspace::Shell::gnomeShell, session.bus(), std::nullopt);
    ShellReportWorkspace& workspace = *owned;
    // The extension reports as soon as the program's object appears.
    ASSERT_TRUE(waitFor([&] { return !workspace.gap(); }))
        << "the extension never reported (" << session.extensionInfo() << ")\n"
        << session.log();

    const quorlin::Shortcut key("k", { quorlin::Modifier::control });
    quorlin::EngineRig::Rig rig(
        quorlin::EngineRig::settingsWith({ quorlin::testing::tapOnlyIn(first, key) }), std::move(owned));
    const quorlin::Engine& engine = *rig.engine;
    std::vector<quorlin::KeySender::Posted>& posted = rig.log->posted;
    const auto tap = [&] { quorlin::testing::tapThreeFingers(rig); };
    const auto inFront = [&](const std::string& app) {
        return waitFor([&] {
            session.leaveOverview();
            return workspace.frontApp().bundleID.value_or("") == app;
        });
    };

    // A new window takes the focus.
    session.open(first);
    ASSERT_TRUE(inFront(first)) << "in front: " << workspace.frontApp().bundleID.value_or("none") << "\n"
                                << session.log();
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { first, std::string("Quorlin Test Window") }));
    tap();
    ASSERT_FALSE(engine.recent().empty());
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(key));
    EXPECT_EQ(engine.recent().front().appName, "Quorlin Test Window");
    EXPECT_EQ(posted, quorlin::EngineRig::expected(key));

    session.open(second);
    ASSERT_TRUE(inFront(second)) << "in front: " << workspace.frontApp().bundleID.value_or("none");
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { second, std::string("Quorlin Test Files") }));
    posted.clear();
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_EQ(engine.recent().front().appName, "Quorlin Test Files");
    EXPECT_TRUE(posted.empty());

    // Closing the window in front hands the focus back to the other one.
    session.close(second);
    ASSERT_TRUE(inFront(first)) << "in front: " << workspace.frontApp().bundleID.value_or("none");
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(key));
    EXPECT_EQ(posted, quorlin::EngineRig::expected(key));

    // No window left: nothing is in front, and the assignment rests.
    session.close(first);
    ASSERT_TRUE(inFront(""));
    posted.clear();
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_TRUE(posted.empty());
}

// An extension of the test's own that switches the shell's unsafe mode on,
// in which it evaluates JavaScript over its bus: how the test minimises a
// window and reads the windows' states as the shell has them.
void installEvalExtension(const fs::path& extensions, const std::string& major)
{
    const fs::path folder = extensions / "quorlin-test-eval@quorlin.example.com";
    fs::create_directories(folder);
    quorlin::testing::writeBytes(folder / "metadata.json",
        R"({"uuid": "quorlin-test-eval@quorlin.example.com", "name": "Quorlin test eval", )"
        R"("description": "Lets the tests evaluate JavaScript in the shell", "shell-version": [")"
            + major + R"("]})");
    quorlin::testing::writeBytes(folder / "extension.js",
        std::stoi(major) >= 45
            ? "import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';\n"
              "export default class UnsafeMode extends Extension {\n"
              "    enable() { global.context.unsafe_mode = true; }\n    disable() {}\n}\n"
            : "function init() {\n    return { enable() { global.context.unsafe_mode = true; }, disable() {} };\n}\n");
}

// The settings window of the running program, natively on GNOME Shell's
// Wayland (no tray there, so it opens at start), minimised by the shell:
// the next start brings it back un-minimised, with the token the shell's own
// launcher makes and without one; the next `--probe` brings the touch check
// the same way.
TEST(GnomeShell, ASecondStartBringsTheMinimisedWindowBack)
{
    if (!installedProgram("gnome-shell"))
        GTEST_SKIP() << "gnome-shell is not installed";
    ASSERT_TRUE(installedProgram("dbus-daemon") && installedProgram("gsettings") && installedProgram("unshare"))
        << "GNOME Shell's test needs dbus-daemon, gsettings and unshare";
    quorlin::testing::ensureGuiApplication();
    TestDesktop::get();
    GnomeSession session;
    ASSERT_TRUE(session.hasBus()) << "the session bus did not start";
    ASSERT_TRUE(session.startShell()) << session.log();
    const std::optional<std::string> version = ShellReport::gnomeShellVersion(session.bus());
    ASSERT_TRUE(version);
    installEvalExtension(session.data() / "gnome-shell" / "extensions", version->substr(0, version->find('.')));
    session.stopShell();
    ASSERT_TRUE(session.run({ *installedProgram("gsettings"), "set", "org.gnome.shell", "enabled-extensions",
        "['quorlin-test-eval@quorlin.example.com']" }));
    ASSERT_TRUE(
        session.run({ *installedProgram("gsettings"), "set", "org.gnome.shell", "disable-user-extensions", "false" }));
    ASSERT_TRUE(session.startShell()) << session.log();
    ASSERT_TRUE(waitFor([&] { return session.eval("1").has_value(); }))
        << "the shell does not evaluate JavaScript (" << session.extensionInfo() << ")\n"
        << session.log();
    session.leaveOverview();

    const fs::path folder = session.folder() / "program";
    fs::create_directories(folder / "home" / "config" / "Quorlin");
    fs::create_directories(folder / "runtime");
    fs::permissions(folder / "runtime", fs::perms::owner_all);
    quorlin::testing::writeBytes(
        folder / "home" / "config" / "Quorlin" / "settings.json", R"({"version": 2, "onboardingDone": true})");
    const std::vector<std::pair<std::string, std::string>> environment { { "QT_QPA_PLATFORM", "wayland" },
        { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", session.display() }, { "XDG_CURRENT_DESKTOP", "GNOME" },
        { "DISPLAY", "" }, { "DBUS_SESSION_BUS_ADDRESS", session.busAddress() } };
    const pid_t child
        = quorlin::testing::startProgram(folder / "stderr", folder / "home", folder / "runtime", environment);
    const std::string windows = "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_wm_class() == '"
        + std::string(quorlin::QuorlinInfo::appID) + "' && w.get_title() == ";
    // Each of the program's windows with that title: "minimised" or "shown".
    const auto states = [&](const std::string& title) {
        return session.eval(windows + "'" + title + "').map(w => w.minimized ? 'minimised' : 'shown').join(' ')")
            .value_or("no answer");
    };
    const std::string settings = "Quorlin";
    const std::string touchCheck = "Touch Check \u2014 Quorlin";
    ASSERT_TRUE(waitFor([&] { return ::waitpid(child, nullptr, WNOHANG) != 0 || states(settings) == "\"shown\""; }))
        << "the settings window did not open at start: " << states(settings) << "\n"
        << quorlin::testing::readBytes(folder / "stderr");

    // A token as the shell's launcher hands one to a program it starts.
    const std::string launchToken = "(() => { const Gio = typeof imports !== 'undefined' ? imports.gi.Gio : "
                                    "globalThis.Gio; return global.create_app_launch_context(0, -1)"
                                    ".get_startup_notify_id(Gio.DesktopAppInfo.new('"
        + std::string(TestDesktop::windowApp) + ".desktop'), []); })()";
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string title;
        bool token;
    } starts[] = {
        { "the settings window, from a terminal", {}, settings, false },
        { "the settings window, from the shell's launcher", {}, settings, true },
        { "the touch check, first opened", { "--probe" }, touchCheck, false },
        { "the touch check, from a terminal", { "--probe" }, touchCheck, false },
    };
    int count = 0;
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        if (states(start.title) == "\"shown\"") {
            session.eval(windows + "'" + start.title + "').forEach(w => w.minimize())");
            ASSERT_TRUE(waitFor([&] { return states(start.title) == "\"minimised\""; })) << states(start.title);
        }
        std::vector<std::pair<std::string, std::string>> again = environment;
        if (start.token) {
            const std::optional<std::string> token = session.eval(launchToken);
            ASSERT_TRUE(token && token->size() > 2) << "the shell made no launch token";
            again.emplace_back("DESKTOP_STARTUP_ID", token->substr(1, token->size() - 2));
        }
        const fs::path errors = folder / ("stderr-again-" + std::to_string(++count));
        const pid_t second
            = quorlin::testing::startProgram(errors, folder / "home", folder / "runtime", again, start.arguments);
        int status = 0;
        ASSERT_TRUE(quorlin::testing::waitWithin(second, &status));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << quorlin::testing::readBytes(errors);
        EXPECT_TRUE(waitFor([&] { return states(start.title) == "\"shown\""; }))
            << "GNOME Shell has the window as: " << states(start.title) << "\n"
            << quorlin::testing::readBytes(folder / "stderr");
    }
    ::kill(child, SIGTERM);
    EXPECT_TRUE(quorlin::testing::waitWithin(child, nullptr));
}

// The program's side on the session's bus, under a connection name of its
// own each time (Qt hands out an earlier connection of the same name).
std::unique_ptr<ShellReportWorkspace> programSide(const GnomeSession& session, const std::optional<fs::path>& resources)
{
    static int made = 0;
    const QString name = QStringLiteral("quorlin-gnome-%1").arg(++made);
    return std::make_unique<ShellReportWorkspace>(ShellReportWorkspace::Shell::gnomeShell,
        QDBusConnection::connectToBus(QString::fromStdString(session.address()), name), std::nullopt,
        ShellReportWorkspace::noFocusSettle, resources);
}

// The line the program shows for the extension's state: the same on
// standard error, the banner, the touch check and the General page.
std::string expectedWords(std::optional<quorlin::TextKey> text, std::optional<quorlin::TextKey> remedy)
{
    if (!text)
        return {};
    return remedy ? quorlin::tr(*text) + " " + quorlin::tr(*remedy) : quorlin::tr(*text);
}

// Sets XDG_DATA_HOME for the test's process for as long as it lives, as the
// session's programs have it.
class DataHome {
public:
    explicit DataHome(const fs::path& folder)
    {
        if (const char* earlier = std::getenv("XDG_DATA_HOME"))
            earlier_ = earlier;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;
    ~DataHome()
    {
        if (earlier_)
            ::setenv("XDG_DATA_HOME", earlier_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    std::optional<std::string> earlier_;
};

bool prerequisites()
{
    return installedProgram("foot") && installedProgram("dbus-daemon") && installedProgram("gsettings")
        && installedProgram("unshare") && installedProgram("dbus-monitor");
}

// Each state of the extension in a real GNOME Shell gives its own line with
// its remedy, the banner's install button only while nothing is installed:
// not installed; installed while the shell runs (it reads extensions at
// login); read at login but switched off; switched on through the shell's
// bus as the Extensions application does; and a shell no form is made for.
// Switched off again, the extension's focus handler and bus watch go and
// the front application is no longer known; switched on again, it reports
// once per change, not twice.
TEST(GnomeShell, EachStateOfTheExtensionHasItsOwnLineAndSwitchingItOffAndOnLeavesOneReporter)
{
    if (!installedProgram("gnome-shell"))
        GTEST_SKIP() << "gnome-shell is not installed";
    ASSERT_TRUE(prerequisites()) << "GNOME Shell's test needs foot, dbus-daemon, dbus-monitor, gsettings and unshare";
    quorlin::testing::ensureGuiApplication();
    TestDesktop::get();
    const std::optional<fs::path>& resources = quorlin::InterfaceLanguage::resourceFolder();
    ASSERT_TRUE(resources) << "the build's resource folder was not found";
    GnomeSession session;
    ASSERT_TRUE(session.hasBus()) << "the session bus did not start";
    const DataHome data(session.data());
    using Gap = Workspace::Gap;
    using K = quorlin::TextKey;
    const auto check = [&](ShellReportWorkspace& workspace, std::optional<Gap> gap, std::optional<K> text,
                           std::optional<K> remedy, bool installButton) {
        EXPECT_TRUE(waitFor([&] { return workspace.gap() == gap; }))
            << "gap " << (workspace.gap() ? int(*workspace.gap()) : -1) << "; the shell says "
            << session.extensionInfo();
        EXPECT_EQ(quorlin::extensionWords(workspace).value_or(""), expectedWords(text, remedy));
        EXPECT_EQ(workspace.throughExtension(), !gap);
        quorlin::BannerFacts facts;
        facts.frontGap = workspace.gap();
        facts.canInstallExtension = true;
        const std::vector<quorlin::BannerSpec> banners = quorlin::bannerList(facts);
        if (!gap) {
            EXPECT_TRUE(banners.empty());
            return;
        }
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0].text + " " + banners[0].tooltip, expectedWords(text, remedy));
        EXPECT_EQ(banners[0].button.has_value(), installButton);
    };

    ASSERT_TRUE(
        session.run({ *installedProgram("gsettings"), "set", "org.gnome.shell", "disable-user-extensions", "false" }));
    ASSERT_TRUE(session.startShell()) << session.log();
    {
        SCOPED_TRACE("not installed");
        std::unique_ptr<ShellReportWorkspace> workspace = programSide(session, resources);
        check(*workspace, Gap::extensionMissing, K::bannerFrontGnome, K::bannerFrontGnomeTip, true);

        SCOPED_TRACE("installed, waiting for a new login");
        ASSERT_EQ(ShellReport::userExtensionsFolder(), session.data() / "gnome-shell" / "extensions");
        const std::optional<std::string> problem
            = ShellReport::installForRunningShell(session.bus(), *resources, ShellReport::userExtensionsFolder());
        ASSERT_EQ(problem, std::nullopt) << *problem;
        workspace->lookAgain();
        check(*workspace, Gap::extensionAwaitingLogin, K::bannerFrontGnomeLogin, K::bannerFrontGnomeLoginTip, false);
    }
    {
        SCOPED_TRACE("a shell no form is made for");
        const fs::path other = session.folder() / "other-resources";
        const fs::path form = other / ShellReport::extensionForms / "99" / ShellReport::extensionUUID;
        fs::create_directories(form);
        std::ofstream(form / "metadata.json") << "{\"uuid\": \"" << ShellReport::extensionUUID << "\", \"name\": \""
                                              << ShellReport::extensionName << "\", \"shell-version\": [\"99\"]}";
        std::ofstream(form / "extension.js") << "";
        std::unique_ptr<ShellReportWorkspace> workspace = programSide(session, other);
        check(*workspace, Gap::extensionUnfit, K::bannerFrontGnomeUnfit, K::bannerFrontGnomeUnfitTip, false);
    }

    // The next login: the shell reads the extension, which is not switched on.
    session.stopShell();
    ASSERT_TRUE(session.startShell()) << session.log();
    session.monitorReports();
    std::unique_ptr<ShellReportWorkspace> workspace = programSide(session, resources);
    {
        SCOPED_TRACE("installed, switched off");
        check(*workspace, Gap::extensionOff, K::bannerFrontGnomeOff, K::bannerFrontGnomeOffTip, false);
    }
    const auto front = [&] {
        session.leaveOverview();
        return workspace->frontApp().bundleID.value_or("");
    };
    {
        SCOPED_TRACE("switched on");
        ASSERT_TRUE(session.switchExtension(true)) << session.extensionInfo();
        check(*workspace, std::nullopt, K::frontFromGnome, std::nullopt, false);
        session.open(first);
        ASSERT_TRUE(waitFor([&] { return front() == first; })) << session.log();
    }
    {
        SCOPED_TRACE("switched off again");
        ASSERT_TRUE(session.switchExtension(false)) << session.extensionInfo();
        check(*workspace, Gap::extensionOff, K::bannerFrontGnomeOff, K::bannerFrontGnomeOffTip, false);
        EXPECT_TRUE(waitFor([&] { return workspace->frontApp() == Workspace::FrontApp {}; }))
            << "the application in front is still " << workspace->frontApp().bundleID.value_or("none");
        // The focus moves while the extension is off: no report of it.
        session.open(second);
    }
    {
        SCOPED_TRACE("switched on again");
        ASSERT_TRUE(session.switchExtension(true)) << session.extensionInfo();
        check(*workspace, std::nullopt, K::frontFromGnome, std::nullopt, false);
        // Its first report names the window that came while it was off.
        ASSERT_TRUE(waitFor([&] { return front() == second; })) << session.log();
        EXPECT_EQ(session.reportsOf(second), 1u) << "the window was reported while the extension was off, or twice";
        // One change of the focus, then another: by the time the second is
        // reported, a second reporter's copy of the first is in too.
        session.open(TestDesktop::underscoreApp);
        ASSERT_TRUE(waitFor([&] { return front() == TestDesktop::underscoreApp; })) << session.log();
        session.close(TestDesktop::underscoreApp);
        ASSERT_TRUE(waitFor([&] { return front() == second && session.reportsOf(second) >= 2; })) << session.log();
        EXPECT_EQ(session.reportsOf(TestDesktop::underscoreApp), 1u) << "two reporters after switching on again";
    }
}

// With the extension on: a window without a desktop file, which GNOME Shell
// names with a made-up id, is known by its class and takes the front from
// the application before it; an id with an underscore names its desktop
// file; and the running applications are reported for the "+" menu of an
// assignment's applications, a closed one leaving it.
TEST(GnomeShell, TheExtensionReportsEveryWindowsApplicationAndTheRunningOnes)
{
    if (!installedProgram("gnome-shell"))
        GTEST_SKIP() << "gnome-shell is not installed";
    ASSERT_TRUE(prerequisites()) << "GNOME Shell's test needs foot, dbus-daemon, dbus-monitor, gsettings and unshare";
    quorlin::testing::ensureGuiApplication();
    TestDesktop::get();
    const std::optional<fs::path>& resources = quorlin::InterfaceLanguage::resourceFolder();
    ASSERT_TRUE(resources) << "the build's resource folder was not found";
    GnomeSession session;
    ASSERT_TRUE(session.hasBus()) << "the session bus did not start";
    ASSERT_TRUE(session.startShell()) << session.log();
    const fs::path extensions = session.data() / "gnome-shell" / "extensions";
    const std::optional<std::string> problem
        = ShellReport::installForRunningShell(session.bus(), *resources, extensions);
    ASSERT_EQ(problem, std::nullopt) << *problem;
    session.stopShell();
    ASSERT_TRUE(session.run({ *installedProgram("gsettings"), "set", "org.gnome.shell", "enabled-extensions",
        std::string("['") + ShellReport::extensionUUID + "']" }));
    ASSERT_TRUE(
        session.run({ *installedProgram("gsettings"), "set", "org.gnome.shell", "disable-user-extensions", "false" }));
    ASSERT_TRUE(session.startShell()) << session.log();
    std::unique_ptr<ShellReportWorkspace> workspace = programSide(session, resources);
    ASSERT_TRUE(waitFor([&] { return !workspace->gap(); }))
        << "the extension never reported (" << session.extensionInfo() << ")\n"
        << session.log();
    const auto inFront = [&](const Workspace::FrontApp& app) {
        return waitFor([&] {
            session.leaveOverview();
            return workspace->frontApp() == app;
        });
    };
    const Workspace::FrontApp window { first, std::string("Quorlin Test Window") };
    session.open(first);
    ASSERT_TRUE(inFront(window)) << "in front: " << workspace->frontApp().bundleID.value_or("none");
    const std::string unknown = "quorlin-no-desktop-file";
    session.open(unknown);
    EXPECT_TRUE(inFront({ unknown, unknown })) << "in front: " << workspace->frontApp().bundleID.value_or("none");
    session.open(TestDesktop::underscoreApp);
    EXPECT_TRUE(inFront({ std::string(TestDesktop::underscoreApp), std::string("Quorlin Test Snap") }))
        << "in front: " << workspace->frontApp().bundleID.value_or("none");
    session.open(second);
    EXPECT_TRUE(inFront({ second, std::string("Quorlin Test Files") }))
        << "in front: " << workspace->frontApp().bundleID.value_or("none");

    quorlin::DesktopAppCatalog catalog;
    catalog.sessionWindows = [&] { return workspace->openApps(); };
    const auto offered = [&](const std::string& id) {
        const std::vector<quorlin::AppChoice> apps = quorlin::runningApps(catalog);
        return std::ranges::count_if(apps, [&](const quorlin::AppChoice& app) { return app.first == id; }) == 1;
    };
    EXPECT_TRUE(waitFor([&] { return offered(first) && offered(second) && offered(unknown); }))
        << workspace->openApps().size() << " running applications reported";
    session.close(second);
    EXPECT_TRUE(waitFor([&] { return offered(first) && !offered(second); })) << "a closed application stays offered";
}

} // namespace
