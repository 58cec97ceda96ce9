/*
 * Builds synthetic finger movements together with timed click reports and states which tip taps
 * the recognizer must find in them. Small helpers describe one finger each as a landing time, a
 * lift time and a position over time; these are sampled into frames and paired with a press list
 * on the same clock, which starts at 0 s. The cases are plain data, compared by whoever runs them,
 * while the checks call the recognizer themselves, mostly to compare two nearly equal inputs.
 * Positions are in millimetres, and the tapping finger lies to the right of the resting one
 * throughout.
 */
#include "QuorlinCore/SelfTest/PressCases.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Gestures/TouchRecording.hpp"
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"

namespace quorlin {

namespace {

using Track = TouchSequenceBuilder::Track;
using Presses = std::vector<TouchPress>;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

Track fixedAt(double down, double up, double x, double y)
{
    // The position function ignores its time argument, so the finger does not drift however long
    // it stays down.
    return Track { down, up, [x, y](double) { return std::pair { x, y }; } };
}

// The finger that stays down, and the one that taps beside it.
Track rest(double down, double up)
{
    return fixedAt(down, up, 72, 55);
}

Track tapBeside(double down, double up)
{
    // Lands 23 mm to the right of the resting finger (95 against 72) at the same height, which is
    // why the expected code is "tipTap-right".
    return fixedAt(down, up, 95, 55);
}

// Fingers that land at x 70 and move `distanceMM` to the right at even speed
// from `from` to `from` + `during` seconds after landing: selecting text by a
// drag, or settling in as the finger lands.
Track moving(double down, double up, double distanceMM, double from, double during)
{
    return Track { down, up, [distanceMM, from, during](double s) {
                      // Clamping holds the finger at x 70 before `from` and at its end point
                      // afterwards. With 5 mm, `from` 0.15 and `during` 0.4, the finger is at 72.5
                      // after 0.35 s and stays at 75 from 0.55 s on. `during` is a divisor and
                      // must be above 0.
                      return std::pair { 70 + distanceMM * clamp01((s - from) / during), 55.0 };
                  } };
}

Track dragA(double down, double up)
{
    // Stops moving 0.55 s after landing; the gaps named in the cases count from there, so a second
    // finger at 0.8 s comes 0.25 s after the drag.
    return moving(down, up, 5, 0.15, 0.4);
}

Track dragB(double down, double up)
{
    // Moves from 0.2 to 1.0 s, long enough for a second finger at 0.5 s to land in the middle of
    // the drag.
    return moving(down, up, 5, 0.2, 0.8);
}

Track slide(double down, double up)
{
    // Covers 4 mm between 0.2 and 0.4 s, then lies still.
    return moving(down, up, 4, 0.2, 0.2);
}

std::vector<TouchFrame> contactFrames(const std::vector<Track>& tracks)
{
    TouchSequenceBuilder builder;
    builder.contact(tracks);
    return builder.frames();
}

SelfTest::Case pressCase(std::string name, std::vector<Track> tracks, Presses presses, std::vector<std::string> expect)
{
    // The press times are used as given, so they must be on the clock of the tracks: seconds from
    // the start of the single contact.
    return SelfTest::Case { std::move(name), std::move(expect), contactFrames(tracks), RecognizerConfig {},
        std::move(presses) };
}

std::vector<Gesture> recognized(const std::vector<TouchFrame>& frames, const Presses& presses = {})
{
    return SelfTest::recognize(frames, RecognizerConfig {}, presses);
}

// A tap beside a resting finger under a press that is never released, then,
// after every finger lifted, a plain tip tap.
std::vector<TouchFrame> unreleasedPressSequence()
{
    // The second contact counts its times from its own start, so its tap at 0.4 s comes well after
    // the first hand has lifted. Only the first tap can fall under a press reported at 0.45 s.
    TouchSequenceBuilder builder;
    builder.contact({ rest(0, 1.0), tapBeside(0.4, 0.6) });
    builder.wait(0.5);
    builder.contact({ fixedAt(0, 0.8, 72, 55), fixedAt(0.4, 0.5, 95, 55) });
    return builder.frames();
}

TouchFrame handFrame(double t, std::vector<TouchPoint> touches)
{
    return TouchFrame { t, std::move(touches) };
}

} // namespace

std::vector<SelfTest::Case> SelfTest::pressCases()
{
    // Each press is a time and a stage: 1 when the click goes down, 2 when it goes deeper, 0 when
    // it is released.
    const std::vector<std::string> nothing;
    const std::vector<std::string> tipTapRight { "tipTap-right" };
    std::vector<Case> cases;
    cases.push_back(pressCase(
        "押し込み: ドラッグで文字を選んだすぐあと（0.25 秒後）に 2 本指で押し込んでも、置いたままのタップにしない",
        { dragA(0, 1.6), tapBeside(0.8, 1.0) }, { { 0.1, 1 }, { 0.6, 0 }, { 0.86, 1 }, { 0.98, 0 } }, nothing));
    // Without press reports the movement alone has to rule the tap out, 0.25 s after the finger
    // stopped.
    cases.push_back(
        pressCase("押し込み: 同じ動きで、押し込みの知らせが届かないトラックパッドでも、置いたままのタップにしない",
            { dragA(0, 1.6), tapBeside(0.8, 1.0) }, {}, nothing));
    // The drag is long over here (0.55 s against 2.05 s), so the case rests on the press from 2.1
    // to 2.22 s, inside the second finger's touch.
    cases.push_back(
        pressCase("押し込み: ドラッグのあと 1.5 秒おいてから 2 本指で押し込んでも、置いたままのタップにしない",
            { dragA(0, 3.0), tapBeside(2.05, 2.25) }, { { 0.1, 1 }, { 0.6, 0 }, { 2.1, 1 }, { 2.22, 0 } }, nothing));
    cases.push_back(pressCase(
        "押し込み: 指を置いて 0.4 秒後に 2 本指で押し込んでも（置いた指は動いていない）、置いたままのタップにしない",
        { rest(0, 1.5), tapBeside(0.4, 0.6) }, { { 0.45, 1 }, { 0.58, 0 } }, nothing));
    // The press spans the whole touch of the second finger: down at 0.1 s, released at 1.2 s, with
    // the touch from 0.5 to 0.6 s.
    cases.push_back(
        pressCase("押し込み: 押したまま（ドラッグの途中）に 2 本目の指が短く触れても、置いたままのタップにしない",
            { dragB(0, 1.6), tapBeside(0.5, 0.6) }, { { 0.1, 1 }, { 1.2, 0 } }, nothing));
    // The press begins 0.1 s before the second finger lands and ends while it is down, so looking
    // only for presses that start during the touch would not be enough.
    cases.push_back(
        pressCase("押し込み: 2 本目が触れる前から押していて、触れている間に離しても、置いたままのタップにしない",
            { rest(0, 1.5), tapBeside(0.4, 0.6) }, { { 0.3, 1 }, { 0.5, 0 } }, nothing));
    cases.push_back(pressCase("押し込み: 2 本指の強めのクリック（深く押し込む）も、置いたままのタップにしない",
        { rest(0, 1.5), tapBeside(0.4, 0.6) }, { { 0.45, 1 }, { 0.5, 2 }, { 0.56, 1 }, { 0.58, 0 } }, nothing));
    // No press falls within the second touch. The click was released at 0.6 s and the finger
    // stopped at 0.55 s, only 0.3 s before the tap.
    cases.push_back(
        pressCase("押し込み: ドラッグのすぐあと（0.3 秒後）は、押し込まずに軽くたたいても、置いたままのタップにしない",
            { dragA(0, 1.6), tapBeside(0.85, 0.95) }, { { 0.1, 1 }, { 0.6, 0 } }, nothing));
    cases.push_back(pressCase("押し込みでも効く: 置いた指でクリックして 1 秒後の、置いたままのタップ",
        { rest(0, 2.5), tapBeside(1.4, 1.5) }, { { 0.3, 1 }, { 0.4, 0 } }, tipTapRight));
    cases.push_back(pressCase("押し込みでも効く: 置いた指が 4 mm ずれても、止まって 0.6 秒たてば置いたままのタップ",
        { slide(0, 2.0), tapBeside(1.2, 1.3) }, {}, tipTapRight));
    // The click ends at 0.08 s, before the slide begins at 0.2 s, so the slide is no drag. The tap
    // 0.3 s after it therefore counts, unlike the one after a pressed drag.
    cases.push_back(pressCase(
        "押し込みでも効く: 置くときに 4 mm 滑っただけ（押し込んでいない）なら、0.3 秒後の軽いタップは今までどおり",
        { slide(0, 2.0), tapBeside(0.7, 0.8) }, { { 0.02, 1 }, { 0.08, 0 } }, tipTapRight));
    cases.push_back(pressCase("押し込みでも効く: 指を置いて 0.25 秒後の軽いタップ",
        { rest(0, 1.0), tapBeside(0.25, 0.35) }, {}, tipTapRight));
    // The taps follow each other 0.2 s after the last lift, yet each must give its own result
    // instead of being joined into a double tap.
    cases.push_back(pressCase("押し込みでも効く: 指を置いたまま、続けて 3 回の軽いタップ",
        { rest(0, 2.0), tapBeside(0.4, 0.5), fixedAt(0.7, 0.8, 95, 56), fixedAt(1.0, 1.1, 94, 55) }, {},
        { "tipTap-right", "tipTap-right", "tipTap-right" }));
    return cases;
}

CheckResults SelfTest::pressChecks()
{
    CheckList checks;
    const std::vector<Gesture> oneTipTap { Gesture::tipTap(TipSide::right) };

    // The press at 0.45 s falls in the first tap and spoils it. Exactly one result means that the
    // second tap counted although stage 0 was never reported.
    checks.add("押し込み: 離した知らせが届かなくても、指が全部離れたあとの置いたままのタップは効く", [&] {
        return recognized(unreleasedPressSequence(), { { 0.45, 1 } }) == oneTipTap;
    });

    checks.add("押し込み: 手を置いたままでも、離した知らせが届かなかったあとの置いたままのタップは効く", [&] {
        // This touch at the left edge is added to each frame, so the pad is never empty and an
        // empty frame cannot be what ends the lost press. All times move by 1 s, the press from
        // 0.45 to 1.45 s.
        const TouchPoint hand { 90, 4, 60, false };
        std::vector<TouchFrame> frames { handFrame(0, { hand }) };
        for (TouchFrame frame : unreleasedPressSequence()) {
            frame.t += 1;
            frame.touches.push_back(hand);
            frames.push_back(std::move(frame));
        }
        return recognized(frames, { { 1.45, 1 } }) == oneTipTap;
    });

    checks.add("押し込み: 2 本目が触れた時刻ちょうどの押し込みも、触れている間の押し込みに数える", [&] {
        const auto frames = contactFrames({ rest(0, 1.5), tapBeside(0.4, 0.6) });
        // The landing time is taken from the frames themselves, because the check needs the very
        // same number and not merely one close to 0.4. Press and release both fall on it and reach
        // the recognizer before the frame that shows the second finger.
        const auto two = std::find_if(
            frames.begin(), frames.end(), [](const TouchFrame& frame) { return frame.touches.size() == 2; });
        const double e = two == frames.end() ? 0 : two->t;
        return recognized(frames, { { e, 1 }, { e, 0 } }).empty() && recognized(frames) == oneTipTap;
    });

    checks.add(
        "押し込み: 2 本目に途中で「休めた指」の印が付いても、離れたことにしない（置いたままのタップにしない）", [&] {
            const TouchPoint resting { 1, 70, 55, false };
            const TouchPoint second { 2, 85, 30, false };
            TouchPoint restingSecond = second;
            restingSecond.resting = true;
            // The second finger stays on the pad after it is marked resting at 0.5 s. The other
            // sequence removes it at that moment instead and must give a tip tap, which shows that
            // the mark, not the position or timing, makes the difference.
            const std::vector<TouchFrame> marked {
                handFrame(0, { resting }),
                handFrame(0.4, { resting, second }),
                handFrame(0.5, { resting, restingSecond }),
                handFrame(0.9, { resting }),
                handFrame(1.5, {}),
            };
            const std::vector<TouchFrame> lifted {
                handFrame(0, { resting }),
                handFrame(0.4, { resting, second }),
                handFrame(0.5, { resting }),
                handFrame(1.5, {}),
            };
            return recognized(marked).empty() && recognized(lifted) == oneTipTap;
        });

    checks.add("置いたままのタップ: 番号が使い回されても、指を置いたまま 120 回たたけば 120 回", [] {
        const TouchPoint resting { 1, 70, 55, false };
        std::vector<TouchFrame> frames { handFrame(0, { resting }) };
        for (int i = 0; i < 120; ++i) {
            const double t = i * 0.3 + 0.5;
            // The numbers run 2, 3, 4, 2 and so on, never 1, which belongs to the resting finger.
            // Each number returns after 0.9 s, so nothing remembered about an earlier tap may
            // swallow a later one.
            const TouchPoint tapping { i % 3 + 2, 95, 55, false };
            frames.push_back(handFrame(t, { resting, tapping }));
            frames.push_back(handFrame(t + 0.08, { resting, tapping }));
            frames.push_back(handFrame(t + 0.1, { resting }));
        }
        // The last tap ends at 36.3 s, so the resting finger lifts well after it.
        frames.push_back(handFrame(40, {}));
        const auto gestures = recognized(frames);
        return gestures.size() == 120 && std::all_of(gestures.begin(), gestures.end(), [](const Gesture& gesture) {
            return gesture == Gesture::tipTap(TipSide::right);
        });
    });

    checks.add("押し込み: 記録に押し込みを残せて、押し込みの無い前の記録も読める", [] {
        const Presses presses { { 0.1, 1 }, { 0.2, 0 } };
        // The recording goes through its text form and back, so both writing and reading are
        // covered. A file without presses must leave the field unset, which is not the same as an
        // empty list.
        const TouchRecording written(160, 114, std::nullopt, std::nullopt, { TouchFrame { 0, {} } }, presses);
        const TouchRecording readBack = TouchRecording::fromJSON(JSONValue::parse(written.toJSON().serialized()));
        const TouchRecording older = TouchRecording::fromJSON(
            JSONValue::parse(R"({"format": "quorlin.touches", "version": 1, "widthMM": 160, "heightMM": 114, )"
                             R"("frames": [{"t": 0, "touches": []}]})"));
        return readBack.presses == presses && !older.presses;
    });

    return checks.take();
}

} // namespace quorlin
