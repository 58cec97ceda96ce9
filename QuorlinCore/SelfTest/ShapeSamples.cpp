/*
 * Builds strokes in millimetres from a few corner points and measures how shape matching and
 * direct drawing judge them. sampleShape() gives the bare outline, resampled() cuts it into short
 * steps and shakes it, and ShapeMatcher::normalize() makes a sample of the result. The report and
 * the direct-drawing measurement first build all eight shapes this way, then judge against that
 * set. No state outlives a call: the generators are locals started from fixed seeds, so the number
 * and order of their readings decide the points. recognizeDrawing() takes touch frames instead and
 * runs them through a full recognizer.
 */
#include "QuorlinCore/SelfTest/ShapeSamples.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/ShapeMatcher.hpp"
#include "QuorlinCore/SelfTest/RecognizerDriver.hpp"

namespace quorlin {

namespace {

constexpr double pi = 3.141592653589793;
// The samples lie around the middle of a 160 × 114 mm pad; scaling is about it.
constexpr StrokePoint centre { 80, 55 };
constexpr double drawingStepMM = 0.7;
// The report's and the checks' threshold: the settings' default.
constexpr double reportMinScore = 0.8;

// A 20 mm circle of 49 points starting at (100, 55); the last one falls on the first again, so the
// outline is closed. With y pointing up, direction 1 runs counter-clockwise and -1 clockwise.
Stroke circleSample(double direction)
{
    Stroke points;
    for (int i = 0; i <= 48; ++i) {
        const double angle = i / 48.0 * 2 * direction * pi;
        points.push_back({ 80 + 20 * std::cos(angle), 55 + 20 * std::sin(angle) });
    }
    return points;
}

std::string fixed2(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return std::string(buffer, result.ptr);
}

// 32 characters hold any long long: the longest takes 20 with its sign.
std::string integer(long long value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The eight sample shapes, each with the drawn samples of variants 0 to 2 of
// seed group `seedBase` + its index.
std::vector<Shape> sampleShapes(int seedBase)
{
    std::vector<Shape> shapes;
    for (std::size_t k = 0; k < SelfTest::sampleShapeNames.size(); ++k) {
        const std::string name(SelfTest::sampleShapeNames[k]);
        Shape shape { name, name, {} };
        for (int variant = 0; variant < 3; ++variant) {
            // A refused sample is left out, so a shape can end up with fewer than three. Base 0
            // uses generator seeds 100 to 172 and base 10 uses 200 to 272, so the two sets share
            // no drawing.
            if (auto sample = SelfTest::drawnSample(name, variant, seedBase + static_cast<int>(k)))
                shape.samples.push_back(std::move(*sample));
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

Stroke plainDrawn(const Stroke& stroke)
{
    // With a jitter of 0 the seed has no effect; only the cutting into steps remains.
    return SelfTest::resampled(stroke, 0, 1, { 0, 0 }, 0, drawingStepMM);
}

StrokePoint randomPoint(SelfTest::SampleRandom& random)
{
    const double u1 = random.uniform();
    const double u2 = random.uniform();
    return { 10 + 136 * u1, 10 + 90 * u2 };
}

// An ordinary pointer movement of one of three kinds: a curve, a zigzag of
// two segments, or a random walk.
Stroke pointerMovement(int index, SelfTest::SampleRandom& random)
{
    Stroke points;
    switch (index % 3) {
    case 0: {
        // Each kind takes its own number of readings from the shared generator: 8 here, 6 for the
        // zigzag, 12 for the walk. Changing one kind therefore changes every movement after it.
        const StrokePoint start = randomPoint(random);
        const StrokePoint end = randomPoint(random);
        const StrokePoint first = randomPoint(random);
        const StrokePoint second = randomPoint(random);
        for (int j = 0; j <= 30; ++j) {
            const double t = j / 30.0;
            const double u = 1 - t;
            // Weights of a cubic Bézier curve, which add up to 1: at t = 0.5 they are 1/8, 3/8,
            // 3/8 and 1/8. The curve touches `start` and `end` but is only pulled towards the
            // other two points.
            const double a = u * u * u;
            const double b = 3 * t * u * u;
            const double c = 3 * t * t * u;
            const double d = t * t * t;
            points.push_back({ start.x * a + first.x * b + second.x * c + end.x * d,
                start.y * a + first.y * b + second.y * c + end.y * d });
        }
        break;
    }
    case 1:
        for (int j = 0; j < 3; ++j)
            points.push_back(randomPoint(random));
        break;
    default: {
        StrokePoint point = randomPoint(random);
        points.push_back(point);
        for (int j = 0; j < 5; ++j) {
            const double w1 = random.uniform();
            const double w2 = random.uniform();
            // A step moves at most 25 mm sideways and 20 mm up or down, and the clamp stops it
            // near the edge: from x = 140 a reading of 0.9 leads to 160, which becomes 151.
            point.x = std::clamp(point.x + (w1 - 0.5) * 50, 5.0, 151.0);
            point.y = std::clamp(point.y + (w2 - 0.5) * 40, 5.0, 105.0);
            points.push_back(point);
        }
        break;
    }
    }
    return points;
}

} // namespace

std::uint64_t SelfTest::SampleRandom::next()
{
    // Unsigned overflow wraps, which is the generator's modulus of 2^64. Seed 0 is usable because
    // the increment is not zero.
    state = state * multiplier + increment;
    return state;
}

double SelfTest::SampleRandom::jitter()
{
    // The low bits of such a generator repeat after short periods, so the top ones are read. A
    // state of 2^63 gives 2^30 after the shift, then 0.5, and so a jitter of 0.
    return static_cast<double>(next() >> 33) * 0x1p-31 - 0.5;
}

double SelfTest::SampleRandom::uniform()
{
    // 53 bits fit a double exactly, so the conversion cannot round up to 1.
    return static_cast<double>(next() >> 11) * 0x1p-53;
}

Stroke SelfTest::sampleShape(std::string_view name)
{
    if (name == "circle")
        return circleSample(1);
    if (name == "circleCW")
        return circleSample(-1);
    if (name == "L")
        return { { 60, 85 }, { 60, 40 }, { 95, 40 } };
    if (name == "V")
        return { { 60, 85 }, { 77, 40 }, { 94, 85 } };
    if (name == "Z")
        return { { 60, 85 }, { 95, 85 }, { 60, 40 }, { 95, 40 } };
    if (name == "line")
        return { { 50, 55 }, { 110, 55 } };
    if (name == "triangle")
        return { { 60, 40 }, { 80, 78 }, { 100, 40 }, { 60, 40 } };
    if (name == "check")
        return { { 58, 62 }, { 70, 45 }, { 100, 88 } };
    return {};
}

Stroke SelfTest::resampled(
    const Stroke& stroke, std::uint64_t seed, double scale, std::pair<double, double> shift, double jitter, double step)
{
    // The last point is read after the loop, which needs a stroke that is not empty. An unknown
    // sample name arrives here as an empty stroke and leaves as one.
    if (stroke.empty())
        return {};
    SampleRandom random { seed };
    auto place = [&](double x, double y) {
        return StrokePoint { shift.first + ((x - centre.x) * scale + centre.x),
            shift.second + ((y - centre.y) * scale + centre.y) };
    };

    Stroke result;
    for (std::size_t s = 0; s + 1 < stroke.size(); ++s) {
        const StrokePoint& p = stroke[s];
        const StrokePoint& q = stroke[s + 1];
        const double length = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
        // Pieces are counted before scaling, so the final spacing grows with `scale`. The 60 mm
        // line at 0.7 mm gives 85 pieces and 86 points; a segment shorter than two steps stays
        // whole.
        const auto pieces = static_cast<long long>(length / step);
        const long long count = pieces >= 2 ? pieces : 1;
        // The end of a segment is not added here, because it is the start of the next one; the
        // very last point follows after the loop.
        for (long long i = 0; i < count; ++i) {
            const auto index = static_cast<double>(i);
            const auto pieceCount = static_cast<double>(count);
            const StrokePoint base
                = place(p.x + (q.x - p.x) * index / pieceCount, p.y + (q.y - p.y) * index / pieceCount);
            // Both readings are taken even when `jitter` is 0. They lie within ±0.5, so the factor
            // 2 below turns them into ±`jitter`.
            const double jx = random.jitter();
            const double jy = random.jitter();
            result.push_back({ base.x + 2 * jitter * jx, base.y + 2 * jitter * jy });
        }
    }
    result.push_back(place(stroke.back().x, stroke.back().y));
    return result;
}

std::optional<Stroke> SelfTest::drawnSample(std::string_view name, int variant, int seed)
{
    // Ten seeds per group keep the groups apart as long as `variant` stays below 10. Group 3,
    // variant 2 gives seed 132 and a scale of 1.2.
    const auto generatorSeed = static_cast<std::uint64_t>(10LL * seed + variant + 100);
    return ShapeMatcher::normalize(
        resampled(sampleShape(name), generatorSeed, 0.9 + 0.15 * variant, { 0, 0 }, 1, drawingStepMM));
}

Shape SelfTest::previewShape(std::string_view name, std::string id, std::string displayName)
{
    Shape shape { std::move(id), std::move(displayName), {} };
    const Stroke sample = sampleShape(name);
    // Seeds 1 to 3 and scales 0.9, 1.0 and 1.1 are the same for every name, so previews differ
    // only by their outline.
    for (int c = 0; c < 3; ++c) {
        if (auto normalized = ShapeMatcher::normalize(
                resampled(sample, static_cast<std::uint64_t>(c + 1), 0.9 + 0.1 * c, { 0, 0 }, 0.6, drawingStepMM)))
            shape.samples.push_back(std::move(*normalized));
    }
    return shape;
}

std::vector<std::string> SelfTest::shapeReport()
{
    const std::vector<Shape> shapes = sampleShapes(0);
    std::vector<std::string> lines;
    for (const auto& shape : shapes) {
        // Each shape is scored against the whole set, itself included. A missing own score is
        // printed as 0.00 and a missing closest shape as "-".
        const auto r = ShapeMatcher::reliability(shape, shapes, reportMinScore);
        lines.push_back("INFO 形 " + shape.name + ": 見本どうし最低 " + fixed2(r.weakestOwnScore.value_or(0))
            + "・いちばん近いほかの形 " + r.closestOther.value_or("-") + " " + fixed2(r.closestOtherScore) + "（"
            + integer(r.correct) + "/" + integer(r.tested) + " 当たり）");
    }
    return lines;
}

SelfTest::DirectReport SelfTest::directReport()
{
    DirectReport report;
    const std::vector<Shape> shapes = sampleShapes(10);

    // These pointers refer into `shapes`, which must stay unchanged until the last loop is done.
    std::vector<const Shape*> usableShapes;
    std::vector<std::string> usableIDs;
    for (const auto& shape : shapes) {
        if (DirectDrawing::usable(shape)) {
            usableShapes.push_back(&shape);
            usableIDs.push_back(shape.id);
        }
    }
    // The comparison also checks the order, which follows sampleShapeNames.
    report.usableOK = usableIDs == std::vector<std::string> { "circle", "circleCW", "Z", "triangle" };

    Stroke arc;
    for (int l = 0; l <= 20; ++l)
        arc.push_back({ 30 + 4.5 * l, 50 + 10 * std::sin(l / 20.0 * pi) });
    const Stroke straight = plainDrawn({ { 30, 50 }, { 120, 60 } });
    const Stroke triangle = plainDrawn(sampleShape("triangle"));
    const Stroke hook = plainDrawn({ { 80, 55 }, { 95, 55 }, { 88, 62 } });
    // The triangle must be refused at 0.1 and at 4 but accepted at 0.8, which tests the second
    // argument's bounds from both sides. The straight line, the arc and the hook must fail at
    // middling values.
    report.gatesOK = !DirectDrawing::accepts(straight, 0.6) && !DirectDrawing::accepts(plainDrawn(arc), 0.6)
        && !DirectDrawing::accepts(triangle, 0.1) && !DirectDrawing::accepts(triangle, 4)
        && !DirectDrawing::accepts(hook, 0.5) && DirectDrawing::accepts(triangle, 0.8);

    SampleRandom movements { 2024 };
    report.pointerMoves = 1200;
    for (int m = 0; m < report.pointerMoves; ++m) {
        // The path comes from the running generator, the shaking from the movement's own number.
        // Three kinds and ten values of the second argument below meet in every combination once
        // per 30 movements, so 40 times in all.
        const Stroke movement
            = resampled(pointerMovement(m, movements), static_cast<std::uint64_t>(m), 1, { 0, 0 }, 0.3, drawingStepMM);
        if (DirectDrawing::recognize(movement, 0.3 + 0.2 * (m % 10), shapes, reportMinScore))
            ++report.falsePositives;
    }

    for (std::size_t k = 0; k < usableShapes.size(); ++k) {
        const Stroke sample = sampleShape(usableShapes[k]->id);
        for (int n = 0; n < 10; ++n) {
            // Steps of 20 keep the ten seeds of one shape apart from the next shape's: the second
            // shape uses 520 to 529. Sizes run from 0.8 to 1.34.
            const auto seed = static_cast<std::uint64_t>(500 + 20 * static_cast<int>(k) + n);
            const Stroke drawing = resampled(sample, seed, 0.8 + 0.06 * n, { n - 5.0, 3.0 }, 0.8, drawingStepMM);
            ++report.drawn;
            // The candidates are all eight shapes, not just the usable ones, so both no result and
            // a wrong shape count as a miss.
            if (DirectDrawing::recognize(drawing, 0.8, shapes, reportMinScore) == usableShapes[k]->id)
                ++report.hits;
        }
    }
    return report;
}

SelfTest::DrawingRun SelfTest::recognizeDrawing(
    const std::vector<TouchFrame>& frames, const RecognizerConfig& config, bool captureNext)
{
    GestureRecognizer recognizer(config);
    // Must be set before the driver feeds the first frame, or the drawing would begin without it.
    recognizer.captureNextDrawing = captureNext;
    DrawingRun run;
    RecognizerDriver driver(recognizer);
    auto recognized = driver.steps(frames, [&](const TouchFrame&) {
        // Cleared at the start of every frame: only this feed's stroke is there.
        if (const auto& stroke = recognizer.finishedStroke())
            run.strokes.push_back(*stroke);
    });
    // Gestures that only finish() brings out come after those of the frames, which keeps the codes
    // in order.
    for (const auto& item : driver.finish())
        recognized.push_back(item);
    for (const auto& item : recognized)
        run.codes.push_back(item.gesture.code());
    return run;
}

bool SelfTest::circleVariant(std::uint64_t seed)
{
    const Stroke sample = sampleShape(seed % 2 == 0 ? "circle" : "circleCW");
    // The radius runs from 10 to 26 mm. Seed 7 draws the clockwise circle at 0.9, so 18 mm; ten
    // seeds in a row cover both directions at all five sizes.
    const double scale = 0.5 + 0.2 * static_cast<double>(seed % 5);
    return ShapeMatcher::isCircle(resampled(sample, seed, scale, { 0, 0 }, 0.6, drawingStepMM));
}

bool SelfTest::noFalseCircle(std::uint64_t seed)
{
    // Ends 1 mm above its start, so it is nearly closed, as a drawn circle would be; an open
    // stroke would be a weaker test.
    const Stroke square { { 60, 40 }, { 100, 40 }, { 100, 80 }, { 60, 80 }, { 60, 41 } };
    if (ShapeMatcher::isCircle(resampled(square, seed, 1, { 0, 0 }, 0.6, drawingStepMM)))
        return false;
    return !ShapeMatcher::isCircle(resampled(sampleShape("triangle"), seed + 50, 1, { 0, 0 }, 0.6, drawingStepMM));
}

std::pair<double, double> SelfTest::fixedFinger(double)
{
    return { 20, 55 };
}

std::pair<double, double> SelfTest::lPath(StrokePoint a, StrokePoint b, double time)
{
    // 80 mm is both legs together. The corner is reached after about 0.394 s, and from 0.7 s on
    // the finger stays at the end. The path is unbroken only when `b` lies 45 mm below `a`; any
    // other `b` makes the finger jump there.
    const double walked = 80 * std::min(time / 0.7, 1.0);
    if (walked <= 45)
        return { a.x, a.y - walked };
    return { b.x + walked - 45, b.y };
}

} // namespace quorlin
