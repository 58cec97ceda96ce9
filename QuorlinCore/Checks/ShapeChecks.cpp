/*
 * Tests drawn-shape handling and returns the outcomes as one list. Synthetic strokes are built
 * from named samples, then go one of two ways: straight to ShapeMatcher as points, or through
 * TouchSequenceBuilder into timed touch frames that a recognizer reads under a chosen draw
 * trigger. Many of the frame-based cases look at both the strokes kept and the gesture codes sent,
 * because a drawing must not also fire a gesture. The matching cases share one candidate list
 * built at the start, and one direct-drawing measurement feeds four entries. The last cases cover
 * settings decoding and shape codes.
 */
#include "QuorlinCore/Checks/ShapeChecks.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Gestures/ShapeMatcher.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/SelfTest/ShapeSamples.hpp"
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

namespace {

constexpr double pi = 3.141592653589793;
// Used both for matching single strokes and for the reliability check, so changing it shifts the
// pass line of both.
constexpr double matchMinScore = 0.8;
constexpr double drawingStepMM = 0.7;

using Mode = DrawTrigger::Mode;

// A sample drawing with the given seed, scale, shift and jitter.
Stroke drawn(const Stroke& points, std::uint64_t seed, double jitter, double scale = 1,
    std::pair<double, double> shift = { 0, 0 })
{
    return SelfTest::resampled(points, seed, scale, shift, jitter, drawingStepMM);
}

Stroke drawn(std::string_view sample, std::uint64_t seed, double jitter, double scale = 1,
    std::pair<double, double> shift = { 0, 0 })
{
    return drawn(SelfTest::sampleShape(sample), seed, jitter, scale, shift);
}

// The eight samples as shapes with one undisturbed sample each: the
// candidates of every matching case.
std::vector<Shape> candidateShapes()
{
    std::vector<Shape> shapes;
    for (const auto name : SelfTest::sampleShapeNames) {
        // The id equals the sample name, so a match result can be compared with that name
        // directly. A sample that fails to normalize still leaves its shape in the list, only
        // without samples.
        Shape shape { std::string(name), std::string(name), {} };
        if (auto sample = ShapeMatcher::normalize(drawn(name, 1, 0)))
            shape.samples.push_back(std::move(*sample));
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// Gives the id of the winning shape, or an empty optional when no candidate is accepted; the
// random-line case relies on the empty result.
std::optional<std::string> matched(const Stroke& stroke, const std::vector<Shape>& shapes)
{
    return ShapeMatcher::recognize(stroke, shapes, matchMinScore).shapeID;
}

std::string integer(long long value)
{
    // A 64-bit value needs at most 20 characters with its sign, so the conversion cannot run out
    // of room and its error code is not read. to_chars writes no terminating zero, which is why
    // the string is built from the pointer range.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::vector<std::pair<double, double>> pairs(const Stroke& stroke)
{
    std::vector<std::pair<double, double>> points;
    points.reserve(stroke.size());
    for (const auto& point : stroke)
        points.emplace_back(point.x, point.y);
    return points;
}

// The "circle" sample shrunk to 0.6 of its size about the pad's middle.
Stroke smallCircle()
{
    Stroke points = SelfTest::sampleShape("circle");
    // Scaling the offset from (80, 55) keeps the centre in place: x = 100 becomes 80 + 0.6 * 20 =
    // 92.
    for (auto& point : points)
        point = { 80 + 0.6 * (point.x - 80), 55 + 0.6 * (point.y - 55) };
    return points;
}

// Begins in the lower-left corner zone.
const Stroke square { { 6, 6 }, { 40, 6 }, { 40, 40 }, { 6, 40 }, { 6, 8 } };

// Leaving out the finger set stores an empty optional, which is not the same as storing an empty
// set; afterTap({}) does the latter.
RecognizerConfig configWith(Mode mode, std::optional<Gesture> gesture = std::nullopt,
    std::optional<std::set<std::int64_t>> waitForDoubleTapFingers = std::nullopt)
{
    RecognizerConfig config;
    config.drawTrigger = DrawTrigger { mode, std::move(gesture) };
    config.waitForDoubleTapFingers = std::move(waitForDoubleTapFingers);
    return config;
}

// The trigger is a four-finger tap, so it has to stay in step with the tap that tapThenL builds.
RecognizerConfig afterTap(std::set<std::int64_t> waitForDoubleTapFingers)
{
    return configWith(Mode::afterGesture, Gesture::tap(4), std::move(waitForDoubleTapFingers));
}

std::vector<TouchFrame> drawnFrames(const Stroke& points, double duration)
{
    TouchSequenceBuilder builder;
    builder.draw(pairs(points), duration);
    return builder.frames();
}

// A four-finger tap, a pause, then the "L" sample drawn over 0.6 s.
std::vector<TouchFrame> tapThenL(double pause)
{
    TouchSequenceBuilder builder;
    builder.tap({ .fingers = 4 });
    builder.wait(pause);
    builder.draw(pairs(SelfTest::sampleShape("L")), 0.6);
    return builder.frames();
}

// A one-finger stroke drawn over `firstDuration`, a pause, then the "V"
// sample over 0.6 s.
std::vector<TouchFrame> strokeThenV(const Stroke& first, double firstDuration, double pause)
{
    TouchSequenceBuilder builder;
    builder.draw(pairs(first), firstDuration);
    builder.wait(pause);
    builder.draw(pairs(SelfTest::sampleShape("V")), 0.6);
    return builder.frames();
}

// The size test comes before strokes[0] and guards the index. A stroke that matches nothing
// compares unequal to the id, so it fails as well.
bool isOnlyStroke(const SelfTest::DrawingRun& run, std::string_view shapeID, const std::vector<Shape>& shapes)
{
    return run.codes.empty() && run.strokes.size() == 1 && matched(run.strokes[0], shapes) == shapeID;
}

} // namespace

CheckResults SelfTest::shapeChecks()
{
    CheckList list;
    // Several cases capture this list by reference, so they must run before this function returns.
    const std::vector<Shape> shapes = candidateShapes();

    list.add("描いた形が自分の形に当たる（8 種類・ずらし・拡大・ぶれ）", [&] {
        bool passed = true;
        for (std::size_t i = 0; i < sampleShapeNames.size(); ++i) {
            const auto name = sampleShapeNames[i];
            // The &= does not short-circuit, so every shape is compared even after one has failed.
            // The seed i + 7 gives each shape its own jitter.
            passed &= expectEqual(
                name, std::optional<std::string>(name), matched(drawn(name, i + 7, 1.2, 1.3, { 8, -5 }), shapes));
        }
        return passed;
    });

    list.add("円は描く向きで分ける", [&] {
        return matched(drawn("circle", 3, 0.8), shapes) == "circle"
            && matched(drawn("circleCW", 4, 0.8), shapes) == "circleCW";
    });

    list.add("でたらめな線はどの形にも当てない", [&] {
        Stroke walk;
        StrokePoint position { 80, 55 };
        SampleRandom random { 99 };
        for (int i = 0; i < 200; ++i) {
            // Shifting a 64-bit value right by 40 leaves 24 bits, and 16777216 is 2 to the power
            // 24, so the quotient lies from 0 up to but not including 1, and the angle covers one
            // full turn.
            const double angle = static_cast<double>(random.next() >> 40) / 16777216.0 * 2 * pi;
            // Each step is 3 long in a random direction. The position moves before it is stored,
            // so the start point itself is not part of the line.
            position = { position.x + 3 * std::cos(angle), position.y + 3 * std::sin(angle) };
            walk.push_back(position);
        }
        return !matched(walk, shapes);
    });

    list.add("短すぎる線は描いたことにしない", [] { return !ShapeMatcher::normalize({ { 80, 55 }, { 88, 55 } }); });

    list.add("見本 3 回ずつなら、どの形も自分の見本で当たる（見分けの確かさ）", [] {
        std::vector<Shape> drawnShapes;
        for (std::size_t k = 0; k < sampleShapeNames.size(); ++k) {
            const std::string name(sampleShapeNames[k]);
            Shape shape { name, name, {} };
            for (int variant = 0; variant < 3; ++variant) {
                if (auto sample = drawnSample(name, variant, static_cast<int>(k)))
                    shape.samples.push_back(std::move(*sample));
            }
            drawnShapes.push_back(std::move(shape));
        }
        for (const auto& shape : eachRow(drawnShapes)) {
            // Each shape is judged against the full list, itself included. Requiring tested to be
            // 3 as well as correct keeps a shape with too few trials from passing.
            const auto reliability = ShapeMatcher::reliability(shape, drawnShapes, matchMinScore);
            if (reliability.tested != 3 || reliability.correct != 3)
                return false;
        }
        return true;
    });

    // The square starts in the corner zone, so it would count as a drawing under the corner
    // trigger; with the default configuration it must not.
    list.add("合図がオフなら描いた線を取らない",
        [] { return recognizeDrawing(drawnFrames(square, 0.6), RecognizerConfig(), false).strokes.empty(); });

    // Same frames and configuration as the case before; only the last argument differs, and it
    // alone must turn the line into a stroke.
    list.add("「描いて登録」の間は次の 1 回を線として取る", [] {
        const auto run = recognizeDrawing(drawnFrames(square, 0.6), RecognizerConfig(), true);
        return run.strokes.size() == 1 && run.codes.empty() && ShapeMatcher::normalize(run.strokes[0]).has_value();
    });

    list.add("隅から描き始める合図", [] {
        return recognizeDrawing(drawnFrames(square, 0.6), configWith(Mode::cornerStart), false).strokes.size() == 1;
    });

    // The tap lands on (6, 6), the very point where the square begins, so the recognizer has to
    // tell a tap from the start of a drawing there.
    list.add("隅から描く合図でも、隅のタップは隅のタップのまま", [] {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 1, .x = 6, .y = 6 });
        return recognizeDrawing(builder.frames(), configWith(Mode::cornerStart), false).codes
            == std::vector<std::string> { "corner-bottomLeft" };
    });

    list.add("合図のジェスチャーのあとに描く（合図そのものは送らない）", [] {
        const auto run = recognizeDrawing(tapThenL(0.3), afterTap({}), false);
        return run.codes.empty() && run.strokes.size() == 1;
    });

    list.add("合図から時間が経つと描いたことにしない",
        [] { return recognizeDrawing(tapThenL(3), afterTap({}), false).strokes.empty(); });

    list.add("1 本指を置いたまま、もう 1 本で描く", [&] {
        TouchSequenceBuilder builder;
        // The resting finger is down from 0 to 1.4 and the drawing finger from 0.4 to 1.1, so the
        // whole L is drawn while the first finger stays on the pad.
        builder.contact({
            { 0, 1.4, fixedFinger },
            { 0.4, 1.1,
                [](double s) {
                    return lPath({ 60, 85 }, { 60, 40 }, s);
                } },
        });
        return isOnlyStroke(recognizeDrawing(builder.frames(), configWith(Mode::restingFinger), false), "L", shapes);
    });

    list.add("円の合図: 円だけを円とみなす（四角・三角・L・直線・半円は違う）", [] {
        struct CircleCase {
            std::string name;
            Stroke points;
            bool circle;
        };
        Stroke halfCircle = sampleShape("circle");
        // Keeps the first 25 points as an open arc. A sample with fewer points would be padded
        // with default ones instead, so the sample must stay longer than this.
        halfCircle.resize(25);
        const std::vector<CircleCase> table {
            { "小さな円", drawn("circle", 11, 0.5, 0.6), true },
            { "右回りの円", drawn("circleCW", 12, 0.8, 1.2), true },
            { "四角", drawn(Stroke { { 60, 40 }, { 100, 40 }, { 100, 80 }, { 60, 80 }, { 60, 41 } }, 13, 0.3), false },
            { "三角", drawn("triangle", 14, 0.3), false },
            { "L", drawn("L", 15, 0), false },
            { "直線", drawn("line", 16, 0), false },
            { "半円", drawn(halfCircle, 1, 0), false },
        };
        bool passed = true;
        for (const auto& entry : eachRow(table))
            passed &= expectEqual("a circle", entry.circle, ShapeMatcher::isCircle(entry.points));
        return passed;
    });

    // Stops at the first seed that fails, so later seeds are not tried after a failure.
    list.add("円の合図: 大きさとぶれを変えた円 30 回はすべて円、四角と三角 30 回ずつは一度も円にしない", [] {
        for (std::uint64_t n = 1; n <= 30; ++n) {
            if (!circleVariant(n))
                return false;
        }
        for (std::uint64_t n = 1; n <= 30; ++n) {
            if (!noFalseCircle(n))
                return false;
        }
        return true;
    });

    // Exactly one stroke may come out and it must match V, so the circle must be neither reported
    // as a stroke nor sent as a gesture.
    list.add("1 本指で円を描いて離したあとに描く（円は何も送らない）", [&] {
        return isOnlyStroke(
            recognizeDrawing(strokeThenV(smallCircle(), 0.8, 0.4), configWith(Mode::afterCircle), false), "V", shapes);
    });

    list.add("円から時間が経つと描いたことにしない", [] {
        return recognizeDrawing(strokeThenV(smallCircle(), 0.8, 3), configWith(Mode::afterCircle), false)
            .strokes.empty();
    });

    // Keeps the 0.4 pause of the passing circle case but starts with an L, so the V that follows
    // must be ignored.
    list.add("円でない動きのあとは描いたことにしない", [] {
        return recognizeDrawing(strokeThenV(sampleShape("L"), 0.6, 0.4), configWith(Mode::afterCircle), false)
            .strokes.empty();
    });

    list.add("円から 2 秒より後の 3 本指のスワイプはふつうに効く", [] {
        TouchSequenceBuilder builder;
        builder.draw(pairs(smallCircle()), 0.8);
        builder.wait(3);
        builder.swipe({ .fingers = 3, .dx = -40 });
        return recognizeDrawing(builder.frames(), configWith(Mode::afterCircle), false).codes
            == std::vector<std::string> { "swipe3-left" };
    });

    // One measurement judged four ways; it is the slow part of the group.
    std::optional<DirectReport> report;
    try {
        // If the measurement throws, the report is emptied and all four entries below are recorded
        // as failed, while the rest of the group still runs.
        report = directReport();
    } catch (...) {
        report.reset();
    }
    list.record("いきなり描く: 直線・L・V・チェックは使わない形、円・三角・Z は使える形", report && report->usableOK);
    list.record("いきなり描く: 速すぎ・遅すぎ・短い・まっすぐな動きは描いたことにしない", report && report->gatesOK);
    {
        // The fallback lets the titles be built without a report. Both comparisons would hold for
        // counts of zero, so each also tests that the report exists.
        const DirectReport values = report.value_or(DirectReport {});
        // At 250 pointer moves the limit is 2.5, so 2 false positives pass and 3 fail.
        list.record("いきなり描く: ふつうのポインタの動き " + integer(values.pointerMoves) + " 回で誤作動 "
                + integer(values.falsePositives) + " 回（1% 以下）",
            report && static_cast<double>(values.pointerMoves) * 0.01 >= static_cast<double>(values.falsePositives));
        // At 45 drawings the limit is 40.5, so at least 41 must hit.
        list.record("いきなり描く: 登録した形をずらし・拡大・ぶれで " + integer(values.drawn) + " 回描いて "
                + integer(values.hits) + " 回当たる（9 割以上）",
            report && static_cast<double>(values.drawn) * 0.9 <= static_cast<double>(values.hits));
    }

    list.add("いきなり描くモードでも、段 2 のスワイプ・タップ・ダブルタップは前と同じ", [] {
        const RecognizerConfig direct = configWith(Mode::direct);
        for (const auto& stage2 : eachRow(stage2Cases())) {
            if (codes(recognize(stage2.frames, direct)) != stage2.expect)
                return false;
        }
        return true;
    });

    list.add("いきなり描くモードでは、1 本指の線を候補として渡す", [] {
        GestureRecognizer recognizer(configWith(Mode::direct));
        std::vector<GestureRecognizer::StrokeOrigin> origins;
        for (const auto& frame : drawnFrames(sampleShape("triangle"), 0.8)) {
            recognizer.feed(frame);
            // Read after each frame, so a stroke reported twice would add a second entry and fail
            // the comparison, just as a missing one would.
            if (const auto origin = recognizer.finishedStrokeOrigin())
                origins.push_back(*origin);
        }
        return origins == std::vector<GestureRecognizer::StrokeOrigin> { GestureRecognizer::StrokeOrigin::direct };
    });

    list.add("1 点だけの線でも「描いて登録」に返事をする", [] {
        GestureRecognizer recognizer { RecognizerConfig() };
        recognizer.captureNextDrawing = true;
        recognizer.feed(TouchFrame { 0, { TouchPoint { 1, 80, 55, false } } });
        // The empty frame lifts the finger. The one-point stroke must still be reported, though it
        // cannot be normalized, so that whoever waits for the drawing gets an answer.
        recognizer.feed(TouchFrame { 0.01, {} });
        const auto& stroke = recognizer.finishedStroke();
        return stroke.has_value() && !ShapeMatcher::normalize(*stroke);
    });

    list.add("待ち受けをやめたら、描きかけの線は捨てる", [] {
        GestureRecognizer recognizer { RecognizerConfig() };
        recognizer.captureNextDrawing = true;
        const auto frames = drawnFrames(square, 0.6);
        bool strokeSeen = false;
        std::vector<std::string> codes;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            // Halfway through, waiting is switched off and the partial line cancelled before this
            // frame is fed. With 40 frames, 0 to 19 are fed while capturing and the remaining 20
            // must yield neither a stroke nor a gesture.
            if (i == frames.size() / 2) {
                recognizer.captureNextDrawing = false;
                recognizer.cancelCapturedDrawing();
            }
            for (const auto& recognized : recognizer.feed(frames[i]))
                codes.push_back(recognized.gesture.code());
            if (recognizer.finishedStroke())
                strokeSeen = true;
        }
        return !strokeSeen && codes.empty();
    });

    // Four fingers are in the double-tap set here, and the L begins only 0.1 after the tap, so the
    // trigger must take effect without waiting for a second tap.
    list.add("合図のタップは、ダブルタップを待つ本数でもすぐ効く", [] {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 4 });
        builder.wait(0.1);
        builder.draw(pairs(sampleShape("L")), 0.6);
        const auto run = recognizeDrawing(builder.frames(), afterTap({ 4 }), false);
        return run.codes.empty() && run.strokes.size() == 1;
    });

    list.add("形の設定: 合図の欠けはオフ・点数は範囲に・読めない形と重複は飛ばす", [] {
        // A settings text that does not decode throws, and the case fails.
        const DrawingSettings drawing = Settings::decode(
            R"({"drawing":{"trigger":{"mode":"afterGesture"},"minScore":2,"shapes":[{"id":"bad id","name":"x"},{"id":"ok","name":"丸","samples":[[[0,0],[1,1]]]},{"id":"ok","name":"dup"}]}})")
                                            .drawing;
        // The trigger names no gesture, so it becomes off, and a score of 2 is clamped to 0.95. Of
        // three shapes, the id with a space and the second "ok" are dropped. The first "ok" stays,
        // but its two-point sample is discarded.
        return drawing.trigger.mode == Mode::off && drawing.minScore == 0.95 && drawing.shapes.size() == 1
            && drawing.shapes[0].name == "丸" && drawing.shapes[0].samples.empty();
    });

    list.add("形のジェスチャーの名前", [] {
        // An empty id and an id containing a space are both refused, while a valid id survives in
        // both directions.
        return Gesture::fromCode("shape-s1a2b3") == Gesture::shape("s1a2b3") && !Gesture::fromCode("shape-")
            && !Gesture::fromCode("shape-a b") && Gesture::shape("abc").code() == "shape-abc";
    });

    return list.take();
}

} // namespace quorlin
