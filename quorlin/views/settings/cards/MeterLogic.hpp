// What a sensitivity meter shows and does, without widgets: the live reading
// of its knob, whether the gesture fired in this contact, the status line,
// where a value lies on the track, and the value a drag or an adjustment
// sets (snapped to the step, kept in the knob's range).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/views/settings/cards/Knob.hpp"

namespace quorlin::Meter {

// What the meter reads of the engine, and what its host gives it.
struct Inputs {
    Knob knob;
    double value = 0;
    std::optional<Gesture> gesture;
    std::optional<double> shapeScore;
    std::optional<bool> shapeMatched;
    // The contact under way when the meter was shown.
    std::int64_t since = 0;
    MotionReading reading;
    std::optional<Engine::FiredInContact> lastFired;
};

std::optional<double> liveReading(const Inputs& inputs);
bool fired(const Inputs& inputs);

struct Status {
    enum class Tone { secondary, orange, green };
    std::string text;
    Tone tone = Tone::secondary;
    friend bool operator==(const Status&, const Status&) = default;
};
Status status(const Inputs& inputs);

// Where on a track `width` points wide the value lies, from 0 to the width.
double position(const Knob& knob, double value, double width);
// The setting a press or drag at `x` on the track sets.
double valueAt(const Knob& knob, double x, double width);
// Snapped to the nearest step, rounded to three decimals, kept in range.
double snapped(const Knob& knob, double raw);
// One step up (`up`) or down from the value, snapped the same way.
double adjusted(const Knob& knob, double value, bool up);
// The reset button shows once the setting is half a step off its default.
bool showsReset(const Knob& knob, double value);

} // namespace quorlin::Meter
