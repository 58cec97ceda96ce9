#include "quorlin/platform/Scheduler.hpp"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include <QMetaObject>
#include <QTimer>

namespace quorlin {

namespace {

// A repeating timer of no interval would run forever inside one advance and
// spin the event loop in the program: a millisecond is the shortest interval.
constexpr double shortestInterval = 0.001; // s

int milliseconds(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    const double ms = std::round(seconds * 1000.0);
    return ms >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                      : static_cast<int>(ms);
}

} // namespace

// --- Timer -----------------------------------------------------------------

Timer::Timer(Scheduler& scheduler, Scheduler::TimerID id)
    : scheduler_(&scheduler)
    , id_(id)
{
}

Timer::Timer(Timer&& other) noexcept
    : scheduler_(std::exchange(other.scheduler_, nullptr))
    , id_(std::exchange(other.id_, 0))
{
}

Timer& Timer::operator=(Timer&& other) noexcept
{
    if (this != &other) {
        cancel();
        scheduler_ = std::exchange(other.scheduler_, nullptr);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

Timer::~Timer()
{
    cancel();
}

void Timer::cancel()
{
    if (scheduler_ != nullptr)
        scheduler_->cancel(id_);
    scheduler_ = nullptr;
    id_ = 0;
}

bool Timer::isScheduled() const
{
    return scheduler_ != nullptr && scheduler_->isScheduled(id_);
}

bool Timer::reschedule(double delaySeconds)
{
    return scheduler_ != nullptr && scheduler_->reschedule(id_, delaySeconds);
}

// --- The next turn of the loop ----------------------------------------------

void onNextTurn(QObject* context, std::function<void()> work)
{
    QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

std::function<void()> queuedOnce(QObject* context, std::function<void()> work)
{
    auto queued = std::make_shared<bool>(false);
    return [context, queued, work = std::move(work)] {
        if (*queued)
            return;
        *queued = true;
        onNextTurn(context, [queued, work] {
            *queued = false;
            work();
        });
    };
}

// --- System clock ----------------------------------------------------------

double systemUptime()
{
    timespec time {};
    ::clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// --- QtScheduler -----------------------------------------------------------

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

// --- PretendClock ----------------------------------------------------------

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
        now_ = std::max(now_, next->second.due);
        // A copy: the action may cancel its own timer or schedule others.
        const Action action = next->second.action;
        if (next->second.interval > 0) {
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
