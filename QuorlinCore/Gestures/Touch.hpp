// The plain values in which the trackpad's touches travel: one touch, the
// touches present at one moment, a click pressure stage, and the numbering the
// touch source gives live fingers.
#pragma once

#include <cstdint>
#include <vector>

namespace quorlin {

// One touch as the trackpad reports it, in millimetres on the pad with the
// origin at its lower-left corner: x grows to the right, y upwards.
struct TouchPoint {
    // Identifies the finger from frame to frame. Live touches carry 1...99
    // from TouchNumbers; recordings and built sequences may carry any number.
    std::int64_t id = 0;
    double x = 0;
    double y = 0;
    // The system judged the finger to be resting rather than touching.
    bool resting = false;

    friend bool operator==(const TouchPoint&, const TouchPoint&) = default;
};

// The touches present at one moment, in the order the touch source delivered
// them. Live frames carry seconds of system uptime in `t`.
struct TouchFrame {
    double t = 0;
    std::vector<TouchPoint> touches;

    // The touches that are not resting, in their order; the recognizer counts
    // fingers from these.
    std::vector<TouchPoint> activeTouches() const;

    friend bool operator==(const TouchFrame&, const TouchFrame&) = default;
};

// One click pressure stage at one moment: 0 let go, 1 click, 2 force click.
struct TouchPress {
    double t = 0;
    int stage = 0;

    friend bool operator==(const TouchPress&, const TouchPress&) = default;
};

// Hands out touch numbers 1...99, round-robin. A number freed by a lifted
// finger is not given again until the counter comes round to it, so a late
// frame about the old finger cannot be mistaken for a new one.
struct TouchNumbers {
    static constexpr std::int64_t highest = 99;

    // The number the next take starts from; always within 1...highest.
    std::int64_t next = 1;

    // The number for a touch not seen before, skipping the numbers of every
    // touch still tracked. When all 99 are in use it gives up after a full
    // round and hands out the starting number anyway.
    std::int64_t take(const std::vector<std::int64_t>& inUse);

    friend bool operator==(const TouchNumbers&, const TouchNumbers&) = default;
};

} // namespace quorlin
