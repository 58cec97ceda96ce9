/*
 * Compares a drawn stroke with recorded samples and names the shape it fits best. A raw stroke is
 * resampled to evenly spaced points, centred and scaled, then scored point by point against the
 * samples; a shape counts with its best sample, and a decision needs both a minimum score and a
 * lead over the runner-up. The same helpers serve a leave-one-out test of a shape's own samples, a
 * check for traced circles, and a stricter recognition that also limits duration, length, size and
 * turning. Many comparisons are written negated so that NaN takes the rejecting branch. No state
 * is kept between calls.
 */
#include "QuorlinCore/Gestures/ShapeMatcher.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quorlin {

namespace {

constexpr double pi = 3.141592653589793;
// The mean point distance at which two normalised strokes score 0: the
// square root of 0.5.
constexpr double zeroScoreDistance = 0.7071067811865476;

// sqrt is correctly rounded everywhere, unlike hypot, so every machine
// computes the same scores.
double distance(const StrokePoint& a, const StrokePoint& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

double pathLength(const Stroke& stroke)
{
    double length = 0;
    for (std::size_t i = 1; i < stroke.size(); ++i)
        length += distance(stroke[i - 1], stroke[i]);
    return length;
}

// `count` points evenly spaced along the path; the stroke holds at least one
// point.
Stroke resample(const Stroke& stroke, std::size_t count)
{
    Stroke result;
    result.reserve(count);
    // The count must be at least 2, since there is one gap fewer than points: 64 points on a path
    // of 63 mm lie 1 mm apart.
    const double interval = pathLength(stroke) / static_cast<double>(count - 1);
    result.push_back(stroke.front());
    StrokePoint previous = stroke.front();
    double walked = 0;
    // The index moves on only when an input point is used up, so one long segment can yield
    // several output points.
    for (std::size_t i = 1; i < stroke.size() && result.size() < count;) {
        const StrokePoint& point = stroke[i];
        const double d = distance(previous, point);
        // The test for d keeps the division below away from zero when input points repeat or the
        // whole path has no length. In the latter case the loop adds nothing and the padding at
        // the end fills up the count.
        if (d > 0 && walked + d >= interval) {
            // With an interval of 2, 0.5 already walked and 3 to the next input point, the share
            // is 0.5, so the new point lies halfway. The remaining 1.5 is too short for another
            // one and is carried over as walked.
            const double share = (interval - walked) / d;
            const StrokePoint q { previous.x + share * (point.x - previous.x),
                previous.y + share * (point.y - previous.y) };
            result.push_back(q);
            previous = q;
            walked = 0;
            // The same input point is tried again from the new one.
        } else {
            walked += d;
            previous = point;
            ++i;
        }
    }
    // Rounding usually leaves the last point (or a few) to this.
    while (result.size() < count)
        result.push_back(stroke.back());
    return result;
}

struct Bounds {
    double width = 0;
    double height = 0;
};

Bounds bounds(const Stroke& stroke)
{
    if (stroke.empty())
        return {};
    double minX = stroke.front().x;
    double maxX = minX;
    double minY = stroke.front().y;
    double maxY = minY;
    for (const auto& point : stroke) {
        minX = std::min(minX, point.x);
        maxX = std::max(maxX, point.x);
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    return { maxX - minX, maxY - minY };
}

// The stroke must hold a point, or this divides zero by zero. Callers pass resampled strokes,
// which do.
StrokePoint meanPoint(const Stroke& stroke)
{
    double x = 0;
    double y = 0;
    for (const auto& point : stroke) {
        x += point.x;
        y += point.y;
    }
    const double n = static_cast<double>(stroke.size());
    return { x / n, y / n };
}

// The turns, in degrees within -180...180, at the inner points of a
// resampled stroke.
std::vector<double> turns(const Stroke& points)
{
    // There is one turn per inner point, so n points give n - 2 turns and fewer than three give
    // none.
    std::vector<double> result;
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const double before = std::atan2(points[i].y - points[i - 1].y, points[i].x - points[i - 1].x);
        const double after = std::atan2(points[i + 1].y - points[i].y, points[i + 1].x - points[i].x);
        double turn = (after - before) * 180 / pi;
        // Headings jump at 180 degrees, so the plain difference can be a whole turn off: from -170
        // to 170 it is 340, which is really a turn of -20.
        while (turn > 180)
            turn -= 360;
        while (turn < -180)
            turn += 360;
        result.push_back(turn);
    }
    return result;
}

// The best score of a stroke against the samples of one shape; 0 without samples.
double bestScore(const Stroke& normalized, const Shape& shape)
{
    double best = 0;
    for (const auto& sample : shape.samples)
        best = std::max(best, ShapeMatcher::score(normalized, sample));
    return best;
}

// Every shape with samples, best first, ties in list order. Takes pointers
// so that callers that pick or alter shapes need not copy their samples.
std::vector<ShapeMatcher::Candidate> rank(const Stroke& normalized, const std::vector<const Shape*>& shapes)
{
    std::vector<ShapeMatcher::Candidate> ranking;
    ranking.reserve(shapes.size());
    for (const Shape* shape : shapes) {
        // Skipped rather than ranked with 0, so that a shape without samples cannot stand as
        // runner-up in decide.
        if (shape->samples.empty())
            continue;
        ranking.push_back({ shape->id, bestScore(normalized, *shape) });
    }
    std::stable_sort(ranking.begin(), ranking.end(),
        [](const ShapeMatcher::Candidate& a, const ShapeMatcher::Candidate& b) { return a.score > b.score; });
    return ranking;
}

// The first candidate when it reaches `threshold` and leads the second by `margin`.
std::optional<std::string> decide(const std::vector<ShapeMatcher::Candidate>& ranking, double threshold, double margin)
{
    if (ranking.empty())
        return std::nullopt;
    const double best = ranking[0].score;
    if (!(threshold <= best))
        return std::nullopt;
    // With a margin of, say, 0.05, scores of 0.86 and 0.82 give no winner however low the
    // threshold, because the drawing could be either shape. A lone candidate needs only the
    // threshold.
    if (ranking.size() > 1 && !(best - ranking[1].score >= margin))
        return std::nullopt;
    return ranking[0].shapeID;
}

} // namespace

std::optional<Stroke> ShapeMatcher::normalize(const Stroke& stroke)
{
    if (stroke.size() < 2)
        return std::nullopt;
    // Written so that a length that is not a number fails too.
    if (!(pathLength(stroke) >= minLengthMM))
        return std::nullopt;
    // Centre and box are taken from the resampled points, so a finger that lingered and left many
    // captured points in one place does not pull the mean towards it.
    Stroke points = resample(stroke, pointCount);
    const StrokePoint centre = meanPoint(points);
    const Bounds box = bounds(points);
    // One scale for both axes keeps the proportions: a drawing of 40 by 20 mm becomes 1 by 0.5.
    // Position and size drop out, but rotation and drawing direction still count.
    const double scale = std::max(box.width, box.height);
    if (!(scale > 0))
        return std::nullopt;
    for (auto& point : points)
        point = { (point.x - centre.x) / scale, (point.y - centre.y) / scale };
    return points;
}

double ShapeMatcher::score(const Stroke& a, const Stroke& b)
{
    // Points are compared by index, so both strokes need the same count; anything else scores 0 as
    // no match.
    if (a.empty() || a.size() != b.size())
        return 0;
    double total = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        total += distance(a[i], b[i]);
    const double mean = total / static_cast<double>(a.size());
    // Equal strokes score 1. A mean distance of 0.1 gives about 0.86, and one of 0.7071 or more
    // gives 0.
    const double result = 1 - mean / zeroScoreDistance;
    // The comparison is false for NaN, so a stroke with such a coordinate scores 0 and cannot
    // upset the sorting in rank.
    return result >= 0 ? result : 0;
}

std::vector<ShapeMatcher::Candidate> ShapeMatcher::candidates(
    const Stroke& normalized, const std::vector<Shape>& shapes)
{
    // The pointers refer to the caller's list, which outlives the ranking. The stroke must already
    // be normalised, because it is scored as it stands.
    std::vector<const Shape*> all;
    all.reserve(shapes.size());
    for (const auto& shape : shapes)
        all.push_back(&shape);
    return rank(normalized, all);
}

ShapeMatcher::Recognition ShapeMatcher::recognize(
    const Stroke& stroke, const std::vector<Shape>& shapes, double minScore)
{
    const auto normalized = normalize(stroke);
    if (!normalized)
        return {};
    Recognition result;
    result.candidates = candidates(*normalized, shapes);
    // The ranking is returned even when no shape wins, so a caller can see how close the
    // candidates were. A stroke that cannot be normalised returns no candidates at all.
    result.shapeID = decide(result.candidates, minScore, minMargin);
    return result;
}

ShapeMatcher::Reliability ShapeMatcher::reliability(
    const Shape& shape, const std::vector<Shape>& shapes, double minScore)
{
    // The shape itself is left out by id, so it makes no difference whether the list already
    // contains it.
    std::vector<const Shape*> others;
    for (const auto& other : shapes) {
        if (other.id != shape.id)
            others.push_back(&other);
    }

    Reliability result;
    result.shapeID = shape.id;
    for (std::size_t index = 0; index < shape.samples.size(); ++index) {
        const Stroke& sample = shape.samples[index];
        for (const Shape* other : others) {
            const double otherScore = bestScore(sample, *other);
            // The first other shape is taken even with a score of 0, so closestOther is set
            // whenever there is another shape and a sample to compare. Later ones must score
            // strictly higher, so a tie keeps the earlier one.
            if (!result.closestOther || otherScore > result.closestOtherScore) {
                result.closestOther = other->id;
                result.closestOtherScore = otherScore;
            }
        }
        // A single sample has nothing left to be tested against, but its closest other shape has
        // been noted above.
        if (shape.samples.size() < 2)
            continue;

        ++result.tested;
        // The copy without the tested sample keeps the id, so its place in the ranking is still
        // found as the shape's own. With three samples, the first is tested against the second and
        // third, and so on, which makes three tests.
        Shape rest = shape;
        rest.samples.erase(rest.samples.begin() + static_cast<std::ptrdiff_t>(index));
        std::vector<const Shape*> field = others;
        // Added last, so in the stable sort an equal score leaves another shape in front.
        field.push_back(&rest);
        const auto ranking = rank(sample, field);

        double ownScore = 0;
        for (const auto& candidate : ranking) {
            if (candidate.shapeID == shape.id) {
                ownScore = candidate.score;
                break;
            }
        }
        result.weakestOwnScore = result.weakestOwnScore ? std::min(*result.weakestOwnScore, ownScore) : ownScore;

        // Uses the same rule as recognize, threshold and margin included, so a sample that matches
        // no shape clearly is a miss just like one taken for another shape.
        const auto decided = decide(ranking, minScore, minMargin);
        if (decided && *decided == shape.id)
            ++result.correct;
    }
    return result;
}

double ShapeMatcher::absoluteTurning(const Stroke& stroke)
{
    if (stroke.size() < 3 || !(pathLength(stroke) > 0))
        return 0;
    double total = 0;
    // Sixteen points give 14 turns. Their sizes are added without the sign, so a bend to the left
    // and an equal one to the right add up instead of cancelling.
    for (const double turn : turns(resample(stroke, 16))) {
        // Turns this small are the wobble of a finger, not a corner.
        if (std::abs(turn) >= 10)
            total += std::abs(turn);
    }
    return total;
}

bool ShapeMatcher::isCircle(const Stroke& stroke)
{
    if (stroke.size() < 8 || !(pathLength(stroke) >= 25))
        return false;

    const Stroke points = resample(stroke, pointCount);
    const Bounds box = bounds(points);
    const double big = std::max(box.width, box.height);
    const double small = std::min(box.width, box.height);
    // The points are still in millimetres here. The narrow side must be at least half the wide
    // one: 30 by 14 fails because 14 is below 15.
    if (!(big >= 8 && big <= 80 && small >= 0.5 * big))
        return false;

    // Closed: the end comes back near the start.
    if (!(distance(points.front(), points.back()) <= 0.35 * big))
        return false;

    // One full turn in one direction, with no corner: every eighth of the
    // stroke turns moderately, as an arc does and a polygon's corner does not.
    const std::vector<double> coarse = turns(resample(stroke, 24));
    // The signs are kept, so the two loops of a figure eight cancel out. An even circle of 23
    // chords has 22 turns of about 15.7 degrees, 344 in all, which is why the bound lies below
    // 360.
    double sum = 0;
    for (const double turn : coarse)
        sum += turn;
    if (!(std::abs(sum) >= 300))
        return false;
    constexpr std::size_t run = 24 / 8;
    // The runs overlap, so a corner spread over two neighbouring turns still falls within one of
    // them. Three turns of an even circle make about 47 degrees, while a square's corner brings
    // about 90 and exceeds 75.
    for (std::size_t start = 0; start + run <= coarse.size(); ++start) {
        double runSum = 0;
        for (std::size_t i = start; i < start + run; ++i)
            runSum += coarse[i];
        if (std::abs(runSum) > 75)
            return false;
    }

    // Round: the points keep an even distance from their centre.
    const StrokePoint centre = meanPoint(points);
    std::vector<double> radii;
    radii.reserve(points.size());
    double radiusSum = 0;
    for (const auto& point : points) {
        radii.push_back(distance(point, centre));
        radiusSum += radii.back();
    }
    const double meanRadius = radiusSum / static_cast<double>(radii.size());
    if (!(meanRadius > 0))
        return false;
    double squares = 0;
    for (const double radius : radii)
        squares += (radius - meanRadius) * (radius - meanRadius);
    const double deviation = std::sqrt(squares / static_cast<double>(radii.size()));
    // The spread is relative to the mean radius, so the size does not matter: a mean radius of 20
    // mm allows a standard deviation of 5 mm.
    return deviation / meanRadius <= 0.25;
}

bool DirectDrawing::accepts(const Stroke& stroke, double duration)
{
    if (!(duration >= minDuration && duration <= maxDuration))
        return false;
    if (stroke.size() < 8)
        return false;
    // Length and box are measured on the stroke as captured, in millimetres, before any resampling
    // or scaling.
    const double length = pathLength(stroke);
    if (!(length >= minLengthMM && length <= maxLengthMM))
        return false;
    const Bounds box = bounds(stroke);
    if (!(std::max(box.width, box.height) >= minSizeMM))
        return false;
    return ShapeMatcher::absoluteTurning(stroke) >= minTurning;
}

bool DirectDrawing::usable(const Shape& shape)
{
    // Needed on its own, because std::all_of is true for an empty range.
    if (shape.samples.empty())
        return false;
    // One sample with too little turning rules out the whole shape: accepts would refuse a stroke
    // drawn like it, so the shape could not be relied on.
    return std::all_of(shape.samples.begin(), shape.samples.end(), [](const Stroke& sample) {
        return sample.size() >= 3 && pathLength(sample) > 0 && ShapeMatcher::absoluteTurning(sample) >= minTurning;
    });
}

double DirectDrawing::minScore(double userMinScore)
{
    // The floor holds for low user scores; above it, the result stays extraScore higher than the
    // user's own setting.
    return std::max(minScoreFloor, userMinScore + extraScore);
}

std::optional<std::string> DirectDrawing::recognize(
    const Stroke& stroke, double duration, const std::vector<Shape>& shapes, double minScore)
{
    if (!accepts(stroke, duration))
        return std::nullopt;
    const auto normalized = ShapeMatcher::normalize(stroke);
    if (!normalized)
        return std::nullopt;
    // Unusable shapes are removed before ranking, so they can neither win nor, as a close second,
    // keep a usable shape from winning.
    std::vector<const Shape*> usableShapes;
    for (const auto& shape : shapes) {
        if (usable(shape))
            usableShapes.push_back(&shape);
    }
    // The parameter hides the function of the same name, so the call has to be qualified.
    return decide(rank(*normalized, usableShapes), DirectDrawing::minScore(minScore), minMargin);
}

} // namespace quorlin
