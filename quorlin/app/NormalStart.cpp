#include "quorlin/app/NormalStart.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/DesktopPaste.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/app/LiveShellEngine.hpp"
#include "quorlin/app/NotOpened.hpp"
#include "quorlin/app/QuitSignals.hpp"
#include "quorlin/engine/ApprovalsCarryOver.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/Opener.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/PanelWindows.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "quorlin/platform/linux/DesktopColourScheme.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/DisplayReach.hpp"
#include "quorlin/platform/linux/FeedbackSound.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/FileUserDefaults.hpp"
#include "quorlin/platform/linux/GioAppLauncher.hpp"
#include "quorlin/platform/linux/LinuxEventPoster.hpp"
#include "quorlin/platform/linux/LinuxFileSystem.hpp"
#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/linux/LinuxMachineID.hpp"
#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"
#include "quorlin/platform/linux/LinuxTouchInput.hpp"
#include "quorlin/platform/linux/LogindPowerEvents.hpp"
#include "quorlin/platform/linux/QtPasteboard.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/platform/linux/SessionBus.hpp"
#include "quorlin/platform/linux/SessionWorkspace.hpp"
#include "quorlin/platform/linux/SingleInstance.hpp"
#include "quorlin/platform/linux/UinputAccess.hpp"
#include "quorlin/platform/linux/UpdateFeed.hpp"
#include "quorlin/platform/linux/WaylandFrames.hpp"
#include "quorlin/platform/linux/WindowActivation.hpp"
#include "quorlin/platform/linux/X11FrontWindow.hpp"
#include "quorlin/platform/linux/X11PanelWindows.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/AppStyle.hpp"
#include "quorlin/views/common/Banners.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/notice/NoticePanel.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "quorlin/views/settings/cards/ApprovalPrompt.hpp"
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"

namespace quorlin {

FeedbackOutput FeedbackOutput::live()
{
    static FeedbackSound sound;
    // The system has no haptic tap: the tap does nothing.
    const auto show = [](const Notice& notice) {
        // The process's one panel, on the main loop's timers, made at the first notice.
        static QtScheduler scheduler;
        static X11PanelWindows windows;
        static NoticePanel panel(scheduler, windows);
        panel.show(notice);
    };
    return { show, [] {}, [] { sound.play(); } };
}

namespace {

void say(const std::string& line)
{
    const std::string text = "Quorlin: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// GNOME names itself among the desktops in $XDG_CURRENT_DESKTOP
// ("ubuntu:GNOME", "GNOME-Classic:GNOME").
bool desktopIsGnome()
{
    const QByteArray desktops = qgetenv("XDG_CURRENT_DESKTOP");
    for (const QByteArray& name : desktops.split(':'))
        if (name.compare("GNOME", Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Why no tray shows the icon here. Without a session bus, no panel that
// takes its icons over the bus (GNOME's AppIndicator extension among them)
// can be reached, installed or not: the bus is the cause on any desktop.
TrayGap trayGapHere()
{
    if (!SessionBus::qt().isConnected())
        return TrayGap::noSessionBus;
    return desktopIsGnome() ? TrayGap::gnome : TrayGap::noTray;
}

std::string noTrayLine(TrayGap gap)
{
    std::string line = "no system tray: the settings window stands in for the tray icon; quit with its Quit "
                       "Quorlin button or Ctrl+Q";
    switch (gap) {
    case TrayGap::noSessionBus:
        line += "; no session bus answered (DBUS_SESSION_BUS_ADDRESS), over which the desktop's panel takes tray "
                "icons";
        break;
    case TrayGap::gnome:
        line += "; GNOME shows tray icons with the AppIndicator extension: install "
                "gnome-shell-extension-appindicator (sudo apt install gnome-shell-extension-appindicator), "
                "enable it in Extensions and log in again";
        break;
    case TrayGap::noTray:
        break;
    }
    return line;
}

int notAnswering(SingleInstance::Answer answer, pid_t process)
{
    const std::string path = SingleInstance::defaultSocketPath().toStdString();
    // A stopped process takes no signal but SIGKILL until it is continued:
    // the way out is to continue it.
    if (answer == SingleInstance::Answer::stopped && process > 0) {
        const std::string id = std::to_string(process);
        say("another Quorlin of this user is running but does not answer (" + path + "): its process " + id
            + " is stopped; continue it (kill -CONT " + id + ") and start again");
        return 1;
    }
    say("another Quorlin of this user is running but does not answer (" + path
        + "); end that process (quorlin-app) and start again");
    return 1;
}

// The lock's holder is asked through its socket, waited for while it starts.
// What keeps any socket from being made there (a folder in its place, no room
// left) is said at once: no wait would bring the socket back. None once the
// holder ended while it was waited for and this start took its place.
std::optional<int> askHolder(SingleInstance& instance, SingleInstance::Request request, const std::string& token)
{
    const QString path = SingleInstance::defaultSocketPath();
    std::string blocked = SingleInstance::socketBlocked(path);
    if (blocked.empty()) {
        pid_t process = 0;
        // A start on a loaded machine takes long: the wait is said once, so
        // that a start that seems to hang is known to wait.
        const auto stillStarting = [](pid_t holder) {
            say("waiting for "
                + (holder > 0 ? "process " + std::to_string(holder) + ", another Quorlin of this user"
                              : std::string("another Quorlin of this user"))
                + " that is still starting; it is asked once its start is done");
        };
        switch (const SingleInstance::Answer answer = instance.askHolder(request, token, &process, stillStarting)) {
        case SingleInstance::Answer::answered:
            return 0;
        case SingleInstance::Answer::none:
            return std::nullopt;
        case SingleInstance::Answer::stopped:
            return notAnswering(answer, process);
        case SingleInstance::Answer::silent:
            break;
        }
        blocked = SingleInstance::socketBlocked(path);
        if (blocked.empty())
            return notAnswering(SingleInstance::Answer::silent, process);
    }
    say("another Quorlin of this user is running, but no socket can be made at " + path.toStdString()
        + " to reach it: " + blocked + "; it makes its socket once it can, then start again");
    return 1;
}

} // namespace

void quietenQt()
{
    // Qt's Wayland client warns of protocol events it did not expect (a
    // keyboard leaving a surface it has just unmapped, a surface entering an
    // output it has not met yet) and goes on as it should: the lines only
    // fill the user's terminal and journal. Its other categories and its
    // criticals still show, and rules the user sets in QT_LOGGING_RULES are
    // read after these, so they win.
    QLoggingCategory::setFilterRules(QString::fromUtf8(quietQtRules));
}

std::vector<std::string> accessLines(const TouchSource& source)
{
    // Before the tap starts, a touchpad that may be read counts as read.
    AccessState state = source.access();
    const TouchInput::Probe& pads = source.touchpads();
    state.touchpad = touchpadAccess(pads, pads.readable > 0);
    return accessSentences(state);
}

AppDelegate::Hooks shellHooks(Engine& engine, Scheduler& scheduler, DesktopServices desktop,
    std::function<void(const std::string&)> reveal, std::function<void(const std::string&)> openLink,
    std::shared_ptr<Guard<AppDelegate>> shell)
{
    AppDelegate::Hooks hooks;
    // The window's pages reach the other windows through the delegate, made
    // after these hooks; a guard that empties with it guards each call.
    const auto through = [shell](void (AppDelegate::*command)()) {
        return [shell, command] {
            if (*shell)
                (shell->get()->*command)();
        };
    };
    ShellActions actions;
    actions.openTouchCheck = through(&AppDelegate::openProbeWindow);
    actions.openOnboarding = through(&AppDelegate::openOnboardingWindow);
    actions.contact = [shell](ContactLink::Kind kind) {
        if (*shell)
            (*shell)->contact(kind);
    };
    actions.openLink = openLink;
    actions.reveal = reveal;
    // The banner names the cause standard error names.
    const TrayGap gap = trayGapHere();
    actions.trayMissing = [shell, gap]() -> std::optional<TrayGap> {
        if (*shell && !(*shell)->trayShown())
            return gap;
        return std::nullopt;
    };
    actions.quit = through(&AppDelegate::quit);
    hooks.settingsContent
        = [&engine, &scheduler, desktop, actions] { return engineSettingsWindow(engine, scheduler, desktop, actions); };
    hooks.probeContent = [&engine, &clipboard = desktop.clipboard, reveal = std::move(reveal)] {
        return new ProbeView(probeEngine(
            engine, [reveal] { reveal(AppFiles::probeLogURL()); },
            [&clipboard](const std::string& text) {
                clipboard.write({ { { std::string(Pasteboard::plainTextType), text } } });
            }));
    };
    hooks.onboardingContent = [&engine, &scheduler, &apps = desktop.apps, &clipboard = desktop.clipboard, shell](
                                  std::function<void(bool)> finish) {
        // No desktop has a pane that grants reading the touchpad: the guide
        // shows no button for one.
        GuideShell guide;
        guide.frontGap = [&engine] { return engine.workspace().gap(); };
        guide.settings = [&engine] { return engine.store().settings(); };
        guide.installExtension = extensionInstaller(apps, engine);
        guide.trayShown = [shell] { return *shell && (*shell)->trayShown(); };
        guide.finish = std::move(finish);
        guide.copyText = [&clipboard](const std::string& text) {
            clipboard.write({ { { std::string(Pasteboard::plainTextType), text } } });
        };
        return new OnboardingView(guideEngine(engine, std::move(guide)), scheduler);
    };
    hooks.openLink = std::move(openLink);
    return hooks;
}

namespace {

// The instance: a second start opens the running program's settings window
// (or its touch check) and ends, before it opens a device or the desktop.
// Gives the status to end with, or none once this start holds the lock and
// goes on as the only one.
std::optional<int> handedToRunning(SingleInstance::Request request, const std::string& token, SingleInstance& instance)
{
    pid_t process = 0;
    switch (const SingleInstance::Answer answer
        = SingleInstance::askRunning(request, SingleInstance::defaultSocketPath(), token, &process)) {
    case SingleInstance::Answer::answered:
        return 0;
    case SingleInstance::Answer::silent:
    case SingleInstance::Answer::stopped:
        return notAnswering(answer, process);
    case SingleInstance::Answer::none:
        break;
    }
    // A program of an older version, still running across an upgrade, goes by
    // the earlier id: a second engine beside it would run every gesture twice.
    if (SingleInstance::askRunning(request, SingleInstance::socketPath(QuorlinInfo::earlierAppID))
        == SingleInstance::Answer::answered)
        return 0;

    // The running one holds the lock while it starts, before its socket is
    // made, while its socket is gone (removed, or being made again), and
    // while it ends, dropping the request unread:
    // this start asks it once it serves, and never runs beside it. Taken
    // before anything of the user's is written.
    switch (instance.lock()) {
    case SingleInstance::Lock::taken:
        return std::nullopt;
    case SingleInstance::Lock::held:
        return askHolder(instance, request, token);
    case SingleInstance::Lock::impossible:
        say(instance.trouble());
        return 1;
    }
    return 1;
}

// Qt: the application on the display that answered, named and styled as the
// program.
std::unique_ptr<QApplication> qtApplication(int& argc, char** argv, const DisplayReach::Verdict& display)
{
    // The windows' class (WM_CLASS, and the app id on Wayland) is the
    // application id, which the installed desktop entry names as its
    // StartupWMClass: desktops show the windows under the entry's name and
    // icon, and the front-application rules know them as the program's own.
    QApplication::setApplicationName(
        QString::fromUtf8(QuorlinInfo::appID.data(), qsizetype(QuorlinInfo::appID.size())));
    QApplication::setDesktopFileName(QApplication::applicationName());
    // Handed to Qt for its choice alone: the programs this one starts choose
    // for themselves.
    if (display.platform)
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*display.platform));
    WaylandFrames::leaveToCompositor(std::string(QuorlinInfo::appID));
    quietenQt();
    std::unique_ptr<QApplication> application;
    {
        // The display answered the check, but Qt's own connection to it may
        // still fail.
        const DisplayReach::QtStartGuard guard(&say);
        application = std::make_unique<QApplication>(argc, argv);
    }
    WaylandFrames::forgetOnceRead();
    if (display.platform)
        qunsetenv("QT_QPA_PLATFORM");
    // Dialogs and menus without a title of their own, and the desktop's
    // window list, show the program's name rather than its id.
    QApplication::setApplicationDisplayName(
        QString::fromUtf8(QuorlinInfo::productName.data(), qsizetype(QuorlinInfo::productName.size())));
    QApplication::setQuitOnLastWindowClosed(false);
    Theme::useIconTheme();
    AppStyle::install();
    return application;
}

// The system appearance follows the desktop's colour scheme, also when the
// user changes it while the program runs.
void followColourScheme(DesktopColourScheme& colourScheme)
{
    const auto follow = [&colourScheme] {
        const ColourScheme::Preference asked = colourScheme.preference();
        Theme::followDesktopScheme(asked == ColourScheme::Preference::none
                ? std::nullopt
                : std::optional<bool>(asked == ColourScheme::Preference::dark));
    };
    follow();
    QObject::connect(&colourScheme, &ColourScheme::changed, &colourScheme, follow);
}

// What the engine and the windows act through, living as long as they do:
// the only place the user's clipboard, applications and keyboard are reached
// from.
struct LiveDesktop {
    QtPasteboard pasteboard;
    // What a pasted text goes through.
    DesktopPaste paste = DesktopPaste::choose(pasteboard);
    GioAppLauncher launcher;
    // The applications' names the windows show: those of the desktop files.
    const DesktopAppNames appNames;
    LinuxFileSystem files;
    Opener opener { launcher, files, Opener::userHome() };

    DesktopServices services() { return { launcher, pasteboard }; }
};

// The desktop's entries are read off the main thread while the rest starts,
// and name the applications in the interface language.
void readDesktopEntries()
{
    DesktopEntryIndex& entries = DesktopEntryIndex::shared();
    entries.keepNamesIn({ InterfaceLanguage::offered.begin(), InterfaceLanguage::offered.end() });
    const auto showNames
        = [] { DesktopEntryIndex::shared().showNamesIn(InterfaceLanguage::shared().currentLanguage()); };
    showNames();
    QObject::connect(&InterfaceLanguage::shared(), &InterfaceLanguage::changed, showNames);
    entries.readInBackground();
}

// The parts: the engine's Linux pieces.
Engine::Parts liveParts(LiveDesktop& desktop, const MachineID& machineID, Scheduler& scheduler, const Clock& uptime,
    std::vector<std::string>& problems)
{
    Engine::Parts parts;
    parts.input = std::make_unique<LinuxTouchInput>();
    parts.power = std::make_unique<LogindPowerEvents>();
    parts.posting = std::make_unique<UinputAccess>();
    parts.layouts = std::make_unique<LinuxKeyboardLayouts>();
    auto poster = std::make_unique<LinuxEventPoster>(*parts.layouts, scheduler);
    // Whether the session is in front is followed by logind's signal, not
    // asked over the system bus at every key; both live in the engine.
    poster->sessionActive = [power = parts.power.get()] { return power->sessionActive(); };
    parts.poster = std::move(poster);
    parts.keys = std::make_unique<KeySender>(*parts.layouts, parts.poster.get());
    parts.clipboard = desktop.paste.loan;
    parts.open = [&opener = desktop.opener](const OpenRequest& request) { return opener.open(request); };
    // The front application from the session's own source; the line on
    // standard error names it, or why there is none.
    parts.workspace = sessionWorkspace(frontSourceFor(sessionFromEnvironment()), InterfaceLanguage::resourceFolder());
    // The GNOME Shell extension's state is told in the window's words.
    say(extensionWords(*parts.workspace).value_or(parts.workspace->sourceLine()));
    parts.feedback = FeedbackOutput::live();
    parts.system = std::make_unique<LinuxSystemPreferences>(desktop.launcher);
    parts.approvals = Engine::liveApprovals(machineID, problems);
    parts.store = std::make_unique<SettingsStore>(std::make_unique<FileSettingsDisk>(AppFiles::settingsURL()), uptime);
    return parts;
}

// The windows' hooks on the real desktop.
AppDelegate::Hooks liveShellHooks(
    Engine& running, Scheduler& scheduler, LiveDesktop& desktop, std::shared_ptr<Guard<AppDelegate>> shell)
{
    // Nothing to open a file or a link with is said, as the opener's
    // notices say it for an open action.
    AppDelegate::Hooks hooks = shellHooks(
        running, scheduler, desktop.services(),
        [&launcher = desktop.launcher](const std::string& path) {
            NotOpened::openOrSay(path, [&launcher, &path] { return launcher.reveal(path); });
        },
        [&opener = desktop.opener](const std::string& link) {
            NotOpened::openOrSay(link, [&opener, &link] { return opener.openLink(link); });
        },
        std::move(shell));
    hooks.trayMissing = [] { say(noTrayLine(trayGapHere())); };
    return hooks;
}

// Wiring: what the engine's changes reach beyond the windows.
void wireEngine(Engine& running)
{
    // The system-gesture words name what this desktop does, as it changes.
    QObject::connect(
        &running, &Engine::changed, &running, [running = &running] { useSystemReading(running->systemReading()); });
    running.probe().frontAppName = [running = &running] { return running->workspace().frontApp().name; };
    QObject::connect(&running.workspace(), &Workspace::gapChanged, &running.probe(), &ProbeModel::changed);
    // The settings window's banner follows whether the application in front can be known.
    QObject::connect(&running.workspace(), &Workspace::gapChanged, &running, &Engine::changed);
}

// Wiring: a second start's request reaches the windows, with the activation
// token its launcher gave it.
void wireInstance(SingleInstance& instance, AppDelegate& delegate)
{
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
        [&delegate](const QString& token) { delegate.reopen(token.toStdString()); });
    QObject::connect(&instance, &SingleInstance::probeRequested, &delegate,
        [&delegate](const QString& token) { delegate.openProbeWindow(token.toStdString()); });
}

// Wiring: assignments from outside the window run only once the user said
// so. The prompt on the X server's windows.
void wireApprovalPrompt(Engine& running)
{
    static X11FrontWindow front;
    running.question().put = [running = &running](const Assignment& assignment, const std::vector<AppGroup>& groups) {
        ApprovalPrompt(front).ask(assignment, groups, *approvalEngine(*running));
    };
}

// Wiring: the tray icon follows the engine's status; without a tray the
// status line has nowhere else to show, and goes to standard error.
void wireStatus(Engine& running, AppDelegate& delegate)
{
    // The troubles named at start are not named again until they change.
    const auto statusLines = [running = &running] {
        const std::vector<std::string> troubles = accessSentences(running->source().access());
        return troubles.empty() ? std::vector { running->statusText() } : troubles;
    };
    auto lastSaid = std::make_shared<std::vector<std::string>>(accessLines(running.source()));
    QObject::connect(&running, &Engine::statusChanged, &delegate, [&delegate, statusLines, lastSaid] {
        delegate.refreshStatusItem();
        // Every trouble comes with its remedy, as the banners give them.
        if (!delegate.trayShown()) {
            std::vector<std::string> lines = statusLines();
            if (lines != *lastSaid)
                for (const std::string& line : lines)
                    say(line);
            *lastSaid = std::move(lines);
        }
    });
}

} // namespace

int runNormalStart(int argc, char** argv)
{
    // Without a display that answers, Qt would end the process with an abort
    // and a core dump; the read-and-print modes never come here. Nothing is
    // written before this. An empty WAYLAND_SOCKET reads as unset to the
    // session, but the Wayland client library takes it for a bad socket and
    // refuses every display, Qt's too.
    if (const char* handed = std::getenv("WAYLAND_SOCKET"); handed != nullptr && *handed == '\0')
        ::unsetenv("WAYLAND_SOCKET");
    const DisplayReach::Verdict display = DisplayReach::check();
    if (!display.reachable()) {
        say(display.problem);
        return 1;
    }
    bool probe = false;
    for (int i = 1; i < argc; ++i)
        probe = probe || std::string_view(argv[i]) == "--probe";
    const SingleInstance::Request request = probe ? SingleInstance::Request::probe : SingleInstance::Request::reopen;

    // The launcher's activation token goes with the request: without it a
    // Wayland compositor lets no program bring its window forward.
    const std::string token = WindowActivation::launcherToken();
    // The lock and the socket go only into a runtime folder of this user's
    // own: in another user's, that user's process could hold the lock.
    if (const std::string& refusal = SingleInstance::runtimeFolder().refusal; !refusal.empty()) {
        say(refusal);
        return 1;
    }
    SingleInstance instance;
    if (const std::optional<int> status = handedToRunning(request, token, instance))
        return *status;

    // Answers given before this computer had a mark carry over once, before
    // the engine reads them.
    const LinuxMachineID machineID;
    FileUserDefaults defaults;
    ApprovalsCarryOver::runAtLaunch(defaults, machineID);

    // Without a session bus, nothing waits for one to be started.
    SessionBus::keepFromStarting();
    const std::unique_ptr<QApplication> application = qtApplication(argc, argv, display);
    DesktopColourScheme colourScheme;
    followColourScheme(colourScheme);

    // An older version's instance, which takes no lock, may still answer.
    if (!instance.claim(request, token))
        return 0;
    WindowActivation::keepLaunchToken();

    QtScheduler scheduler;
    const UptimeClock uptime;

    // The only instance now: a temporary file of ours in the folder was left
    // by a run that ended mid-write, never by a write under way.
    for (const std::string& name : AppFiles::removeStaleTemporaries())
        say("removed " + name + ", a temporary file left by an earlier run");

    LiveDesktop desktop;
    useSystemAppNames(&desktop.appNames);
    readDesktopEntries();
    std::vector<std::string> problems;
    Engine::Parts parts = liveParts(desktop, machineID, scheduler, uptime, problems);

    // The engine keeps the layouts; the recorders name keys from them.
    const KeyboardLayouts& layouts = *parts.layouts;
    std::unique_ptr<Engine> engine = Engine::live(std::move(parts), scheduler);
    ShortcutRecorder::nameKeysWith([&layouts](int code, const std::optional<std::string>& characters) {
        return KeySender::keyName(layouts, code, characters);
    });
    for (const std::string& line : accessLines(engine->source()))
        say(line);
    for (const std::string& line : problems)
        say(line);
    Engine* running = engine.get();
    wireEngine(*running);

    LiveShellEngine shellEngine(*running, scheduler);
    auto shellHandle = std::make_shared<Guard<AppDelegate>>();
    AppDelegate delegate(
        shellEngine, UpdateFeed::programUpdates(), probe, liveShellHooks(*running, scheduler, desktop, shellHandle));
    *shellHandle = delegate.guard();
    wireInstance(instance, delegate);
    wireStatus(*running, delegate);
    wireApprovalPrompt(*running);

    // Watched before the engine starts: a signal during the start waits in
    // the pipe for the event loop instead of ending the program uncleanly.
    // An end by a signal runs no destructor: the socket goes here, so that
    // no later start finds it.
    QuitSignals quitSignals([&shellEngine, &instance] {
        shellEngine.stop();
        instance.release();
    });
    if (!quitSignals.isInstalled())
        say("quit signals cannot be watched; a signal ends Quorlin without letting go of a held key");
    // A signal the event loop is too busy to take in time still takes the
    // socket with the process.
    QuitSignals::setLastStep(&SingleInstance::removeServedSocket);
    engine->start();
    useSystemReading(running->systemReading());
    delegate.didFinishLaunching();
    // The socket last, once the signals are watched and the start is done: a
    // later start that finds it is answered at the event loop's next turn,
    // and one that comes earlier waits for it while this process lives.
    instance.serve();
    if (!instance.isListening())
        say(instance.trouble());
    const int status = application->exec();
    // The socket goes with the application it listens through; the lock
    // stays held until the very end.
    instance.release();
    // The windows go before the engine whose models they show.
    ShortcutRecorder::nameKeysWith({});
    useSystemAppNames(nullptr);
    return status;
}

} // namespace quorlin
