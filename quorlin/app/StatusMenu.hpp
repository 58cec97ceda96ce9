// The tray: its icon, its tool tip and its menu, refreshed from the engine's
// status, the update mark and the login item each time they change or the
// menu opens.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QIcon>
#include <QObject>
#include <QSystemTrayIcon>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "quorlin/platform/LoginItem.hpp"

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace quorlin {

class AppUpdates;
struct ShellEngine;

// The menu as lines of text, for the window snapshots: "~" marks a
// disabled line, "-" a separator, "[x] " a check mark, "  ▸" a submenu.
// Without an updater the update line is disabled and says why, as the
// real menu does.
std::vector<std::string> statusMenuLines(const ShellEngine& engine, bool hasUpdater);

// "Quorlin — " and the status line, then each trouble with its remedy on a
// line of its own.
std::string statusToolTip(const ShellEngine& engine);
// The update item of a copy without an updater: the command, then why it
// cannot run.
std::string updatesOffLine();
// The login item where the desktop opens nothing from the autostart folder:
// the command, then the line to add to the desktop's own configuration, as
// the General page says it. No switch stands there: writing the autostart
// entry would start nothing.
std::string ownStartupLine(const LoginItem::OwnStartup& own);

// What a click on the tray icon, or a panel's request for the menu, does.
// Where the program's menu can pop up by itself (X11), a left click opens it
// and so does the request. On Wayland a menu needs a surface of the program's
// own to pop up from, and the click was on the panel's: there the panel draws
// the menu the icon exports (KDE's, GNOME's AppIndicator), and what reaches
// the program (a left click; the request from a panel that draws no menus,
// swaybar) opens the settings window, which holds every command of the menu,
// rather than the menu as a window of its own.
enum class TrayClick { openMenu, openSettings, nothing };
TrayClick trayClick(QSystemTrayIcon::ActivationReason reason, bool menuPopsUp);

class StatusMenu final : public QObject {
    Q_OBJECT

public:
    // What the menu's commands do beyond the engine.
    struct Commands {
        std::function<void()> openSettings;
        std::function<void()> openProbe;
        std::function<void()> toggleLogin;
        std::function<void()> checkForUpdates;
        std::function<void(ContactLink::Kind)> contact;
        std::function<void()> quit;
        // The login item's state, read each time the menu opens.
        std::function<LoginItem::Status()> loginStatus;
        // What the desktop needs in its own configuration instead of the
        // autostart entry; none where it runs the autostart folder.
        std::function<std::optional<LoginItem::OwnStartup>()> ownStartup;
    };

    StatusMenu(ShellEngine& engine, AppUpdates& updates, Commands commands, QObject* parent = nullptr);
    ~StatusMenu() override;

    // Makes the tray icon and shows it; false when the desktop has no tray.
    bool buildStatusItem();
    // A click on the tray icon, or the panel's request for its menu.
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    // Redraws the icon and sets the tool tip.
    void refreshStatusItem();
    // Sets every title, check mark and enabled state.
    void refreshStatusMenu();

    // The icon as the tray shows it now.
    QIcon currentIcon() const;
    bool attention() const;

    QMenu& menu() { return *menu_; }
    QSystemTrayIcon* trayIcon() const { return tray_.get(); }
    QAction* statusLine() const { return statusLine_; }
    QAction* pauseItem() const { return pauseItem_; }
    QAction* tryItem() const { return tryItem_; }
    QAction* settingsItem() const { return settingsItem_; }
    QAction* loginItem() const { return loginItem_; }
    QAction* touchCheckItem() const { return touchCheckItem_; }
    QAction* updateItem() const { return updateItem_; }

private:
    void refreshLoginItem();

    ShellEngine& engine_;
    AppUpdates& updates_;
    Commands commands_;
    bool menuPopsUp_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QMenu> contactMenu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    QAction* statusLine_ = nullptr;
    QAction* pauseItem_ = nullptr;
    QAction* tryItem_ = nullptr;
    QAction* settingsItem_ = nullptr;
    QAction* loginItem_ = nullptr;
    QAction* touchCheckItem_ = nullptr;
    QAction* updateItem_ = nullptr;
    QAction* contactItem_ = nullptr;
    QAction* quitItem_ = nullptr;
    std::vector<std::pair<ContactLink::Kind, QAction*>> contactKindItems_;
};

} // namespace quorlin
