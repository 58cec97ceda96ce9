#include "quorlin/app/AppDelegate.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QMessageBox>
#include <QMoveEvent>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Settings/SettingsDisk.hpp"
#include "quorlin/app/ContactAuthor.hpp"
#include "quorlin/app/ShellEngine.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/platform/linux/AutostartEntry.hpp"
#include "quorlin/platform/linux/RegularFile.hpp"
#include "quorlin/platform/linux/WindowActivation.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Dialogs.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/WindowDragArea.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"

namespace quorlin {

namespace {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QString q(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

void modalAlert(TextKey title, TextKey body)
{
    QMessageBox box(Dialogs::parentFor());
    Dialogs::dress(box, q(quorlin::tr(title)), "exclamationmark.triangle.fill");
    box.setText(q(quorlin::tr(title)));
    box.setInformativeText(q(quorlin::tr(body)));
    // The one button of the shell's notes is "OK", in every language.
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.activateWindow();
    box.exec();
}

} // namespace

ShellWindow firstWindow(const LaunchFacts& facts)
{
    if (facts.probe)
        return ShellWindow::touchCheck;
    if (facts.createdOnThisLaunch)
        return ShellWindow::onboarding;
    if (facts.hasLoadedFile && !facts.onboardingDone)
        return ShellWindow::onboarding;
    if (!facts.accessibility && !facts.accessTroubleSeen)
        return ShellWindow::settings;
    return facts.trayShown ? ShellWindow::none : ShellWindow::settings;
}

WindowFrame windowFrame(ShellWindow window)
{
    switch (window) {
    case ShellWindow::touchCheck:
        return { window, QSize(ProbeView::openWidth, ProbeView::openHeight),
            QSize(ProbeView::smallestWidth, ProbeView::smallestHeight), "TouchCheckWindowFixed" };
    case ShellWindow::onboarding:
        return { window, QSize(OnboardingView::openWidth, OnboardingView::openHeight),
            QSize(OnboardingView::smallestWidth, OnboardingView::smallestHeight), "OnboardingWindow" };
    case ShellWindow::settings:
    case ShellWindow::none:
        break;
    }
    return { ShellWindow::settings, QSize(SettingsWindow::contentWidth, SettingsWindow::contentHeight),
        QSize(SettingsWindow::smallestWidth, SettingsWindow::smallestHeight), "SettingsWindowFixed" };
}

QSize fittedWindowSize(const WindowFrame& frame, const QRect& available)
{
    const int width = std::min(frame.size.width(), available.width() - borderRoom);
    const int height = std::min(frame.size.height(), available.height() - titleBarRoom);
    return { std::max(width, frame.minimum.width()), std::max(height, frame.minimum.height()) };
}

// ---------------------------------------------------------------------------
// WindowHost

WindowHost::WindowHost(const WindowFrame& frame, QSettings* places, QWidget* content)
    : QWidget(nullptr, Qt::Window)
    , frame_(frame)
    , places_(places)
{
    background_ = new WindowDragArea(Theme::windowBackground, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background_);
    auto* inner = new QVBoxLayout(background_);
    inner->setContentsMargins(0, 0, 0, 0);
    // A tiling window manager may make the window narrower or lower than
    // its least size: the content then scrolls, whole, rather than being
    // cut at the window's edge.
    room_ = new QScrollArea;
    room_->setObjectName(QStringLiteral("windowRoom"));
    room_->setWidgetResizable(true);
    room_->setFrameShape(QFrame::NoFrame);
    room_->setFocusPolicy(Qt::NoFocus);
    inner->addWidget(room_);
    applyWindowChrome(*this);
    // Qt on Wayland never lays a window out below its least size, whatever
    // size the compositor configures: a tiling compositor such as Sway
    // ignores the hint, and would crop a window laid out wider than its tile.
    // There the content alone keeps its least size, and scrolls in the room.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        setMinimumSize(frame.minimum);
    setContent(content);

    QScreen* screen = QGuiApplication::primaryScreen();
    const QString key = QStringLiteral("windows/") + q(frame.placeName);
    const QVariant saved = places_ ? places_->value(key) : QVariant();
    if (saved.canConvert<QPoint>() && saved.isValid())
        if (QScreen* there = QGuiApplication::screenAt(saved.toPoint()))
            screen = there;
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), frame.size);
    const QSize size = fittedWindowSize(frame, available);
    resize(size);
    // A place kept from a larger screen, or before the window could shrink,
    // is moved back so the whole window shows.
    QPoint place = available.center() - QPoint(size.width() / 2, (size.height() + titleBarRoom) / 2);
    if (saved.canConvert<QPoint>() && saved.isValid())
        place = saved.toPoint();
    place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() - size.width())));
    place.setY(std::clamp(
        place.y(), available.top(), std::max(available.top(), available.bottom() - size.height() - titleBarRoom)));
    move(place);
    placed_ = true;
}

WindowHost::~WindowHost() = default;

void WindowHost::setContent(QWidget* content)
{
    if (content_ != nullptr) {
        room_->takeWidget();
        content_->deleteLater();
    }
    content_ = content;
    if (content_ != nullptr) {
        room_->setWidget(content_);
        Theme::showGroundThrough(*room_);
    }
}

void WindowHost::keepPlace()
{
    if (places_ != nullptr && placed_)
        places_->setValue(QStringLiteral("windows/") + q(frame_.placeName), pos());
}

void WindowHost::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        keepPlace();
}

void WindowHost::closeEvent(QCloseEvent* event)
{
    keepPlace();
    if (minimiseInstead && minimiseInstead()) {
        event->ignore();
        showMinimized();
        return;
    }
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit closing();
}

// ---------------------------------------------------------------------------
// AppDelegate

AppDelegate::AppDelegate(ShellEngine& engine, AppUpdates& updates, bool probe, Hooks hooks, QObject* parent)
    : QObject(parent)
    , engine_(engine)
    , updates_(updates)
    , openProbeAtLaunch_(probe)
    , hooks_(std::move(hooks))
{
    if (!hooks_.alert)
        hooks_.alert = modalAlert;
    places_ = openPlaces(hooks_.placesFile.value_or(q(AppFiles::file("defaults.ini"))));

    StatusMenu::Commands commands;
    commands.openSettings = [this] { openSettingsWindow(); };
    commands.openProbe = [this] { openProbeWindow(); };
    commands.toggleLogin = [this] { toggleLogin(); };
    commands.checkForUpdates = [this] { checkForUpdates(); };
    commands.contact = [this](ContactLink::Kind kind) { contact(kind); };
    commands.quit = [this] { quit(); };
    commands.loginStatus = [this] { return AutostartEntry::status(autostartFolder()); };
    commands.ownStartup = [] { return AutostartEntry::ownStartup(); };
    statusMenu_ = std::make_unique<StatusMenu>(engine_, updates_, std::move(commands));
}

// A pipe at the place would hold QSettings up for ever, a link would have it
// write elsewhere: only a regular file of the program's own is used. A save
// keeps the mode of the file it replaces, so one made owner-only stays so.
// Other troubles (an unwritable folder) are QSettings' own to meet.
std::unique_ptr<QSettings> AppDelegate::openPlaces(const QString& file)
{
    const std::string path = file.toStdString();
    try {
        AppFiles::makeFolder(AppFiles::folderOf(path));
    } catch (const std::exception&) {
        // The open below meets the same trouble.
    }
    const RegularFile::Opened opened
        = RegularFile::open(path, O_RDONLY | O_CREAT, RegularFile::Links::refuse, AppFiles::fileMode);
    if (!opened.isOpen() && opened.reason == SettingsDisk::wrongTypeReason) {
        const std::string line = "Quorlin: " + path + ": " + opened.reason + "; window positions are not kept\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return nullptr;
    }
    if (opened.isOpen() && (opened.info.st_mode & 07777) != AppFiles::fileMode)
        ::fchmod(opened.file.get(), AppFiles::fileMode);
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

AppDelegate::~AppDelegate()
{
    for (WindowHost* window : { settingsWindow_.data(), probeWindow_.data(), onboardingWindow_.data() })
        delete window;
    if (places_)
        places_->sync();
}

ShellWindow AppDelegate::didFinishLaunching()
{
    buildWindowCommands();
    trayShown_ = statusMenu_->buildStatusItem();
    if (!trayShown_) {
        if (hooks_.trayMissing)
            hooks_.trayMissing();
        waitForTray();
    }
    watchLanguage();
    connect(&updates_, &AppUpdates::newVersionWaitingChanged, this, &AppDelegate::refreshStatusItem);
    updates_.start();
    // At quit the engine lets go of what it holds, like on a quit signal.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { engine_.stop(); });
    refreshStatusItem();

    const ShellWindow first = firstWindow({
        .probe = openProbeAtLaunch_,
        .createdOnThisLaunch = engine_.createdSettingsOnThisLaunch(),
        .hasLoadedFile = engine_.hasLoadedFile(),
        .onboardingDone = engine_.onboardingDone(),
        .accessibility = engine_.accessTrouble().empty(),
        .trayShown = trayShown_,
        .accessTroubleSeen = accessTroubleSeen(),
    });
    switch (first) {
    case ShellWindow::touchCheck:
        openProbeWindow();
        break;
    case ShellWindow::onboarding:
        openOnboardingWindow();
        break;
    case ShellWindow::settings:
        openSettingsWindow();
        break;
    case ShellWindow::none:
        break;
    }
    return first;
}

void AppDelegate::refreshStatusItem()
{
    statusMenu_->refreshStatusItem();
}

void AppDelegate::buildWindowCommands()
{
    // No desktop-wide menu bar: quitting and closing are commands of every
    // window; the text fields bring their own editing commands.
    if (quitAction_ == nullptr) {
        quitAction_ = new QAction(this);
        quitAction_->setShortcut(QKeySequence::Quit);
        quitAction_->setShortcutContext(Qt::WindowShortcut);
        connect(quitAction_, &QAction::triggered, this, &AppDelegate::quit);
        closeAction_ = new QAction(this);
        closeAction_->setShortcut(QKeySequence::Close);
        closeAction_->setShortcutContext(Qt::WindowShortcut);
        connect(closeAction_, &QAction::triggered, this, [] {
            if (QWidget* window = QApplication::activeWindow())
                window->close();
        });
    }
    quitAction_->setText(q(quorlin::tr(TextKey::menuQuit)));
    closeAction_->setText(q(quorlin::tr(TextKey::menuClose)));
}

std::string AppDelegate::windowTitle(ShellWindow window) const
{
    switch (window) {
    case ShellWindow::touchCheck:
        return quorlin::tr(TextKey::windowTouchCheck);
    case ShellWindow::onboarding:
        return quorlin::tr(TextKey::onbWindowTitle);
    case ShellWindow::settings:
    case ShellWindow::none:
        break;
    }
    return std::string(QuorlinInfo::productName);
}

WindowHost* AppDelegate::makeWindow(ShellWindow kind, QWidget* content)
{
    WindowFrame frame = windowFrame(kind);
    if (const auto* settings = qobject_cast<const SettingsWindow*>(content))
        frame.size = settings->openingSize();
    auto* window = new WindowHost(frame, places_.get(), content);
    window->setWindowTitle(q(windowTitle(kind)));
    window->addAction(quitAction_);
    window->addAction(closeAction_);
    return window;
}

void AppDelegate::show(WindowHost* window, const std::string& activationToken, WindowActivation::Asker asker)
{
    WindowActivation::bringForward(*window, activationToken, asker);
}

void AppDelegate::openSettingsWindow()
{
    openSettings({}, WindowActivation::Asker::program);
}

void AppDelegate::openSettingsWindow(const std::string& activationToken)
{
    openSettings(activationToken, WindowActivation::Asker::anotherStart);
}

void AppDelegate::openSettings(const std::string& activationToken, WindowActivation::Asker asker)
{
    if (!settingsWindow_) {
        buildWindowCommands();
        settingsWindow_
            = makeWindow(ShellWindow::settings, hooks_.settingsContent ? hooks_.settingsContent() : nullptr);
        WindowHost* window = settingsWindow_;
        // Without a tray this window is the way back to the program.
        window->minimiseInstead = [this] { return !trayShown_ && !quitting_; };
        connect(window, &WindowHost::closing, this, [this, window] {
            engine_.settingsWindowClosed();
            // The next open takes its draft fresh from the store.
            if (settingsWindow_ == window)
                settingsWindow_ = nullptr;
            window->deleteLater();
        });
    }
    show(settingsWindow_, activationToken, asker);
    noteAccessTroubleSeen();
}

void AppDelegate::openProbeWindow()
{
    openProbe({}, WindowActivation::Asker::program);
}

void AppDelegate::openProbeWindow(const std::string& activationToken)
{
    openProbe(activationToken, WindowActivation::Asker::anotherStart);
}

void AppDelegate::openProbe(const std::string& activationToken, WindowActivation::Asker asker)
{
    if (!probeWindow_) {
        buildWindowCommands();
        probeWindow_ = makeWindow(ShellWindow::touchCheck, hooks_.probeContent ? hooks_.probeContent() : nullptr);
        // Closing keeps the window: the next open shows it again where it was.
        WindowHost* window = probeWindow_;
        connect(window, &WindowHost::closing, this, [this, window] {
            engine_.setProbeActive(false);
            keepReachable(window);
        });
    }
    engine_.setProbeActive(true);
    show(probeWindow_, activationToken, asker);
}

void AppDelegate::openOnboardingWindow()
{
    if (!onboardingWindow_) {
        buildWindowCommands();
        auto finish = [self = lifeline_.guard()](bool openSettings) {
            if (self)
                self->finishOnboarding(openSettings);
        };
        onboardingWindow_ = makeWindow(
            ShellWindow::onboarding, hooks_.onboardingContent ? hooks_.onboardingContent(finish) : nullptr);
        WindowHost* window = onboardingWindow_;
        connect(window, &WindowHost::closing, this, [this, window] {
            engine_.markOnboardingDone();
            if (onboardingWindow_ == window)
                onboardingWindow_ = nullptr;
            window->deleteLater();
            keepReachable(window);
        });
    }
    show(onboardingWindow_, {}, WindowActivation::Asker::program);
}

void AppDelegate::finishOnboarding(bool openSettings)
{
    if (onboardingWindow_)
        onboardingWindow_->close();
    if (openSettings)
        openSettingsWindow();
}

namespace {

const QString accessTroubleKey = QStringLiteral("notices/accessTroubleSeen");

} // namespace

bool AppDelegate::accessTroubleSeen() const
{
    const std::string trouble = engine_.accessTrouble();
    // A trouble that went away is forgotten, so that its return shows again.
    if (trouble.empty()) {
        places_->remove(accessTroubleKey);
        return false;
    }
    return places_->value(accessTroubleKey).toString() == q(trouble);
}

void AppDelegate::noteAccessTroubleSeen()
{
    const std::string trouble = engine_.accessTrouble();
    if (!trouble.empty()) {
        places_->setValue(accessTroubleKey, q(trouble));
        // A quit by signal runs no destructor: the note is on disk now.
        places_->sync();
    }
}

void AppDelegate::waitForTray()
{
    // Qt tells of no tray that comes: it is asked again now and then, which
    // costs one question to the display or the bus.
    auto* asking = new QTimer(this);
    asking->setInterval(trayAskingMS);
    connect(asking, &QTimer::timeout, this, [this, asking] {
        if (!statusMenu_->buildStatusItem())
            return;
        asking->stop();
        asking->deleteLater();
        trayShown_ = true;
        refreshStatusItem();
        // The settings window drops its banner that stood in for the tray.
        if (settingsWindow_)
            if (auto* settings = qobject_cast<SettingsWindow*>(settingsWindow_->content()))
                settings->refresh();
    });
    asking->start();
}

void AppDelegate::keepReachable(const WindowHost* closing)
{
    if (trayShown_ || quitting_)
        return;
    // A minimised window counts as visible to Qt, yet leaves nothing on
    // screen: the settings window then comes back as it was left.
    for (const WindowHost* window : { settingsWindow_.data(), probeWindow_.data(), onboardingWindow_.data() })
        if (window != nullptr && window != closing && window->isVisible() && !window->isMinimized())
            return;
    openSettingsWindow();
}

void AppDelegate::reopen()
{
    openSettingsWindow();
}

void AppDelegate::reopen(const std::string& activationToken)
{
    openSettingsWindow(activationToken);
}

void AppDelegate::quit()
{
    // Qt quits only once every window has agreed to close: the window that
    // stands in for the tray would refuse, minimised, and keep the program.
    quitting_ = true;
    QCoreApplication::quit();
}

std::string AppDelegate::autostartFolder() const
{
    return hooks_.autostartFolder.value_or(AutostartEntry::autostartFolder().string());
}

void AppDelegate::toggleLogin()
{
    // An entry the desktop never reads would only look like a registration.
    if (AutostartEntry::ownStartup())
        return;
    const bool enabled = AutostartEntry::status(autostartFolder()) == LoginItem::Status::enabled;
    try {
        AutostartEntry::set(!enabled, AutostartEntry::programPath(), autostartFolder());
    } catch (const LoginItem::Error&) {
        hooks_.alert(TextKey::menuLoginFailed, TextKey::menuLoginFailedHint);
    }
}

void AppDelegate::checkForUpdates()
{
    // Without an updater the menu's item is disabled and says why.
    if (Updater* updater = updates_.controller())
        updater->checkForUpdates();
}

void AppDelegate::contact(ContactLink::Kind kind)
{
    ContactAuthor::openContactPage(kind, hooks_.openLink);
}

void AppDelegate::watchLanguage()
{
    // The signal may come while the language is being changed: the work
    // waits for the event loop, with the new language in place. Only the
    // next change is heard; the relabelling listens again.
    connect(
        &InterfaceLanguage::shared(), &InterfaceLanguage::changed, this,
        [self = lifeline_.guard()] {
            onNextTurn(self.get(), [self] {
                if (self)
                    self->relabelForLanguage();
            });
        },
        Qt::SingleShotConnection);
}

void AppDelegate::relabelForLanguage()
{
    buildWindowCommands();
    if (probeWindow_)
        probeWindow_->setWindowTitle(q(windowTitle(ShellWindow::touchCheck)));
    if (onboardingWindow_)
        onboardingWindow_->setWindowTitle(q(windowTitle(ShellWindow::onboarding)));
    refreshStatusItem();
    watchLanguage();
}

} // namespace quorlin
