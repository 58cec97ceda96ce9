#include "quorlin/platform/linux/QtScheduler.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <memory>
#include <utility>

#include <QTimer>

namespace quorlin {

namespace {

int milliseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    const double ms = std::round(seconds * 1000.0);
    return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                      : static_cast<int>(ms);
}

} // namespace

double systemUptime()
{
    timespec time {};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

QtScheduler::QtScheduler() = default;

QtScheduler::~QtScheduler() = default;

double QtScheduler::now() const
{
    return systemUptime();
}

Scheduler::TimerID QtScheduler::once(double delaySeconds, double toleranceSeconds, Action action)
{
    return add(delaySeconds, toleranceSeconds, false, std::move(action));
}

Scheduler::TimerID QtScheduler::repeating(double intervalSeconds, double toleranceSeconds, Action action)
{
    return add(std::max(intervalSeconds, shortestInterval), toleranceSeconds, true, std::move(action));
}

Scheduler::TimerID QtScheduler::add(double seconds, double toleranceSeconds, bool repeats, Action action)
{
    const TimerID id = nextID_++;
    auto timer = std::make_unique<QTimer>();
    const int interval = milliseconds(seconds);
    timer->setInterval(repeats ? std::max(interval, 1) : interval);
    timer->setSingleShot(!repeats);
    // Qt's coarse timers may run up to 5 % of the interval late; that is
    // allowed only where the caller's tolerance covers it.
    const bool coarseFits = toleranceSeconds > 0 && toleranceSeconds >= 0.05 * seconds;
    timer->setTimerType(coarseFits ? Qt::CoarseTimer : Qt::PreciseTimer);
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, raw, [this, id, repeats, action = std::move(action)] {
        if (repeats) {
            action();
            return;
        }
        // A one-shot timer is forgotten before its action runs, so the action
        // may schedule again or cancel freely; the QTimer itself goes once
        // control is back in the event loop.
        const auto found = timers_.find(id);
        if (found == timers_.end())
            return;
        std::unique_ptr<QTimer> finished = std::move(found->second);
        timers_.erase(found);
        finished.release()->deleteLater();
        action();
    });
    timers_.emplace(id, std::move(timer));
    raw->start();
    return id;
}

void QtScheduler::cancel(TimerID id)
{
    const auto found = timers_.find(id);
    if (found == timers_.end())
        return;
    found->second->stop();
    // It may be the timer whose action is running right now.
    found->second.release()->deleteLater();
    timers_.erase(found);
}

bool QtScheduler::isScheduled(TimerID id) const
{
    return timers_.count(id) != 0;
}

bool QtScheduler::reschedule(TimerID id, double delaySeconds)
{
    const auto found = timers_.find(id);
    if (found == timers_.end() || !found->second->isSingleShot())
        return false;
    found->second->start(milliseconds(delaySeconds));
    return true;
}

double UptimeClock::now() const
{
    return systemUptime();
}

} // namespace quorlin
