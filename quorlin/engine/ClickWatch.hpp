// Clicks held back while a held key asks for it, and the mouse-button events
// that takes. Button events are watched only while the click filter needs
// them; the stop waits until the current touch has been handled, so the
// release of a click held back in this very event is still seen.
#pragma once

#include <cstdint>
#include <functional>

#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "QuorlinCore/Gestures/ClickFilter.hpp"

namespace quorlin {

class ClickWatch {
public:
    // Asks for button events (true) or gives them up; the answer tells
    // whether they now come.
    using Watch = std::function<bool(bool on)>;
    // Runs work after the current event's handling has returned.
    using Defer = std::function<void(std::function<void()>)>;

    ClickWatch(Watch watch, Defer defer);
    ClickWatch(const ClickWatch&) = delete;
    ClickWatch& operator=(const ClickWatch&) = delete;

    // The touch source's questions: whether to drop this button event or
    // this pressure report.
    bool button(ClickFilter::Phase phase, std::int64_t number, bool fromTrackpad);
    bool pressure(int stage);
    // Button events may have been lost: presses held back are not waited on.
    void mayHaveMissed();
    // Forgets presses held back longer than the filter's tail time.
    void expire(double now);

    // Starts holding clicks back. Without button events a press could be
    // held back while its release is never seen: then nothing is held back.
    void holdBack();
    // Stops holding clicks back; presses still held back keep their
    // treatment until their release, for the filter's tail time at most.
    void stopHoldingBack(double now);
    // Forgets everything and gives up button events at once.
    void reset();

    bool isHoldingBack() const { return filter_.isOn(); }
    bool watching() const { return watching_; }
    const ClickFilter::Counts& counts() const { return filter_.counts(); }

private:
    void update();
    void drop();

    Watch watch_;
    Defer defer_;
    ClickFilter filter_;
    bool watching_ = false;
    Lifeline<ClickWatch> lifeline_ { this };
};

} // namespace quorlin
