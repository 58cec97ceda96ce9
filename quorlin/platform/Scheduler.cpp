/*
 * Gives each scheduled timer a single owner and puts work off to a later loop turn. A Timer
 * without a scheduler owns nothing, and its calls then do nothing or answer false. The scheduler
 * must outlive the Timers that point to it, since their destructor calls it.
 */
#include "quorlin/platform/Scheduler.hpp"

#include <memory>
#include <utility>

#include <QMetaObject>
// Qt 6.8's functor form of invokeMethod uses QMetaType's templates, which
// <QMetaObject> declares without defining: a release build fails to link
// without them.
#include <QMetaType>

namespace quorlin {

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
        // The timer held so far is cancelled first; overwriting its id would leave it running with
        // no owner.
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
    // Shared, so that copies of the returned function still queue the work only once between them.
    auto queued = std::make_shared<bool>(false);
    return [context, queued, work = std::move(work)] {
        if (*queued)
            return;
        *queued = true;
        onNextTurn(context, [queued, work] {
            *queued = false;
            // The flag is already cleared here, so a call made during the work queues another run.
            work();
        });
    };
}
} // namespace quorlin
