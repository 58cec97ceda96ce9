// SIGTERM, SIGINT and SIGHUP end the program the way quitting does (a held
// key is let go, a lent clipboard is given back), then by the signal itself,
// so whoever sent it sees the process end by that signal. The handler only
// writes to a pipe that the event loop watches, and arms a one-shot timer
// that ends the process 2 s later even when the event loop is stuck. No
// signal is ever set to be ignored: programs the action runner starts would
// inherit that.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QObject>

class QSocketNotifier;

namespace quorlin {

class QuitSignals final : public QObject {
    Q_OBJECT

public:
    static constexpr std::array<int, 3> watched { 15 /* SIGTERM */, 2 /* SIGINT */, 1 /* SIGHUP */ };
    static constexpr double fallbackSeconds = 2.0;

    // Installs the handlers; `stop` runs on the main thread before the
    // signal ends the process. One instance per process.
    explicit QuitSignals(std::function<void()> stop, QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether the handlers are in place.
    bool isInstalled() const { return installed_; }

    // Restores the signal's default action and sends it to this process.
    static void reraise(int signal);

    // What the fallback does before it ends the process, in place of the
    // clean stop it had no time for; only what a signal handler may do.
    static void setLastStep(void (*step)());

private:
    void pipeReadable();

    std::function<void()> stop_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

} // namespace quorlin
