/*
 * Runs timers on a time that moves only through skip and advance. Both kinds of timer are entered
 * by add, where an interval of 0 marks a one-time timer. advance runs what falls due by its
 * target, ordered by due time and then by scheduling; skip runs nothing and leaves overdue timers
 * to the next advance.
 */
#include "quorlin/platform/pretend/PretendClock.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorlin {

PretendClock::PretendClock(double start)
    : now_(start)
{
}

double PretendClock::now() const
{
    return now_;
}

Scheduler::TimerID PretendClock::once(double delaySeconds, double, Action action)
{
    return add(delaySeconds, 0, std::move(action));
}

Scheduler::TimerID PretendClock::repeating(double intervalSeconds, double, Action action)
{
    // An interval of 0 would pass for a one-time timer, hence the lower bound.
    const double interval
        = std::isfinite(intervalSeconds) ? std::max(intervalSeconds, shortestInterval) : shortestInterval;
    return add(interval, interval, std::move(action));
}

Scheduler::TimerID PretendClock::add(double delaySeconds, double interval, Action action)
{
    const TimerID id = nextID_++;
    const double delay = std::isfinite(delaySeconds) ? std::max(delaySeconds, 0.0) : 0.0;
    timers_.emplace(id, Entry { now_ + delay, interval, nextOrder_++, std::move(action) });
    return id;
}

void PretendClock::cancel(TimerID id)
{
    timers_.erase(id);
}

bool PretendClock::isScheduled(TimerID id) const
{
    return timers_.count(id) != 0;
}

bool PretendClock::reschedule(TimerID id, double delaySeconds)
{
    const auto found = timers_.find(id);
    if (found == timers_.end() || found->second.interval != 0)
        return false;
    const double delay = std::isfinite(delaySeconds) ? std::max(delaySeconds, 0.0) : 0.0;
    found->second.due = now_ + delay;
    // A new order number puts the timer behind others due at the same moment.
    found->second.order = nextOrder_++;
    return true;
}

std::optional<double> PretendClock::nextDue() const
{
    std::optional<double> due;
    for (const auto& [id, entry] : timers_)
        if (!due || entry.due < *due)
            due = entry.due;
    return due;
}

void PretendClock::skip(double seconds)
{
    now_ += std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
}

void PretendClock::advance(double seconds)
{
    const double target = now_ + (std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0);
    for (;;) {
        // Searched afresh each round, since the last action may have changed the timers.
        auto next = timers_.end();
        for (auto entry = timers_.begin(); entry != timers_.end(); ++entry) {
            if (entry->second.due > target)
                continue;
            if (next == timers_.end() || entry->second.due < next->second.due
                || (entry->second.due == next->second.due && entry->second.order < next->second.order))
                next = entry;
        }
        if (next == timers_.end())
            break;
        // After a skip the due time may be past, and the time must not run back.
        now_ = std::max(now_, next->second.due);
        // A copy: the action may cancel its own timer or schedule others.
        const Action action = next->second.action;
        if (next->second.interval > 0) {
            // Counted from the due time: with interval 2 from 0, skip(5) and advance(0) run it
            // twice, for 2 and 4, leaving 6 next.
            next->second.due += next->second.interval;
            next->second.order = nextOrder_++;
        } else {
            timers_.erase(next);
        }
        action();
    }
    now_ = target;
}

} // namespace quorlin
