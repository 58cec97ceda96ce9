// The front application read from a real wlroots compositor: Sway started
// headless, with foot terminals of different app ids as its clients, moved
// to the front with swaymsg as a user would with the keyboard. Sway refuses
// to run as root, so when the tests run as root Sway and its clients run as
// the unprivileged user "nobody" with a runtime folder of its own.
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

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppCatalog.hpp"
#include "quorlin/platform/WlrootsWorkspace.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

namespace {

namespace fs = std::filesystem;
using quorlin::WlrootsWorkspace;
using quorlin::Workspace;
using quorlin::testing::installedProgram;
using quorlin::testing::TestDesktop;
using quorlin::testing::waitFor;

// The user Sway runs as when the tests run as root.
constexpr uid_t nobody = 65534;

// A headless Sway of the test's own and the clients started in it.
class Sway {
public:
    Sway()
    {
        char pattern[] = "/tmp/quorlin-sway-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            return;
        folder_ = pattern;
        std::ofstream(folder_ / "config") << "xwayland disable\n";
        ::chmod((folder_ / "config").c_str(), 0644);
        if (::getuid() == 0 && ::chown(folder_.c_str(), nobody, nobody) != 0)
            return;
        pids_.push_back(spawn({ *installedProgram("sway"), "-c", (folder_ / "config").string() },
            { { "WLR_BACKENDS", "headless" }, { "WLR_LIBINPUT_NO_DEVICES", "1" }, { "WLR_RENDERER", "pixman" } },
            folder_ / "sway.log"));
        waitFor([this] {
            int status = 0;
            if (::waitpid(pids_.front(), &status, WNOHANG) == pids_.front()) {
                pids_.front() = -1;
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
        for (auto pid = pids_.rbegin(); pid != pids_.rend(); ++pid) {
            if (*pid <= 0)
                continue;
            ::kill(*pid, SIGTERM);
            ::waitpid(*pid, nullptr, 0);
        }
        std::error_code ignored;
        if (!folder_.empty())
            fs::remove_all(folder_, ignored);
    }

    bool running() const { return !display_.empty() && !ipc_.empty() && pids_.front() > 0; }
    // The Wayland socket's path, which Wayland clients take for a display name.
    const std::string& display() const { return display_; }
    std::string log() const
    {
        std::ifstream file(folder_ / "sway.log");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    // A terminal window with that app id; it stays until Sway ends.
    void open(const std::string& appID)
    {
        pids_.push_back(spawn({ *installedProgram("foot"), "--app-id=" + appID, "cat" },
            { { "WAYLAND_DISPLAY", display_ }, { "LC_ALL", "C.UTF-8" } }, folder_ / ("foot-" + appID + ".log")));
    }

    // Moves the focus to the window with that app id; whether swaymsg said it did.
    bool focus(const std::string& appID) { return command("[app_id=\"" + appID + "\"] focus"); }

    // The frame Sway gives each window of the process ("normal" where Sway
    // draws it, "csd" where the client does), from its tree of windows.
    std::vector<std::string> framesOf(pid_t client)
    {
        const fs::path tree = folder_ / "tree.json";
        std::error_code ignored;
        fs::remove(tree, ignored);
        const pid_t pid = spawn({ *installedProgram("swaymsg"), "-s", ipc_, "-t", "get_tree", "-r" }, {}, tree);
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return {};
        std::vector<std::string> frames;
        std::function<void(const QJsonObject&)> visit = [&](const QJsonObject& node) {
            if (node.value("pid").toInteger() == client)
                frames.push_back(node.value("border").toString().toStdString());
            for (const char* children : { "nodes", "floating_nodes" })
                for (const QJsonValue& child : node.value(children).toArray())
                    visit(child.toObject());
        };
        std::ifstream file(tree);
        visit(QJsonDocument::fromJson(QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(file), {})))
                  .object());
        return frames;
    }

    // Runs one Sway command, as a key binding would; whether swaymsg said it did.
    bool command(const std::string& words)
    {
        const pid_t pid = spawn({ *installedProgram("swaymsg"), "-s", ipc_, words }, {}, folder_ / "swaymsg.log");
        int status = 0;
        return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    // Starts a program as Sway's user with only the environment it needs.
    pid_t spawn(std::vector<std::string> arguments, const std::vector<std::pair<std::string, std::string>>& extra,
        const fs::path& output)
    {
        if (::getuid() == 0)
            arguments.insert(arguments.begin(),
                { *installedProgram("setpriv"), "--reuid=" + std::to_string(nobody),
                    "--regid=" + std::to_string(nobody), "--clear-groups" });
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int null = ::open("/dev/null", O_RDONLY);
            ::dup2(null, 0);
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::clearenv();
            ::setenv("PATH", "/usr/bin:/bin", 1);
            ::setenv("XDG_RUNTIME_DIR", folder_.c_str(), 1);
            ::setenv("HOME", folder_.c_str(), 1);
            for (const auto& [name, value] : extra)
                ::setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv;
            for (std::string& argument : arguments)
                argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    fs::path folder_;
    std::string display_;
    std::string ipc_;
    std::vector<pid_t> pids_;
};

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
    workspace.onActivation = [&] { ++notices; };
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

// A gesture fed through the engine fires an assignment limited to one
// client's application only while that client has the focus, and the
// history names the application.
TEST_F(WaylandFrontAppTest, AnAssignmentOnlyInOneApplicationFiresOnlyWhileItIsInFront)
{
    auto owned = std::make_unique<WlrootsWorkspace>(sway_->display());
    WlrootsWorkspace& workspace = *owned;
    ASSERT_TRUE(workspace.listing());
    const quorlin::Shortcut key("k", { quorlin::Modifier::control });
    quorlin::EngineRig::Rig rig(
        quorlin::EngineRig::settingsWith({ quorlin::testing::tapOnlyIn(first, key) }), std::move(owned));
    const quorlin::Engine& engine = *rig.engine;
    std::vector<quorlin::KeySender::Posted>& posted = rig.log->posted;

    const auto tap = [&] { quorlin::testing::tapThreeFingers(rig); };
    const auto front = [&] { return workspace.frontApp().bundleID.value_or(""); };

    sway_->open(first);
    ASSERT_TRUE(waitFor([&] { return front() == first; })) << sway_->log();
    sway_->open(second);
    ASSERT_TRUE(waitFor([&] { return front() == second; }));
    tap();
    ASSERT_FALSE(engine.recent().empty());
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_EQ(engine.recent().front().appName, "Quorlin Test Files");
    EXPECT_TRUE(posted.empty());

    ASSERT_TRUE(sway_->focus(first));
    ASSERT_TRUE(waitFor([&] { return front() == first; }));
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(key));
    EXPECT_EQ(engine.recent().front().appName, "Quorlin Test Window");
    EXPECT_EQ(posted, quorlin::EngineRig::expected(key));

    ASSERT_TRUE(sway_->focus(second));
    ASSERT_TRUE(waitFor([&] { return front() == second; }));
    posted.clear();
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_TRUE(posted.empty());
}

// Going to an empty workspace takes the activation from the window in front
// and gives it to none: no application is in front, and an assignment only
// in that application stops firing until its window is in front again.
TEST_F(WaylandFrontAppTest, AnEmptyWorkspaceLeavesNoApplicationInFront)
{
    auto owned = std::make_unique<WlrootsWorkspace>(sway_->display());
    WlrootsWorkspace& workspace = *owned;
    ASSERT_TRUE(workspace.listing());
    const quorlin::Shortcut key("k", { quorlin::Modifier::control });
    quorlin::EngineRig::Rig rig(
        quorlin::EngineRig::settingsWith({ quorlin::testing::tapOnlyIn(first, key) }), std::move(owned));
    const quorlin::Engine& engine = *rig.engine;
    std::vector<quorlin::KeySender::Posted>& posted = rig.log->posted;
    const auto tap = [&] { quorlin::testing::tapThreeFingers(rig); };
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

// The running program, started in the Sway session, names its source.
TEST_F(WaylandFrontAppTest, TheProgramNamesTheCompositorsListAsItsSource)
{
    char pattern[] = "/tmp/quorlin-sway-program-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    fs::create_directories(folder / "home");
    const pid_t child = quorlin::testing::startProgram(folder / "stderr", folder / "home", folder,
        { { "QT_QPA_PLATFORM", "offscreen" }, { "XDG_SESSION_TYPE", "wayland" },
            { "WAYLAND_DISPLAY", sway_->display() }, { "XDG_CURRENT_DESKTOP", "sway" }, { "DISPLAY", "" },
            { "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string() } });
    const std::string line = "Quorlin: the application in front comes from the compositor's foreign-toplevel list";
    const bool named
        = waitFor([&] { return quorlin::testing::readBytes(folder / "stderr").find(line) != std::string::npos; });
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(named) << quorlin::testing::readBytes(folder / "stderr");
    fs::remove_all(folder);
}

// The program natively on Wayland: its windows draw in software into the frames
// Sway draws, and no OpenGL driver is loaded for them (Qt's Wayland client
// would load one only to ask whether it could draw frames itself).
TEST_F(WaylandFrontAppTest, TheProgramsWindowsOnWaylandKeepSwaysFramesWithoutAnOpenGLDriver)
{
    char pattern[] = "/tmp/quorlin-sway-program-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    fs::create_directories(folder / "home");
    const pid_t child = quorlin::testing::startProgram(folder / "stderr", folder / "home", folder,
        { { "QT_QPA_PLATFORM", "wayland" }, { "XDG_SESSION_TYPE", "wayland" }, { "WAYLAND_DISPLAY", sway_->display() },
            { "XDG_CURRENT_DESKTOP", "sway" }, { "DISPLAY", "" },
            { "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder / "no-bus").string() } });
    // Without a touchpad or a tray the first start shows a window at once.
    // Sway lists a new window before it has given it a frame ("none"), so
    // the frames are read once every window has one.
    std::vector<std::string> frames;
    waitFor([&] {
        frames = sway_->framesOf(child);
        return !frames.empty() && std::ranges::find(frames, "none") == frames.end();
    });
    const std::string maps = quorlin::testing::readBytes("/proc/" + std::to_string(child) + "/maps");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_FALSE(frames.empty()) << quorlin::testing::readBytes(folder / "stderr") << sway_->log();
    for (const std::string& frame : frames)
        EXPECT_EQ(frame, "normal") << "a window of the program has no frame drawn by Sway";
    for (const char* driver : { "libEGL_mesa", "_dri.so", "libLLVM" })
        EXPECT_EQ(maps.find(driver), std::string::npos) << driver << " is loaded for windows that draw in software";
    fs::remove_all(folder);
}

} // namespace
