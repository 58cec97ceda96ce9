#include "quorlin/app/NormalStart.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <QApplication>

#include "quorlin/app/QuitSignals.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/platform/FileDescriptor.hpp"

namespace quorlin {

namespace {

void say(const std::string& line)
{
    const std::string text = "Quorlin: " + line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

// The touchpads as far as the device folder tells: whether there are input
// devices at all, and whether they open for reading.
class DeviceFolderTouchInput final : public TouchInput {
public:
    std::vector<std::string> problems() const override
    {
        std::error_code error;
        std::vector<std::string> devices;
        for (const auto& entry : std::filesystem::directory_iterator("/dev/input", error)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("event"))
                devices.push_back(entry.path().string());
        }
        if (devices.empty())
            return { "no touchpad found (/dev/input has no input devices); gestures cannot be read" };
        int lastError = 0;
        for (const std::string& device : devices) {
            const int fd = ::open(device.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                return {};
            }
            lastError = errno;
        }
        return { std::string("the touchpad cannot be read (") + std::strerror(lastError)
            + "); add yourself to the input group (sudo usermod -aG input $USER) and log in again" };
    }
};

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

class DisplayWorkspace final : public Workspace {
public:
    FrontApp frontApplication() override { return {}; }
    bool observeActivation(std::function<void()>) override { return false; }
    std::string problem() const override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            return "no X11 display: the front application cannot be known, so assignments made for "
                   "particular applications do not run";
        return {};
    }
};

} // namespace

int runNormalStart(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QtScheduler scheduler;

    Engine::LiveParts parts;
    parts.input = std::make_unique<DeviceFolderTouchInput>();
    parts.keys = std::make_unique<KeySender>();
    parts.clipboard = ClipboardLoan::none();
    parts.open = Engine::standByOpen;
    parts.workspace = std::make_unique<DisplayWorkspace>();
    parts.feedback = FeedbackOutput::silent();

    std::vector<std::string> problems;
    const std::string posting = postingProblem();
    if (!posting.empty())
        problems.push_back(posting);
    std::unique_ptr<Engine> engine = Engine::live(std::move(parts), scheduler, problems);
    for (const std::string& line : problems)
        say(line);

    // Until the tray shows it, the status line goes to standard error.
    Engine* running = engine.get();
    engine->onStatusChange = [running] { say(running->statusText()); };
    // Watched before the engine starts: a signal during the start waits in
    // the pipe for the event loop instead of ending the program uncleanly.
    QuitSignals quitSignals([running] { running->stop(); });
    if (!quitSignals.isInstalled())
        say("quit signals cannot be watched; a signal ends Quorlin without letting go of a held key");
    engine->start();
    return application.exec();
}

} // namespace quorlin
