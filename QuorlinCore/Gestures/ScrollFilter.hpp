// Decides which scroll events the gesture event tap swallows. A multi-finger
// swipe also scrolls the front application; the scrolling of the finger counts
// the settings block is swallowed together with the momentum that follows it,
// and every scroll sequence stays whole for the application: one whose start
// was swallowed is swallowed to its end, one whose start went through also
// gets its end.
#pragma once

#include <cstdint>
#include <set>

namespace quorlin {

class ScrollFilter {
public:
    // The system's scroll phase values of a scroll-wheel event.
    struct Phase {
        static constexpr std::int64_t none = 0;
        static constexpr std::int64_t began = 1;
        static constexpr std::int64_t changed = 2;
        static constexpr std::int64_t ended = 4;
        static constexpr std::int64_t cancelled = 8;
        static constexpr std::int64_t mayBegin = 128;
    };

    // The system's momentum (inertia) phase values of a scroll-wheel event.
    struct Momentum {
        static constexpr std::int64_t none = 0;
        static constexpr std::int64_t begin = 1;
        // `continue` itself is a keyword.
        static constexpr std::int64_t continue_ = 2;
        static constexpr std::int64_t end = 3;
    };

    ScrollFilter() = default;

    // True when the event is to be swallowed. `continuous` is false for a
    // mouse wheel with line steps; `fingers` is the active finger count of the
    // latest touch frame; `blockFingers` the counts whose scrolling is blocked.
    bool shouldDrop(
        std::int64_t phase, std::int64_t momentum, bool continuous, int fingers, const std::set<int>& blockFingers);

    // The sequence in progress is being swallowed.
    bool holding() const { return holding_; }

private:
    bool holding_ = false;
    // The sequence was swallowed from its first event, so its end must be
    // swallowed too; an application that never saw the start must not see
    // the end either.
    bool heldFromStart_ = false;
};

} // namespace quorlin
