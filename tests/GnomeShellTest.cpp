// GNOME Shell and Quorlin's extension: the shell started headless on a
// session bus of the test's own (tests/GnomeSupport.hpp), each state of the
// extension as the program tells it, the windows it reports, and a second
// start bringing the program's window back. An assignment following the
// application in front is told in CompositorFrontAppTest.
#include <gtest/gtest.h>

#include "Support.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GnomeSupport.hpp"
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
#include <QFileInfo>
#include <QImage>
#include <QLibraryInfo>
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
using quorlin::testing::GnomeSession;
using quorlin::testing::installedProgram;
using quorlin::testing::TestDesktop;
using quorlin::testing::waitFor;
namespace ShellReport = quorlin::ShellReport;

// Both windows' app ids name the tests' desktop files by their ids.
const std::string first = TestDesktop::windowApp;
const std::string second = TestDesktop::filesApp;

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

// Starts the shell with the test's own extension on, in whose unsafe mode
// it evaluates JavaScript and takes screenshots for any caller; what went
// wrong, or nothing.
std::string startEvaluatingShell(GnomeSession& session)
{
    if (!session.startShell())
        return "GNOME Shell did not start:\n" + session.log();
    const std::optional<std::string> version = ShellReport::gnomeShellVersion(session.bus());
    if (!version)
        return "GNOME Shell did not tell its version";
    installEvalExtension(session.data() / "gnome-shell" / "extensions", version->substr(0, version->find('.')));
    if (std::string problem = session.restartWithExtensionOn("quorlin-test-eval@quorlin.example.com"); !problem.empty())
        return problem;
    if (!waitFor([&] { return session.eval("1").has_value(); }))
        return "the shell does not evaluate JavaScript (" + session.extensionInfo() + ")\n" + session.log();
    session.leaveOverview();
    return {};
}

// The program's folder inside the session's: a home whose settings file
// holds `settings`, a private runtime folder, and the environment of a
// program started natively on the shell's Wayland.
struct ProgramPlace {
    fs::path folder;
    fs::path settingsFile;
    std::vector<std::pair<std::string, std::string>> environment;
};

ProgramPlace programPlace(const GnomeSession& session, const std::string& settings)
{
    ProgramPlace place;
    place.folder = session.folder() / "program";
    place.settingsFile = place.folder / "home" / "config" / "Quorlin" / "settings.json";
    fs::create_directories(place.settingsFile.parent_path());
    fs::create_directories(place.folder / "runtime");
    fs::permissions(place.folder / "runtime", fs::perms::owner_all);
    quorlin::testing::writeBytes(place.settingsFile, settings);
    place.environment = { { "QT_QPA_PLATFORM", "wayland" }, { "XDG_SESSION_TYPE", "wayland" },
        { "WAYLAND_DISPLAY", session.display() }, { "XDG_CURRENT_DESKTOP", "GNOME" }, { "DISPLAY", "" },
        { "DBUS_SESSION_BUS_ADDRESS", session.busAddress() } };
    return place;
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
    ASSERT_EQ(startEvaluatingShell(session), "");

    const ProgramPlace place = programPlace(session, R"({"version": 2, "onboardingDone": true})");
    const fs::path& folder = place.folder;
    const auto& environment = place.environment;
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

// GNOME leaves the windows' frames to the program, and Qt draws them. The
// title bar wears the window's look: dark in a dark window from the start,
// light once the user's settings ask for light while the window is open.
TEST(GnomeShell, TheTitleBarQtDrawsWearsTheWindowsLook)
{
    if (!installedProgram("gnome-shell"))
        GTEST_SKIP() << "gnome-shell is not installed";
    // Qt's own Adwaita frame (Qt 6.7 and later) takes its colours from the
    // desktop portal's scheme alone: the program's look does not reach it.
    const QString adwaitaFrame
        = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/wayland-decoration-client/libadwaita.so");
    if (QFileInfo::exists(adwaitaFrame))
        GTEST_SKIP() << "Qt draws GNOME's frames with its Adwaita decoration, in the desktop's scheme";
    ASSERT_TRUE(installedProgram("dbus-daemon") && installedProgram("gsettings") && installedProgram("unshare"))
        << "GNOME Shell's test needs dbus-daemon, gsettings and unshare";
    quorlin::testing::ensureGuiApplication();
    TestDesktop::get();
    GnomeSession session;
    ASSERT_TRUE(session.hasBus()) << "the session bus did not start";
    ASSERT_EQ(startEvaluatingShell(session), "");

    const auto settingsIn = [](const std::string& look) {
        return R"({"version": 2, "onboardingDone": true, "appearance": ")" + look + R"("})";
    };
    const ProgramPlace place = programPlace(session, settingsIn("dark"));
    const fs::path& folder = place.folder;
    const fs::path& settingsFile = place.settingsFile;
    const auto& environment = place.environment;
    const pid_t child
        = quorlin::testing::startProgram(folder / "stderr", folder / "home", folder / "runtime", environment);

    // The settings window's frame as the shell has it: x, y, width and height.
    const std::string frame = "(() => { const w = global.get_window_actors().map(a => a.meta_window).find(w => "
                              "w.get_wm_class() == '"
        + std::string(quorlin::QuorlinInfo::appID)
        + "' && w.get_title() == 'Quorlin' && w.showing_on_its_workspace()); if (!w) return ''; "
          "const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height].join(' '); })()";
    int x = 0, y = 0, width = 0, height = 0;
    const auto placed = [&] {
        const std::optional<std::string> answer = session.eval(frame);
        if (!answer)
            return false;
        std::istringstream words(answer->substr(1, answer->size() - 2));
        return bool(words >> x >> y >> width >> height) && width > 120 && height > 40;
    };
    ASSERT_TRUE(waitFor([&] { return ::waitpid(child, nullptr, WNOHANG) != 0 || placed(); }))
        << "the settings window did not open at start\n"
        << quorlin::testing::readBytes(folder / "stderr");

    // The mean grey (0 black, 255 white) of the title bar's left part, left
    // of the title, as the shell shows it.
    std::string taken;
    const auto titleBarGrey = [&]() -> std::optional<int> {
        // Until the overview has gone, the shell shows its own picture there.
        session.leaveOverview();
        const QDBusReply<QDBusVariant> overview = session.callShell("org.freedesktop.DBus.Properties", "Get",
            { QStringLiteral("org.gnome.Shell"), QStringLiteral("OverviewActive") });
        if (!overview.isValid() || overview.value().variant().toBool()) {
            taken = "the overview is shown";
            return std::nullopt;
        }
        const fs::path picture = session.folder() / "title-bar.png";
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell.Screenshot"),
            QStringLiteral("/org/gnome/Shell/Screenshot"), QStringLiteral("org.gnome.Shell.Screenshot"),
            QStringLiteral("ScreenshotArea"));
        call.setArguments({ x + 8, y + 6, width / 3, 16, false, QString::fromStdString(picture.string()) });
        const QDBusMessage reply = session.bus().call(call);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().empty() || !reply.arguments()[0].toBool()) {
            taken = "no screenshot: " + reply.errorMessage().toStdString();
            return std::nullopt;
        }
        const QImage image(QString::fromStdString(picture.string()));
        if (image.isNull()) {
            taken = "the screenshot could not be read";
            return std::nullopt;
        }
        long sum = 0;
        for (int row = 0; row < image.height(); ++row)
            for (int column = 0; column < image.width(); ++column)
                sum += qGray(image.pixel(column, row));
        const int grey = int(sum / (long(image.width()) * image.height()));
        taken = "the title bar's grey is " + std::to_string(grey) + " at " + std::to_string(x) + "," + std::to_string(y)
            + " " + std::to_string(width) + "x" + std::to_string(height);
        return grey;
    };
    // Twice in a row: while the shell brings the window in, the picture
    // there may still be the dark desktop behind it.
    int darkInARow = 0;
    EXPECT_TRUE(waitFor([&] {
        const std::optional<int> grey = titleBarGrey();
        darkInARow = grey && *grey < 90 ? darkInARow + 1 : 0;
        return darkInARow >= 2;
    })) << "a dark window has a light title bar: "
        << taken;

    quorlin::testing::writeBytes(settingsFile, settingsIn("light"));
    EXPECT_TRUE(waitFor([&] {
        placed();
        const std::optional<int> grey = titleBarGrey();
        return grey && *grey > 180;
    })) << "a window made light keeps a dark title bar: "
        << taken;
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
// Switched off again, the extension's focus handler and bus watch go, and
// neither the front application nor the running ones are known any more;
// switched on again, it reports once per change, not twice.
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
        ASSERT_TRUE(waitFor([&] { return !workspace->openApps().empty(); })) << "no running application reported";
    }
    {
        SCOPED_TRACE("switched off again");
        ASSERT_TRUE(session.switchExtension(false)) << session.extensionInfo();
        check(*workspace, Gap::extensionOff, K::bannerFrontGnomeOff, K::bannerFrontGnomeOffTip, false);
        EXPECT_TRUE(waitFor([&] { return workspace->frontApp() == Workspace::FrontApp {}; }))
            << "the application in front is still " << workspace->frontApp().bundleID.value_or("none");
        EXPECT_TRUE(waitFor([&] { return workspace->openApps().empty(); }))
            << workspace->openApps().size() << " running applications are still reported";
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
    ASSERT_EQ(quorlin::testing::installOwnExtension(session, *resources), "");
    ASSERT_EQ(session.restartWithExtensionOn(ShellReport::extensionUUID), "");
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
