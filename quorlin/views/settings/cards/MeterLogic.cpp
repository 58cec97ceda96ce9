/*
 * Works out what a sensitivity meter shows from one set of inputs and keeps no state between
 * calls. status takes the reading from liveReading, weighs it against the setting and asks fired
 * whether the gesture went off. A press on the track goes through valueAt to snapped, and adjusted
 * ends there too, so both give values on the knob's steps and within its range. The shape knob
 * stands apart: its reading and its match come from the host's inputs, not from the contact.
 */
#include "quorlin/views/settings/cards/MeterLogic.hpp"

#include <algorithm>
#include <cmath>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

// The knobs in use. The track spans more than the allowed values, so a
// reading beyond them still shows how far it got.
const Knob Knob::swipe { Kind::swipe, { 8, 40 }, 1, { 0, 50 }, true, 15 };
// The bare values are range, step, scale, reactsAbove and default. The edge knob thus allows 2 to
// 15 in steps of 1 on a track from 0 to 20, and false makes it a maximum: at the default of 6 a
// reading of 5 is within it and 7 is not.
const Knob Knob::edge { Kind::edge, { 2, 15 }, 1, { 0, 20 }, false, 6 };
const Knob Knob::corner { Kind::corner, { 5, 30 }, 1, { 0, 40 }, false, 15 };
const Knob Knob::doubleTap { Kind::doubleTap, { 0.2, 0.8 }, 0.05, { 0, 1 }, false, 0.4 };
const Knob Knob::pinch { Kind::pinch, { 4, 30 }, 1, { 0, 40 }, true, 10 };
const Knob Knob::rotate { Kind::rotate, { 10, 90 }, 5, { 0, 120 }, true, 25 };
// Range and default are taken from DrawingSettings, so a change there reaches the knob without an
// edit here.
const Knob Knob::shape { Kind::shape, { DrawingSettings::minScoreRange.lowest, DrawingSettings::minScoreRange.highest },
    0.01, { 0.5, 1.0 }, true, DrawingSettings().minScore };

std::vector<Knob> Knob::forGesture(Gesture::Kind kind)
{
    switch (kind) {
    case Gesture::Kind::swipe:
        return { swipe };
    case Gesture::Kind::edgeSwipe:
        return { edge, swipe };
    case Gesture::Kind::cornerTap:
        return { corner };
    case Gesture::Kind::doubleTap:
        return { doubleTap };
    case Gesture::Kind::pinch:
        return { pinch };
    case Gesture::Kind::rotate:
        return { rotate };
    case Gesture::Kind::tap:
    case Gesture::Kind::tipTap:
    case Gesture::Kind::shape:
    case Gesture::Kind::hold:
        break;
    }
    return {};
}

// The field is picked once as a pointer to member. Both lambdas capture it by value, so the
// binding returned does not depend on this call's locals.
Binding<double> Knob::binding(Kind kind, const Binding<Tuning>& tuning)
{
    double Tuning::*field = &Tuning::swipeMinDistanceMM;
    switch (kind) {
    case Kind::swipe:
    case Kind::shape:
        break;
    case Kind::edge:
        field = &Tuning::edgeWidthMM;
        break;
    case Kind::corner:
        field = &Tuning::cornerSizeMM;
        break;
    case Kind::doubleTap:
        field = &Tuning::doubleTapInterval;
        break;
    case Kind::pinch:
        field = &Tuning::pinchMinMM;
        break;
    case Kind::rotate:
        field = &Tuning::rotateMinDegrees;
        break;
    }
    return tuning.part<double>(
        [field](const Tuning& t) { return t.*field; }, [field](Tuning& t, double value) { t.*field = value; });
}

namespace Meter {

// With `since` at 4, a reading from contact 4 gives nothing and one from contact 5 is shown. The
// shape score skips this test.
std::optional<double> liveReading(const Inputs& inputs)
{
    if (inputs.knob.kind == Knob::Kind::shape)
        return inputs.shapeScore;
    // Only a contact begun after the meter appeared is shown.
    if (inputs.since >= inputs.reading.contact)
        return std::nullopt;
    const MotionReading& reading = inputs.reading;
    switch (inputs.knob.kind) {
    case Knob::Kind::swipe:
        return reading.moveMM;
    case Knob::Kind::pinch:
        return reading.spreadMM;
    case Knob::Kind::rotate:
        return reading.turnDegrees;
    case Knob::Kind::edge:
        return reading.edgeMM;
    case Knob::Kind::corner:
        return reading.cornerMM;
    case Knob::Kind::doubleTap:
        return reading.tapGap;
    case Knob::Kind::shape:
        break;
    }
    return std::nullopt;
}

// A gesture fired in an earlier contact does not count, since the contact numbers must match. A
// shape without a verdict counts as not fired.
bool fired(const Inputs& inputs)
{
    if (inputs.knob.kind == Knob::Kind::shape)
        return inputs.shapeMatched.value_or(false);
    if (!inputs.gesture || !inputs.lastFired)
        return false;
    // Directions are not compared: a swipe knob serves all four.
    return inputs.lastFired->contact == inputs.reading.contact
        && inputs.lastFired->gesture.kind() == inputs.gesture->kind()
        && inputs.lastFired->gesture.fingers() == inputs.gesture->fingers();
}

// The first case that holds wins. A wrong finger count comes before any judgement of the value,
// and a gesture that fired is reported as fired even if the reading now falls short of the
// setting.
Status status(const Inputs& inputs)
{
    using Tone = Status::Tone;
    const std::optional<double> reading = liveReading(inputs);
    if (!reading)
        return { tr(TextKey::meterTryIt), Tone::secondary };
    const Knob& knob = inputs.knob;
    if (knob.kind != Knob::Kind::shape && inputs.gesture
        && inputs.reading.fingers != static_cast<std::int64_t>(inputs.gesture->fingers()))
        return { tr(TextKey::meterWrongFingers, trCount(TextKey::fingersCount, inputs.reading.fingers),
                     trCount(TextKey::fingersCount, inputs.gesture->fingers())),
            Tone::orange };
    const std::string words = valueText(knob.kind, *reading);
    if (fired(inputs))
        return { tr(TextKey::meterFired, words), Tone::green };
    // For a maximum, falling short means reading too high.
    const bool short_ = knob.reactsAbove ? *reading < inputs.value : *reading > inputs.value;
    // The miss is never given as less than one step: a swipe of 14.7 against a setting of 15 is
    // reported as 1 short, not 0.3.
    if (short_)
        return { missText(knob.kind, std::max(knob.step, std::abs(*reading - inputs.value))), Tone::secondary };
    // While the fingers are still down the gesture may yet fire, so only a finished contact, or a
    // shape, is told that it reached the value without firing.
    if (!inputs.reading.inContact || knob.kind == Knob::Kind::shape)
        return { reachedButNotText(knob.kind, words), Tone::orange };
    return { tr(TextKey::meterReached, words), Tone::secondary };
}

// On the swipe scale of 0 to 50, 15 lies at 60 on a track 200 wide, and 60 is held at 200. The
// inner max keeps the clamp's bounds in order for a negative width.
double position(const Knob& knob, double value, double width)
{
    const double span = knob.scale.highest - knob.scale.lowest;
    return std::clamp(width * (value - knob.scale.lowest) / span, 0.0, std::max(0.0, width));
}

// With the double tap's step of 0.05, 0.43 becomes 0.45, and 0.93 becomes 0.95 and then 0.8, the
// top of the range. The second rounding removes what multiplying by the step leaves in the far
// decimals.
double snapped(const Knob& knob, double raw)
{
    const double stepped = std::round(knob.step * std::round(raw / knob.step) * 1000) / 1000;
    return std::clamp(stepped, knob.range.lowest, knob.range.highest);
}

// A width of 1 or less is not divided by. The track spans more than the range: on a swipe track
// 200 wide, x = 100 gives 25, while x = 10 gives 2.5, which ends at the lowest setting, 8.
double valueAt(const Knob& knob, double x, double width)
{
    const double t = std::clamp(width > 1 ? x / width : x, 0.0, 1.0);
    return snapped(knob, knob.scale.lowest + t * (knob.scale.highest - knob.scale.lowest));
}

// A value between steps lands on one: 27 degrees with step 5 goes up to 32 and snaps to 30. At the
// end of the range it stays put.
double adjusted(const Knob& knob, double value, bool up)
{
    return snapped(knob, value + (up ? knob.step : -knob.step));
}

// For rotate, with default 25 and step 5, 27 hides the button and 28 shows it.
bool showsReset(const Knob& knob, double value)
{
    return std::abs(value - knob.defaultValue) >= knob.step / 2;
}

} // namespace Meter

} // namespace quorlin
