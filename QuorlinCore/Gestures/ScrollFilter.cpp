#include "QuorlinCore/Gestures/ScrollFilter.hpp"

namespace quorlin {

bool ScrollFilter::shouldDrop(
    std::int64_t phase, std::int64_t momentum, bool continuous, int fingers, const std::set<int>& blockFingers)
{
    // Line-stepped wheels are never part of a trackpad gesture.
    if (!continuous)
        return false;

    // One- and two-finger scrolling is ordinary pointer work; only gesture
    // finger counts are ever blocked.
    const bool blocked = fingers >= 3 && blockFingers.contains(fingers);

    // Momentum follows the sequence it came from, whatever the fingers now.
    if (momentum == Momentum::end) {
        const bool drop = holding_;
        holding_ = false;
        return drop;
    }
    if (momentum != Momentum::none)
        return holding_;

    const bool starts = phase == Phase::began || phase == Phase::mayBegin;
    const bool ends = phase == Phase::ended || phase == Phase::cancelled;
    if (blocked) {
        if (starts) {
            holding_ = true;
            heldFromStart_ = true;
            return true;
        }
        if (phase == Phase::changed) {
            if (!holding_) {
                // A late finger: the start already went through.
                holding_ = true;
                heldFromStart_ = false;
            }
            return true;
        }
        if (ends)
            return holding_ && heldFromStart_;
        return false;
    }

    if (starts) {
        holding_ = false;
        heldFromStart_ = false;
        return false;
    }
    if (phase == Phase::changed)
        return holding_;
    if (ends)
        return holding_ && heldFromStart_;
    return false;
}

} // namespace quorlin
