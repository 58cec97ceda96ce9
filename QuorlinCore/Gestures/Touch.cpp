/*
 * Filters resting touches out of a frame and gives each new finger a number in round-robin order.
 */
#include "QuorlinCore/Gestures/Touch.hpp"

#include <algorithm>
#include <iterator>

namespace quorlin {

std::vector<TouchPoint> TouchFrame::activeTouches() const
{
    std::vector<TouchPoint> active;
    active.reserve(touches.size());
    std::copy_if(touches.begin(), touches.end(), std::back_inserter(active),
        [](const TouchPoint& touch) { return !touch.resting; });
    return active;
}

std::int64_t TouchNumbers::take(const std::vector<std::int64_t>& inUse)
{
    // From 98 this gives 99, and from 99 it wraps to 1, never 0.
    const auto following = [](std::int64_t number) { return number % highest + 1; };
    std::int64_t candidate = next;
    std::int64_t collisions = 0;
    while (std::find(inUse.begin(), inUse.end(), candidate) != inUse.end()) {
        ++collisions;
        candidate = following(candidate);
        // After 99 collisions candidate has come full circle to the starting number.
        if (collisions >= highest)
            break;
    }
    next = following(candidate);
    return candidate;
}

} // namespace quorlin
