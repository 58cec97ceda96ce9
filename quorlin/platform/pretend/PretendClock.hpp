// Time for the self-checks: it stands still until advanced, and advancing
// runs every timer that falls due on the way, earliest first (timers due at
// the same moment in the order they were scheduled), each seeing now() at its
// own due time. A repeating timer runs once per interval passed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "quorlin/platform/Scheduler.hpp"

namespace quorlin {

class PretendClock final : public Scheduler {
public:
    explicit PretendClock(double start = 0);

    double now() const override;
    TimerID once(double delaySeconds, double toleranceSeconds, Action action) override;
    TimerID repeating(double intervalSeconds, double toleranceSeconds, Action action) override;
    void cancel(TimerID id) override;
    bool isScheduled(TimerID id) const override;
    bool reschedule(TimerID id, double delaySeconds) override;

    // Moves the clock forward (a negative amount counts as 0) and runs what
    // falls due.
    void advance(double seconds);
    // Moves the clock forward without running what falls due: it runs, late,
    // at the next advance. For the checks' gestures, whose frames come
    // faster than anything they set off waits.
    void skip(double seconds);
    // The due time of the next timer; none when nothing is scheduled.
    std::optional<double> nextDue() const;

private:
    struct Entry {
        double due = 0;
        double interval = 0; // 0 for a one-shot timer
        std::uint64_t order = 0; // ties at one due time run in scheduling order
        Action action;
    };

    TimerID add(double delaySeconds, double interval, Action action);

    double now_;
    TimerID nextID_ = 1;
    std::uint64_t nextOrder_ = 1;
    std::map<TimerID, Entry> timers_;
};

} // namespace quorlin
