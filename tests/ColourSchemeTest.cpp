// The desktop's colour scheme changed while the program runs, as GNOME's
// settings change it (another program writes the key), reaches the running
// reader; and the system appearance shows the program's light or dark look
// for it, or the desktop's own palette where it asks for neither.
#include <gtest/gtest.h>

#include "tests/DesktopSupport.hpp"
#include "tests/GSettingsSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/Support.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPalette>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <sys/wait.h>

#include "quorlin/platform/linux/DesktopColourScheme.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace {

using quorlin::ColourScheme;
using quorlin::DesktopColourScheme;
using Preference = ColourScheme::Preference;

bool waitFor(ColourScheme& scheme, const std::function<bool()>& done)
{
    return quorlin::testing::waitForChange(scheme, &ColourScheme::changed, done);
}

// Another program changes the desktop's scheme, as GNOME's settings would.
void setScheme(const std::string& value)
{
    quorlin::testing::gsettingsSet("org.gnome.desktop.interface", "color-scheme", value);
}

class ColourSchemeTest : public quorlin::testing::FolderTest {
protected:
    ColourSchemeTest()
        : FolderTest("colour-scheme")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        // The key-file backend keeps the settings under the desktop's
        // XDG_CONFIG_HOME, chosen before anything in the process uses
        // GSettings; no session bus, so that no portal of the machine's answers.
        ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorlin-no-bus", 1);
        (void)quorlin::testing::TestDesktop::get();
        quorlin::testing::ensureApplication();
    }
};

TEST_F(ColourSchemeTest, GnomesSchemeChangedByAnotherProgramReachesTheRunningReader)
{
    setScheme("'default'");
    DesktopColourScheme scheme;
    EXPECT_EQ(scheme.preference(), Preference::none);
    const struct {
        const char* value;
        Preference preference;
    } cases[] = {
        { "'prefer-dark'", Preference::dark },
        { "'prefer-light'", Preference::light },
        { "'prefer-dark'", Preference::dark },
        { "'default'", Preference::none },
    };
    for (const auto& each : cases) {
        setScheme(each.value);
        EXPECT_TRUE(waitFor(scheme, [&] { return scheme.preference() == each.preference; })) << each.value;
    }
}

// The desktop portal tells of a change of the scheme with its SettingChanged
// signal, as GNOME's and KDE's portals do when the user switches while the
// program runs: each reaches the running reader.
TEST(ColourSchemePortal, EachChangeThePortalTellsReachesTheRunningReader)
{
    const quorlin::testing::PrivateBus bus = quorlin::testing::startPrivateBus();
    if (bus.address.empty())
        GTEST_SKIP() << "dbus-daemon is not installed or did not start";
    struct Ending {
        pid_t daemon;
        ~Ending()
        {
            ::kill(daemon, SIGTERM);
            ::waitpid(daemon, nullptr, 0);
        }
    } ending { bus.daemon };
    // The reader's bus is the private one; GNOME's key, in memory, says nothing.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address.c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    quorlin::testing::ensureApplication();

    QDBusConnection portal
        = QDBusConnection::connectToBus(QString::fromStdString(bus.address), QStringLiteral("portal"));
    ASSERT_TRUE(portal.isConnected());
    ASSERT_TRUE(portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    DesktopColourScheme scheme;
    const struct {
        unsigned value;
        Preference preference;
    } cases[] = {
        { 1, Preference::dark },
        { 2, Preference::light },
        { 0, Preference::none },
        { 1, Preference::dark },
    };
    for (const auto& each : cases) {
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(each.value));
        ASSERT_TRUE(portal.send(changed));
        EXPECT_TRUE(waitFor(scheme, [&] { return scheme.preference() == each.preference; })) << each.value;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
}

TEST(ColourSchemeValues, ThePortalsAndGnomesWordsAsPreferences)
{
    EXPECT_EQ(DesktopColourScheme::fromPortal(0), Preference::none);
    EXPECT_EQ(DesktopColourScheme::fromPortal(1), Preference::dark);
    EXPECT_EQ(DesktopColourScheme::fromPortal(2), Preference::light);
    EXPECT_EQ(DesktopColourScheme::fromPortal(7), Preference::none);
    EXPECT_EQ(DesktopColourScheme::fromGnome("default"), Preference::none);
    EXPECT_EQ(DesktopColourScheme::fromGnome("prefer-dark"), Preference::dark);
    EXPECT_EQ(DesktopColourScheme::fromGnome("prefer-light"), Preference::light);
    EXPECT_EQ(DesktopColourScheme::fromGnome(""), Preference::none);
}

// The system appearance follows what the desktop asks for while the program
// runs; light and dark keep their own look whatever the desktop asks.
TEST(ColourSchemeAppearance, SystemFollowsTheDesktopsSchemeAndTheOthersKeepTheirs)
{
    if (!quorlin::testing::ensureWidgetApplication())
        GTEST_SKIP() << "another test made an application without widgets";
    using quorlin::Appearance;
    namespace Theme = quorlin::Theme;
    const QColor desktopWindow = QGuiApplication::palette().color(QPalette::Window);
    const QColor dark = Theme::windowBackground.in(true);
    const QColor light = Theme::windowBackground.in(false);
    const struct {
        Appearance appearance;
        std::optional<bool> desktopDark;
        QColor window;
    } cases[] = {
        { Appearance::system, std::nullopt, desktopWindow },
        { Appearance::system, true, dark },
        { Appearance::system, false, light },
        { Appearance::system, true, dark },
        { Appearance::light, true, light },
        { Appearance::dark, false, dark },
        { Appearance::system, std::nullopt, desktopWindow },
    };
    for (const auto& each : cases) {
        Theme::showAppearance(each.appearance);
        Theme::followDesktopScheme(each.desktopDark);
        EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), each.window)
            << int(each.appearance) << " with the desktop asking " << (each.desktopDark ? int(*each.desktopDark) : -1);
    }
    Theme::followDesktopScheme(std::nullopt);
}

} // namespace
