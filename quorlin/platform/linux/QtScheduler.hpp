// The running program's time: the system's uptime clock, and timers on Qt's
// event loop of the main thread.
#pragma once

#include <map>
#include <memory>

#include "quorlin/platform/Scheduler.hpp"

class QTimer;

namespace quorlin {

// Seconds since boot from CLOCK_MONOTONIC: the program's clock for touch
// times, deadlines and waits. It never jumps when the wall clock is set.
double systemUptime();

// The Linux clock: systemUptime().
class UptimeClock final : public Clock {
public:
    double now() const override;
};

// The running program's timers, on Qt's event loop of the main thread.
class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    double now() const override;
    TimerID once(double delaySeconds, double toleranceSeconds, Action action) override;
    TimerID repeating(double intervalSeconds, double toleranceSeconds, Action action) override;
    void cancel(TimerID id) override;
    bool isScheduled(TimerID id) const override;
    bool reschedule(TimerID id, double delaySeconds) override;

private:
    TimerID add(double seconds, double toleranceSeconds, bool repeats, Action action);

    TimerID nextID_ = 1;
    std::map<TimerID, std::unique_ptr<QTimer>> timers_;
};

} // namespace quorlin
