// The hold recognition cases, and the first part of the hold check group:
// the recognizer driven step by step (the exact start time, holds across
// pauses, resets and lifted fingers, a hand resting at the edge) and the
// earlier cases run again with holds switched on.
#include "QuorlinCore/SelfTest/HoldCases.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "QuorlinCore/Approvals/Suggestions.hpp"
#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/SelfTest/PalmCases.hpp"
#include "QuorlinCore/SelfTest/PressCases.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/RecognizerDriver.hpp"

namespace quorlin::SelfTest {

namespace {

using Track = TouchSequenceBuilder::Track;
using Gestures = std::vector<Gesture>;
using Codes = std::vector<std::string>;

// Builder times are sums of 8 ms steps, so bounds allow for their rounding.
constexpr double slack = 0.000000001;

RecognizerConfig holdConfig(std::set<std::int64_t> fingers)
{
    RecognizerConfig config;
    config.holdFingers = std::move(fingers);
    return config;
}

RecognizerConfig fiveFingerHold()
{
    return holdConfig({ 5 });
}

RecognizerConfig threeFingerHold()
{
    return holdConfig({ 3 });
}

double clamped(double p)
{
    return std::clamp(p, 0.0, 1.0);
}

// Five fingers in a row from x 44 mm, each moving `distanceMM` to the right
// with the progress that `progress` gives for the time since landing.
std::vector<Track> movingRow(double up, double distanceMM, std::function<double(double)> progress)
{
    std::vector<Track> tracks;
    for (int i = 0; i < 5; ++i) {
        const double x = 44 + 18 * i;
        tracks.push_back({ 0, up, [x, distanceMM, progress](double t) {
                              return std::pair { x + distanceMM * progress(t), 55.0 };
                          } });
    }
    return tracks;
}

Track still(double down, double up, double x, double y)
{
    return { down, up, [x, y](double) { return std::pair { x, y }; } };
}

Case holdCase(std::string name, Codes expect, const TouchSequenceBuilder& builder, RecognizerConfig config,
    std::vector<TouchPress> presses = {})
{
    return Case { std::move(name), std::move(expect), builder.frames(), std::move(config), std::move(presses) };
}

// A case of a single tap of `fingers` about (80, 55).
Case tapCase(std::string name, Codes expect, int fingers, double duration, RecognizerConfig config,
    std::vector<TouchPress> presses = {})
{
    TouchSequenceBuilder builder;
    builder.tap({ .fingers = fingers, .duration = duration });
    return holdCase(std::move(name), std::move(expect), builder, std::move(config), std::move(presses));
}

Gestures gesturesOf(const std::vector<RecognizedGesture>& recognized)
{
    Gestures gestures;
    for (const auto& item : recognized)
        gestures.push_back(item.gesture);
    return gestures;
}

TouchFrame frameAt(double t, std::vector<TouchPoint> touches = {})
{
    return TouchFrame { t, std::move(touches) };
}

std::vector<TouchPoint> theFive()
{
    return holdTouches({ 1, 2, 3, 4, 5 }, false);
}

// Tick, then feed: the order in which the engine meets a frame that arrives
// after a deadline.
std::vector<RecognizedGesture> step(GestureRecognizer& recognizer, const TouchFrame& frame)
{
    return RecognizerDriver(recognizer).step(frame);
}

// Runs a fresh recognizer over the frames, one step each, then finishes it.
std::vector<RecognizedGesture> stepThrough(const std::vector<TouchFrame>& frames, const RecognizerConfig& config)
{
    return RecognizerDriver::run(frames, config);
}

// Frames every 8 ms (times summed step by step, as a touchpad's would be)
// from `from` while not past `to`; finger i of a row of five about (80, 55),
// numbered from `firstID`, is down from `from` + `stagger` × i.
void appendRowFrames(std::vector<TouchFrame>& frames, double from, double to, int firstID, double stagger)
{
    const auto row = fingerRow(5, 80, 55);
    for (double t = from; t <= to + slack; t += 0.008) {
        std::vector<TouchPoint> touches;
        for (int i = 0; i < 5; ++i) {
            if (t >= from + stagger * i - slack) {
                const auto& position = row[static_cast<std::size_t>(i)];
                touches.push_back(TouchPoint { firstID + i, position.first, position.second, false });
            }
        }
        frames.push_back(frameAt(t, std::move(touches)));
    }
}

// Everything recognised before holds existed, in the order the self-test
// knows them; the hold and click cases are not among them.
std::vector<Case> earlierCases()
{
    std::vector<Case> cases = stage2Cases();
    const auto append = [&cases](std::vector<Case> more) {
        for (auto& item : more)
            cases.push_back(std::move(item));
    };
    append(stage3Cases());
    append(palmCases("外付けの大きさ", 160, 114));
    append(palmCases("内蔵の大きさの目安", 130, 81));
    append(pressCases());
    return cases;
}

void addRecognizerChecks(CheckList& list)
{
    const Gesture hold5 = Gesture::hold(5);
    const Gesture tap5 = Gesture::tap(5);

    // Checks 1 and 2 follow one recognizer through a whole hold.
    GestureRecognizer resting(fiveFingerHold());
    list.add("触れている間: 置いたあと知らせが 1 つも来なくても、0.3 秒たった時刻に始まる（その時刻が分かる）", [&] {
        const auto fed = resting.feed(frameAt(10.0, theFive()));
        const double due = resting.holdDeadline().value_or(0);
        const auto early = resting.tick(10.29);
        const bool heldEarly = resting.heldGesture().has_value();
        const auto onTime = resting.tick(due + 0.001);
        return fed.empty() && std::abs(due - 10.3) < slack && early.empty() && !heldEarly
            && gesturesOf(onTime) == Gestures { hold5 } && resting.heldGesture() == hold5 && !resting.holdDeadline()
            && !resting.nextDeadline();
    });

    list.add("触れている間: 置いている間は何も足さず、全部の指が離れたら終わる（タップなどは出さない）", [&] {
        const auto ticked = resting.tick(11);
        const auto fed = resting.feed(frameAt(11.5, theFive()));
        const auto lifted = resting.feed(frameAt(12));
        const auto& ended = resting.endedContact();
        return ticked.empty() && fed.empty() && lifted.empty() && !resting.heldGesture() && ended
            && ended->motion == hold5 && !ended->wasTap && resting.finish().empty();
    });

    list.add("触れている間: 指の知らせの合間に押し込んで離しても（短いクリック）、そのタッチでは始まらない", [&] {
        GestureRecognizer recognizer(fiveFingerHold());
        recognizer.feed(frameAt(0, theFive()));
        recognizer.pressure(1, 0.1);
        recognizer.pressure(0, 0.15);
        auto got = recognizer.tick(0.31);
        for (auto& item : recognizer.feed(frameAt(1.0, theFive())))
            got.push_back(std::move(item));
        return got.empty() && !recognizer.heldGesture() && !recognizer.holdDeadline();
    });

    list.add("触れている間: 途中で指が浮いても続き（1 本浮く・戻る・1 本だけ残る）、全部離れたときだけ終わる", [&] {
        GestureRecognizer recognizer(fiveFingerHold());
        const std::vector<TouchFrame> frames {
            frameAt(0, theFive()),
            frameAt(0.31, theFive()),
            frameAt(1.0, holdTouches({ 1, 2, 3, 4 }, false)),
            frameAt(1.5, holdTouches({ 1, 2, 3, 4, 9 }, false)),
            frameAt(2.0, holdTouches({ 9 }, false)),
            frameAt(2.5),
        };
        const std::vector<bool> heldAfter { false, true, true, true, true, false };
        Gestures all;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            for (const auto& gesture : gesturesOf(step(recognizer, frames[i])))
                all.push_back(gesture);
            if (recognizer.heldGesture().has_value() != heldAfter[i])
                return false;
        }
        return all == Gestures { hold5 };
    });

    list.add("触れている間: 最後の指が置かれてから 0.3 秒で始まる（ずれて着地なら、最後の指から数える）", [&] {
        std::vector<TouchFrame> frames;
        appendRowFrames(frames, 0, 1.0, 1, 0.03);
        frames.push_back(frameAt(1.008));
        std::optional<double> lastHold;
        for (const auto& item : stepThrough(frames, fiveFingerHold())) {
            if (item.gesture == hold5)
                lastHold = item.t;
        }
        return lastHold && *lastHold >= 0.42 - slack && *lastHold <= 0.44;
    });

    list.add(
        "触れている間: タップの最長を延ばしているときは、その時間がたつまで始めない（遅いタップはタップのまま）", [&] {
            RecognizerConfig config = fiveFingerHold();
            config.tapMaxDuration = 0.6;
            std::vector<TouchFrame> frames;
            appendRowFrames(frames, 0, 0.5, 1, 0);
            frames.push_back(frameAt(0.508));
            appendRowFrames(frames, 1.008, 2.008, 6, 0);
            frames.push_back(frameAt(2.016));
            const auto recognized = stepThrough(frames, config);
            return gesturesOf(recognized) == Gestures { tap5, hold5 } && recognized.back().t >= 1.607999999
                && recognized.back().t <= 1.628;
        });

    list.add("触れている間: "
             "途中で離した（時間切れ・一時停止など）あとは、そのタッチからは何も出さず、次のタッチでまた始まる",
        [&] {
            TouchSequenceBuilder builder;
            builder.contact(movingRow(1.5, 40, [](double s) { return clamped((s - 0.8) / 0.3); }));
            builder.wait(0.3);
            builder.tap({ .fingers = 5, .duration = 0.6 });
            GestureRecognizer recognizer(fiveFingerHold());
            Gestures all;
            bool dropped = false;
            bool heldAfterDrop = true;
            for (const auto& frame : builder.frames()) {
                for (const auto& gesture : gesturesOf(step(recognizer, frame)))
                    all.push_back(gesture);
                if (!dropped && frame.t >= 0.5) {
                    recognizer.dropHold();
                    dropped = true;
                    heldAfterDrop = recognizer.heldGesture().has_value();
                }
            }
            for (const auto& gesture : gesturesOf(recognizer.finish()))
                all.push_back(gesture);
            return dropped && !heldAfterDrop && all == Gestures { hold5, hold5 };
        });

    // Checks 8 and 9 follow one recognizer through a reset.
    GestureRecognizer sleeper(fiveFingerHold());
    list.add("触れている間: 見分けをやり直す（一時停止・スリープ）と、続いていた扱いも消える", [&] {
        sleeper.feed(frameAt(0, theFive()));
        sleeper.tick(0.31);
        const bool heldBefore = sleeper.heldGesture() == hold5;
        sleeper.reset();
        return heldBefore && !sleeper.heldGesture() && !sleeper.holdDeadline();
    });

    list.add("触れている間: "
             "やり直したときに触れていた指は、置いたままでは始めない（スリープ・ロックのあとに押し直さない）。離して置"
             "き直せば始まる",
        [&] {
            for (int n = 0; n <= 20; ++n) {
                if (!step(sleeper, frameAt(0.5 + 0.1 * n, theFive())).empty() || sleeper.heldGesture())
                    return false;
            }
            sleeper.feed(frameAt(2.6));
            sleeper.feed(frameAt(3.0, theFive()));
            if (gesturesOf(sleeper.tick(3.31)) != Gestures { hold5 })
                return false;
            GestureRecognizer fresh(fiveFingerHold());
            fresh.reset();
            fresh.feed(frameAt(0, theFive()));
            return gesturesOf(fresh.tick(0.31)) == Gestures { hold5 };
        });

    list.add("触れている間: "
             "始まる前に「このタッチでは押さない」と言われたら始めない（タップが切れたとき）。次のタッチでは始まる",
        [&] {
            GestureRecognizer recognizer(fiveFingerHold());
            recognizer.feed(frameAt(0, theFive()));
            recognizer.dropHold();
            auto got = recognizer.tick(0.31);
            for (auto& item : recognizer.feed(frameAt(1.0, theFive())))
                got.push_back(std::move(item));
            if (!got.empty() || recognizer.holdDeadline())
                return false;
            recognizer.feed(frameAt(1.1));
            recognizer.feed(frameAt(2.0, theFive()));
            return gesturesOf(recognizer.tick(2.31)) == Gestures { hold5 };
        });

    list.add("触れている間: 始まった後に macOS "
             "が「休めた指」の印を付けても、指が離れるまで続く（初めから印の付いた指では始まらない）",
        [&] {
            GestureRecognizer recognizer(fiveFingerHold());
            recognizer.feed(frameAt(0, theFive()));
            recognizer.tick(0.31);
            recognizer.feed(frameAt(1.0, holdTouches({ 1, 2, 3, 4, 5 }, true)));
            const bool heldWhileResting = recognizer.heldGesture() == hold5;
            recognizer.feed(frameAt(2.0));
            const bool heldAfterLift = recognizer.heldGesture().has_value();
            GestureRecognizer restingFromStart(fiveFingerHold());
            restingFromStart.feed(frameAt(0, holdTouches({ 1, 2, 3, 4, 5 }, true)));
            return heldWhileResting && !heldAfterLift && restingFromStart.tick(1.0).empty()
                && !restingFromStart.heldGesture();
        });

    list.add("触れている間: 縁に置いた手があっても 5 本指で始まり、手を置いたままでも指が離れたら終わる", [&] {
        std::vector<Track> tracks { still(0, 3.0, 4, 60) };
        for (int i = 0; i < 5; ++i)
            tracks.push_back(still(1.0, 2.5, 44 + 18 * i, 55));
        const HoldTimes times = holdTimes(tracks, fiveFingerHold(), hold5);
        return times.count == 1 && times.firstHeld && *times.firstHeld >= 1.299999999 && *times.firstHeld <= 1.32
            && times.lastHeld && *times.lastHeld < 2.5;
    });

    list.add(
        "触れている間: 5 本のうち下の縁の親指だけが残っても、その指が離れるまで続く（置いた手として外さない）", [&] {
            std::vector<Track> tracks;
            for (const double x : { 44.0, 62.0, 80.0, 98.0 })
                tracks.push_back(still(0, 1.0, x, 55));
            tracks.push_back(still(0, 3.0, 116, 5));
            const HoldTimes times = holdTimes(tracks, fiveFingerHold(), hold5);
            return times.count == 1 && times.lastHeld && *times.lastHeld > 2.9;
        });

    // Checks 14 and 15 compare with the earlier cases, gathered once for both.
    std::vector<Case> earlier;
    bool gathered = true;
    try {
        earlier = earlierCases();
    } catch (...) {
        gathered = false;
    }

    list.add("触れている間: 5 本指に割り当てても、前からの " + decimal(earlier.size()) + " 件はどれも同じ結果", [&] {
        std::vector<std::string> names;
        for (const auto& item : changedCases(earlier, { 5 }))
            names.push_back(item.name);
        return expect(gathered, "the earlier cases could not be gathered")
            && expect(names.empty(), "changed: " + JSONValue::quotedList(names));
    });

    list.add("触れている間: 3〜5 本のすべてに割り当てると変わるのは、3 本指を 0.3 秒より長く置く 5 "
             "件だけ（長押し・置いてからのスワイプ。どれも「触れている間」になる）",
        [&] {
            const auto changed = changedCases(earlier, { 3, 4, 5 });
            const bool onlyLongRests
                = changed.size() == 5 && std::all_of(changed.begin(), changed.end(), [](const ChangedCase& item) {
                      return item.got == Codes { "hold3" }
                      && (item.name.find("長押し") != std::string::npos
                          || item.name.find("秒置いてから") != std::string::npos);
                  });
            std::vector<std::string> entries;
            for (const auto& item : changed)
                entries.push_back(item.name + "=" + JSONValue::quotedList(item.got));
            return expect(gathered, "the earlier cases could not be gathered")
                && expect(onlyLongRests, "changed: " + JSONValue::quotedList(entries));
        });
}

} // namespace

std::vector<TouchPoint> holdTouches(const std::vector<std::int64_t>& numbers, bool resting)
{
    std::vector<TouchPoint> touches;
    touches.reserve(numbers.size());
    for (const std::int64_t number : numbers) {
        const double x = 26 + 18 * static_cast<double>(std::min<std::int64_t>(number, 5)) + (number > 5 ? 2 : 0);
        touches.push_back(TouchPoint { number, x, 55, resting });
    }
    return touches;
}

HoldTimes holdTimes(const std::vector<Track>& tracks, const RecognizerConfig& config, const Gesture& counting)
{
    TouchSequenceBuilder builder;
    builder.contact(tracks);
    GestureRecognizer recognizer(config);
    HoldTimes times;
    for (const auto& frame : builder.frames()) {
        for (const auto& item : step(recognizer, frame)) {
            if (item.gesture == counting)
                ++times.count;
        }
        if (recognizer.heldGesture()) {
            if (!times.firstHeld)
                times.firstHeld = frame.t;
            times.lastHeld = frame.t;
        }
    }
    return times;
}

std::vector<ChangedCase> changedCases(const std::vector<Case>& cases, const std::set<std::int64_t>& holdFingers)
{
    std::vector<ChangedCase> changed;
    for (const auto& item : cases) {
        RecognizerConfig config = item.config;
        config.holdFingers = holdFingers;
        Codes got = codes(recognize(item.frames, config, item.presses));
        if (got != item.expect)
            changed.push_back({ item.name, std::move(got) });
    }
    return changed;
}

std::vector<Case> holdCases()
{
    const RecognizerConfig five = fiveFingerHold();
    const RecognizerConfig three = threeFingerHold();
    const RecognizerConfig plain;
    std::vector<Case> cases;

    cases.push_back(tapCase("触れている間: 5 本指を 1 秒置くと始まる", { "hold5" }, 5, 1.0, five));
    {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 5, .duration = 1.0, .stagger = 0.03 });
        cases.push_back(
            holdCase("触れている間: ずれて着地した 5 本指（0.03 秒ずつ）でも始まる", { "hold5" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 5, .duration = 1.0, .resting = TouchPoint { 99, 10, 8, true } });
        cases.push_back(holdCase("触れている間: 休ませた親指があっても、5 本指で始まる", { "hold5" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 5, .duration = 1.0, .wiggleMM = 3 });
        cases.push_back(holdCase("触れている間: 置いている間に少し揺れても（3 mm）始まる", { "hold5" }, builder, five));
    }
    cases.push_back(
        tapCase("触れている間: 3 本指に割り当てれば、3 本指を 0.6 秒置くと始まる", { "hold3" }, 3, 0.6, three));
    cases.push_back(tapCase("触れている間: 5 本指のタップはタップのまま", { "tap5" }, 5, 0.1, five));
    cases.push_back(
        tapCase("触れている間: 0.28 秒で離せばタップのまま（0.3 秒たつまで始まらない）", { "tap5" }, 5, 0.28, five));
    {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 5 });
        builder.wait(0.15);
        builder.tap({ .fingers = 5 });
        cases.push_back(
            holdCase("触れている間: 5 本指のダブルタップはダブルタップのまま", { "doubleTap5" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.swipe({ .fingers = 5, .dy = 30 });
        cases.push_back(holdCase("触れている間: 5 本指のスワイプはスワイプのまま", { "swipe5-up" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.swipe({ .fingers = 5, .dx = 40, .x = 60, .duration = 0.8 });
        cases.push_back(holdCase("触れている間: ゆっくりの 5 本指のスワイプ（0.8 秒で 40 mm）もスワイプのまま",
            { "swipe5-right" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.pinch({ .fingers = 5, .from = 35, .to = 18 });
        cases.push_back(holdCase("触れている間: 5 本指のピンチはピンチのまま", { "pinch5-close" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.contact(movingRow(0.4, 40, [](double t) { return clamped((t - 0.2) / 0.2); }));
        cases.push_back(holdCase(
            "触れている間: 置いて 0.2 秒で動き出したスワイプはスワイプのまま", { "swipe5-right" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.contact(movingRow(1.25, 12, [](double t) { return clamped(4 * t); }));
        cases.push_back(holdCase(
            "触れている間: 動いたらこの種類にしない（12 mm 動いて止まり、1 秒置いても始まらない）", {}, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.contact(movingRow(0.7, 40, [](double t) { return clamped((t - 0.5) / 0.2); }));
        cases.push_back(
            holdCase("触れている間: 始まった後は、同じタッチのスワイプを出さない", { "hold5" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 3 });
        builder.wait(0.6);
        builder.tap({ .fingers = 3 });
        builder.wait(0.15);
        builder.tap({ .fingers = 3 });
        builder.wait(0.6);
        builder.swipe({ .fingers = 3, .dx = -40 });
        cases.push_back(holdCase("触れている間: 3 本指に割り当てても、3 本指のタップ・ダブルタップ・スワイプは前と同じ",
            { "tap3", "doubleTap3", "swipe3-left" }, builder, three));
    }
    cases.push_back(tapCase("触れている間: 4 本指を置いても、5 本指の割り当てでは始まらない", {}, 4, 1.0, five));
    cases.push_back(tapCase("触れている間: 割り当てが無ければ、何本置いても始まらない", {}, 5, 1.0, plain));
    cases.push_back(tapCase("触れている間: 置いている間に押し込むと（クリック）始まらない", {}, 5, 1.0, five,
        { TouchPress { 0.1, 1 }, TouchPress { 0.6, 0 } }));
    cases.push_back(tapCase("触れている間: 押し込んだまま置いた指（ドラッグの途中）でも始まらない", {}, 5, 1.0, five,
        { TouchPress { 0, 1 }, TouchPress { 0.2, 0 } }));
    {
        TouchSequenceBuilder builder;
        builder.contact({ still(0, 0.45, 3, 30), still(0, 0.45, 5, 50), still(0, 0.45, 4, 70) });
        cases.push_back(
            holdCase("触れている間: 左の縁だけに触れた 3 か所（置いた手）では始まらない", {}, builder, three));
    }
    {
        TouchSequenceBuilder builder;
        builder.contact({
            still(0, 2.0, 44, 55),
            still(0, 2.0, 62, 55),
            still(0, 2.0, 80, 55),
            still(0, 2.0, 98, 55),
            still(0, 1.0, 116, 55),
            still(1.2, 2.0, 117, 56),
        });
        cases.push_back(
            holdCase("触れている間: 途中で 1 本浮かせて戻しても、始まるのは 1 回だけ", { "hold5" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 5, .duration = 1.0 });
        builder.wait(0.3);
        builder.tap({ .fingers = 5 });
        cases.push_back(
            holdCase("触れている間: 離したあとの 5 本指のタップはタップ", { "hold5", "tap5" }, builder, five));
    }
    {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 3 });
        builder.wait(0.1);
        builder.tap({ .fingers = 5, .duration = 1.0 });
        cases.push_back(
            holdCase("触れている間: 待っていた 3 本指のタップは、始まる前に出る", { "tap3", "hold5" }, builder, five));
    }
    return cases;
}

CheckResults holdChecks()
{
    CheckList list;
    addRecognizerChecks(list);
    return list.take();
}

} // namespace quorlin::SelfTest
