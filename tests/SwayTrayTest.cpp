// The running program natively on Wayland in a headless Sway, with and
// without swaybar, whose tray hosts StatusNotifierItems on the session bus:
// with it the program's icon goes to swaybar's tray and reads on its panel,
// and no window opens at start for the tray's sake; without it the settings
// window stands in for the tray until the user quits.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <QColor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QImage>
#include <QStringList>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/CompositorSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/SwaySupport.hpp"

namespace {

using quorlin::testing::installedProgram;
using quorlin::testing::Sway;
using quorlin::testing::SwayUser;
using quorlin::testing::waitFor;

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const std::string appID(quorlin::QuorlinInfo::appID);

// A StatusNotifierItem on the bus: the service that answers for it and its
// object.
struct TrayItem {
    QString service;
    QString path;
};

QDBusMessage propertyOf(QDBusConnection& bus, const QString& service, const QString& path, const QString& interface,
    const QString& property)
{
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), "Get");
    call << interface << property;
    return bus.call(call);
}

// The item of that process among those the watcher lists ("service/path",
// or a service alone for the item's usual path).
std::optional<TrayItem> registeredItemOf(QDBusConnection& bus, pid_t process)
{
    const QDBusMessage reply = propertyOf(bus, watcherService, QStringLiteral("/StatusNotifierWatcher"), watcherService,
        QStringLiteral("RegisteredStatusNotifierItems"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    const QStringList items = reply.arguments().front().value<QDBusVariant>().variant().toStringList();
    for (const QString& entry : items) {
        const qsizetype slash = entry.indexOf('/');
        TrayItem item { slash < 0 ? entry : entry.left(slash),
            slash < 0 ? QStringLiteral("/StatusNotifierItem") : entry.mid(slash) };
        if (bus.interface()->servicePid(item.service).value() == uint(process))
            return item;
    }
    return std::nullopt;
}

// The pictures the item hands the panel: its IconPixmap, ARGB32 in network
// byte order, one a size.
std::vector<QImage> iconPixmaps(QDBusConnection& bus, const TrayItem& item)
{
    const QDBusMessage reply = propertyOf(
        bus, item.service, item.path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("IconPixmap"));
    std::vector<QImage> pictures;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return pictures;
    const QDBusArgument list = reply.arguments().front().value<QDBusVariant>().variant().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        int width = 0;
        int height = 0;
        QByteArray bytes;
        list.beginStructure();
        list >> width >> height >> bytes;
        list.endStructure();
        if (width <= 0 || height <= 0 || bytes.size() != qsizetype(width) * height * 4)
            continue;
        QImage picture(width, height, QImage::Format_ARGB32);
        const auto* at = reinterpret_cast<const uchar*>(bytes.constData());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, at += 4)
                picture.setPixel(x, y, qRgba(at[1], at[2], at[3], at[0]));
        pictures.push_back(picture);
    }
    list.endArray();
    return pictures;
}

// What keeps the icon from reading on a panel of that colour, or nothing.
// Only the upper half is looked at: the status dots sit in the lower
// corners, and a dot alone is not the icon. There, enough pixels stand out
// from the panel, and the symbol is light on a dark ground of the icon's
// own: the two sets of opaque pixels are far apart.
std::optional<std::string> unreadableOn(const QImage& picture, const QColor& panel)
{
    const int side = picture.width();
    int standing = 0;
    int light = 0;
    int dark = 0;
    for (int y = 0; y < picture.height() / 2; ++y)
        for (int x = 0; x < side; ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            const double alpha = pixel.alphaF();
            const QColor shown = QColor::fromRgbF(float(alpha * pixel.redF() + (1 - alpha) * panel.redF()),
                float(alpha * pixel.greenF() + (1 - alpha) * panel.greenF()),
                float(alpha * pixel.blueF() + (1 - alpha) * panel.blueF()));
            standing += quorlin::LookAudit::contrast(shown, panel) >= quorlin::LookAudit::stateContrast ? 1 : 0;
            if (pixel.alpha() == 255) {
                light += quorlin::LookAudit::contrast(pixel, Qt::black) >= 10 ? 1 : 0;
                dark += quorlin::LookAudit::contrast(pixel, Qt::white) >= 10 ? 1 : 0;
            }
        }
    const std::string at = " at " + std::to_string(side) + " px on " + panel.name().toStdString();
    if (standing < side)
        return std::to_string(standing) + " pixels stand out from the panel" + at;
    if (light < side / 2 || dark < side / 2)
        return std::to_string(light) + " light pixels on " + std::to_string(dark) + " dark ones" + at;
    return std::nullopt;
}

// Whether the program named a trouble with the touchpad or with sending
// keys on standard error, in the status line's words.
bool namesATrouble(const std::string& errors)
{
    return std::ranges::any_of(
        std::vector<std::string> { "Quorlin: No touchpad found", "Quorlin: Needs permission to read the touchpad",
            "Quorlin: Cannot send keys", "Quorlin: Cannot read the touchpad" },
        [&](const std::string& words) { return errors.find(words) != std::string::npos; });
}

bool hasWindow(const std::vector<Sway::Window>& windows, const std::string& title)
{
    return std::ranges::any_of(
        windows, [&](const Sway::Window& window) { return window.appID == appID && window.title == title; });
}

const std::string settingsTitle = "Quorlin";
const std::string touchCheckTitle = "Touch Check \u2014 Quorlin";

class SwayTrayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!installedProgram("sway") || !installedProgram("swaybar") || !installedProgram("dbus-daemon"))
            return;
        quorlin::testing::ensureGuiApplication();
        withBar_ = new Sway({ .bus = true, .bar = true });
        withoutBar_ = new Sway({ .bus = true });
    }
    static void TearDownTestSuite()
    {
        delete withBar_;
        delete withoutBar_;
        withBar_ = withoutBar_ = nullptr;
    }

    void SetUp() override
    {
        if (!installedProgram("sway") || !installedProgram("swaybar"))
            GTEST_SKIP() << "Sway and swaybar are not installed";
        ASSERT_TRUE(installedProgram("dbus-daemon") && installedProgram("swaymsg") && installedProgram("wtype"))
            << "the tray tests under Sway need dbus-daemon, swaymsg and wtype";
        ASSERT_TRUE(withBar_->running()) << withBar_->log();
        ASSERT_TRUE(withoutBar_->running()) << withoutBar_->log();
    }

    static Sway* withBar_;
    static Sway* withoutBar_;
};

Sway* SwayTrayTest::withBar_ = nullptr;
Sway* SwayTrayTest::withoutBar_ = nullptr;

TEST_F(SwayTrayTest, WithSwaybarTheIconIsInItsTrayReadsOnItsPanelAndNoWindowStandsIn)
{
    QDBusConnection bus
        = QDBusConnection::connectToBus(QString::fromStdString(withBar_->busAddress()), QStringLiteral("swaybar"));
    ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
    ASSERT_TRUE(waitFor([&] { return bus.interface()->isServiceRegistered(watcherService).value(); }))
        << "swaybar put no StatusNotifierWatcher on the bus (built without its tray?)\n"
        << withBar_->log();

    SwayUser user(*withBar_, true);
    const pid_t child = user.start();
    std::optional<TrayItem> item;
    ASSERT_TRUE(waitFor([&] { return !user.running(child) || (item = registeredItemOf(bus, child)).has_value(); })
        && item.has_value())
        << "the program's item is not among those swaybar's watcher lists\n"
        << user.errors();
    // The pictures swaybar draws, on its own black panel and on a light one.
    const std::vector<QImage> pictures = iconPixmaps(bus, *item);
    ASSERT_FALSE(pictures.empty()) << "the item gives swaybar no picture";
    EXPECT_TRUE(std::ranges::any_of(pictures, [](const QImage& picture) { return picture.width() <= 24; }))
        << "no picture of a panel's size";
    for (const QImage& picture : pictures)
        for (const QColor& panel : { QColor(Qt::black), QColor(Qt::white) }) {
            const std::optional<std::string> fault = unreadableOn(picture, panel);
            EXPECT_FALSE(fault.has_value()) << *fault;
        }
    EXPECT_EQ(user.errors().find("no system tray"), std::string::npos) << user.errors();

    // With the tray in place the settings window opens at start only to
    // show a trouble, until it has been seen there once.
    if (namesATrouble(user.errors())) {
        EXPECT_TRUE(waitFor([&] { return hasWindow(withBar_->windowsOf(child), settingsTitle); }))
            << "a trouble was named and the settings window did not show it\n"
            << user.errors();
    }
    user.kill(child, SIGTERM);

    // The next start keeps to the tray. Asked for its touch check then, the
    // program shows that window alone: nothing opened at start before it.
    const pid_t next = user.start("stderr-next");
    ASSERT_TRUE(
        waitFor([&] { return !user.running(next) || registeredItemOf(bus, next).has_value(); }) && user.running(next))
        << user.errors("stderr-next");
    const int probe = user.wait(user.start("stderr-probe", { "--probe" }));
    ASSERT_TRUE(WIFEXITED(probe) && WEXITSTATUS(probe) == 0) << user.errors("stderr-probe");
    std::vector<Sway::Window> windows;
    ASSERT_TRUE(waitFor([&] { return hasWindow(windows = withBar_->windowsOf(next), touchCheckTitle); }))
        << user.errors("stderr-next");
    ASSERT_EQ(windows.size(), 1u) << "a window opened at start with the tray in place: " << windows.front().title
                                  << " / " << windows.back().title;
}

TEST_F(SwayTrayTest, WithoutSwaybarTheSettingsWindowStandsInUntilTheUserQuits)
{
    // A keyboard from the start, as a desktop has: the program holds it
    // before keys are typed.
    withoutBar_->plugKeyboard();
    SwayUser user(*withoutBar_, true);
    // The client's side of the Wayland protocol on standard error shows what
    // Sway's tree cannot: the request to minimise. This program ends by
    // quitting, so a sanitizer build checks it for leaks at its end: the
    // allocations' whole stacks let it tell Qt's own Wayland leftovers, which
    // the program leaves out of the report, from ours.
    const pid_t child
        = user.start("stderr", {}, { { "WAYLAND_DEBUG", "client" }, { "ASAN_OPTIONS", "fast_unwind_on_malloc=0" } });
    ASSERT_TRUE(waitFor([&] { return !user.running(child) || hasWindow(withoutBar_->windowsOf(child), settingsTitle); })
        && user.running(child))
        << "without a tray the settings window does not open at start\n"
        << user.errors();
    EXPECT_NE(user.errors().find("Quorlin: no system tray"), std::string::npos) << user.errors();

    // Closed as Sway closes windows (its kill binding, the title bar's close).
    const std::string close = ".close()";
    const std::string minimise = ".set_minimized()";
    ASSERT_TRUE(withoutBar_->command("[pid=" + std::to_string(child) + "] kill"));
    ASSERT_TRUE(waitFor([&] {
        const std::string text = user.errors();
        const std::size_t closed = text.find(close);
        return !user.running(child)
            || (closed != std::string::npos && text.find(minimise, closed) != std::string::npos);
    })) << "closing the window did not minimise it";
    ASSERT_TRUE(user.running(child)) << "closing the settings window ended the program";
    // Sway has no minimised state: the window stays in its tree.
    EXPECT_TRUE(hasWindow(withoutBar_->windowsOf(child), settingsTitle));

    // Ctrl+Q in the window quits, although the window refuses to close.
    ASSERT_TRUE(withoutBar_->command("[pid=" + std::to_string(child) + "] focus"));
    // libwayland's log names an object `wl_keyboard@12` up to 1.22 and `wl_keyboard#12` from 1.23 (Debian 13).
    ASSERT_TRUE(waitFor([&] {
        return !user.running(child) || std::regex_search(user.errors(), std::regex(R"(wl_keyboard[@#]\d+\.enter\()"));
    }) && user.running(child))
        << "the settings window never had the keyboard";
    ASSERT_TRUE(withoutBar_->typeWithControl("q"));
    // A quit the window refused would only minimise it again.
    const auto minimised = [&] {
        const std::string text = user.errors();
        int times = 0;
        for (std::size_t at = text.find(minimise); at != std::string::npos; at = text.find(minimise, at + 1))
            ++times;
        return times;
    };
    ASSERT_TRUE(waitFor([&] { return !user.running(child) || minimised() > 1; }));
    ASSERT_FALSE(user.running(child)) << "Ctrl+Q only minimised the settings window";
    const int status = user.wait(child);
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end by quitting";
    EXPECT_EQ(WEXITSTATUS(status), 0) << user.errors();
}

// One of the session's two displays answers: the compositor runs, and
// DISPLAY names an X server that has gone (a stale variable, an Xwayland
// that ended). Qt left to choose takes X first wherever no Wayland display is
// named: in a session without a type, a connection the compositor hands over
// (WAYLAND_SOCKET) is all the program has of Wayland. The program hands Qt
// Wayland: the settings window opens there, and SIGTERM ends the program by
// the signal, with no core.
TEST_F(SwayTrayTest, WithTheXServerGoneTheWindowsOpenOnWayland)
{
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X7391"));
    const struct {
        const char* name;
        // Unset where empty.
        std::string sessionType;
        bool handedOver;
    } sessions[] = {
        { "an X11 session, the compositor named", "x11", false },
        { "no session type, the compositor named", "", false },
        { "no session type, a connection handed over", "", true },
    };
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.name);
        SwayUser user(*withoutBar_, true);
        std::vector<std::pair<std::string, std::string>> environment { { "DISPLAY", ":7391" } };
        std::vector<std::string> unset { "QT_QPA_PLATFORM" };
        if (session.sessionType.empty())
            unset.push_back("XDG_SESSION_TYPE");
        else
            environment.emplace_back("XDG_SESSION_TYPE", session.sessionType);
        int handed = -1;
        if (session.handedOver) {
            handed = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, withoutBar_->display().c_str(), sizeof(address.sun_path) - 1);
            ASSERT_EQ(::connect(handed, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0)
                << std::strerror(errno);
            environment.emplace_back("WAYLAND_SOCKET", std::to_string(handed));
            unset.push_back("WAYLAND_DISPLAY");
        }
        const pid_t child = user.start("stderr", {}, environment, unset);
        if (handed >= 0)
            ::close(handed);
        // Sway knows a client by the process that connected it.
        const pid_t client = session.handedOver ? ::getpid() : child;
        const auto shown = [&] {
            return std::ranges::any_of(withoutBar_->windowsOf(client), [&](const Sway::Window& window) {
                return window.appID == appID && window.title == settingsTitle && window.visible;
            });
        };
        EXPECT_TRUE(waitFor([&] { return !user.running(child) || shown(); }) && user.running(child))
            << "the settings window did not open on the compositor\n"
            << user.errors();
        ::kill(child, SIGTERM);
        const int status = user.wait(child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM && !WCOREDUMP(status))
            << "status " << status << "\n"
            << user.errors();
    }
}

// Sway has no minimised state: the scratchpad is where a window goes out of
// sight. Put away there, the settings window comes back on the next start,
// with the launcher's activation token and without one, and so does the
// touch check on the next `--probe`. The program's standard error carries its
// own lines, none of Qt's Wayland chatter, though its windows are unmapped
// and mapped again under the keyboard's focus.
TEST_F(SwayTrayTest, ASecondStartBringsTheWindowBackFromTheScratchpad)
{
    SwayUser user(*withoutBar_, true);
    const pid_t child = user.start();
    const auto shown = [&](const std::string& title) {
        return std::ranges::any_of(withoutBar_->windowsOf(child), [&](const Sway::Window& window) {
            return window.appID == appID && window.title == title && window.visible;
        });
    };
    ASSERT_TRUE(waitFor([&] { return !user.running(child) || shown(settingsTitle); }) && user.running(child))
        << "without a tray the settings window does not open at start\n"
        << user.errors();

    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string title;
        std::string titleRule;
        std::string token;
    } starts[] = {
        { "the settings window, from a terminal", {}, settingsTitle, "^Quorlin$", "" },
        { "the settings window, from a launcher", {}, settingsTitle, "^Quorlin$", "sway-launch-token-1" },
        { "the touch check, first opened", { "--probe" }, touchCheckTitle, "^Touch Check", "sway-launch-token-2" },
        { "the touch check, from a terminal", { "--probe" }, touchCheckTitle, "^Touch Check", "" },
    };
    int count = 0;
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        if (shown(start.title)) {
            ASSERT_TRUE(withoutBar_->command(
                "[pid=" + std::to_string(child) + " title=\"" + start.titleRule + "\"] move scratchpad"));
            ASSERT_TRUE(waitFor([&] { return !shown(start.title); })) << "the window did not go to the scratchpad";
        }
        const std::string err = "stderr-again-" + std::to_string(++count);
        std::vector<std::pair<std::string, std::string>> environment;
        if (!start.token.empty())
            environment.emplace_back("XDG_ACTIVATION_TOKEN", start.token);
        const int status = user.wait(user.start(err, start.arguments, environment));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << user.errors(err);
        EXPECT_TRUE(waitFor([&] { return !user.running(child) || shown(start.title); }) && user.running(child))
            << "the window stayed out of sight\n"
            << user.errors();
    }
    EXPECT_EQ(user.errors().find("qt.qpa.wayland"), std::string::npos) << user.errors();
}

// swaybar draws no exported menus: for a left click it calls the item's
// Activate, for a right one its ContextMenu. Neither puts the menu up as a
// window of its own (a menu without a surface of the program's to pop up
// from would be a tiled toplevel); both bring the settings window. The item
// still exports its menu, for the panels that draw it (KDE's, GNOME's
// AppIndicator, Sway's own from 1.10).
TEST_F(SwayTrayTest, ClicksOnTheIconInSwaybarOpenTheSettingsWindowAndNoMenuWindow)
{
    QDBusConnection bus
        = QDBusConnection::connectToBus(QString::fromStdString(withBar_->busAddress()), QStringLiteral("swaybar"));
    ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
    SwayUser user(*withBar_, true);
    const pid_t child = user.start();
    std::optional<TrayItem> item;
    ASSERT_TRUE(waitFor([&] { return !user.running(child) || (item = registeredItemOf(bus, child)).has_value(); })
        && item.has_value())
        << user.errors();

    // The settings window is told from a menu put up as a window by the width
    // it gives itself: a menu is a few hundred pixels wide.
    const auto settingsWindows = [&] {
        int found = 0;
        for (const Sway::Window& window : withBar_->windowsOf(child))
            found += window.title == settingsTitle && window.naturalWidth >= quorlin::SettingsWindow::smallestWidth
                    && window.visible
                ? 1
                : 0;
        return found;
    };
    for (const char* method : { "Activate", "ContextMenu", "Activate" }) {
        SCOPED_TRACE(method);
        QDBusMessage call = QDBusMessage::createMethodCall(
            item->service, item->path, QStringLiteral("org.kde.StatusNotifierItem"), QString::fromUtf8(method));
        call << 20 << 10;
        // The reply comes once the program has handled the click.
        const QDBusMessage reply = bus.call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_TRUE(waitFor([&] { return !user.running(child) || settingsWindows() == 1; }))
            << "the settings window does not show\n"
            << user.errors();
    }
    const std::vector<Sway::Window> windows = withBar_->windowsOf(child);
    std::string others;
    for (const Sway::Window& window : windows)
        others += " \"" + window.title + "\" " + std::to_string(window.naturalWidth) + " wide;";
    EXPECT_EQ(windows.size(), 1u) << "windows:" << others;

    // The menu as a panel reads it: the item's Menu object, over dbusmenu.
    const QDBusMessage menuPath = propertyOf(
        bus, item->service, item->path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu"));
    ASSERT_EQ(menuPath.type(), QDBusMessage::ReplyMessage) << menuPath.errorMessage().toStdString();
    const QString path = menuPath.arguments().front().value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    QDBusMessage layoutCall = QDBusMessage::createMethodCall(
        item->service, path, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    layoutCall << 0 << -1 << QStringList { QStringLiteral("label") };
    const QDBusMessage layout = bus.call(layoutCall);
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    ASSERT_EQ(layout.arguments().size(), 2);
    std::vector<QString> labels;
    std::function<void(const QDBusArgument&)> walk = [&](const QDBusArgument& node) {
        int id = 0;
        QVariantMap properties;
        node.beginStructure();
        node >> id >> properties;
        if (!properties.value(QStringLiteral("label")).toString().isEmpty())
            labels.push_back(properties.value(QStringLiteral("label")).toString());
        node.beginArray();
        while (!node.atEnd()) {
            QDBusVariant child;
            node >> child;
            walk(child.variant().value<QDBusArgument>());
        }
        node.endArray();
        node.endStructure();
    };
    walk(layout.arguments().at(1).value<QDBusArgument>());
    // The status line, pause, try mode, settings, open at login, touch
    // check, updates, contact with its three, quit.
    EXPECT_GE(labels.size(), 10u) << "the exported menu holds " << labels.size() << " labelled items";
}

} // namespace
