// What the tests against real compositors (Sway, KWin, GNOME Shell) share:
// finding the compositor's programs, and waiting on the event loop until a
// condition holds, bounded only so that a compositor that never answers
// ends the test instead of hanging it.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "quorlin/engine/checks/EngineRig.hpp"
#include "tests/Support.hpp"

namespace quorlin::testing {

// The program's path on PATH, or none when it is not installed.
inline std::optional<std::string> installedProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// Starts `arguments` (the program's path first) with standard input from
// /dev/null and both outputs appended to `log`. With `only` set it gets
// `environment` alone, otherwise the test's own with `environment` on top.
// Descriptors past the three standard ones are closed, except `keep`. With
// `ownGroup` it leads a process group of its own, which can be ended whole.
inline pid_t startLogged(std::vector<std::string> arguments, const std::filesystem::path& log,
    const std::map<std::string, std::string>& environment, bool only, int keep = -1, bool ownGroup = false)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (ownGroup)
            ::setpgid(0, 0);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != keep)
                ::close(fd);
        }
        if (only)
            ::clearenv();
        for (const auto& [name, value] : environment)
            ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

// Runs the event loop until `done` holds; says whether it holds. The bound
// is only reached by a compositor, client or report that never comes.
inline bool waitFor(const std::function<bool()>& done)
{
    constexpr qint64 patienceMS = qint64(generousWaitSeconds) * 1000;
    QElapsedTimer guard;
    guard.start();
    // Asked once a round: what is true when the wait ends is what it answers,
    // not a second look that may catch the state in the middle of a change.
    bool reached = done();
    while (!reached && guard.elapsed() < patienceMS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
        reached = done();
    }
    return reached;
}

// A three-finger tap that sends `key` only while `app` is in front: the
// assignment every front-application test follows.
inline Assignment tapOnlyIn(const std::string& app, const Shortcut& key)
{
    Assignment onlyThere = EngineRig::sample(Gesture::tap(3), key);
    onlyThere.apps = AppScope(AppScope::Mode::only, { app }, {});
    return onlyThere;
}

// Three fingers tap, from a recording's frames, through the rig's engine.
inline void tapThreeFingers(EngineRig::Rig& rig)
{
    const std::vector<TouchPoint> touches = { { 1, 44, 55, false }, { 2, 62, 55, false }, { 3, 80, 55, false } };
    for (const auto& frame : { touches, touches, std::vector<TouchPoint>() }) {
        rig.frame(frame);
        rig.skip(0.02);
    }
    rig.engine->tick();
}

// An engine over a reader of the application in front, with the one
// assignment tapOnlyIn makes, and the taps that try it.
struct OnlyInRig {
    OnlyInRig(std::unique_ptr<Workspace> workspace, const std::string& app)
        : rig(EngineRig::settingsWith({ tapOnlyIn(app, key) }), std::move(workspace))
    {
    }

    const Shortcut key { "k", { Modifier::control } };
    EngineRig::Rig rig;

    void tap() { tapThreeFingers(rig); }
    const Engine& engine() const { return *rig.engine; }
    // The keys the engine posted so far.
    std::vector<KeySender::Posted>& posted() { return rig.log->posted; }
};

} // namespace quorlin::testing
