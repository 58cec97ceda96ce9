#include "quorlin/app/NormalStart.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/LiveShellEngine.hpp"
#include "quorlin/app/QuitSignals.hpp"
#include "quorlin/app/SingleInstance.hpp"
#include "quorlin/app/Updates.hpp"
#include "quorlin/engine/ApprovalsCarryOver.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/Opener.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/FileDescriptor.hpp"
#include "quorlin/platform/FileReveal.hpp"
#include "quorlin/platform/LinuxEventPoster.hpp"
#include "quorlin/platform/LinuxFileSystem.hpp"
#include "quorlin/platform/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/LinuxTouchInput.hpp"
#include "quorlin/platform/LogindPowerEvents.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/QtPasteboard.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/guide/OnboardingView.hpp"
#include "quorlin/views/probe/ProbeView.hpp"
#include "quorlin/views/settings/ApprovalPrompt.hpp"
#include "quorlin/views/settings/EngineWindowParts.hpp"
#include "quorlin/views/settings/ShortcutRecorder.hpp"

namespace quorlin {

namespace {

void say(const std::string& line)
{
    const std::string text = "Quorlin: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// What the touchpads' probe says cannot be used, with the remedy.
std::vector<std::string> touchProblems(TouchInput& input)
{
    const TouchInput::Probe probe = input.probe();
    if (probe.found == 0)
        return { "no touchpad found; gestures are read once one is connected" };
    if (probe.readable == 0)
        return { "the touchpad cannot be read (this user may not open its device); add yourself to the input "
                 "group (sudo usermod -aG input $USER) and log in again, or install the udev rule that comes "
                 "with Quorlin" };
    return {};
}

std::string postingProblem()
{
    const int fd = ::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    return std::string("keys cannot be sent: /dev/uinput cannot be opened for writing (") + std::strerror(errno)
        + "); install the udev rule that comes with Quorlin (it grants the logged-in user access), "
          "or add yourself to the input group";
}

} // namespace

AppDelegate::Hooks shellHooks(Engine& engine, Scheduler& scheduler, std::function<void(const std::string&)> reveal,
    std::function<void(const std::string&)> openLink, std::shared_ptr<QPointer<AppDelegate>> shell)
{
    AppDelegate::Hooks hooks;
    // The window's pages reach the other windows through the delegate, made
    // after these hooks; a pointer that empties with it guards each call.
    const auto through = [shell](void (AppDelegate::*command)()) {
        return [shell, command] {
            if (*shell)
                ((**shell).*command)();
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
    hooks.settingsContent = [&engine, &scheduler, actions] { return engineSettingsWindow(engine, scheduler, actions); };
    hooks.probeContent = [&engine, reveal = std::move(reveal)] { return new ProbeView(engine.probe(), reveal); };
    hooks.onboardingContent = [&engine, &scheduler](std::function<void(bool)> finish) {
        // No desktop has a pane that grants reading the touchpad: the guide
        // shows no button for one.
        return new OnboardingView(engine.source(), scheduler, std::move(finish));
    };
    hooks.openLink = std::move(openLink);
    return hooks;
}

int runNormalStart(int argc, char** argv)
{
    // A second start opens the running program's settings window and ends,
    // before it opens a device or the desktop.
    if (SingleInstance::askRunning())
        return 0;

    // Answers given before this computer had a mark carry over once, before
    // the engine reads them.
    ApprovalsCarryOver::runAtLaunch();

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    Theme::useIconTheme();
    bool probe = false;
    for (int i = 1; i < argc; ++i)
        probe = probe || std::string_view(argv[i]) == "--probe";

    // Started at the same moment as another one, this start may still lose.
    SingleInstance instance;
    if (!instance.claim())
        return 0;

    QtScheduler scheduler;

    // What the engine acts through, living as long as it does.
    QtPasteboard pasteboard;
    GioAppLauncher launcher;
    LinuxFileSystem files;
    Opener opener(launcher, files, Opener::userHome());

    Engine::LiveParts parts;
    parts.input = std::make_unique<LinuxTouchInput>();
    parts.power = std::make_unique<LogindPowerEvents>();
    parts.posting = std::make_unique<UinputAccess>();
    parts.layouts = std::make_unique<LinuxKeyboardLayouts>();
    parts.poster = makeLiveEventPoster(*parts.layouts);
    parts.keys = std::make_unique<KeySender>(*parts.layouts, parts.poster.get());
    parts.clipboard = ClipboardLoan::live(pasteboard);
    parts.open = [&opener](const OpenRequest& request) { return opener.open(request); };
    // Without an X server it says so itself, once.
    parts.workspace = std::make_unique<X11Workspace>();
    parts.feedback = FeedbackOutput::live();

    std::vector<std::string> problems = touchProblems(*parts.input);
    const std::string posting = postingProblem();
    if (!posting.empty())
        problems.push_back(posting);
    // The engine keeps the layouts; the recorders name keys from them.
    const KeyboardLayouts& layouts = *parts.layouts;
    std::unique_ptr<Engine> engine = Engine::live(std::move(parts), scheduler, problems);
    ShortcutRecorder::nameKeysWith([&layouts](int code, const std::optional<std::string>& characters) {
        return KeySender::keyName(layouts, code, characters);
    });
    for (const std::string& line : problems)
        say(line);
    Engine* running = engine.get();
    running->probe().frontAppName = [running] { return running->workspace().frontApp().name; };

    LiveShellEngine shellEngine(*running, scheduler);
    auto shellHandle = std::make_shared<QPointer<AppDelegate>>();
    AppDelegate::Hooks hooks = shellHooks(
        *running, scheduler, [](const std::string& path) { FileReveal::reveal(path); },
        [&opener](const std::string& link) { opener.openLink(link); }, shellHandle);
    AppDelegate delegate(shellEngine, AppUpdates::shared(), probe, std::move(hooks));
    *shellHandle = &delegate;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate, &AppDelegate::reopen);

    QPointer<AppDelegate> shell(&delegate);
    running->onStatusChange = [shell, running] {
        if (!shell)
            return;
        shell->refreshStatusItem();
        // Without a tray the status line has nowhere else to show.
        if (!shell->trayShown())
            say(running->statusText());
    };
    // Assignments from outside the window run only once the user said so.
    engine->askApproval = [running](const Assignment& assignment, const std::vector<AppGroup>& groups) {
        askApproval(assignment, groups, *running);
    };
    // Watched before the engine starts: a signal during the start waits in
    // the pipe for the event loop instead of ending the program uncleanly.
    QuitSignals quitSignals([&shellEngine] { shellEngine.stop(); });
    if (!quitSignals.isInstalled())
        say("quit signals cannot be watched; a signal ends Quorlin without letting go of a held key");
    engine->start();
    delegate.didFinishLaunching();
    const int status = application.exec();
    // The windows go before the engine whose models they show.
    running->onStatusChange = nullptr;
    ShortcutRecorder::nameKeysWith({});
    return status;
}

} // namespace quorlin
