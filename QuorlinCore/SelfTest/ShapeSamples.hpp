// Drawings without a finger for the drawn-shape checks: eight named sample
// drawings, a seeded way to turn one into many slightly different hand-drawn
// strokes, and what rests on them: the per-shape report the runner prints, the
// measurement of direct drawing, the preview shapes of the window snapshots,
// and the recognizer run, predicates and finger paths the shape checks use.
// Every stroke is fixed by its seed, so every run and every machine draws
// exactly the same points.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"

namespace quorlin::SelfTest {

// The 64-bit linear congruential generator with Knuth's MMIX constants. Each
// reading first steps the state, then reads it.
struct SampleRandom {
    static constexpr std::uint64_t multiplier = 6364136223846793005ULL;
    static constexpr std::uint64_t increment = 1442695040888963407ULL;

    std::uint64_t state = 0;

    // Steps and gives the new state.
    std::uint64_t next();
    // In [-0.5, 0.5): the state's top 31 bits.
    double jitter();
    // In [0, 1): the state's top 53 bits.
    double uniform();
};

// The eight sample drawings, in the order every walk over them takes.
inline constexpr std::array<std::string_view, 8> sampleShapeNames {
    "circle",
    "circleCW",
    "L",
    "V",
    "Z",
    "line",
    "triangle",
    "check",
};

// A sample drawing's points, mm, around (80, 55); empty for any other name.
Stroke sampleShape(std::string_view name);

// The stroke as a hand would draw it: every segment cut into pieces of about
// `step` mm, scaled by `scale` about (80, 55), moved by `shift` and shaken by
// up to ±`jitter` mm on each axis; the last point is not shaken.
Stroke resampled(const Stroke& stroke, std::uint64_t seed, double scale, std::pair<double, double> shift, double jitter,
    double step);

// The named sample, drawn as variant `variant` of seed group `seed`, then
// normalised; none when normalising refuses it (or the name is unknown).
std::optional<Stroke> drawnSample(std::string_view name, int variant, int seed);

// A shape with three drawn samples of the named drawing, for the snapshots.
Shape previewShape(std::string_view name, std::string id, std::string displayName);

// One line per sample shape: how well its three drawn samples are told apart
// from the other seven.
std::vector<std::string> shapeReport();

// A measurement of direct drawing, judged by the shape checks.
struct DirectReport {
    // The sample shapes that can be drawn directly are exactly circle,
    // circleCW, Z and triangle.
    bool usableOK = false;
    // The direct-drawing bounds judge six fixed strokes as expected.
    bool gatesOK = false;
    // Synthetic pointer movements tried, and how many became a shape.
    int pointerMoves = 0;
    int falsePositives = 0;
    // Drawings of usable shapes tried, and how many were recognised as the
    // shape drawn.
    int drawn = 0;
    int hits = 0;

    friend bool operator==(const DirectReport&, const DirectReport&) = default;
};

DirectReport directReport();

// Whether the "circle" (even seed) or "circleCW" (odd seed) sample, drawn with
// that seed at a size that varies with it, is taken for a circle.
bool circleVariant(std::uint64_t seed);
// True when neither a drawn square (seed s) nor a drawn triangle (seed s + 50)
// is taken for a circle.
bool noFalseCircle(std::uint64_t seed);

// What a recognizer run over drawn frames gave.
struct DrawingRun {
    // Gesture codes, in the order recognised.
    std::vector<std::string> codes;
    // Every finished stroke, in the order handed over.
    std::vector<Stroke> strokes;

    friend bool operator==(const DrawingRun&, const DrawingRun&) = default;
};

// Runs a fresh recognizer over `frames` (no presses), ticking to each
// frame's time before feeding it, then finishes it; with `captureNext` the
// next drawing is captured as a line.
DrawingRun recognizeDrawing(const std::vector<TouchFrame>& frames, const RecognizerConfig& config, bool captureNext);

// A finger standing still at (20, 55).
std::pair<double, double> fixedFinger(double time);
// 45 mm straight down from `a`, then 35 mm to the right from `b`, at constant
// speed over 0.7 s.
std::pair<double, double> lPath(StrokePoint a, StrokePoint b, double time);

} // namespace quorlin::SelfTest
