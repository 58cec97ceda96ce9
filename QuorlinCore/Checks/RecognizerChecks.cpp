/*
 * Runs the gesture recognizer on synthetic touch frames and compares which gestures come out,
 * when, and from which contacts. Frames come from the sequence builder where a natural movement
 * will do, and from hand-placed points where a distance or time must hit a limit. They are then
 * fed alone, which leaves a waiting tap pending, or driven with ticks and a final flush, which
 * brings it out. The first group covers waiting and switched-off kinds, the second the measured
 * readings, and the third the single rules and their limits.
 */
#include "QuorlinCore/Checks/RecognizerChecks.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/RecognizerDriver.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"

namespace quorlin {

namespace {

using Track = TouchSequenceBuilder::Track;
using Results = std::vector<RecognizedGesture>;

// Drops times and contact numbers, for checks that care only about which gestures came out and in
// what order.
std::vector<Gesture> gesturesOf(const Results& results)
{
    std::vector<Gesture> gestures;
    for (const auto& result : results)
        gestures.push_back(result.gesture);
    return gestures;
}

void append(Results& into, const Results& more)
{
    into.insert(into.end(), more.begin(), more.end());
}

// Feeds every frame and keeps what the feeds return; no tick.
Results feedAll(GestureRecognizer& recognizer, const std::vector<TouchFrame>& frames)
{
    Results results;
    for (const auto& frame : frames)
        append(results, recognizer.feed(frame));
    return results;
}

// As the runner drives a recognizer: a tick at each frame's time, then the
// feed; finish() at the end.
Results driveAll(GestureRecognizer& recognizer, const std::vector<TouchFrame>& frames)
{
    RecognizerDriver driver(recognizer);
    // Without ticks a waiting tap could outlast its deadline between two frames. The final flush
    // adds what is still pending after the last frame, so an empty result means that nothing was
    // left waiting either.
    Results results = driver.steps(frames);
    append(results, driver.finish());
    return results;
}

TouchFrame frameAt(double t, std::vector<std::pair<double, double>> points, std::int64_t firstID = 1)
{
    TouchFrame frame { t, {} };
    // Ids count up from firstID in the order of the points, so equal lists in successive frames
    // mean the same fingers. A later contact can pass another start to get new fingers.
    std::int64_t id = firstID;
    for (const auto& [x, y] : points)
        frame.touches.push_back(TouchPoint { id++, x, y, false });
    return frame;
}

// Fingers that move in a straight line, one frame every 8 ms, `steps` frames
// after the landing frame; then a lift frame. Gives the frames and, through
// `at`, the time of the k-th movement frame.
std::vector<TouchFrame> glide(
    const std::vector<std::pair<double, double>>& from, double dx, double dy, int steps, double start = 0)
{
    std::vector<TouchFrame> frames;
    // Needs at least one step, since the position divides by it. With dx 16 and 16 steps, frame k
    // lies k mm along at start + 0.008 * k, and the last movement frame has the full distance.
    for (int k = 0; k <= steps; ++k) {
        std::vector<std::pair<double, double>> points;
        for (const auto& [x, y] : from)
            points.emplace_back(x + dx * k / steps, y + dy * k / steps);
        frames.push_back(frameAt(start + 0.008 * k, points));
    }
    frames.push_back(TouchFrame { start + 0.008 * (steps + 1), {} });
    return frames;
}

bool near(double a, double b, double tolerance = 1e-9)
{
    // The default margin only absorbs rounding of sums such as 0.1 + 0.008. It hides no difference
    // of a frame.
    return std::abs(a - b) <= tolerance;
}

} // namespace

CheckResults SelfTest::recognizerTimingChecks()
{
    CheckList checks;

    checks.add("1 回のタップを待つ間だけ、出す時刻が分かる", [] {
        RecognizerConfig config;
        config.waitForDoubleTapFingers = std::set<std::int64_t> { 3 };
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 3 });
        GestureRecognizer recognizer(config);
        // Fed without the final flush, which would bring out the waiting tap before its deadline
        // could be read.
        feedAll(recognizer, builder.frames());
        const std::optional<double> deadline = recognizer.pendingTapDeadline();
        if (!deadline)
            return false;
        // Ticks on both sides of the deadline: nothing 50 ms before it, the tap 10 ms after it,
        // and no deadline left once the tap is out.
        const Results early = recognizer.tick(*deadline - 0.05);
        const Results late = recognizer.tick(*deadline + 0.01);
        return early.empty() && gesturesOf(late) == std::vector { Gesture::tap(3) } && !recognizer.pendingTapDeadline();
    });

    {
        // Cases 2 and 3 share the configuration and the builder.
        RecognizerConfig config;
        config.waitForDoubleTapFingers = std::set<std::int64_t> { 3 };
        TouchSequenceBuilder builder;
        checks.add("ダブルタップの無い本数のタップは待たずに出る", [&] {
            builder.tap({ .fingers = 2 });
            // The time of the lift frame. A finger count outside the waiting set must come out
            // there, not after a delay.
            const double last = builder.frames().back().t;
            GestureRecognizer recognizer(config);
            const Results results = feedAll(recognizer, builder.frames());
            return gesturesOf(results) == std::vector { Gesture::tap(2) } && results.front().t <= last + 0.001;
        });
        checks.add("ダブルタップのある本数のタップは待つ", [&] {
            // Adds to the frames of the check before, so the order of the two matters. The result
            // holds the two-finger tap alone because the three-finger tap is still waiting when
            // the frames end.
            builder.wait(0.15);
            builder.tap({ .fingers = 3 });
            GestureRecognizer recognizer(config);
            return gesturesOf(feedAll(recognizer, builder.frames())) == std::vector { Gesture::tap(2) };
        });
    }

    const std::vector<Case> stage2 = stage2Cases();
    checks.add("新しい種類を使わないとき、段 2 の " + std::to_string(stage2.size()) + " 件は前と同じ", [&stage2] {
        RecognizerConfig config;
        // An empty set switches the extra kinds off. Leaving the setting at its default would let
        // corners and edge swipes through, as the rule checks show.
        config.extraKinds = std::set<std::string> {};
        for (const auto& testCase : eachRow(stage2)) {
            if (codes(recognize(testCase.frames, config)) != testCase.expect)
                return false;
        }
        return true;
    });

    checks.add("割り当てのない種類は見分けない", [] {
        RecognizerConfig config;
        // Three contacts follow that could each be an extra kind: a tap in a corner, a second
        // finger joining a still one, and a turn. Only pinch is switched on and none of them is a
        // pinch, so nothing may come out.
        config.extraKinds = std::set<std::string> { "pinch" };
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 1, .x = 6, .y = 6 });
        builder.wait(0.5);
        builder.contact({
            Track { 0, 0.8,
                [](double) {
                    return std::pair { 80.0, 55.0 };
                } },
            Track { 0.4, 0.5,
                [](double) {
                    return std::pair { 100.0, 55.0 };
                } },
        });
        builder.wait(0.5);
        constexpr double pi = 3.141592653589793;
        const auto turning = [](double offset) {
            return [offset](double t) {
                // The angle grows to 60 degrees within 0.4 s and then stays. The second finger is
                // offset by pi, so the two stay opposite each other and 40 mm apart, and the turn
                // does not look like a pinch.
                const double angle = 0.3 + offset + 60 * pi / 180 * std::min(t / 0.4, 1.0);
                return std::pair { 80 + 20 * std::cos(angle), 55 + 20 * std::sin(angle) };
            };
        };
        builder.contact({ Track { 0, 0.4, turning(0) }, Track { 0, 0.4, turning(pi) } });
        return recognize(builder.frames(), config).empty();
    });

    return checks.take();
}

CheckResults SelfTest::recognizerMeasureChecks()
{
    CheckList checks;
    // The reading after the last (empty) frame: the last contact's values.
    const auto readingAfter = [](const std::function<void(TouchSequenceBuilder&)>& build) {
        // The recognizer is local to this helper. The lambda returns the reading by value, so the
        // checks can use it after the recognizer is gone.
        TouchSequenceBuilder builder;
        build(builder);
        GestureRecognizer recognizer { RecognizerConfig {} };
        feedAll(recognizer, builder.frames());
        return recognizer.reading();
    };

    checks.add("目盛り: 3 本指で 30 mm 動かすと 30 mm 近くと読む", [&] {
        const MotionReading r = readingAfter([](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dx = -30 }); });
        // The movement is to the left, yet the reading is positive: it is a distance, not a signed
        // offset. It also outlives the lift, when inContact is already false.
        return r.fingers == 3 && r.moveMM > 25 && r.moveMM <= 30.5 && !r.inContact;
    });
    checks.add("目盛り: 広げた幅を読む", [&] {
        const MotionReading r
            = readingAfter([](TouchSequenceBuilder& b) { b.pinch({ .fingers = 3, .from = 10, .to = 25 }); });
        // Going from 10 to 25 is a change of 15, so the reading is the growth and not the final
        // width.
        return r.spreadMM > 12 && r.spreadMM <= 15.5;
    });
    checks.add("目盛り: 回した角度を読む", [&] {
        const MotionReading r
            = readingAfter([](TouchSequenceBuilder& b) { b.rotate({ .fingers = 3, .degrees = 40 }); });
        return r.turnDegrees > 34 && r.turnDegrees <= 40.5;
    });
    checks.add("目盛り: 2 回のタップの間を読む", [&] {
        const MotionReading r = readingAfter([](TouchSequenceBuilder& b) {
            b.tap({ .fingers = 3 });
            b.wait(0.15);
            b.tap({ .fingers = 3 });
        });
        // The range leaves room around the 0.15 s wait, since the gap is measured between touch
        // frames.
        return r.tapGap && *r.tapGap > 0.1 && *r.tapGap < 0.25;
    });
    checks.add("目盛り: 1 回だけのタップは間を読まない", [&] {
        const MotionReading r = readingAfter([](TouchSequenceBuilder& b) { b.tap({ .fingers = 3 }); });
        return !r.tapGap;
    });
    checks.add("目盛り: 本数の違う 2 回のタップは間を読まない", [&] {
        const MotionReading r = readingAfter([](TouchSequenceBuilder& b) {
            b.tap({ .fingers = 2 });
            b.wait(0.15);
            b.tap({ .fingers = 3 });
        });
        // A gap is read only between taps of equal finger count, the same condition a double tap
        // has.
        return !r.tapGap;
    });
    checks.add("目盛り: 接触ごとに番号が進む", [&] {
        const MotionReading r = readingAfter([](TouchSequenceBuilder& b) {
            b.tap({ .fingers = 3 });
            b.wait(0.5);
            b.swipe({ .fingers = 3, .dx = 30 });
        });
        // The movement has to belong to the second contact. Values left from the first, a tap that
        // stayed in place, would read near zero.
        return r.contact == 2 && r.moveMM > 25;
    });
    checks.add("目盛り: 着いた所の端と隅からの距離を読む", [&] {
        const MotionReading r
            = readingAfter([](TouchSequenceBuilder& b) { b.tap({ .fingers = 1, .x = 5, .y = 110 }); });
        // The finger is 5 mm from the left and 4 mm from the top. The edge distance is the smaller
        // of the two and the corner distance the larger, 5, not the diagonal of about 6.4.
        return r.edgeMM && std::abs(*r.edgeMM - 4) < 0.01 && r.cornerMM && std::abs(*r.cornerMM - 5) < 0.01;
    });

    return checks.take();
}

CheckResults SelfTest::recognizerRuleChecks()
{
    CheckList checks;
    const RecognizerConfig defaults;

    // Two fingers down at `start`, lifted `length` seconds later.
    const auto twoFingerTap = [](double start, double length, std::int64_t firstID = 1) {
        // The contact ends at the empty frame, 8 ms after the last touch, so a tap of 0.1 s
        // starting at 0 ends at 0.108. Many times below build on this.
        return std::vector { frameAt(start, { { 70, 55 }, { 90, 55 } }, firstID),
            frameAt(start + length, { { 70, 55 }, { 90, 55 } }, firstID), TouchFrame { start + length + 0.008, {} } };
    };

    checks.add("待っているタップは期限ちょうどでは出ず、1 ms 後に出る", [&] {
        GestureRecognizer recognizer(defaults);
        feedAll(recognizer, twoFingerTap(0, 0.1));
        const double end = 0.108;
        const std::optional<double> deadline = recognizer.nextDeadline();
        if (!deadline || !near(*deadline, end + 0.4))
            return false;
        // The deadline is 0.108 + 0.4 = 0.508, and the tick has to be past it, not just at it. The
        // gesture then carries the time of the tick that let it out, 0.509.
        const bool quietAtDeadline = recognizer.tick(end + 0.4).empty();
        const Results late = recognizer.tick(end + 0.401);
        return quietAtDeadline && late.size() == 1 && late[0].gesture == Gesture::tap(2) && near(late[0].t, end + 0.401)
            && late[0].contact == 1 && late[0].firstContact == 1 && !recognizer.nextDeadline();
    });

    checks.add("終わりに待っているタップは期限の時刻で出る", [&] {
        GestureRecognizer recognizer(defaults);
        feedAll(recognizer, { frameAt(1.9, { { 70, 55 }, { 90, 55 } }), TouchFrame { 2.0, {} } });
        // The lift is at 2.0, so the flush stamps the tap with its deadline, 2.4, rather than with
        // the last frame's time. A second flush must find nothing.
        const Results rest = recognizer.finish();
        return rest.size() == 1 && rest[0].gesture == Gesture::tap(2) && near(rest[0].t, 2.4) && rest[0].contact == 1
            && recognizer.finish().empty();
    });

    checks.add("ダブルタップは 2 つの接触の番号を持つ", [&] {
        std::vector<TouchFrame> frames = twoFingerTap(0, 0.1);
        // The second tap lands 0.2 s after the first one ended, well inside the wait of 0.4 s. Its
        // fingers have ids 3 and 4, so a double tap does not need the same ids.
        for (const auto& frame : twoFingerTap(0.308, 0.1, 3))
            frames.push_back(frame);
        GestureRecognizer recognizer(defaults);
        const Results results = driveAll(recognizer, frames);
        return results.size() == 1 && results[0].gesture == Gesture::doubleTap(2) && results[0].firstContact == 1
            && results[0].contact == 2 && near(results[0].t, 0.416)
            && results[0].contacts() == std::vector<std::int64_t> { 1, 2 };
    });

    checks.add("本数の違う次のタップで前のタップが出て、次のタップは待つ", [&] {
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 2 });
        builder.wait(0.2);
        builder.tap({ .fingers = 3 });
        GestureRecognizer recognizer(defaults);
        // The two-finger tap is let out by the end of the three-finger one, because the pair can
        // no longer become a double tap. The later tap then starts a wait of its own.
        const Results fed = feedAll(recognizer, builder.frames());
        const double end = builder.frames().back().t;
        const bool stillWaiting = recognizer.tick(end + 0.4).empty();
        const Results late = recognizer.tick(end + 0.41);
        return fed.size() == 1 && fed[0].gesture == Gesture::tap(2) && near(fed[0].t, end) && stillWaiting
            && gesturesOf(late) == std::vector { Gesture::tap(3) };
    });

    checks.add("2 本指のクリックはタップにせず、3 本指ならタップのまま", [&] {
        RecognizerConfig config = defaults;
        // With no finger count waiting, a tap would come out at the lift, so an empty result means
        // that it was refused and not just delayed.
        config.waitForDoubleTapFingers = std::set<std::int64_t> {};
        const auto tapWithClick = [&config](int fingers) {
            TouchSequenceBuilder builder;
            builder.tap({ .fingers = fingers });
            // The button goes down at 0.04 and up at 0.06, while the fingers are still on the pad.
            return codes(recognize(builder.frames(), config, { TouchPress { 0.04, 1 }, TouchPress { 0.06, 0 } }));
        };
        return tapWithClick(2).empty() && tapWithClick(3) == std::vector<std::string> { "tap3" };
    });

    checks.add("長すぎる接触や動きすぎた接触はタップにならないが、待つタップを出す", [&] {
        const auto afterTap = [&](const std::vector<TouchFrame>& second) {
            std::vector<TouchFrame> frames = twoFingerTap(0, 0.1);
            frames.insert(frames.end(), second.begin(), second.end());
            GestureRecognizer recognizer(defaults);
            const Results results = driveAll(recognizer, frames);
            // The time is compared with the lift of the second contact, which proves that this
            // contact, and not the deadline, let the waiting tap out.
            return results.size() == 1 && results[0].gesture == Gesture::tap(2) && near(results[0].t, frames.back().t);
        };
        // Both end before the waiting tap's own deadline (0.508 s).
        const bool tooLong = afterTap(twoFingerTap(0.15, 0.31, 3));
        // Just one finger moves, by 6.5 mm, and the mean point moves 3.25 mm. That is still too
        // much for a tap.
        const bool tooFar = afterTap({ frameAt(0.2, { { 70, 55 }, { 90, 55 } }, 3),
            frameAt(0.25, { { 76.5, 55 }, { 90, 55 } }, 3), TouchFrame { 0.26, {} } });
        return tooLong && tooFar;
    });

    checks.add("1 本指の隅のタップは隅の名前で出て、真ん中の端では何もしない", [&] {
        const auto oneFinger = [&](double x, double y, const RecognizerConfig& config) {
            TouchSequenceBuilder builder;
            builder.tap({ .fingers = 1, .x = x, .y = y });
            return codes(recognize(builder.frames(), config));
        };
        RecognizerConfig noCorners = defaults;
        // Names the other extra kinds and leaves out the corner one, so the last case shows that
        // corners can be switched off by themselves.
        noCorners.extraKinds = std::set<std::string> { "pinch", "rotate", "edgeSwipe", "tipTap" };
        // The y axis points up: a small y is the bottom and 110 is near the top. At (5, 50) the
        // finger is close to the left edge but far from a corner, so nothing comes out.
        return oneFinger(5, 5, defaults) == std::vector<std::string> { "corner-bottomLeft" }
        && oneFinger(5, 110, defaults) == std::vector<std::string> { "corner-topLeft" }
        && oneFinger(155, 5, defaults) == std::vector<std::string> { "corner-bottomRight" }
        && oneFinger(5, 50, defaults).empty() && oneFinger(5, 5, noCorners).empty();
    });

    checks.add("1 本指でもタップになる設定では、隅のタップはタップと隅の両方", [&] {
        RecognizerConfig config = defaults;
        config.minTapFingers = 1;
        TouchSequenceBuilder builder;
        builder.tap({ .fingers = 1, .x = 12, .y = 12 });
        GestureRecognizer recognizer(config);
        // The corner tap has no double form to wait for and comes out of the feed at once, while
        // the one-finger tap from the same contact waits and appears in the flush.
        const Results fed = feedAll(recognizer, builder.frames());
        const bool waiting = recognizer.pendingTapDeadline().has_value();
        const Results rest = recognizer.finish();
        return gesturesOf(fed) == std::vector { Gesture::cornerTap(PadCorner::bottomLeft) } && waiting
            && gesturesOf(rest) == std::vector { Gesture::tap(1) };
    });

    checks.add("着いた所の端からの距離と隅からの距離を、最初の指で読む", [&] {
        GestureRecognizer recognizer(defaults);
        // One landing frame is enough for these distances; they don't wait for the lift. At (3,
        // 50) the nearest edge is 3 mm away, and the corner distance is the larger side, 50.
        recognizer.feed(frameAt(0, { { 3, 50 } }));
        const MotionReading r = recognizer.reading();
        return r.inContact && r.contact == 1 && r.fingers == 1 && r.edgeMM && near(*r.edgeMM, 3) && r.cornerMM
            && near(*r.cornerMM, 50);
    });

    checks.add("終わった接触のまとめ", [&] {
        GestureRecognizer recognizer(defaults);
        feedAll(recognizer, twoFingerTap(0, 0.1));
        const std::optional<ContactSummary> first = recognizer.endedContact();
        std::vector<TouchFrame> second = glide({ { 70, 55 }, { 90, 55 } }, 30, 0, 10, 0.3);
        std::optional<ContactSummary> last;
        for (const auto& frame : second) {
            recognizer.feed(frame);
            if (frame.touches.empty())
                last = recognizer.endedContact();
            else if (recognizer.endedContact())
                return false;
        }
        // The end time is copied from the result because equality on doubles is exact; its value
        // is tested with a margin afterwards. If there was no summary at all, the first comparison
        // fails before the pointer access.
        const ContactSummary expectedFirst { 0, first ? first->end : 0, 2, 0, std::nullopt, true, std::nullopt, false };
        // The second contact starts at 0.3, 0.192 s after the first ended. Its ten steps and the
        // lift frame take 11 * 0.008 = 0.088 s.
        return first == expectedFirst && near(first->end, 0.108) && last && last->wasTap == false
            && last->maxFingers == 2 && last->gapFromPrevious && near(*last->gapFromPrevious, 0.3 - 0.108)
            && last->motion == Gesture::swipe(2, SwipeDirection::right) && near(last->duration(), 0.088)
            && near(last->maxMovementMM, 30);
    });

    checks.add("接触の番号は reset でも戻らない", [&] {
        GestureRecognizer recognizer(defaults);
        recognizer.feed(frameAt(0, { { 70, 55 }, { 90, 55 } }));
        // Called with both fingers down. It must forget the contact but keep its number, so that
        // two different contacts can't share one.
        recognizer.reset();
        const bool cleared = !recognizer.isInContact() && recognizer.reading().contact == 1
            && !recognizer.reading().inContact && recognizer.countedFingers() == 0;
        recognizer.feed(frameAt(0.05, { { 70, 55 }, { 90, 55 } }));
        const bool next
            = recognizer.isInContact() && recognizer.contactCount() == 2 && recognizer.reading().contact == 2;
        // The lift itself returns nothing because the tap of the new contact waits for a possible
        // second one. The flush then shows that the reset did not spoil it.
        const Results rest = feedAll(recognizer, { TouchFrame { 0.1, {} } });
        return cleared && next && rest.empty() && gesturesOf(recognizer.finish()) == std::vector { Gesture::tap(2) };
    });

    checks.add("スワイプは移動が 15 mm に届いたフレームで出る", [&] {
        // 1 mm right and 0.125 mm up per frame.
        const std::vector<TouchFrame> frames = glide({ { 70, 55 }, { 90, 55 } }, 16, 2, 16);
        GestureRecognizer recognizer(defaults);
        // The first frame with a result decides. At 1 mm a frame, 14 mm is not enough and frame
        // 15, at 0.12 s, must bring the swipe.
        for (const auto& frame : frames) {
            const Results results = recognizer.feed(frame);
            if (results.empty())
                continue;
            return gesturesOf(results) == std::vector { Gesture::swipe(2, SwipeDirection::right) }
            && near(results[0].t, 0.008 * 15);
        }
        return false;
    });

    checks.add("横に 16 mm でも縦に 11 mm 動けばスワイプにしない", [&] {
        GestureRecognizer recognizer(defaults);
        // The longer direction passes the 15 mm limit, but the sideways share is too large for a
        // clear direction. The flush adds nothing either, since a contact that moved this far is
        // no tap.
        return driveAll(recognizer, glide({ { 70, 55 }, { 90, 55 } }, 16, 11, 16)).empty();
    });

    checks.add("40 mm 離れた 2 本指は 60 mm 離れたフレームで開くピンチ", [&] {
        // Each finger moves 1 mm outwards per frame.
        std::vector<TouchFrame> frames;
        // The gap grows 2 mm a frame from 40, so it reaches 60 at k = 10, or 0.08 s. Each finger
        // is then 30 mm from the centre instead of 20.
        for (int k = 0; k <= 12; ++k)
            frames.push_back(frameAt(0.008 * k, { { 60.0 - k, 55 }, { 100.0 + k, 55 } }));
        GestureRecognizer recognizer(defaults);
        for (const auto& frame : frames) {
            const Results results = recognizer.feed(frame);
            if (!results.empty())
                return gesturesOf(results) == std::vector { Gesture::pinch(2, PinchDirection::open) }
                && near(results[0].t, 0.008 * 10);
        }
        return false;
    });

    checks.add("先行が 1.3 倍に届かない 2 つの読みはどちらも出さない", [&] {
        // In one frame the mean point travels 15 mm (swipe score 1.0) while the
        // spread grows by 12 mm (pinch score 1.2).
        GestureRecognizer recognizer(defaults);
        recognizer.feed(frameAt(0, { { 60, 55 }, { 100, 55 } }));
        // The mean x goes from 80 to 95, and the fingers' distance from it from 20 to 32. The
        // scores 1.2 and 1.0 differ by a factor of 1.2, below the needed 1.3, so neither reading
        // may win.
        return recognizer.feed(frameAt(0.008, { { 63, 55 }, { 127, 55 } })).empty();
    });

    checks.add("左端から 1 本指で 16 mm は端からのスワイプ、種類を切れば何もしない", [&] {
        // Eight steps of 2 mm starting 3 mm from the left edge. With the extra kinds off, a single
        // finger moving the same way has no gesture to fall back on.
        const std::vector<TouchFrame> frames = glide({ { 3, 50 } }, 16, 0, 8);
        RecognizerConfig none = defaults;
        none.extraKinds = std::set<std::string> {};
        GestureRecognizer on(defaults);
        GestureRecognizer off(none);
        return gesturesOf(driveAll(on, frames)) == std::vector { Gesture::edgeSwipe(1, PadEdge::left) }
        && driveAll(off, frames).empty();
    });

    checks.add("下端から 2 本指は 15 mm までは何もせず、そこで下からの端スワイプ", [&] {
        GestureRecognizer short10(defaults);
        GestureRecognizer full(defaults);
        // Ten mm upwards must stay silent, including as a tap in the flush, and 16 mm must give
        // the edge swipe and not an ordinary swipe upwards.
        return driveAll(short10, glide({ { 70, 3 }, { 90, 3 } }, 0, 10, 10)).empty()
            && gesturesOf(driveAll(full, glide({ { 70, 3 }, { 90, 3 } }, 0, 16, 16)))
            == std::vector { Gesture::edgeSwipe(2, PadEdge::bottom) };
    });

    checks.add("下端から 3 本指で上へはふつうのスワイプ", [&] {
        GestureRecognizer recognizer(defaults);
        // From the same height two fingers give an edge swipe, so here it is the third finger that
        // makes this an ordinary swipe.
        return gesturesOf(driveAll(recognizer, glide({ { 62, 3 }, { 80, 3 }, { 98, 3 } }, 0, 16, 16)))
            == std::vector { Gesture::swipe(3, SwipeDirection::up) };
    });

    checks.add("左端と下端に着いた 2 本指は端からのスワイプにしない", [&] {
        GestureRecognizer bothLeft(defaults);
        GestureRecognizer leftAndBottom(defaults);
        // Both fingers have to land at the same edge. In the second case each is 3 mm from an
        // edge, but from different ones, so the movement counts as a plain swipe to the right.
        return gesturesOf(driveAll(bothLeft, glide({ { 3, 40 }, { 3, 70 } }, 20, 0, 10)))
            == std::vector { Gesture::edgeSwipe(2, PadEdge::left) }
        && gesturesOf(driveAll(leftAndBottom, glide({ { 3, 40 }, { 40, 3 } }, 20, 0, 10)))
            == std::vector { Gesture::swipe(2, SwipeDirection::right) };
    });

    checks.add("3 本指で端に着いた接触は、2 本指に減っても端からのスワイプにしない", [&] {
        // The glide starts one frame later and reuses ids 1 and 2, so the recognizer sees the
        // third finger leave one unbroken contact. Having landed with three fingers still rules
        // out the edge swipe.
        std::vector<TouchFrame> frames { frameAt(0, { { 3, 30 }, { 3, 50 }, { 3, 70 } }) };
        for (auto& frame : glide({ { 3, 30 }, { 3, 50 } }, 20, 0, 10, 0.008))
            frames.push_back(std::move(frame));
        GestureRecognizer recognizer(defaults);
        return gesturesOf(driveAll(recognizer, frames)) == std::vector { Gesture::swipe(2, SwipeDirection::right) };
    });

    checks.add("中心から 6 mm に満たない指は回した角度に数えない", [&] {
        const auto turnRead = [&](double radius) {
            TouchSequenceBuilder builder;
            builder.rotate({ .fingers = 2, .radius = radius, .degrees = 35, .duration = 0.12 });
            GestureRecognizer recognizer(defaults);
            feedAll(recognizer, builder.frames());
            return recognizer.reading().turnDegrees;
        };
        // Close to the centre a small shift makes a large angle: 1 mm sideways is about 11 degrees
        // at 5 mm but about 3 at 20 mm. Fingers at 5 mm are therefore left out, and at 7 mm the 35
        // degree turn is read.
        return turnRead(5) == 0 && turnRead(7) > 30;
    });

    checks.add("動きを出したあとの接触はタップにもならず、動きを読み続ける", [&] {
        GestureRecognizer recognizer(defaults);
        // Two mm a frame passes the swipe limit before half of the way. The remaining frames must
        // give no second swipe, yet the reading has to go on to the full 40 mm.
        const Results results = driveAll(recognizer, glide({ { 70, 55 }, { 90, 55 } }, -40, 0, 20));
        return gesturesOf(results) == std::vector { Gesture::swipe(2, SwipeDirection::left) }
        && near(recognizer.reading().moveMM, 40) && recognizer.endedContact() && !recognizer.endedContact()->wasTap;
    });

    checks.add("休んでいる指は数えず、休んでいる指だけでは接触にならない", [&] {
        GestureRecognizer recognizer(defaults);
        TouchFrame resting { 0, { TouchPoint { 7, 80, 55, true } } };
        // The last field of a touch point marks it as resting. Such a touch alone opens no contact
        // and uses up no contact number.
        const bool quiet = recognizer.feed(resting).empty() && !recognizer.isInContact()
            && recognizer.countedFingers() == 0 && recognizer.contactCount() == 0;
        TouchFrame withFingers { 0.01,
            { TouchPoint { 7, 80, 55, true }, TouchPoint { 1, 60, 40, false }, TouchPoint { 2, 100, 40, false } } };
        // The resting touch stays in the frame as two others land, and the count must be 2, not 3.
        recognizer.feed(withFingers);
        return quiet && recognizer.isInContact() && recognizer.countedFingers() == 2
            && recognizer.reading().fingers == 2;
    });

    checks.add("期限は一番早いものを返し、何も待たなければ無い", [&] {
        GestureRecognizer recognizer(defaults);
        // A fresh recognizer has nothing to wait for, so a caller that sleeps until the next
        // deadline has none to set.
        const bool none = !recognizer.nextDeadline() && !recognizer.holdDeadline() && !recognizer.tipTapDeadline()
            && !recognizer.heldGesture();
        feedAll(recognizer, twoFingerTap(1, 0.1));
        // The tap ends at 1.108 and waits until 1.508. As it is the only thing pending, the
        // earliest deadline has to be exactly the tap's own.
        return none && recognizer.nextDeadline() && near(*recognizer.nextDeadline(), 1.108 + 0.4)
            && recognizer.nextDeadline() == recognizer.pendingTapDeadline();
    });

    return checks.take();
}

} // namespace quorlin
