// The running application held together: the tray with its menu, the three
// windows (settings, touch check, first-run guide) with their opening and
// closing, the window commands, the relabelling when the interface language
// changes, the login-item and update commands, and the one-instance rule.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "quorlin/app/StatusMenu.hpp"
#include "quorlin/platform/linux/SingleInstance.hpp"
#include "quorlin/platform/linux/WindowActivation.hpp"
#include "quorlin/text/TextKey.hpp"
#include "quorlin/views/common/LookAudit.hpp"

class QAction;
class QScrollArea;
class QSettings;

namespace quorlin {

class AppUpdates;
struct ShellEngine;

enum class ShellWindow { none, touchCheck, onboarding, settings };

// What the first window depends on.
struct LaunchFacts {
    bool probe = false;
    bool createdOnThisLaunch = false;
    bool hasLoadedFile = false;
    bool onboardingDone = false;
    bool accessibility = false;
    bool trayShown = false;
    // The user has seen the settings window tell of the access trouble
    // there is now.
    bool accessTroubleSeen = false;
};

// At most one window opens at launch: the touch check when asked for, the
// guide on a first launch or before it was finished, the settings window
// when access is missing and the user has not seen it say so yet (after
// that the tray's status carries it). Without a tray the program would be
// unreachable, so then the settings window opens in place of none.
ShellWindow firstWindow(const LaunchFacts& facts);

// The frame of each window: the size it opens at where the screen has room,
// and the smallest it may be made, which fits a 1280 × 720 screen at scale
// 1.25 and a 1600 × 1000 one at scale 2, a panel and the title bar included.
struct WindowFrame {
    ShellWindow window;
    QSize size;
    QSize minimum;
    std::string_view placeName; // the key its position is kept under
};
WindowFrame windowFrame(ShellWindow window);

// What the window manager's title bar and borders take, guessed before the
// window is shown: it must not push the window off the screen's free area.
inline constexpr int titleBarRoom = LookAudit::windowTitleRoom;
inline constexpr int borderRoom = LookAudit::windowBorderRoom;

// The size the window opens at within a screen's free area (the screen less
// its panels): its own size where that fits, else the free area, never
// below its minimum.
QSize fittedWindowSize(const WindowFrame& frame, const QRect& available);

// A top-level window the user may resize: title, the program's chrome, the window
// background over a drag area and one content widget. Its position is kept
// under its place name and restored when it is made again.
class WindowHost final : public QWidget {
    Q_OBJECT

public:
    WindowHost(const WindowFrame& frame, QSettings* places, QWidget* content = nullptr);
    ~WindowHost() override;

    // Puts the content in place of the current one.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    ShellWindow kind() const { return frame_.window; }

    // Asked when the window is closed: true keeps it, minimised, in the
    // window list instead.
    std::function<bool()> minimiseInstead;

signals:
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void keepPlace();

    WindowFrame frame_;
    QSettings* places_;
    QWidget* background_ = nullptr;
    QScrollArea* room_ = nullptr;
    QWidget* content_ = nullptr;
    bool placed_ = false;
};

class AppDelegate final : public QObject {
    Q_OBJECT

public:
    // How often a missing tray is looked for.
    static constexpr int trayAskingMS = 2000;

    // Makes the content of a window; none leaves the window a frame.
    using ContentMaker = std::function<QWidget*()>;

    struct Hooks {
        ContentMaker settingsContent;
        ContentMaker probeContent;
        // Gets the guide's finish action (true: open the settings window).
        std::function<QWidget*(std::function<void(bool)> finish)> onboardingContent;
        // Opens one of the program's own https links.
        std::function<void(const std::string&)> openLink;
        // An informational alert with one "OK" button; modal by default.
        std::function<void(TextKey title, TextKey body)> alert;
        // Where window positions are kept (none: the application folder's
        // defaults.ini).
        std::optional<QString> placesFile;
        // The login item's folder and program path (none: the user's).
        std::optional<std::string> autostartFolder;
        // The desktop shows no tray: called once, before the first window.
        std::function<void()> trayMissing;
    };

    AppDelegate(ShellEngine& engine, AppUpdates& updates, bool probe, Hooks hooks = {}, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The window places kept in the file: made owner-only when missing; none
    // when something other than a regular file is at its place (a pipe, a
    // folder, a link), which is then never read or written.
    static std::unique_ptr<QSettings> openPlaces(const QString& file);

    // The launch order once the engine has started: window commands, tray,
    // language watch, update callback, first window. Gives the window opened.
    ShellWindow didFinishLaunching();

    // The engine's status or the update mark changed.
    void refreshStatusItem();

    void openSettingsWindow();
    void openProbeWindow();
    // Brought forward with the activation token a later start passed on.
    void openSettingsWindow(const std::string& activationToken);
    void openProbeWindow(const std::string& activationToken);
    void openOnboardingWindow();
    void finishOnboarding(bool openSettings);
    // Another start of the program asked for it.
    void reopen();
    void reopen(const std::string& activationToken);
    // Ends the program: every window closes, the one that stands in for a
    // missing tray too.
    void quit();

    void toggleLogin();
    void checkForUpdates();
    void contact(ContactLink::Kind kind);
    void relabelForLanguage();

    WindowHost* settingsWindow() const { return settingsWindow_; }
    WindowHost* probeWindow() const { return probeWindow_; }
    WindowHost* onboardingWindow() const { return onboardingWindow_; }
    StatusMenu& statusMenu() { return *statusMenu_; }
    bool trayShown() const { return trayShown_; }
    // For work that may outlive the shell.
    Guard<AppDelegate> guard() const { return lifeline_.guard(); }
    // The Close command every window carries.
    QAction* closeAction() const { return closeAction_; }

private:
    WindowHost* makeWindow(ShellWindow window, QWidget* content);
    void show(WindowHost* window, const std::string& activationToken, WindowActivation::Asker asker);
    void openSettings(const std::string& activationToken, WindowActivation::Asker asker);
    void openProbe(const std::string& activationToken, WindowActivation::Asker asker);
    void buildWindowCommands();
    void watchLanguage();
    std::string autostartFolder() const;
    std::string windowTitle(ShellWindow window) const;
    bool accessTroubleSeen() const;
    // Without a tray a window must stay within reach: when `closing` was the
    // last one shown, the settings window, which stands in for the tray,
    // opens.
    void keepReachable(const WindowHost* closing);
    // A panel that starts after the program, as at login, brings its tray
    // later: the icon goes there once it does.
    void waitForTray();
    void noteAccessTroubleSeen();

    ShellEngine& engine_;
    AppUpdates& updates_;
    bool openProbeAtLaunch_;
    Hooks hooks_;
    std::unique_ptr<QSettings> places_;
    std::unique_ptr<StatusMenu> statusMenu_;
    bool trayShown_ = false;
    bool quitting_ = false;
    QPointer<WindowHost> settingsWindow_;
    QPointer<WindowHost> probeWindow_;
    QPointer<WindowHost> onboardingWindow_;
    QAction* quitAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    Lifeline<AppDelegate> lifeline_ { this };
};

} // namespace quorlin
