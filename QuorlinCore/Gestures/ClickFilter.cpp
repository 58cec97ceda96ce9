/*
 * Answers, event by event, whether a button event or pressure report is to be swallowed. The
 * choice falls at the press, or at the first report above stage 0, and is kept in heldBack_ or
 * pressure_. Switching on or off midway therefore does not split a press; only expire,
 * mayHaveMissed and reset drop a kept choice early.
 */
#include "QuorlinCore/Gestures/ClickFilter.hpp"

namespace quorlin {

bool ClickFilter::needsButtonEvents() const
{
    return isOn_ || !heldBack_.empty();
}

void ClickFilter::switchOn()
{
    isOn_ = true;
    offSince_.reset();
    // Only this zeroes the pressure count between resets, so reports swallowed after switching off
    // still add to the last spell.
    counts_ = Counts {};
}

void ClickFilter::switchOff(double at)
{
    if (!isOn_)
        return;
    isOn_ = false;
    offSince_ = at;
}

bool ClickFilter::button(Phase phase, std::int64_t number, bool fromTrackpad)
{
    switch (phase) {
    case Phase::down:
        // A press always starts fresh: an older press of the same button whose
        // release never came no longer decides anything.
        heldBack_.erase(number);
        if (!isOn_)
            return false;
        if (!fromTrackpad) {
            ++counts_.passed;
            return false;
        }
        heldBack_.insert(number);
        ++counts_.heldBack;
        return true;
    case Phase::dragged:
        // Drag and release go by the stored number alone; isOn_ and fromTrackpad play no part.
        return heldBack_.contains(number);
    case Phase::up:
        return heldBack_.erase(number) > 0;
    }
    return false;
}

bool ClickFilter::pressure(std::int64_t stage)
{
    // With the filter on, stages 1, 2, 0 are all swallowed; switched off after the 1, the 2 and 0
    // still are.
    switch (pressure_) {
    case PressureRun::none:
        if (!isOn_) {
            if (stage > 0)
                pressure_ = PressureRun::passedOn;
            return false;
        }
        if (stage > 0)
            pressure_ = PressureRun::heldBack;
        ++counts_.pressureHeldBack;
        return true;
    case PressureRun::heldBack:
        // The closing stage-0 report belongs to the run and is swallowed too.
        if (stage == 0)
            pressure_ = PressureRun::none;
        ++counts_.pressureHeldBack;
        return true;
    case PressureRun::passedOn:
        if (stage == 0)
            pressure_ = PressureRun::none;
        return false;
    }
    return false;
}

void ClickFilter::expire(double now)
{
    if (isOn_ || !offSince_ || now - *offSince_ < tailSeconds)
        return;
    offSince_.reset();
    heldBack_.clear();
    // A passed-on run is left alone, since it swallows nothing and ends at its own stage 0.
    if (pressure_ == PressureRun::heldBack)
        pressure_ = PressureRun::none;
}

void ClickFilter::mayHaveMissed()
{
    heldBack_.clear();
    pressure_ = PressureRun::none;
}

void ClickFilter::reset()
{
    *this = ClickFilter {};
}

} // namespace quorlin
