// Decides which of the user's shapes a one-finger stroke is. A template
// matcher: a stroke is resampled to 64 points evenly spaced along its path,
// centred on its mean point and scaled so that the larger side of its bounding
// box is 1, then compared point by point with stored samples that went through
// the same steps. Rotation is not removed and points are compared in drawing
// order, so orientation and drawing direction are part of a shape.
//
// DirectDrawing holds the stricter rules for strokes recognised with no arming
// gesture: an ordinary pointer movement must almost never become a shape.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Gestures/Shape.hpp"

namespace quorlin {

namespace ShapeMatcher {

// Points of a normalised stroke and of every stored sample.
inline constexpr std::size_t pointCount = 64;
// Shortest path, mm, that can be normalised: below it a finger's jitter
// outweighs the shape.
inline constexpr double minLengthMM = 15;
// Lead of the best score over the second needed for a recognition.
inline constexpr double minMargin = 0.04;

// One shape's score (0 to 1) for a stroke.
struct Candidate {
    std::string shapeID;
    double score = 0;

    friend bool operator==(const Candidate&, const Candidate&) = default;
};

// How well one shape's samples are told apart from the other shapes.
struct Reliability {
    std::string shapeID;
    // Left-out samples recognised as this shape.
    int correct = 0;
    // Samples tested; 0 when the shape has fewer than 2 samples.
    int tested = 0;
    // The other shape that came closest to any of this shape's samples.
    std::optional<std::string> closestOther;
    // Its score; 0 when there is none.
    double closestOtherScore = 0;
    // The lowest score this shape reached for one of its own samples with
    // that sample left out; none when nothing was tested.
    std::optional<double> weakestOwnScore;

    friend bool operator==(const Reliability&, const Reliability&) = default;
};

struct Recognition {
    std::optional<std::string> shapeID;
    // Best first; kept when no id comes back, so the caller can name the
    // nearest shape and its score.
    std::vector<Candidate> candidates;

    friend bool operator==(const Recognition&, const Recognition&) = default;
};

// The stroke resampled, centred and scaled; none for fewer than 2 points, a
// path shorter than minLengthMM, or a stroke without extent.
std::optional<Stroke> normalize(const Stroke& stroke);

// 1 for identical normalised strokes, falling with the mean distance between
// points of the same index; 0 for an empty stroke or different point counts.
double score(const Stroke& a, const Stroke& b);

// Every shape with samples, scored by its best sample against a normalised
// stroke; best first, ties in the order of `shapes`.
std::vector<Candidate> candidates(const Stroke& normalized, const std::vector<Shape>& shapes);

// Recognises a raw stroke in millimetres: the best candidate when it reaches
// minScore and leads the second by minMargin (no lead is needed when alone).
Recognition recognize(const Stroke& stroke, const std::vector<Shape>& shapes, double minScore);

// A leave-one-out test of `shape` among `shapes` (the shape itself may be in
// the list; it is not counted as another shape).
Reliability reliability(const Shape& shape, const std::vector<Shape>& shapes, double minScore);

// The sum, in degrees, of the turns of at least 10 degrees along the stroke
// resampled to 16 points; smaller wobbles count nothing.
double absoluteTurning(const Stroke& stroke);

// A closed, round, one-turn circle of 8 to 80 mm drawn in one direction, for
// the stroke in millimetres.
bool isCircle(const Stroke& stroke);

} // namespace ShapeMatcher

namespace DirectDrawing {

// Path length bounds, mm.
inline constexpr double minLengthMM = 30;
inline constexpr double maxLengthMM = 400;
// Smallest larger side of the bounding box, mm.
inline constexpr double minSizeMM = 15;
// Drawing time bounds, seconds.
inline constexpr double minDuration = 0.2;
inline constexpr double maxDuration = 3;
// Least total turning, degrees, of a stroke and of every sample of a usable
// shape: nearly straight pointer movements are the commonest false alarm.
inline constexpr double minTurning = 180;
// Added to the user's minimum score.
inline constexpr double extraScore = 0.06;
// Lowest score threshold in direct recognition.
inline constexpr double minScoreFloor = 0.86;
// Lead of the best score over the second needed in direct recognition.
inline constexpr double minMargin = 0.08;

// Whether a raw stroke drawn in `duration` seconds may be a direct drawing.
bool accepts(const Stroke& stroke, double duration);
// Whether a shape can take part in direct recognition: it has samples and
// every one turns enough to be told from a pointer movement.
bool usable(const Shape& shape);
// The direct threshold for a user minimum score.
double minScore(double userMinScore);
// The recognised shape's id among the usable shapes, or none.
std::optional<std::string> recognize(
    const Stroke& stroke, double duration, const std::vector<Shape>& shapes, double minScore);

} // namespace DirectDrawing

} // namespace quorlin
