#include "QuorlinCore/SelfTest/PalmCases.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <utility>

#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/RecognizerDriver.hpp"

namespace quorlin {

namespace {

using Track = TouchSequenceBuilder::Track;
using Codes = std::vector<std::string>;

constexpr double pi = 3.141592653589793;
constexpr double infinity = std::numeric_limits<double>::infinity();

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

Track fixedAt(double down, double up, double x, double y)
{
    return Track { down, up, [x, y](double) { return std::pair { x, y }; } };
}

// The small shake of a hand lying on the pad.
Track tremor(double down, double up, double x, double y)
{
    return Track { down, up, [x, y](double s) {
                      return std::pair { x + 0.4 * std::sin(5 * s), y + 0.3 * std::cos(3.1 * s) };
                  } };
}

// Rests at (x, y) until `from` seconds after landing, moves by (dx, dy) at
// even speed over `during` seconds, then rests at the end.
Track lineDuring(double down, double up, double x, double y, double dx, double dy, double from, double during)
{
    return Track { down, up, [x, y, dx, dy, from, during](double s) {
                      const double p = clamp01((s - from) / during);
                      return std::pair { x + dx * p, y + dy * p };
                  } };
}

// Moves over the whole time the finger is down.
Track line(double down, double up, double x, double y, double dx, double dy)
{
    return lineDuring(down, up, x, y, dx, dy, 0, up - down);
}

// Half of two fingers turning a quarter circle counter-clockwise about the
// middle of the pad in 0.4 s; `side` -1 starts on the left, +1 on the right.
Track quarterArc(double w, double h, double side)
{
    return Track { 0, 0.4, [w, h, side](double s) {
                      const double angle = std::min(s / 0.4, 1.0) * pi / 2;
                      return std::pair { w / 2 + side * 18 * std::cos(angle), h / 2 + side * 18 * std::sin(angle) };
                  } };
}

Codes codesFor(const std::vector<TouchFrame>& frames, const RecognizerConfig& config)
{
    return SelfTest::codes(SelfTest::recognize(frames, config));
}

bool givesExpected(const SelfTest::Case& testCase, const RecognizerConfig& config)
{
    return codesFor(testCase.frames, config) == testCase.expect;
}

RecognizerConfig rulesOff(RecognizerConfig config)
{
    config.palmEdgeMM = -1;
    config.anchorCheckMM = infinity;
    return config;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

SelfTest::Passes passesWith(std::string_view prefix, const std::vector<SelfTest::Case>& cases,
    const std::function<void(RecognizerConfig&)>& change)
{
    SelfTest::Passes passes;
    for (const auto& testCase : cases) {
        if (!startsWith(testCase.name, prefix))
            continue;
        RecognizerConfig config = testCase.config;
        change(config);
        ++passes.total;
        if (givesExpected(testCase, config))
            ++passes.passed;
    }
    return passes;
}

// A check whose name carries what it measured. When measuring throws, the
// check fails under the fixed part of its name and the group goes on.
void measured(CheckList& checks, const std::string& fixedName, const std::function<CheckResult()>& measure)
{
    try {
        CheckResult result = measure();
        checks.record(std::move(result.name), result.passed);
    } catch (...) {
        checks.record(fixedName, false);
    }
}

// What a run over drawn frames finished and recognised.
struct StrokeRun {
    SelfTest::StrokeCounts counts;
    std::vector<RecognizedGesture> gestures;
};

StrokeRun strokeRun(const std::vector<TouchFrame>& frames, const RecognizerConfig& config, bool captureNextDrawing)
{
    GestureRecognizer recognizer(config);
    recognizer.captureNextDrawing = captureNextDrawing;
    StrokeRun run;
    run.gestures = RecognizerDriver(recognizer).steps(frames, [&](const TouchFrame&) {
        if (recognizer.finishedStroke())
            ++run.counts.finished;
        if (recognizer.finishedStrokeOrigin() == GestureRecognizer::StrokeOrigin::direct)
            ++run.counts.direct;
    });
    return run;
}

std::vector<TouchFrame> contactFrames(const std::vector<Track>& tracks)
{
    TouchSequenceBuilder builder;
    builder.contact(tracks);
    return builder.frames();
}

} // namespace

std::vector<SelfTest::Case> SelfTest::palmCases(const std::string& pad, double widthMM, double heightMM)
{
    const double w = widthMM;
    const double h = heightMM;
    RecognizerConfig config;
    config.padWidthMM = w;
    config.padHeightMM = h;
    RecognizerConfig noExtraKinds = config;
    noExtraKinds.extraKinds = std::set<std::string> {};

    std::vector<Case> cases;
    const auto add = [&](std::string_view sentence, Codes expect,
                         const std::function<void(TouchSequenceBuilder&)>& build, const RecognizerConfig& caseConfig) {
        TouchSequenceBuilder builder;
        build(builder);
        cases.push_back(
            Case { std::string(sentence) + "（" + pad + "）", std::move(expect), builder.frames(), caseConfig });
    };
    const auto contactCase
        = [&](std::string_view sentence, Codes expect, std::vector<Track> tracks, const RecognizerConfig& caseConfig) {
              add(
                  sentence, std::move(expect), [&tracks](TouchSequenceBuilder& b) { b.contact(tracks); }, caseConfig);
          };

    // Palm bases brushing or sliding along the edges.
    contactCase("手のひら: 打っている間に両手の付け根が左右の縁に短く触れても、タップにしない", {},
        { tremor(0, 0.15, 4, 0.7 * h), tremor(0.02, 0.16, w - 4, 0.75 * h) }, config);
    add(
        "手のひら: 付け根が 3 か所で縁に短く 2 回触れても、3 本指のダブルタップにしない", {},
        [w, h](TouchSequenceBuilder& b) {
            const std::vector<Track> brush {
                tremor(0, 0.12, 3, 0.8 * h),
                tremor(0.01, 0.12, 6, 0.55 * h),
                tremor(0.03, 0.13, w - 4, 0.7 * h),
            };
            b.contact(brush);
            b.wait(0.2);
            b.contact(brush);
        },
        config);
    contactCase("手のひら: 付け根と親指が左右と上の縁に短く触れても、3 本指のタップにしない", {},
        { tremor(0, 0.14, 5, h - 20), tremor(0.02, 0.13, w / 2 + 10, h - 3), tremor(0.01, 0.15, w - 6, h - 15) },
        config);
    contactCase("手のひら: 手を下ろすときに付け根が左右の縁を滑っても、スワイプにしない", {},
        { line(0, 0.4, 4, h - 10, 0, -35), line(0, 0.4, 7, h - 30, 0, -35), line(0.01, 0.4, w - 5, h - 12, 0, -35) },
        config);
    contactCase("手のひら: 付け根が縁を滑りながら内へ 4.5 mm ずれても、スワイプにしない", {},
        { line(0, 0.4, 4, h - 10, 0, -35), line(0, 0.4, 7, h - 30, 4.5, -35), line(0.01, 0.4, w - 5, h - 12, 0, -35) },
        config);
    contactCase("手のひら: 縁に置いた付け根が 5 秒かけて 20 mm ずれても、スワイプにしない", {},
        { line(0, 5, 4, h - 10, 0, -20), line(0, 5, 7, h - 30, 0, -20), line(0.05, 5, w - 5, h - 12, 0, -20) }, config);

    // A hand resting at an edge while other fingers gesture.
    contactCase("置いた手: 縁に置いた付け根 + 2 本指のスクロールは、3 本指のスワイプにしない", { "swipe2-down" },
        { tremor(0, 3, 4, 0.6 * h), line(1.2, 1.5, w / 2 - 9, h / 2 + 12, 0, -30),
            line(1.2, 1.5, w / 2 + 9, h / 2 + 12, 0, -30) },
        config);
    contactCase("置いた手: 縁に置いた付け根 + 3 本指のスワイプは、4 本指にならず 3 本指のまま", { "swipe3-left" },
        { tremor(0, 3, 4, 0.6 * h), line(1.2, 1.4, w / 2 + 2, h / 2, -40, 0), line(1.2, 1.4, w / 2 + 20, h / 2, -40, 0),
            line(1.2, 1.4, w / 2 + 38, h / 2, -40, 0) },
        config);
    contactCase("置いた手: 縁に付け根を置いたままでも、3 本指のダブルタップが効く", { "doubleTap3" },
        { tremor(0, 3, 4, 0.6 * h), fixedAt(1.0, 1.1, w / 2 - 18, h / 2), fixedAt(1.0, 1.1, w / 2, h / 2),
            fixedAt(1.0, 1.1, w / 2 + 18, h / 2), fixedAt(1.25, 1.35, w / 2 - 18, h / 2),
            fixedAt(1.25, 1.35, w / 2, h / 2), fixedAt(1.25, 1.35, w / 2 + 18, h / 2) },
        config);
    contactCase("置いた手: 縁に付け根を置いたまま 1 本指でタップしても、置いたままのタップにしない", {},
        { tremor(0, 3, 4, 0.6 * h), fixedAt(1.5, 1.6, w / 2, h / 2) }, config);
    contactCase("置いた手: 下の縁に置いた親指 + 2 本指のスクロールは、3 本指のスワイプにしない", { "swipe2-up" },
        { tremor(0, 3, w / 2 - 15, 4), line(1.2, 1.5, w / 2 - 4, h / 2 - 10, 0, 30),
            line(1.2, 1.5, w / 2 + 14, h / 2 - 10, 0, 30) },
        config);
    contactCase("置いた手: 縁に付け根を置いたままでも、内側の置いたままのタップが効く", { "tipTap-right" },
        { tremor(0, 3, 4, 0.6 * h), fixedAt(1.0, 2.4, w / 2, h / 2), fixedAt(1.5, 1.6, w / 2 + 20, h / 2) }, config);

    // A finger that does not move is not counted with the moving ones.
    contactCase("動かない指: 付け根が縁に触れてすぐ（0.2 秒後）の 2 本指のスクロールは、3 本指のスワイプにしない",
        { "swipe2-down" },
        { tremor(0, 2, 4, 0.6 * h), line(0.2, 0.5, w / 2 - 9, h / 2 + 12, 0, -30),
            line(0.2, 0.5, w / 2 + 9, h / 2 + 12, 0, -30) },
        noExtraKinds);
    contactCase("動かない指: 内側に置いたままの親指 + 2 本指のスクロールは、3 本指のスワイプにしない", { "swipe2-up" },
        { tremor(0, 2, w / 2 - 25, h / 2 - 20), line(0.6, 0.9, w / 2 + 1, h / 2 - 5, 0, 30),
            line(0.6, 0.9, w / 2 + 19, h / 2 - 5, 0, 30) },
        noExtraKinds);
    contactCase("動かない指: 1 本を置いたまま、もう 1 本でポインタを動かしても、2 本指のスワイプにしない", {},
        { fixedAt(0, 1, w / 2 - 30, h / 2), line(0.3, 0.7, w / 2, h / 2 - 10, 40, 0) }, noExtraKinds);

    // Fingers on the edge.
    contactCase("縁の指: 付け根が縁に触れてすぐ（0.25 秒後）の 1 本指のタップは、置いたままのタップにしない", {},
        { tremor(0, 2, 4, 0.6 * h), fixedAt(0.25, 0.35, w / 2, h / 2) }, config);
    contactCase("縁の指: 内側に指を置いているとき、付け根が縁に短く触れても、置いたままのタップにしない", {},
        { fixedAt(0, 2, w / 2, h / 2), tremor(1.0, 1.12, 3, 0.7 * h) }, config);
    add(
        "縁の指: ダブルタップの間に付け根が縁に短く触れても、ダブルタップのまま", { "doubleTap3" },
        [w, h](TouchSequenceBuilder& b) {
            b.tap({ .fingers = 3, .x = w / 2, .y = h / 2 });
            b.wait(0.07);
            b.contact({ tremor(0, 0.1, 4, 0.7 * h), tremor(0.01, 0.1, 7, h / 2) });
            b.wait(0.07);
            b.tap({ .fingers = 3, .x = w / 2, .y = h / 2 });
        },
        config);
    contactCase("縁の指: 縁に 0.5 秒より長くじっと置いた指は、離して置き直すまで数えない（そこからの動きも）", {},
        { lineDuring(0, 1, 3, h / 2, 30, 0, 0.8, 0.2) }, config);

    // Gestures on or near the edges keep working.
    add(
        "縁でも効く: 外側の指が右の縁にかかった 3 本指のタップ", { "tap3" },
        [w, h](TouchSequenceBuilder& b) { b.tap({ .fingers = 3, .x = w - 22, .y = h / 2 }); }, config);
    add(
        "縁でも効く: 下の縁のすぐ上での 3 本指のタップ", { "tap3" },
        [w](TouchSequenceBuilder& b) { b.tap({ .fingers = 3, .x = w / 2, .y = 5 }); }, config);
    contactCase("縁でも効く: 上の縁から始める 3 本指の下へのスワイプ", { "swipe3-down" },
        { line(0, 0.2, w / 2 - 18, h - 6, 0, -35), line(0, 0.2, w / 2, h - 3, 0, -35),
            line(0, 0.2, w / 2 + 18, h - 7, 0, -35) },
        config);
    add(
        "縁でも効く: 右の縁から始める 3 本指の左へのスワイプ", { "swipe3-left" },
        [w, h](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dx = -40, .x = w - 22, .y = h / 2 }); }, config);
    contactCase("縁でも効く: 3 本指を 0.7 秒置いてからのスワイプ（1 本は左の縁）", { "swipe3-right" },
        { lineDuring(0, 0.9, 4, h / 2, 40, 0, 0.7, 0.2), lineDuring(0, 0.9, 22, h / 2, 40, 0, 0.7, 0.2),
            lineDuring(0, 0.9, 40, h / 2, 40, 0, 0.7, 0.2) },
        config);
    add(
        "縁でも効く: 右の縁に沿った 2 本指のスクロール", { "swipe2-down" },
        [w, h](TouchSequenceBuilder& b) { b.swipe({ .fingers = 2, .dy = -30, .x = w - 14, .y = h / 2 + 12 }); },
        config);
    contactCase("縁でも効く: 縁から 14 mm に指を置いた、置いたままのタップ", { "tipTap-right" },
        { fixedAt(0, 0.8, 14, h / 2), fixedAt(0.4, 0.5, 34, h / 2) }, config);
    contactCase("縁でも効く: 3 本指を下の縁に 0.6 秒置いてから上へスワイプ", { "swipe3-up" },
        { lineDuring(0, 0.8, w / 2 - 18, 6, 0, 40, 0.6, 0.2), lineDuring(0, 0.8, w / 2, 8, 0, 40, 0.6, 0.2),
            lineDuring(0, 0.8, w / 2 + 18, 5, 0, 40, 0.6, 0.2) },
        config);
    contactCase("縁でも効く: 横に並べた 3 本指を、中指を軸に回すと 3 本指の回転（2 本指にしない）", { "rotate3-left" },
        { quarterArc(w, h, -1), fixedAt(0, 0.4, w / 2, h / 2), quarterArc(w, h, 1) }, config);
    add(
        "縁でも効く: 2 回目の最初の指が右の縁に先に触れても、3 本指のダブルタップ", { "doubleTap3" },
        [w, h](TouchSequenceBuilder& b) {
            b.tap({ .fingers = 3, .x = w - 22, .y = h / 2 });
            b.wait(0.387);
            b.contact({ fixedAt(0.008, 0.1, w - 40, h / 2), fixedAt(0.008, 0.1, w - 22, h / 2),
                fixedAt(0, 0.1, w - 4, h / 2) });
        },
        config);

    // A resting-hand case added last.
    contactCase("置いた手: 縁に付け根を置いて 0.45 秒後の、下の縁の近くの 2 本指のタップも効く", { "tap2" },
        { tremor(0, 2, 4, 0.6 * h), fixedAt(0.45, 0.55, w / 2 - 9, 6), fixedAt(0.45, 0.55, w / 2 + 9, 6) }, config);
    return cases;
}

std::vector<SelfTest::Case> SelfTest::palmCases()
{
    auto cases = palmCases("外付けの大きさ", 160, 114);
    for (auto& testCase : palmCases("内蔵の大きさの目安", 130, 81))
        cases.push_back(std::move(testCase));
    return cases;
}

std::vector<TouchFrame> SelfTest::withRestingHand(const std::vector<TouchFrame>& frames, const TouchPoint& touch)
{
    std::vector<TouchFrame> result { TouchFrame { 0, { touch } } };
    for (TouchFrame frame : frames) {
        frame.t += 1;
        frame.touches.push_back(touch);
        result.push_back(std::move(frame));
    }
    result.push_back(TouchFrame { frames.empty() ? 2.0 : frames.back().t + 2, {} });
    return result;
}

SelfTest::StrokeCounts SelfTest::strokeCounts(
    const std::vector<TouchFrame>& frames, const RecognizerConfig& config, bool captureNextDrawing)
{
    return strokeRun(frames, config, captureNextDrawing).counts;
}

SelfTest::Passes SelfTest::passesWithoutParking(std::string_view prefix, const std::vector<Case>& cases)
{
    return passesWith(prefix, cases, [](RecognizerConfig& config) { config.palmParkSeconds = infinity; });
}

SelfTest::Passes SelfTest::passesWithoutAnchor(std::string_view prefix, const std::vector<Case>& cases)
{
    return passesWith(prefix, cases, [](RecognizerConfig& config) { config.anchorCheckMM = infinity; });
}

TouchSequenceBuilder::Track SelfTest::randomPalmTrack(SampleRandom& random)
{
    const double inset = random.uniform() * 9;
    const double along = random.uniform();
    double slide = 0;
    if (random.uniform() < 0.4)
        slide = (random.uniform() - 0.5) * 80;
    const double down = random.uniform() * 0.2;
    const bool isShort = random.uniform() < 0.5;
    const double length = isShort ? 0.05 + random.uniform() * 0.2 : 0.6 + random.uniform() * 2.4;
    const int edge = static_cast<int>(random.uniform() * 3);
    return Track { down, down + length, [inset, along, slide, length, edge](double s) {
                      const double shake = 0.4 * std::sin(5 * s);
                      const double shift = slide * std::min(s / length, 1.0);
                      switch (edge) {
                      case 0:
                          return std::pair { inset + shake, std::clamp(along * 114 + shift, 0.0, 114.0) };
                      case 1:
                          return std::pair { 160 - inset - shake, std::clamp(along * 114 + shift, 0.0, 114.0) };
                      default:
                          return std::pair { std::clamp(along * 160 + shift, 0.0, 160.0), 114 - inset - shake };
                      }
                  } };
}

CheckResults SelfTest::palmChecks()
{
    CheckList checks;
    const std::vector<Case> palm = palmCases();
    std::vector<Case> edgeCases;
    std::vector<Case> ruleCases;
    for (const auto& testCase : palm)
        (startsWith(testCase.name, "縁でも効く") ? edgeCases : ruleCases).push_back(testCase);

    checks.add("手のひらの決まり: 決まりを切ると、手のひら・置いた手・動かない指・縁の指の "
            + decimal(static_cast<long long>(ruleCases.size())) + " 件はどれも違う結果になる（決まりが効いている）",
        [&ruleCases] {
            bool passed = true;
            for (const auto& testCase : ruleCases) {
                passed &= expect(!givesExpected(testCase, rulesOff(testCase.config)),
                    "the same without the rules: " + testCase.name);
            }
            return passed;
        });

    checks.add("手のひらの決まり: 「縁でも効く」の " + decimal(static_cast<long long>(edgeCases.size()))
            + " 件は、決まりを切っても入れても同じ",
        [&edgeCases] {
            return std::all_of(edgeCases.begin(), edgeCases.end(),
                [](const Case& testCase) { return givesExpected(testCase, rulesOff(testCase.config)); });
        });

    std::vector<Case> earlier = stage2Cases();
    for (auto& testCase : stage3Cases())
        earlier.push_back(std::move(testCase));
    const std::string earlierCount = decimal(static_cast<long long>(earlier.size()));

    checks.add("手のひらの決まり: 前からの " + earlierCount + " 件は、決まりを切っても入れても同じ", [&earlier] {
        return std::all_of(earlier.begin(), earlier.end(),
            [](const Case& testCase) { return givesExpected(testCase, rulesOff(testCase.config)); });
    });

    measured(checks, "手のひらの決まり: 「置いた手」だけ切ると、置いた手の例が落ちる", [&palm] {
        const Passes resting = passesWithoutParking("置いた手", palm);
        const Passes brushing = passesWithoutParking("手のひら", palm);
        return CheckResult { "手のひらの決まり: 「置いた手」だけ切ると、置いた手の例が落ちる（通るのは "
                + decimal(resting.passed) + "/" + decimal(resting.total) + "）。縁だけに触れる手の例は "
                + decimal(brushing.passed) + "/" + decimal(brushing.total) + " 通る",
            resting.passed < resting.total && brushing.passed == brushing.total };
    });

    measured(checks, "手のひらの決まり: 「動かない指」だけ切ると、動かない指の例が全部落ちる", [&palm] {
        const Passes still = passesWithoutAnchor("動かない指", palm);
        const Passes resting = passesWithoutAnchor("置いた手", palm);
        return CheckResult { "手のひらの決まり: 「動かない指」だけ切ると、動かない指の例が全部落ちる（通るのは "
                + decimal(still.passed) + "/" + decimal(still.total) + "）。置いた手の例は " + decimal(resting.passed)
                + "/" + decimal(resting.total) + " 通る",
            still.passed == 0 && resting.passed == resting.total };
    });

    checks.add(
        "手のひらの決まり: スワイプ・タップ・ダブルタップだけを割り当てているときも同じ（ほかの種類の結果を除いて）",
        [&palm] {
            bool passed = true;
            for (const auto& testCase : palm) {
                RecognizerConfig config = testCase.config;
                config.extraKinds = std::set<std::string> {};
                Codes expected;
                for (const auto& code : testCase.expect) {
                    if (startsWith(code, "swipe") || startsWith(code, "tap") || startsWith(code, "doubleTap"))
                        expected.push_back(code);
                }
                passed &= expectEqual(testCase.name, expected, codesFor(testCase.frames, config));
            }
            return passed;
        });

    // Touch 1 lies still on the left edge for 2 s without a single report in
    // between, then three fingers tap beside it.
    const std::vector<TouchFrame> restingHandTap {
        TouchFrame { 0, { TouchPoint { 1, 4, 60, false } } },
        TouchFrame { 2.0,
            { TouchPoint { 1, 4, 60, false }, TouchPoint { 2, 62, 57, false }, TouchPoint { 3, 80, 57, false },
                TouchPoint { 4, 98, 57, false } } },
        TouchFrame { 2.1, { TouchPoint { 1, 4, 60, false } } },
        TouchFrame { 4.0, {} },
    };

    checks.add(
        "置いた手: じっと置いている間に知らせが 1 つも来なくても、そのあとの 3 本指のタップが効く", [&restingHandTap] {
            return recognize(restingHandTap, RecognizerConfig {}) == std::vector<Gesture> { Gesture::tap(3) };
        });

    checks.add("置いた手: 数える指の数は、置いた手を除いた数（3 本指 + 付け根は 3）", [&restingHandTap] {
        GestureRecognizer recognizer { RecognizerConfig {} };
        std::vector<std::int64_t> counts;
        std::vector<std::set<std::int64_t>> parked;
        for (const auto& frame : restingHandTap) {
            recognizer.feed(frame);
            counts.push_back(recognizer.countedFingers());
            parked.push_back(recognizer.parkedTouchIDs());
        }
        return counts == std::vector<std::int64_t> { 1, 3, 0, 0 }
        && parked == std::vector<std::set<std::int64_t>> { {}, { 1 }, { 1 }, {} };
    });

    // The earlier cases with a hand resting at each edge in turn.
    const std::vector<std::pair<std::string, TouchPoint>> hands {
        { "左の縁", TouchPoint { 200, 4, 70, false } },
        { "右の縁", TouchPoint { 200, 156, 65, false } },
        { "上の縁", TouchPoint { 200, 70, 110, false } },
        { "下の縁", TouchPoint { 200, 60, 4, false } },
    };

    checks.add("置いた手: 縁（左・右・上・下）に手を置いたままでも、前からの " + earlierCount + " 件はどれも同じ結果",
        [&hands, &earlier] {
            bool passed = true;
            for (const auto& hand : hands) {
                for (const auto& testCase : earlier) {
                    passed &= expectEqual(hand.first + ": " + testCase.name, testCase.expect,
                        codesFor(withRestingHand(testCase.frames, hand.second), RecognizerConfig {}));
                }
            }
            return passed;
        });

    measured(
        checks, "置いた手: 決まりを切ると、手を置いたままでは前からの例の多くが違う結果になる", [&hands, &earlier] {
            long long same = 0;
            for (const auto& hand : hands) {
                for (const auto& testCase : earlier) {
                    if (codesFor(withRestingHand(testCase.frames, hand.second), rulesOff(RecognizerConfig {}))
                        == testCase.expect)
                        ++same;
                }
            }
            const auto runs = static_cast<long long>(hands.size() * earlier.size());
            return CheckResult {
                "置いた手: 決まりを切ると、手を置いたままでは前からの例の多くが違う結果になる（同じなのは "
                    + decimal(same) + "/" + decimal(runs) + " 件）",
                2 * same < runs
            };
        });

    measured(checks, "手のひら: 左右と上の縁だけに触れる手（1〜3 か所・短く／長く・震える／縁に沿って滑る）", [] {
        constexpr int trials = 400;
        SampleRandom random { 20261113 };
        RecognizerConfig withRules;
        withRules.extraKinds = std::set<std::string> {};
        const RecognizerConfig withoutRules = rulesOff(withRules);
        int reactions = 0;
        int reactionsWithoutRules = 0;
        for (int trial = 0; trial < trials; ++trial) {
            TouchSequenceBuilder builder;
            const int groups = static_cast<int>(random.uniform() * 3) + 1;
            for (int group = 0; group < groups; ++group) {
                const int count = static_cast<int>(random.uniform() * 3) + 1;
                std::vector<Track> tracks;
                for (int k = 0; k < count; ++k)
                    tracks.push_back(randomPalmTrack(random));
                builder.contact(tracks);
                builder.wait(random.uniform() * 0.5);
            }
            if (!recognize(builder.frames(), withRules).empty())
                ++reactions;
            if (!recognize(builder.frames(), withoutRules).empty())
                ++reactionsWithoutRules;
        }
        return CheckResult { "手のひら: 左右と上の縁だけに触れる手（1〜3 か所・短く／長く・震える／縁に沿って滑る）"
                + decimal(trials) + " 通りで、スワイプ・タップ・ダブルタップの反応 " + decimal(reactions)
                + " 回（決まりを切ると " + decimal(reactionsWithoutRules) + " 回）",
            reactions == 0 && reactionsWithoutRules > 0 };
    });

    checks.add("置いた手: タップの長さを 0.8 秒に延ばしても、0.7 秒の隅のタップは効き、置きっぱなしは何もしない", [] {
        RecognizerConfig config;
        config.tapMaxDuration = 0.8;
        TouchSequenceBuilder shortTap;
        shortTap.tap({ .fingers = 1, .x = 5, .y = 5, .duration = 0.7 });
        TouchSequenceBuilder leftLying;
        leftLying.tap({ .fingers = 1, .x = 5, .y = 5, .duration = 2.0 });
        return recognize(shortTap.frames(), config)
            == std::vector<Gesture> { Gesture::cornerTap(PadCorner::bottomLeft) }
        && recognize(leftLying.frames(), config).empty();
    });

    const TouchPoint palmBase { 90, 4, 60, false };

    checks.add("置いた手: 縁に付け根を置いたままでも、円の合図のあとに描ける", [&palmBase] {
        RecognizerConfig config;
        config.drawTrigger = DrawTrigger { DrawTrigger::Mode::afterCircle, std::nullopt };
        const auto points = [](std::string_view name, double scale) {
            std::vector<std::pair<double, double>> result;
            for (const auto& point : sampleShape(name))
                result.emplace_back(80 + (point.x - 80) * scale, 55 + (point.y - 55) * scale);
            return result;
        };
        TouchSequenceBuilder builder;
        builder.draw(points("circle", 0.6), 0.8);
        builder.wait(0.4);
        builder.draw(points("V", 1), 0.6);
        std::vector<TouchFrame> frames { TouchFrame { 0, { palmBase } } };
        for (TouchFrame frame : builder.frames()) {
            frame.t += 1;
            frame.touches.push_back(palmBase);
            frames.push_back(std::move(frame));
        }
        frames.push_back(TouchFrame { frames.back().t + 0.5, {} });
        const StrokeRun run = strokeRun(frames, config, false);
        return run.counts.finished == 1 && run.gestures.empty();
    });

    checks.add("置いた手: 「描いて登録」の間は、縁に 0.7 秒置いてから描いた線も取る", [] {
        const auto frames = contactFrames({ Track { 0, 1.5, [](double s) {
                                                       const double p = clamp01((s - 0.7) / 0.8);
                                                       return std::pair { 4 + 40 * p, 60 + 30 * std::sin(pi * p) };
                                                   } } });
        return strokeCounts(frames, RecognizerConfig {}, true).finished == 1;
    });

    checks.add("縁の指: 「置いたまま描く」の置く指は縁の内側だけ（縁に触れた付け根 + ポインタの動きを線にしない）", [] {
        RecognizerConfig config;
        config.drawTrigger = DrawTrigger { DrawTrigger::Mode::restingFinger, std::nullopt };
        const auto finished = [&config](double x) {
            const auto frames
                = contactFrames({ fixedAt(0, 1.2, x, 55), Track { 0.3, 1.0, [](double s) {
                                                                     const double p = std::min(s / 0.7, 1.0);
                                                                     return std::pair { 60 + 40 * p, 85 - 45 * p };
                                                                 } } });
            return strokeCounts(frames, config, false).finished;
        };
        return finished(20) == 1 && finished(4) == 0;
    });

    checks.add("置いた手: 付け根が数えられていた間に描き始めた線は、合図なしの形の候補にしない", [] {
        RecognizerConfig config;
        config.drawTrigger = DrawTrigger { DrawTrigger::Mode::direct, std::nullopt };
        const auto frames = contactFrames(
            { fixedAt(0, 2, 4, 70), Track { 0.1, 1.3, [](double s) {
                                               static constexpr std::pair<double, double> corners[] { { 60, 4 },
                                                   { 80, 42 }, { 100, 4 }, { 60, 4 } };
                                               const double v = std::min(s / 1.2, 1.0) * 3;
                                               const int i = std::min(static_cast<int>(v), 2);
                                               const auto& a = corners[i];
                                               const auto& b = corners[i + 1];
                                               return std::pair { a.first + (b.first - a.first) * (v - i),
                                                   a.second + (b.second - a.second) * (v - i) };
                                           } } });
        return strokeCounts(frames, config, false).direct == 0;
    });

    checks.add("同じ番号のタッチが 2 つ入ったフレームでも止まらない", [] {
        const std::vector<TouchFrame> frames {
            TouchFrame { 0,
                { TouchPoint { 7, 60, 55, false }, TouchPoint { 7, 80, 55, false }, TouchPoint { 8, 98, 55, false } } },
            TouchFrame { 0.1, {} },
        };
        return recognize(frames, RecognizerConfig {}).size() < 2;
    });

    checks.add("タッチの番号: 置いた手が持っている番号は、ほかの指に付けない（1〜99 を回す）", [] {
        TouchNumbers beside;
        for (int i = 0; i < 300; ++i) {
            const std::int64_t number = beside.take({ 1 });
            if (number == 1 || number < 1 || number > 99)
                return false;
        }
        TouchNumbers fresh;
        std::vector<std::int64_t> numbers;
        for (int i = 0; i < 100; ++i)
            numbers.push_back(fresh.take({}));
        return numbers[0] == 1 && numbers[1] == 2 && numbers[2] == 3 && numbers[98] == 99 && numbers[99] == 1;
    });

    return checks.take();
}

CheckResults SelfTest::palmRuleChecks()
{
    CheckList checks;
    const RecognizerConfig defaults;
    const auto tipTapAt = [](double restX, double restY, double tapX, double tapY, double tapDown) {
        return contactFrames({ fixedAt(0, tapDown + 0.6, restX, restY), fixedAt(tapDown, tapDown + 0.1, tapX, tapY) });
    };

    checks.add("置いたままのタップ: 置いた指より左なら左、右なら右で、指が離れて 15 ms たってから出る", [&] {
        for (const auto& [tapX, side] : { std::pair { 60.0, TipSide::left }, std::pair { 100.0, TipSide::right } }) {
            const auto frames = tipTapAt(80, 50, tapX, 50, 1.0);
            GestureRecognizer recognizer(defaults);
            std::vector<RecognizedGesture> results;
            std::optional<double> lifted;
            for (const auto& frame : frames) {
                for (const auto& more : { recognizer.tick(frame.t), recognizer.feed(frame) })
                    results.insert(results.end(), more.begin(), more.end());
                if (!lifted && frame.t > 1 && frame.touches.size() == 1)
                    lifted = frame.t;
            }
            const double due = lifted.value_or(0) + defaults.tipTapConfirmSeconds;
            if (results.size() != 1 || results.front().gesture != Gesture::tipTap(side) || results.front().t < due
                || results.front().t > due + 0.008 + 1e-9)
                return false;
        }
        return true;
    });

    checks.add("置いたままのタップ: 動いて 0.3 "
               "秒前に止まった指の横では出さず、押し込みの知らせがある機械で押さずに動いたのなら出す",
        [] {
            // The resting finger slides 5 mm as it settles in, 0.4 s after landing.
            const auto frames
                = contactFrames({ lineDuring(0, 1.5, 75, 50, 5, 0, 0.4, 0.1), fixedAt(0.8, 0.9, 55, 50) });
            const std::vector<TouchPress> pressureSeen { { 0, 0 } };
            return recognize(frames, RecognizerConfig {}).empty()
                && recognize(frames, RecognizerConfig {}, pressureSeen)
                == std::vector<Gesture> { Gesture::tipTap(TipSide::left) };
        });

    checks.add(
        "置いたままのタップ: たたく指は下の縁の近くでもよく、上の縁の近くや、縁の近くに置いた指の横では出さない", [&] {
            struct Row {
                double restX, restY, tapX, tapY;
                bool tips;
            };
            const std::vector<Row> rows {
                { 80, 50, 60, 50, true },
                { 80, 30, 60, 5, true },
                { 80, 80, 60, 109, false },
                { 5, 50, 25, 50, false },
                { 80, 109, 60, 90, false },
            };
            return std::all_of(rows.begin(), rows.end(), [&](const Row& row) {
                const auto gestures = recognize(tipTapAt(row.restX, row.restY, row.tapX, row.tapY, 0.3), defaults);
                return gestures.size() == (row.tips ? 1U : 0U);
            });
        });

    checks.add("置いた手: 下の縁に 1 本だけじっと置いた親指は 0.5 秒で数えなくなり、その間の 2 "
               "本指のタップは効く。下の縁の 2 本は数えたまま",
        [&] {
            const TouchPoint thumb { 50, 80, 4, false };
            TouchSequenceBuilder builder;
            builder.wait(1);
            builder.tap({ .fingers = 2, .resting = thumb });
            std::vector<TouchFrame> frames;
            for (double t = 0; t < 0.99; t += 0.1)
                frames.push_back(TouchFrame { t, { thumb } });
            frames.insert(frames.end(), builder.frames().begin(), builder.frames().end());
            frames.push_back(TouchFrame { 2, {} });

            GestureRecognizer recognizer(defaults);
            bool parkedInTime = false;
            for (const auto& frame : frames) {
                recognizer.feed(frame);
                if (frame.t > 0.55 && frame.t < 0.95)
                    parkedInTime = recognizer.countedFingers() == 0
                        && recognizer.parkedTouchIDs() == std::set<std::int64_t> { 50 };
            }
            const bool tapped = recognize(frames, defaults) == std::vector<Gesture> { Gesture::tap(2) };

            GestureRecognizer twoThumbs(defaults);
            for (double t = 0; t < 1.5; t += 0.1)
                twoThumbs.feed(TouchFrame { t, { TouchPoint { 1, 60, 4, false }, TouchPoint { 2, 100, 4, false } } });
            return parkedInTime && tapped && twoThumbs.countedFingers() == 2 && twoThumbs.parkedTouchIDs().empty();
        });

    checks.add("手のひら: 縁で 3 mm を超えて動き続ける付け根は、何秒たっても数えたまま", [&] {
        GestureRecognizer recognizer(defaults);
        for (int k = 0; k <= 40; ++k) {
            recognizer.feed(TouchFrame { 0.1 * k, { TouchPoint { 1, 4, 20.0 + 3.5 * k / 2, false } } });
            if (recognizer.countedFingers() != 1)
                return false;
        }
        return true;
    });

    checks.add("押し込み: 押したまま数える指が無くなり置いた手だけが残ると、押し込みは離したことになる", [&] {
        const TouchPoint palm { 90, 4, 60, false };
        std::vector<TouchFrame> frames;
        for (double t = 0; t < 0.95; t += 0.1)
            frames.push_back(TouchFrame { t, { palm } });
        for (TouchFrame frame : tipTapAt(80, 55, 100, 55, 0.3)) {
            frame.t += 1;
            frame.touches.push_back(palm);
            frames.push_back(std::move(frame));
        }
        // The press comes while the palm alone is on the pad, already parked,
        // and its release is never reported.
        const std::vector<TouchPress> presses { { 0.55, 1 } };
        GestureRecognizer recognizer(defaults);
        recognizer.pressure(1, 0.55);
        for (const auto& frame : frames) {
            if (frame.t > 0.5)
                break;
            recognizer.feed(frame);
        }
        return recognizer.countedFingers() == 0
            && recognize(frames, defaults, presses) == std::vector<Gesture> { Gesture::tipTap(TipSide::right) };
    });

    checks.add(
        "手のひら: 左の縁だけに着いた 3 本は何も出さず、待っているタップも切らない。下の縁の 3 本は 3 本指のタップ",
        [&] {
            TouchSequenceBuilder builder;
            builder.tap({ .fingers = 2 });
            builder.wait(0.1);
            builder.contact({ fixedAt(0, 0.1, 4, 40), fixedAt(0, 0.1, 6, 60), fixedAt(0, 0.1, 8, 80) });
            builder.wait(0.1);
            builder.tap({ .fingers = 2 });
            GestureRecognizer recognizer(defaults);
            bool edgeOnlySeen = false;
            for (const auto& frame : builder.frames()) {
                recognizer.feed(frame);
                if (recognizer.endedContact() && recognizer.endedContact()->maxFingers == 3)
                    edgeOnlySeen = recognizer.endedContact()->edgeOnly && !recognizer.endedContact()->wasTap;
            }
            TouchSequenceBuilder bottom;
            bottom.tap({ .fingers = 3, .y = 5 });
            return edgeOnlySeen
                && recognize(builder.frames(), defaults) == std::vector<Gesture> { Gesture::doubleTap(2) }
            && recognize(bottom.frames(), defaults) == std::vector<Gesture> { Gesture::tap(3) };
        });

    checks.add("動かない指: 2 本が動いて 1 本が止まったままのスワイプでは、止まった指を外して数えなくなる", [] {
        // Beside a still finger, two moving ones also turn and spread about
        // the three's centre: only swipes are asked for here.
        RecognizerConfig swipesOnly;
        swipesOnly.extraKinds = std::set<std::string> {};
        const auto frames
            = contactFrames({ fixedAt(0, 0.4, 50, 55), line(0, 0.3, 80, 70, 0, -30), line(0, 0.3, 98, 70, 0, -30) });
        GestureRecognizer recognizer(swipesOnly);
        for (const auto& frame : frames) {
            const auto results = recognizer.feed(frame);
            if (results.empty())
                continue;
            return results.size() == 1 && results.front().gesture == Gesture::swipe(2, SwipeDirection::down)
                && recognizer.parkedTouchIDs() == std::set<std::int64_t> { 1 } && recognizer.countedFingers() == 2;
        }
        return false;
    });

    return checks.take();
}

} // namespace quorlin
