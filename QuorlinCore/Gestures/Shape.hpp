// The values of drawn shapes: a point of a one-finger stroke, a user's shape
// with its recorded samples, what starts a drawing, and the drawing section of
// the settings, each with the JSON form the settings file keeps it in.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"

namespace quorlin {

class JSONValue;
struct JSONField;

// One point of a stroke: millimetres on the pad (y upwards) as captured, or the
// matcher's normalised units in a stored sample.
struct StrokePoint {
    double x = 0;
    double y = 0;

    // [x, y], each rounded to three decimals (halves away from zero); a
    // thousandth of a millimetre is far below what a finger draws. Throws
    // std::invalid_argument for a coordinate that is not finite.
    JSONValue toJSON() const;
    // The first two elements as numbers (further ones are not looked at);
    // fails with "point is not finite" when either does not fit a double.
    static StrokePoint fromJSON(const JSONField& field);

    friend bool operator==(const StrokePoint&, const StrokePoint&) = default;
};

using Stroke = std::vector<StrokePoint>;

// One user shape with the drawings recorded for it, each normalised.
struct Shape {
    // Samples beyond this add little to matching and slow it down.
    static constexpr std::size_t maxSamples = 10;
    // Points in every stored sample (the matcher resamples to this count).
    static constexpr std::size_t samplePointCount = 64;
    // Unit: user-perceived characters.
    static constexpr std::size_t maxNameLength = 100;
    // Unit: characters, all ASCII.
    static constexpr std::size_t maxIDLength = 40;

    // 1 to 40 ASCII letters, digits and hyphens: the id is part of the
    // gesture code "shape-<id>", which must stay plain ASCII.
    std::string id;
    std::string name;
    std::vector<Stroke> samples;

    // "s" and eight random lower-case hexadecimal digits. Existing ids are not
    // consulted; the chance of a repeat among 30 shapes is negligible.
    static std::string newID();
    static bool isValidID(std::string_view id);

    // Writes "id", "name" and "samples" always.
    JSONValue toJSON() const;
    // Fails when "id" is missing or not a string, when the id is not valid
    // (`bad shape id "<id>"`), or when "name" or "samples" has the wrong type.
    // A missing name is the id; the name is cut to 100 characters; samples
    // that cannot be read or do not have 64 points are dropped, and only the
    // first 10 are kept.
    static Shape fromJSON(const JSONField& field);

    // Ids and names compare as texts, under canonical equivalence.
    friend bool operator==(const Shape& a, const Shape& b);
};

// How a drawing is started. The gesture is meaningful for afterGesture and
// kept with any mode, so switching modes back and forth loses nothing.
struct DrawTrigger {
    enum class Mode { off, afterGesture, cornerStart, restingFinger, afterCircle, direct };

    Mode mode = Mode::off;
    std::optional<Gesture> gesture;

    // Mode off, no gesture: the default wherever a trigger is missing or unreadable.
    static DrawTrigger off() { return {}; }

    // "mode" always, "gesture" only when there is one.
    JSONValue toJSON() const;
    // Never fails once the value is an object. An unknown mode is off; an
    // afterGesture trigger without a usable gesture, or with a shape or a hold
    // (which cannot be told apart from the drawing that follows), is off.
    static DrawTrigger fromJSON(const JSONField& field);

    friend bool operator==(const DrawTrigger&, const DrawTrigger&) = default;
};

template <> struct EnumNames<DrawTrigger::Mode> {
    static constexpr std::array<std::pair<DrawTrigger::Mode, std::string_view>, 6> table { {
        { DrawTrigger::Mode::off, "off" },
        { DrawTrigger::Mode::afterGesture, "afterGesture" },
        { DrawTrigger::Mode::cornerStart, "cornerStart" },
        { DrawTrigger::Mode::restingFinger, "restingFinger" },
        { DrawTrigger::Mode::afterCircle, "afterCircle" },
        { DrawTrigger::Mode::direct, "direct" },
    } };
};

// The drawing section of the settings, kept under "drawing".
struct DrawingSettings {
    struct ScoreRange {
        double lowest = 0;
        double highest = 0;
        friend bool operator==(const ScoreRange&, const ScoreRange&) = default;
    };

    static constexpr std::size_t maxShapes = 30;
    // Both ends included; scores outside it are clamped when read.
    static constexpr ScoreRange minScoreRange { 0.6, 0.95 };
    static constexpr double defaultMinScore = 0.8;

    DrawTrigger trigger;
    // The lowest match score that counts as a recognised shape.
    double minScore = defaultMinScore;
    // Ids unique, at most maxShapes.
    std::vector<Shape> shapes;

    // The first shape with that id, or none.
    std::optional<Shape> shape(std::string_view id) const;

    // Writes "trigger", "minScore" and "shapes" always.
    JSONValue toJSON() const;
    // Fails only when the value is not an object; everything inside it that
    // cannot be read falls back or is dropped silently (the settings file's
    // hints report dropped shapes and samples on their own).
    static DrawingSettings fromJSON(const JSONField& field);

    friend bool operator==(const DrawingSettings&, const DrawingSettings&) = default;
};

} // namespace quorlin
