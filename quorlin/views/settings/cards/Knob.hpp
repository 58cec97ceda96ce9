// A sensitivity knob of the settings pages, shown with a meter of what the
// last contact reached.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/KnobKind.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/settings/Binding.hpp"

namespace quorlin {

struct Knob {
    // What the knob sets. Its value is in millimetres for swipe, edge, corner
    // and pinch, seconds for doubleTap, degrees for rotate, and a score from 0
    // to 1 for shape.
    using Kind = KnobKind;

    struct Range {
        double lowest = 0;
        double highest = 0;
        friend bool operator==(const Range&, const Range&) = default;
    };

    Kind kind = Kind::swipe;
    // The values the setting may take.
    Range range;
    // What dragging and the accessibility adjustment snap to.
    double step = 1;
    // What the full width of the track spans: wider than `range`, so a
    // reading beyond the allowed values still shows where it got to.
    Range scale;
    // A reading at or above the setting fires (a minimum); else at or below (a maximum).
    bool reactsAbove = true;
    double defaultValue = 0;

    static const Knob swipe;
    static const Knob edge;
    static const Knob corner;
    static const Knob doubleTap;
    static const Knob pinch;
    static const Knob rotate;
    static const Knob shape;

    // The knobs the inspector shows for a gesture of this kind, in order.
    static std::vector<Knob> forGesture(Gesture::Kind kind);
    // The tuning field of a kind; `shape` has none and gives the swipe field.
    static Binding<double> binding(Kind kind, const Binding<Tuning>& tuning);

    friend bool operator==(const Knob&, const Knob&) = default;
};

} // namespace quorlin
