/*
 * A shared flag drops calls made while a run is pending.
 */
#include "quorlin/views/common/QueuedOnce.hpp"

#include <memory>

#include "quorlin/platform/Scheduler.hpp"

namespace quorlin {

std::function<void()> queuedOnce(QObject* context, std::function<void()> work)
{
    auto queued = std::make_shared<bool>(false);
    return [context, queued, work = std::move(work)] {
        if (*queued)
            return;
        *queued = true;
        onNextTurn(context, [queued, work] {
            *queued = false;
            // The flag is already cleared, so calls from inside work queue another run.
            work();
        });
    };
}

} // namespace quorlin
