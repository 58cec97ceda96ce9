/*
 * Builds the tray icon with its menu and keeps both in step with the engine and the update state.
 * The menu items are made once, in the constructor; refreshStatusMenu then rewrites their texts,
 * marks and enabled states whenever the menu is about to open, so a new language or engine state
 * needs no rebuilding. Clicks go straight to the engine or through the callbacks in Commands. The
 * icon and its tooltip are refreshed apart from the menu, by refreshStatusItem, which does nothing
 * until buildStatusItem has found a system tray.
 */
#include "quorlin/app/StatusMenu.hpp"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/app/ShellEngine.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/shell/StatusIcon.hpp"

namespace quorlin {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Kinds other than request and bug leave the switch and get the general contact text.
TextKey contactKey(ContactLink::Kind kind)
{
    switch (kind) {
    case ContactLink::Kind::request:
        return TextKey::contactRequest;
    case ContactLink::Kind::bug:
        return TextKey::contactBug;
    case ContactLink::Kind::other:
        break;
    }
    return TextKey::contactOther;
}

} // namespace

// The menu as plain text: "~" leads a disabled line, "-" alone is a separator and "[x] " or "[ ] "
// gives the try mode's mark. The lines come from the engine, not from the QMenu, so a change to
// the items or their order has to be made here and in the constructor.
std::vector<std::string> statusMenuLines(const ShellEngine& engine, bool hasUpdater)
{
    return {
        "~" + engine.statusText(),
        "-",
        quorlin::tr(engine.paused() ? TextKey::menuResume : TextKey::menuPause),
        (engine.trying() ? "[x] " : "[ ] ") + quorlin::tr(TextKey::menuTryMode),
        quorlin::tr(TextKey::menuSettings),
        "-",
        quorlin::tr(TextKey::menuOpenAtLogin),
        quorlin::tr(TextKey::menuTouchCheck),
        hasUpdater ? quorlin::tr(TextKey::menuCheckForUpdates) : "~" + updatesOffLine(),
        quorlin::tr(TextKey::contactMenu) + "  \u25B8",
        "-",
        quorlin::tr(TextKey::menuQuit),
    };
}

std::string updatesOffLine()
{
    return withoutEllipsis(quorlin::tr(TextKey::menuCheckForUpdates)) + " \u2014 "
        + quorlin::tr(TextKey::generalUpdatesOff);
}

std::string ownStartupLine(const LoginItem::OwnStartup& own)
{
    return quorlin::tr(TextKey::menuOpenAtLogin) + " \u2014 "
        + quorlin::tr(TextKey::generalLoginOwnStartup, own.desktop, own.line, own.file);
}

// With two access sentences the tip has three lines; with none it is the product name and the
// status alone.
std::string statusToolTip(const ShellEngine& engine)
{
    // Hovering the icon gives the remedy too, one trouble a line.
    std::string tip = std::string(QuorlinInfo::productName) + " \u2014 " + engine.statusText();
    for (const std::string& sentence : engine.accessSentences())
        tip += "\n" + sentence;
    return tip;
}

// Only a plain click and a context request count; a double or middle click gives nothing. The
// choice depends on the arguments alone, so it needs no tray.
TrayClick trayClick(QSystemTrayIcon::ActivationReason reason, bool menuPopsUp)
{
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::Context)
        return TrayClick::nothing;
    return menuPopsUp ? TrayClick::openMenu : TrayClick::openSettings;
}

// The platform test is a prefix test, so "wayland-egl" counts as well as "wayland". A Wayland
// client cannot freely place a menu at the global cursor position, so there a click opens the
// settings instead.
StatusMenu::StatusMenu(ShellEngine& engine, AppUpdates& updates, Commands commands, QObject* parent)
    : QObject(parent)
    , engine_(engine)
    , updates_(updates)
    , commands_(std::move(commands))
    , menuPopsUp_(!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
    , menu_(std::make_unique<QMenu>())
    , contactMenu_(std::make_unique<QMenu>())
{
    statusLine_ = menu_->addAction(QString());
    statusLine_->setEnabled(false);
    menu_->addSeparator();
    pauseItem_ = menu_->addAction(q(quorlin::tr(TextKey::menuPause)));
    connect(pauseItem_, &QAction::triggered, this, [this] { engine_.setPaused(!engine_.paused()); });
    tryItem_ = menu_->addAction(q(quorlin::tr(TextKey::menuTryMode)));
    tryItem_->setCheckable(true);
    // Qt flips a checkable item's mark by itself on a click. The handler negates the engine's
    // state, not the mark, and the next refresh sets the mark from the engine again.
    connect(tryItem_, &QAction::triggered, this, [this] { engine_.setTrying(!engine_.trying()); });
    settingsItem_ = menu_->addAction(q(quorlin::tr(TextKey::menuSettings)));
    settingsItem_->setShortcut(QKeySequence::Preferences);
    connect(settingsItem_, &QAction::triggered, this, [this] {
        // A command may be unset; the click then does nothing. The other callbacks are tested the
        // same way.
        if (commands_.openSettings)
            commands_.openSettings();
    });
    menu_->addSeparator();
    loginItem_ = menu_->addAction(q(quorlin::tr(TextKey::menuOpenAtLogin)));
    loginItem_->setCheckable(true);
    connect(loginItem_, &QAction::triggered, this, [this] {
        if (commands_.toggleLogin)
            commands_.toggleLogin();
    });
    touchCheckItem_ = menu_->addAction(q(quorlin::tr(TextKey::menuTouchCheck)));
    connect(touchCheckItem_, &QAction::triggered, this, [this] {
        if (commands_.openProbe)
            commands_.openProbe();
    });
    updateItem_ = menu_->addAction(q(quorlin::tr(TextKey::menuCheckForUpdates)));
    connect(updateItem_, &QAction::triggered, this, [this] {
        if (commands_.checkForUpdates)
            commands_.checkForUpdates();
    });
    for (ContactLink::Kind kind : allCases<ContactLink::Kind>()) {
        QAction* item = contactMenu_->addAction(q(quorlin::tr(contactKey(kind))));
        // The data holds the kind's name, which stays the same when the visible text changes
        // language. The size is passed along, so the name need not end in a null character.
        item->setData(QString::fromUtf8(toString(kind).data(), qsizetype(toString(kind).size())));
        connect(item, &QAction::triggered, this, [this, kind] {
            if (commands_.contact)
                commands_.contact(kind);
        });
        contactKindItems_.emplace_back(kind, item);
    }
    contactMenu_->setTitle(q(quorlin::tr(TextKey::contactMenu)));
    // addMenu does not take ownership: contactMenu_ keeps the submenu, and contactItem_ is the
    // entry that opens it.
    contactItem_ = menu_->addMenu(contactMenu_.get());
    menu_->addSeparator();
    quitItem_ = menu_->addAction(q(quorlin::tr(TextKey::menuQuit)));
    quitItem_->setShortcut(QKeySequence::Quit);
    connect(quitItem_, &QAction::triggered, this, [this] {
        if (commands_.quit)
            commands_.quit();
    });
    connect(menu_.get(), &QMenu::aboutToShow, this, &StatusMenu::refreshStatusMenu);
    refreshStatusMenu();
}

void StatusMenu::refreshLoginItem()
{
    // Where the desktop reads no autostart folder, a check mark would say
    // the program starts at login while nothing starts it: the item says
    // what to add instead, and does nothing.
    if (const std::optional<LoginItem::OwnStartup> own = commands_.ownStartup ? commands_.ownStartup() : std::nullopt) {
        loginItem_->setChecked(false);
        loginItem_->setCheckable(false);
        loginItem_->setEnabled(false);
        loginItem_->setText(q(ownStartupLine(*own)));
        return;
    }
    const LoginItem::Status login = commands_.loginStatus ? commands_.loginStatus() : LoginItem::Status::notRegistered;
    // An earlier refresh may have taken the other branch, so both properties are restored before
    // the mark is set.
    loginItem_->setCheckable(true);
    loginItem_->setEnabled(true);
    loginItem_->setChecked(login == LoginItem::Status::enabled);
    // A registration awaiting approval shows no check mark; the text alone tells it from one that
    // is off.
    loginItem_->setText(
        q(quorlin::tr(login == LoginItem::Status::requiresApproval ? TextKey::menuOpenAtLoginNeedsApproval
                                                                   : TextKey::menuOpenAtLogin)));
}

StatusMenu::~StatusMenu()
{
    // The tray icon goes before the menu it shows.
    tray_.reset();
}

// False means there is no system tray now; a later call may try again. Repeated calls reuse the
// icon, so its signal is connected once.
bool StatusMenu::buildStatusItem()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    if (!tray_) {
        tray_ = std::make_unique<QSystemTrayIcon>();
        // The tray icon does not own its context menu, so menu_ has to outlive it.
        tray_->setContextMenu(menu_.get());
        connect(tray_.get(), &QSystemTrayIcon::activated, this, &StatusMenu::trayActivated);
    }
    // The picture is set before show, since Qt warns about a tray icon shown without one.
    refreshStatusItem();
    tray_->show();
    return true;
}

void StatusMenu::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (trayClick(reason, menuPopsUp_)) {
    case TrayClick::openMenu:
        // A left click opens the menu too: the tray offers nothing else.
        // Where the tray has shown the menu already, it stays as it is.
        if (!menu_->isVisible())
            menu_->popup(QCursor::pos());
        break;
    case TrayClick::openSettings:
        if (commands_.openSettings)
            commands_.openSettings();
        break;
    case TrayClick::nothing:
        break;
    }
}

bool StatusMenu::attention() const
{
    return engine_.needsAttention() || updates_.newVersionWaiting();
}

QIcon StatusMenu::currentIcon() const
{
    // Qt's tray hands the panel pictures only, never its colour: the badge
    // reads on a light panel and on a dark one alike.
    return StatusIcon::badgeIcon(engine_.paused(), engine_.trying(), attention());
}

void StatusMenu::refreshStatusItem()
{
    if (!tray_)
        return;
    tray_->setIcon(currentIcon());
    tray_->setToolTip(q(statusToolTip(engine_)));
}

// The palette starts from the application's each time, not from the menu's own, so colours mixed
// earlier are not mixed again and a change of look is taken up.
void StatusMenu::refreshStatusMenu()
{
    // The status line tells, it does not act: it is drawn in the secondary
    // text colour of the look in force, never in the commands' ink.
    QPalette palette = QApplication::palette(menu_.get());
    const QColor ink = palette.color(QPalette::Active, QPalette::Text);
    const QColor ground = palette.color(QPalette::Active, QPalette::Window);
    // Blends one colour channel: at an opacity of 0.6, say, ink 0 on ground 1 gives 0.6 * 0 + 0.4
    // * 1 = 0.4.
    const auto mix = [&](float (QColor::*part)() const) {
        return Theme::secondaryOpacity * (ink.*part)() + (1 - Theme::secondaryOpacity) * (ground.*part)();
    };
    const QColor secondary
        = QColor::fromRgbF(float(mix(&QColor::redF)), float(mix(&QColor::greenF)), float(mix(&QColor::blueF)));
    // Only the disabled group changes, so commands that can be chosen keep their ink; a disabled
    // login or update line gets the secondary colour too.
    for (const QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, secondary);
    // Some Qt styles etch disabled text with a shifted copy in the Light colour; transparent hides
    // that copy.
    palette.setColor(QPalette::Disabled, QPalette::Light, Qt::transparent);
    menu_->setPalette(palette);
    statusLine_->setText(q(engine_.statusText()));
    pauseItem_->setText(q(quorlin::tr(engine_.paused() ? TextKey::menuResume : TextKey::menuPause)));
    tryItem_->setText(q(quorlin::tr(TextKey::menuTryMode)));
    // setChecked does not emit triggered, so this does not switch the engine's mode back.
    tryItem_->setChecked(engine_.trying());
    refreshLoginItem();
    settingsItem_->setText(q(quorlin::tr(TextKey::menuSettings)));
    touchCheckItem_->setText(q(quorlin::tr(TextKey::menuTouchCheck)));
    quitItem_->setText(q(quorlin::tr(TextKey::menuQuit)));
    contactItem_->setText(q(quorlin::tr(TextKey::contactMenu)));
    for (const auto& [kind, item] : contactKindItems_)
        item->setText(q(quorlin::tr(contactKey(kind))));
    // A waiting version keeps the command usable even without a controller. The return skips only
    // the update item, so steps for other items belong above it.
    if (updates_.controller() == nullptr && !updates_.newVersionWaiting()) {
        // A copy that cannot update itself says so where the command stands,
        // as the General page does, instead of a note to dismiss.
        updateItem_->setText(q(updatesOffLine()));
        updateItem_->setEnabled(false);
        return;
    }
    updateItem_->setText(
        q(quorlin::tr(updates_.newVersionWaiting() ? TextKey::menuUpdateAvailable : TextKey::menuCheckForUpdates)));
    // With a version waiting the item stays enabled even while the updater cannot check; otherwise
    // it follows updaterCanCheck.
    updateItem_->setEnabled(updates_.newVersionWaiting() || updates_.updaterCanCheck());
}

} // namespace quorlin
