// The desktop's touchpad settings read from their real stores while the
// program runs: GSettings through a private key-file backend with Debian's
// own schemas, changed by another program (gsettings); a kcminputrc written,
// replaced and switched off. And the desktop's settings program started
// through GIO on a desktop of the tests' own.
#include <gtest/gtest.h>

#include "tests/DesktopSupport.hpp"
#include "tests/GSettingsSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/Support.hpp"

#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/Pasteboard.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/GioAppLauncher.hpp"
#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"
#include "quorlin/platform/pretend/MemoryPasteboard.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"

namespace {

namespace fs = std::filesystem;
using quorlin::Desktop;
using quorlin::LinuxSystemPreferences;
using quorlin::TapButtonMap;
using quorlin::testing::TestDesktop;

bool waitFor(LinuxSystemPreferences& reader, const std::function<bool()>& done)
{
    return quorlin::testing::waitForChange(reader, &quorlin::SystemPreferences::changed, done);
}

// Another program changes a GNOME touchpad setting, as the desktop's settings would.
void gsettingsSet(const std::string& key, const std::string& value)
{
    quorlin::testing::gsettingsSet("org.gnome.desktop.peripherals.touchpad", key, value);
}

class SystemPreferencesTest : public quorlin::testing::FolderTest {
protected:
    SystemPreferencesTest()
        : FolderTest("system-preferences")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        // The key-file backend keeps the settings under the desktop's
        // XDG_CONFIG_HOME, and is chosen before anything in the process
        // uses GSettings.
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
        (void)TestDesktop::get();
        quorlin::testing::ensureApplication();
        fs::remove(desktop.record());
    }

    LinuxSystemPreferences::Environment environment(const std::string& desktopName) const
    {
        return { desktopName, "", "wayland", desktopName == "KDE" ? "5" : "", folder_.string() };
    }

    std::optional<std::vector<std::string>> recorded() const { return desktop.recordedArguments(); }

    const TestDesktop& desktop = TestDesktop::get();
    quorlin::GioAppLauncher launcher;
};

TEST_F(SystemPreferencesTest, GnomeTouchpadSettingsChangedByAnotherProgramReachTheRunningReader)
{
    gsettingsSet("tap-to-click", "false");
    gsettingsSet("tap-button-map", "'default'");
    gsettingsSet("send-events", "'enabled'");
    LinuxSystemPreferences reader(launcher, environment("GNOME"));
    ASSERT_EQ(reader.read().desktop, Desktop::gnome);
    EXPECT_FALSE(reader.read().touchpad.tapToClick);
    EXPECT_EQ(reader.read().touchpad.tapButtons, TapButtonMap::lrm);

    gsettingsSet("tap-to-click", "true");
    EXPECT_TRUE(waitFor(reader, [&] { return reader.read().touchpad.tapToClick; }));
    gsettingsSet("tap-button-map", "'lmr'");
    EXPECT_TRUE(waitFor(reader, [&] { return reader.read().touchpad.tapButtons == TapButtonMap::lmr; }));
    gsettingsSet("two-finger-scrolling-enabled", "false");
    gsettingsSet("edge-scrolling-enabled", "true");
    EXPECT_TRUE(waitFor(reader, [&] { return reader.read().touchpad.scroll == quorlin::ScrollMethod::edge; }));
    gsettingsSet("send-events", "'disabled'");
    EXPECT_TRUE(waitFor(reader, [&] { return !reader.read().touchpad.on; }));
    EXPECT_EQ(reader.read().touchpad.events, quorlin::PadEvents::disabled);
    EXPECT_TRUE(reader.read().touchpad.tapToClick);
    // Off only while a mouse is plugged in: the desktop's gestures stay
    // while none is.
    gsettingsSet("send-events", "'disabled-on-external-mouse'");
    EXPECT_TRUE(
        waitFor(reader, [&] { return reader.read().touchpad.events == quorlin::PadEvents::disabledOnExternalMouse; }));
    EXPECT_TRUE(reader.read().touchpad.on);
    gsettingsSet("send-events", "'enabled'");
    EXPECT_TRUE(waitFor(reader, [&] { return reader.read().touchpad.events == quorlin::PadEvents::enabled; }));
}

TEST_F(SystemPreferencesTest, ADesktopWhoseSchemaIsNotInstalledReadsAsLibinputsDefaults)
{
    // MATE's and Cinnamon's schemas are not part of the test machine's set-up.
    for (const char* name : { "MATE", "X-Cinnamon", "XFCE", "sway" }) {
        LinuxSystemPreferences reader(launcher, environment(name));
        EXPECT_EQ(reader.read().touchpad, quorlin::TouchpadSettings {}) << name;
        EXPECT_NE(reader.read().desktop, Desktop::unknown) << name;
    }
}

TEST_F(SystemPreferencesTest, AKcminputrcWrittenReplacedAndSwitchedOffReachesTheRunningReader)
{
    LinuxSystemPreferences reader(launcher, environment("KDE"));
    ASSERT_EQ(reader.read().desktop, Desktop::kde);
    EXPECT_EQ(reader.read().version, 5);
    EXPECT_TRUE(reader.read().wayland);
    EXPECT_FALSE(reader.read().touchpad.tapToClick);

    const std::string group = "[Libinput][1267][12377][ELAN1200:00 04F3:3090 Touchpad]\n";
    put("kcminputrc", "[Mouse]\ncursorTheme=breeze_cursors\n\n" + group + "TapToClick=true\n");
    EXPECT_TRUE(waitFor(reader, [&] { return reader.read().touchpad.tapToClick; }));

    // Saved as KDE saves: a new file renamed over the old one.
    put("kcminputrc.new", group + "TapToClick=true\nLmrTapButtonMap=true\n");
    fs::rename(folder_ / "kcminputrc.new", folder_ / "kcminputrc");
    EXPECT_TRUE(waitFor(reader, [&] { return reader.read().touchpad.tapButtons == TapButtonMap::lmr; }));

    put("kcminputrc", group + "Enabled=false\n");
    EXPECT_TRUE(waitFor(reader, [&] { return !reader.read().touchpad.on; }));
    const quorlin::InputDeviceName elan { 1267, 12377, "ELAN1200:00 04F3:3090 Touchpad" };
    EXPECT_EQ(reader.read().touchpad.deviceEvents,
        (std::vector<std::pair<quorlin::InputDeviceName, quorlin::PadEvents>> {
            { elan, quorlin::PadEvents::disabled } }));
    fs::remove(folder_ / "kcminputrc");
    EXPECT_TRUE(waitFor(reader, [&] { return reader.read().touchpad.on && !reader.read().touchpad.tapToClick; }));
    EXPECT_TRUE(reader.read().touchpad.deviceEvents.empty());

    // Plasma on X11 does not apply KWin's device switches: one left there by
    // a Wayland session switches no pad off.
    put("kcminputrc", group + "Enabled=false\nDisableEventsOnExternalMouse=true\n");
    LinuxSystemPreferences::Environment onX11 = environment("KDE");
    onX11.sessionType = "x11";
    LinuxSystemPreferences x11(launcher, onX11);
    ASSERT_FALSE(x11.read().wayland);
    EXPECT_TRUE(x11.read().touchpad.deviceEvents.empty());
    EXPECT_FALSE(quorlin::switchedOff(x11.read().touchpad, elan, true).has_value());
}

// Dotfiles kept in a repository: kcminputrc is a link to the file there, and
// is the user's KDE touchpad settings all the same, at start and after the
// file it leads to changes.
TEST_F(SystemPreferencesTest, AKcminputrcThatIsALinkIsReadThroughIt)
{
    fs::create_directories(folder_ / "dotfiles" / "kde");
    const std::string group = "[Libinput][1267][12377][ELAN1200:00 04F3:3090 Touchpad]\n";
    put("dotfiles/kde/kcminputrc", group + "TapToClick=true\nLmrTapButtonMap=true\n");
    fs::create_symlink("dotfiles/kde/kcminputrc", folder_ / "kcminputrc");

    LinuxSystemPreferences reader(launcher, environment("KDE"));
    ASSERT_EQ(reader.read().desktop, Desktop::kde);
    EXPECT_TRUE(reader.read().touchpad.tapToClick) << "read as libinput's defaults";
    EXPECT_EQ(reader.read().touchpad.tapButtons, TapButtonMap::lmr);

    // A checkout in the repository replaces the file the link leads to.
    put("dotfiles/kde/kcminputrc.new", group + "TapToClick=true\nEnabled=false\n");
    fs::rename(folder_ / "dotfiles" / "kde" / "kcminputrc.new", folder_ / "dotfiles" / "kde" / "kcminputrc");
    EXPECT_TRUE(waitFor(reader, [&] { return !reader.read().touchpad.on; }));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder_ / "kcminputrc")));
}

TEST_F(SystemPreferencesTest, OpenSettingsStartsTheDesktopsTouchpadSettingsAndIsAbsentWhereThereAreNone)
{
    LinuxSystemPreferences gnome(launcher, environment("GNOME"));
    EXPECT_EQ(gnome.settingsApp(), std::optional<std::string>(TestDesktop::gnomeTouchpadSettings));

    // The window's button, as the engine hands it to the window.
    auto file = std::make_shared<std::optional<std::string>>();
    quorlin::PretendClock clock(100);
    quorlin::Engine::Parts parts = quorlin::EngineRig::quietParts(
        [](const quorlin::KeySender::Posted&) {}, [] { return true; }, file, [] { return 100.0; });
    parts.system = std::make_unique<LinuxSystemPreferences>(launcher, environment("GNOME"));
    quorlin::Engine engine(std::move(parts), clock);
    quorlin::MemoryPasteboard clipboard;
    const std::unique_ptr<quorlin::WindowEngine> window = quorlin::windowEngine(engine, { launcher, clipboard });
    ASSERT_TRUE(window->hasTouchpadSettings());
    window->openTouchpadSettings();
    EXPECT_EQ(recorded(), std::vector<std::string> { "mouse" });

    // This desktop has no KDE settings installed, and Sway has none at all.
    for (const char* name : { "KDE", "sway" }) {
        LinuxSystemPreferences other(launcher, environment(name));
        EXPECT_EQ(other.settingsApp(), std::nullopt) << name;
        EXPECT_FALSE(other.openSettings()) << name;
    }
}

} // namespace
