/*
 * Turns a quit signal into an orderly stop on the event loop. The handler notes the first signal,
 * arms the timer and writes the signal's number to the pipe; the notifier then wakes pipeReadable,
 * which runs the stop and raises the signal again. If that takes too long, the SIGALRM handler
 * ends the process instead. The handlers share their state through globals, which is why two
 * instances would collide.
 */
#include "quorlin/app/QuitSignals.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace quorlin {

namespace {

// Shared with the signal handlers, which may touch nothing else.
int pipeEnds[2] = { -1, -1 };
timer_t fallbackTimer {};
bool haveTimer = false;
volatile sig_atomic_t firstSignal = 0;
std::atomic<void (*)()> lastStep { nullptr };

void reraiseNow(int signal)
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    // Raising a blocked signal only leaves it pending, as when the timer fires while that signal's
    // own handler still runs.
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
}

// The fallback timer's signal: the clean stop did not end the process in time.
void fallbackFired(int)
{
    if (void (*step)() = lastStep.load())
        step();
    const int signal = firstSignal;
    reraiseNow(signal != 0 ? signal : SIGTERM);
}

void quitSignalArrived(int signal)
{
    const int saved = errno;
    // A second signal does not push the deadline back.
    if (firstSignal == 0) {
        firstSignal = signal;
        if (haveTimer) {
            itimerspec once {};
            once.it_value.tv_sec = static_cast<time_t>(QuitSignals::fallbackSeconds);
            // The rest of a second in nanoseconds: 2.0 gives 2 s and 0 ns, 2.5 would give 2 s and
            // 500000000 ns.
            once.it_value.tv_nsec
                = static_cast<long>((QuitSignals::fallbackSeconds - static_cast<double>(once.it_value.tv_sec)) * 1e9);
            timer_settime(fallbackTimer, 0, &once, nullptr);
        }
    }
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal for the event loop to see.
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    // The interrupted code may be about to read errno, which write can change.
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(std::function<void()> stop, QObject* parent)
    : QObject(parent)
    , stop_(std::move(stop))
{
    // Non-blocking, so that the handler cannot hang on a full pipe and the loop in pipeReadable
    // ends once the pipe is empty.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    sigevent event {};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    haveTimer = timer_create(CLOCK_MONOTONIC, &event, &fallbackTimer) == 0;
    if (haveTimer) {
        struct sigaction alarm { };
        alarm.sa_handler = fallbackFired;
        sigemptyset(&alarm.sa_mask);
        sigaction(SIGALRM, &alarm, nullptr);
    }

    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { pipeReadable(); });

    // Done last, so that a signal arriving at once finds the pipe, timer and notifier ready.
    for (int signal : watched) {
        struct sigaction action { };
        action.sa_handler = quitSignalArrived;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
    installed_ = true;
}

QuitSignals::~QuitSignals()
{
    if (!installed_)
        return;
    // The handlers go first, then the notifier, then the descriptors, so that neither is left
    // using a closed pipe.
    for (int signal : watched) {
        struct sigaction action { };
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
    notifier_.reset();
    if (haveTimer) {
        timer_delete(fallbackTimer);
        haveTimer = false;
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void QuitSignals::reraise(int signal)
{
    reraiseNow(signal);
}

void QuitSignals::setLastStep(void (*step)())
{
    lastStep.store(step);
}

void QuitSignals::pipeReadable()
{
    unsigned char byte = 0;
    int signal = 0;
    // Empties the pipe but keeps the first byte: SIGINT followed by SIGTERM reads 2, then 15, and
    // the process ends by 2.
    while (read(pipeEnds[0], &byte, 1) == 1) {
        if (signal == 0)
            signal = byte;
    }
    if (signal == 0)
        return;
    if (stop_)
        stop_();
    reraise(signal);
}

} // namespace quorlin
