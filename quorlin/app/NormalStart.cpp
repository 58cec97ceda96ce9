#include "quorlin/app/NormalStart.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <QApplication>

#include "quorlin/app/QuitSignals.hpp"
#include "quorlin/engine/ApprovalsCarryOver.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/Opener.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/FileDescriptor.hpp"
#include "quorlin/platform/LinuxEventPoster.hpp"
#include "quorlin/platform/LinuxFileSystem.hpp"
#include "quorlin/platform/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/LinuxTouchInput.hpp"
#include "quorlin/platform/LogindPowerEvents.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/QtPasteboard.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/views/settings/ApprovalPrompt.hpp"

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

int runNormalStart(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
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

    // Answers given before this computer had a mark carry over once, before
    // the engine reads them.
    ApprovalsCarryOver::runAtLaunch();

    std::vector<std::string> problems = touchProblems(*parts.input);
    const std::string posting = postingProblem();
    if (!posting.empty())
        problems.push_back(posting);
    std::unique_ptr<Engine> engine = Engine::live(std::move(parts), scheduler, problems);
    for (const std::string& line : problems)
        say(line);

    // Until the tray shows it, the status line goes to standard error.
    Engine* running = engine.get();
    engine->onStatusChange = [running] { say(running->statusText()); };
    // Assignments from outside the window run only once the user said so.
    engine->askApproval = [running](const Assignment& assignment, const std::vector<AppGroup>& groups) {
        askApproval(assignment, groups, *running);
    };
    // Watched before the engine starts: a signal during the start waits in
    // the pipe for the event loop instead of ending the program uncleanly.
    QuitSignals quitSignals([running] { running->stop(); });
    if (!quitSignals.isInstalled())
        say("quit signals cannot be watched; a signal ends Quorlin without letting go of a held key");
    engine->start();
    return application.exec();
}

} // namespace quorlin
