// Decides which trackpad clicks and force-click pressure reports the click
// event tap swallows while a hold keeps a key pressed: fingers resting on the
// pad during a hold easily press it, and such a click would land in the front
// application in the middle of the held key. A press keeps the treatment it
// got when it began, up to and including its release.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

namespace quorlin {

class ClickFilter {
public:
    // Counters for the touch-check log.
    struct Counts {
        // Trackpad button presses held back.
        std::int64_t heldBack = 0;
        // Presses from other devices let through while the filter was on.
        std::int64_t passed = 0;
        // Pressure reports held back.
        std::int64_t pressureHeldBack = 0;

        friend bool operator==(const Counts&, const Counts&) = default;
    };

    enum class Phase { down, dragged, up };

    // After switching off, buttons still held back are forgotten after this
    // many seconds: their release may never come (a lost event), and the
    // release of a later, unrelated press must not be swallowed.
    static constexpr double tailSeconds = 10;

    ClickFilter() = default;

    // True while the filter is on or a held-back button still awaits its
    // release; the engine runs the click tap only then.
    bool needsButtonEvents() const;

    // Buttons already held back and a pressure run in progress are kept.
    void switchOn();
    // The first off time stands when called while already off.
    void switchOff(double at);

    // True when the event is to be swallowed.
    bool button(Phase phase, std::int64_t number, bool fromTrackpad);
    // True when the pressure report is to be swallowed.
    bool pressure(std::int64_t stage);

    // Forgets held-back buttons once the tail after switching off has passed.
    void expire(double now);
    // Events may have been lost: forget every held-back button and end the
    // pressure run, so that the next release is not swallowed by mistake.
    void mayHaveMissed();
    void reset();

    bool isOn() const { return isOn_; }
    const Counts& counts() const { return counts_; }

private:
    enum class PressureRun { none, heldBack, passedOn };

    bool isOn_ = false;
    Counts counts_;
    std::set<std::int64_t> heldBack_;
    PressureRun pressure_ = PressureRun::none;
    std::optional<double> offSince_;
};

} // namespace quorlin
