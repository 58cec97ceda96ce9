// Timers of the main loop behind one small interface: the running program
// schedules on Qt's event loop, the self-checks on a pretend clock that runs
// due timers in order when told that time has passed. Everything runs on the
// main thread; no timer ever fires on another one.
#pragma once

#include <cstdint>
#include <functional>

class QObject;

namespace quorlin {

// The program's clock: seconds of system uptime on Linux, the pretend
// clock's own seconds in checks.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

class Scheduler : public Clock {
public:
    using TimerID = std::uint64_t;
    using Action = std::function<void()>;

    // A repeating timer of no interval would run forever inside one advance and
    // spin the event loop in the program: a millisecond is the shortest interval.
    static constexpr double shortestInterval = 0.001; // s

    // Seconds of system uptime (the pretend clock's own seconds in checks).
    double now() const override = 0;
    // Runs the action once, `delaySeconds` from now. `toleranceSeconds` is how
    // late it may run so the system can group wake-ups; 0 asks for precision.
    virtual TimerID once(double delaySeconds, double toleranceSeconds, Action action) = 0;
    // Runs the action every `intervalSeconds` (more than 0) until cancelled.
    virtual TimerID repeating(double intervalSeconds, double toleranceSeconds, Action action) = 0;
    // Forgets the timer; an unknown or already finished id changes nothing.
    virtual void cancel(TimerID id) = 0;
    // Whether the timer will still run.
    virtual bool isScheduled(TimerID id) const = 0;
    // Moves a one-shot timer that has not run yet to `delaySeconds` from
    // now, keeping its action: no new timer is made. False when there is no
    // such timer (the caller schedules a new one).
    virtual bool reschedule(TimerID, double) { return false; }
};

// One scheduled timer owned by its user: cancelled when replaced or destroyed,
// so a timer never outlives the object whose work it does.
class Timer {
public:
    Timer() = default;
    Timer(Scheduler& scheduler, Scheduler::TimerID id);
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer();

    void cancel();
    bool isScheduled() const;
    // Moves the pending one-shot timer; false when it is not pending.
    bool reschedule(double delaySeconds);

private:
    Scheduler* scheduler_ = nullptr;
    Scheduler::TimerID id_ = 0;
};

// Runs `work` on the main loop's next turn, once the event being handled has
// returned; not at all if `context` is gone by then. The one way work is put
// off until the loop turns; work that waits for a time uses a Scheduler.
void onNextTurn(QObject* context, std::function<void()> work);

// A function that, however often it is called before the loop turns, runs
// `work` once on the next turn through onNextTurn (and not at all once
// `context` is gone): a burst of changes is answered once, from the newest
// state.
std::function<void()> queuedOnce(QObject* context, std::function<void()> work);
} // namespace quorlin
