// The application in front, as each real compositor reports it, decides
// where an assignment fires: the same story told on KWin (through the
// program's script), on Sway (through its foreign-toplevel list) and on GNOME
// Shell (through the program's extension, installed as the program installs
// it). Each compositor runs headless, of the test's own, with windows of two
// different app ids as its clients.
#include <gtest/gtest.h>

#include "Support.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GnomeSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/KWinSupport.hpp"
#include "tests/SwaySupport.hpp"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QDBusConnection>
#include <QString>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/platform/linux/WlrootsWorkspace.hpp"
#include "quorlin/text/Localization.hpp"

namespace {

namespace fs = std::filesystem;
using quorlin::ShellReportWorkspace;
using quorlin::WlrootsWorkspace;
using quorlin::Workspace;
using quorlin::testing::installedProgram;
using quorlin::testing::TestDesktop;
using quorlin::testing::waitFor;
namespace ShellReport = quorlin::ShellReport;

std::string inFrontNow(const Workspace& workspace)
{
    return workspace.frontApp().bundleID.value_or("");
}

// One compositor as the test drives it: started, handed the program's side,
// and given windows to open and close.
class Compositor {
public:
    virtual ~Compositor() = default;
    // Why this compositor cannot run here; none when it can.
    virtual std::optional<std::string> missing() const = 0;
    // Starts it; what went wrong, or nothing.
    virtual std::string start() = 0;
    // The program's reader of the application in front.
    virtual std::unique_ptr<Workspace> workspace() = 0;
    // Whether the reader hears the compositor.
    virtual bool reporting(const Workspace& workspace) const
    {
        return waitFor([&] { return !workspace.gap(); });
    }
    // A window of that app id, which the compositor brings to the front.
    virtual void open(const std::string& appID) = 0;
    // Closes the windows of that app id.
    virtual void close(const std::string& appID) = 0;
    // Whether the reader comes to have that application in front ("" for none).
    virtual bool inFront(const Workspace& workspace, const std::string& appID)
    {
        return waitFor([&] { return inFrontNow(workspace) == appID; });
    }
    virtual std::string log() const = 0;
};

class KWinCompositor final : public Compositor {
public:
    std::optional<std::string> missing() const override
    {
        if (!installedProgram("kwin_wayland"))
            return "KWin is not installed (Debian package kwin-wayland)";
        return std::nullopt;
    }
    std::string start() override
    {
        kwin_ = std::make_unique<quorlin::testing::KWin>();
        return kwin_->running() ? std::string() : "KWin did not start:\n" + kwin_->log();
    }
    std::unique_ptr<Workspace> workspace() override { return kwin_->programSide(); }
    void open(const std::string& appID) override { windows_.emplace(appID, kwin_->open(appID)); }
    void close(const std::string& appID) override
    {
        const auto [from, to] = windows_.equal_range(appID);
        for (auto window = from; window != to; ++window)
            kwin_->close(window->second);
        windows_.erase(appID);
    }
    std::string log() const override { return kwin_ ? kwin_->log() : std::string(); }

private:
    std::unique_ptr<quorlin::testing::KWin> kwin_;
    std::multimap<std::string, pid_t> windows_;
};

class SwayCompositor final : public Compositor {
public:
    std::optional<std::string> missing() const override
    {
        if (!installedProgram("sway"))
            return "Sway is not installed";
        return std::nullopt;
    }
    std::string start() override
    {
        if (!installedProgram("foot") || !installedProgram("swaymsg"))
            return "Sway's tests need foot and swaymsg";
        sway_ = std::make_unique<quorlin::testing::Sway>();
        return sway_->running() ? std::string() : "Sway did not start:\n" + sway_->log();
    }
    std::unique_ptr<Workspace> workspace() override { return std::make_unique<WlrootsWorkspace>(sway_->display()); }
    // The compositor's list of windows is bound at once, or never.
    bool reporting(const Workspace& workspace) const override
    {
        return dynamic_cast<const WlrootsWorkspace&>(workspace).listing();
    }
    void open(const std::string& appID) override { sway_->open(appID); }
    void close(const std::string& appID) override { sway_->command("[app_id=\"" + appID + "\"] kill"); }
    std::string log() const override { return sway_ ? sway_->log() : std::string(); }

private:
    std::unique_ptr<quorlin::testing::Sway> sway_;
};

// The extension is installed as the program installs it, for the version
// the shell reports, and switched on as a user does, who then logs in again.
class GnomeShellCompositor final : public Compositor {
public:
    std::optional<std::string> missing() const override
    {
        if (!installedProgram("gnome-shell"))
            return "gnome-shell is not installed";
        return std::nullopt;
    }
    std::string start() override
    {
        if (!installedProgram("foot") || !installedProgram("dbus-daemon") || !installedProgram("gsettings")
            || !installedProgram("unshare"))
            return "GNOME Shell's test needs foot, dbus-daemon, gsettings and unshare";
        const std::optional<fs::path>& resources = quorlin::InterfaceLanguage::resourceFolder();
        if (!resources)
            return "the build's resource folder was not found";
        session_ = std::make_unique<quorlin::testing::GnomeSession>();
        if (!session_->hasBus())
            return "the session bus did not start";

        // First start: the program asks the shell its version and installs the
        // form made for it.
        if (!session_->startShell())
            return "GNOME Shell did not start:\n" + session_->log();
        if (std::string problem = quorlin::testing::installOwnExtension(*session_, *resources); !problem.empty())
            return problem;
        return session_->restartWithExtensionOn(ShellReport::extensionUUID);
    }
    std::unique_ptr<Workspace> workspace() override
    {
        return std::make_unique<ShellReportWorkspace>(
            ShellReportWorkspace::Shell::gnomeShell, session_->bus(), std::nullopt);
    }
    void open(const std::string& appID) override { session_->open(appID); }
    void close(const std::string& appID) override { session_->close(appID); }
    // The shell shows its overview right after it starts; leaving it hands
    // the focus to the windows.
    bool inFront(const Workspace& workspace, const std::string& appID) override
    {
        return waitFor([&] {
            session_->leaveOverview();
            return inFrontNow(workspace) == appID;
        });
    }
    std::string log() const override
    {
        return session_ ? "the extension: " + session_->extensionInfo() + "\n" + session_->log() : std::string();
    }

private:
    std::unique_ptr<quorlin::testing::GnomeSession> session_;
};

struct CompositorRig {
    std::string name;
    std::function<std::unique_ptr<Compositor>()> make;
};

// Named in the test's list by its compositor.
void PrintTo(const CompositorRig& rig, std::ostream* out)
{
    *out << rig.name;
}

class CompositorFrontAppTest : public ::testing::TestWithParam<CompositorRig> {
protected:
    void SetUp() override
    {
        compositor_ = GetParam().make();
        if (const std::optional<std::string> why = compositor_->missing())
            GTEST_SKIP() << *why;
        quorlin::testing::ensureGuiApplication();
        TestDesktop::get();
        const std::string failed = compositor_->start();
        ASSERT_EQ(failed, "");
    }
    void TearDown() override { compositor_.reset(); }

    std::unique_ptr<Compositor> compositor_;
};

// Both windows' app ids name the tests' desktop files by their ids.
const std::string first = TestDesktop::windowApp;
const std::string second = TestDesktop::filesApp;

// A gesture fed through the engine fires an assignment limited to one
// window's application only while the compositor has that window in front,
// and the history names the application.
TEST_P(CompositorFrontAppTest, AnAssignmentOnlyInOneApplicationFiresOnlyWhileItIsInFront)
{
    Compositor& compositor = *compositor_;
    std::unique_ptr<Workspace> owned = compositor.workspace();
    Workspace& workspace = *owned;
    ASSERT_TRUE(compositor.reporting(workspace)) << workspace.sourceLine() << "\n" << compositor.log();
    quorlin::testing::OnlyInRig rig(std::move(owned), first);
    const quorlin::Shortcut& key = rig.key;
    const quorlin::Engine& engine = rig.engine();
    std::vector<quorlin::KeySender::Posted>& posted = rig.posted();
    const auto tap = [&] { rig.tap(); };

    // A new window takes the focus.
    compositor.open(first);
    ASSERT_TRUE(compositor.inFront(workspace, first)) << "in front: " << inFrontNow(workspace) << "\n"
                                                      << compositor.log();
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { first, std::string("Quorlin Test Window") }));
    tap();
    ASSERT_FALSE(engine.recent().empty());
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(key));
    EXPECT_EQ(engine.recent().front().appName, "Quorlin Test Window");
    EXPECT_EQ(posted, quorlin::EngineRig::expected(key));

    compositor.open(second);
    ASSERT_TRUE(compositor.inFront(workspace, second)) << "in front: " << inFrontNow(workspace);
    EXPECT_EQ(workspace.frontApp(), (Workspace::FrontApp { second, std::string("Quorlin Test Files") }));
    posted.clear();
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_EQ(engine.recent().front().appName, "Quorlin Test Files");
    EXPECT_TRUE(posted.empty());

    // Closing the window in front hands the focus back to the other one.
    compositor.close(second);
    ASSERT_TRUE(compositor.inFront(workspace, first)) << "in front: " << inFrontNow(workspace);
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::sent(key));
    EXPECT_EQ(engine.recent().front().appName, "Quorlin Test Window");
    EXPECT_EQ(posted, quorlin::EngineRig::expected(key));

    posted.clear();
    compositor.open(second);
    ASSERT_TRUE(compositor.inFront(workspace, second)) << "in front: " << inFrontNow(workspace);
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_TRUE(posted.empty());

    // No window left: nothing is in front, and the assignment rests.
    compositor.close(second);
    compositor.close(first);
    ASSERT_TRUE(compositor.inFront(workspace, "")) << "in front: " << inFrontNow(workspace);
    posted.clear();
    tap();
    EXPECT_EQ(engine.recent().front().outcome, quorlin::Engine::Outcome::noAssignment());
    EXPECT_TRUE(posted.empty());
}

INSTANTIATE_TEST_SUITE_P(Compositors, CompositorFrontAppTest,
    ::testing::Values(CompositorRig { "KWin", [] { return std::make_unique<KWinCompositor>(); } },
        CompositorRig { "Sway", [] { return std::make_unique<SwayCompositor>(); } },
        CompositorRig { "GnomeShell", [] { return std::make_unique<GnomeShellCompositor>(); } }),
    [](const ::testing::TestParamInfo<CompositorRig>& info) { return info.param.name; });

} // namespace
