// What the tests against real compositors (Sway, KWin, GNOME Shell) share:
// finding the compositor's programs, and waiting on the event loop until a
// condition holds, bounded only so that a compositor that never answers
// ends the test instead of hanging it.
#pragma once

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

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

// Runs the event loop until `done` holds or `patienceMS` have gone; says
// whether it holds.
inline bool waitOnLoop(const std::function<bool()>& done, qint64 patienceMS)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < patienceMS) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return done();
}

} // namespace quorlin::testing
