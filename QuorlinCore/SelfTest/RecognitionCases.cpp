/*
 * Turns short descriptions of finger movements into named cases, each with the gesture codes it
 * must yield. A case gets its own touch builder, which a small function fills with taps, swipes,
 * pinches or freely described contacts; the resulting frames are stored and nothing is recognized
 * here. Many cases come in pairs on either side of a limit, so a changed threshold shows up as one
 * of the two failing. Codes are compared in order, and an empty list means that the movement must
 * give nothing.
 */
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"

#include <functional>
#include <string>
#include <utility>

#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"

namespace quorlin {

namespace {

using Track = TouchSequenceBuilder::Track;
using Expect = std::vector<std::string>;

// One case from a fresh builder: every case starts at 0 s with touch number 1.
SelfTest::Case makeCase(std::string name, Expect expect, const std::function<void(TouchSequenceBuilder&)>& build)
{
    TouchSequenceBuilder builder;
    build(builder);
    // Config and presses are not given, so they keep the defaults of the case type.
    return SelfTest::Case { std::move(name), std::move(expect), builder.frames() };
}

// A finger that does not move between its landing and its lift.
Track still(double down, double up, double x, double y)
{
    // The coordinates are copied into the function, which therefore stays valid after this call
    // returns.
    return Track { down, up, [x, y](double) { return std::pair { x, y }; } };
}

} // namespace

std::vector<SelfTest::Case> SelfTest::stage2Cases()
{
    // Near the pad's bottom-left corner, flagged resting by the system.
    const TouchPoint restingThumb { 99, 10, 8, true };
    const auto taps = [](int fingers, int count) {
        // The numbers are captured by value because the returned function is used after the outer
        // one has ended. The wait stands only between taps: two taps have one gap of 0.15 s, a
        // single tap has none.
        return [fingers, count](TouchSequenceBuilder& b) {
            for (int i = 0; i < count; ++i) {
                if (i > 0)
                    b.wait(0.15);
                b.tap({ .fingers = fingers });
            }
        };
    };

    std::vector<Case> cases;
    cases.push_back(makeCase("3 本指のタップ", { "tap3" }, taps(3, 1)));
    cases.push_back(makeCase("3 本指のダブルタップ", { "doubleTap3" }, taps(3, 2)));
    // A gap of 0.6 s must keep the taps apart, while 0.15 s joins them into one double tap.
    cases.push_back(makeCase("間があいた 2 回のタップ", { "tap3", "tap3" }, [](TouchSequenceBuilder& b) {
        b.tap({ .fingers = 3 });
        b.wait(0.6);
        b.tap({ .fingers = 3 });
    }));
    cases.push_back(makeCase("ずれて着地した 3 本指のタップ", { "tap3" },
        [](TouchSequenceBuilder& b) { b.tap({ .fingers = 3, .duration = 0.14, .stagger = 0.03 }); }));
    cases.push_back(makeCase("ずれて着地したダブルタップ", { "doubleTap3" }, [](TouchSequenceBuilder& b) {
        b.tap({ .fingers = 3, .duration = 0.12, .stagger = 0.025 });
        b.wait(0.12);
        b.tap({ .fingers = 3, .duration = 0.12, .stagger = 0.025 });
    }));
    // 3 mm of movement is still a tap and 10 mm no longer is, so the allowed movement must lie
    // between the two.
    cases.push_back(makeCase("少し動いたタップ（3 mm）", { "tap3" },
        [](TouchSequenceBuilder& b) { b.tap({ .fingers = 3, .wiggleMM = 3 }); }));
    cases.push_back(makeCase(
        "動きすぎたタップ（10 mm）", {}, [](TouchSequenceBuilder& b) { b.tap({ .fingers = 3, .wiggleMM = 10 }); }));
    cases.push_back(
        makeCase("長押し（0.8 秒）", {}, [](TouchSequenceBuilder& b) { b.tap({ .fingers = 3, .duration = 0.8 }); }));
    // The thumb is on the pad together with the three fingers but must not be counted, or the
    // result would be a tap with four.
    cases.push_back(makeCase("休ませた親指 + 3 本指のタップ", { "tap3" },
        [restingThumb](TouchSequenceBuilder& b) { b.tap({ .fingers = 3, .resting = restingThumb }); }));
    cases.push_back(makeCase("1 本指のタップ（クリックなので数えない）", {}, taps(1, 1)));
    cases.push_back(makeCase("2 本指のダブルタップ", { "doubleTap2" }, taps(2, 2)));
    cases.push_back(makeCase("4 本指のダブルタップ", { "doubleTap4" }, taps(4, 2)));
    // The first two taps are used up by the double tap, so the third stands alone instead of
    // pairing with the second.
    cases.push_back(makeCase("3 回続けたタップ", { "doubleTap3", "tap3" }, taps(3, 3)));
    // The gap is as short as in a double tap, but the finger counts differ, so both taps are
    // reported singly and in order.
    cases.push_back(makeCase("3 本指のあとに 2 本指", { "tap3", "tap2" }, [](TouchSequenceBuilder& b) {
        b.tap({ .fingers = 3 });
        b.wait(0.15);
        b.tap({ .fingers = 2 });
    }));

    // Negative `dx` is left and positive right; negative `dy` is down and positive up, since y
    // grows towards the top of the pad.
    cases.push_back(makeCase("3 本指で左へスワイプ", { "swipe3-left" },
        [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dx = -40 }); }));
    // The 3 mm of upward drift against 40 mm sideways must not spoil the direction.
    cases.push_back(makeCase("3 本指で右へスワイプ", { "swipe3-right" },
        [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dx = 40, .dy = 3 }); }));
    cases.push_back(makeCase("3 本指で下へスワイプ", { "swipe3-down" },
        [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dx = 2, .dy = -30 }); }));
    cases.push_back(makeCase(
        "3 本指で上へスワイプ", { "swipe3-up" }, [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dy = 30 }); }));
    cases.push_back(makeCase("4 本指で右へスワイプ", { "swipe4-right" },
        [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 4, .dx = 40 }); }));
    cases.push_back(makeCase(
        "5 本指で上へスワイプ", { "swipe5-up" }, [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 5, .dy = 30 }); }));
    cases.push_back(
        makeCase("短すぎる動き（8 mm）", {}, [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dx = -8 }); }));
    // 22 mm across and 20 mm up is a slope of about 42 degrees, too close to the diagonal to name
    // a direction.
    cases.push_back(
        makeCase("斜めの動き", {}, [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dx = 22, .dy = 20 }); }));
    // The swipe starts 0.1 s after the tap, while a second tap could still follow. The waiting tap
    // must be neither lost nor reported after the swipe.
    cases.push_back(makeCase("タップのすぐあとにスワイプ", { "tap3", "swipe3-left" }, [](TouchSequenceBuilder& b) {
        b.tap({ .fingers = 3 });
        b.wait(0.1);
        b.swipe({ .fingers = 3, .dx = -40 });
    }));
    // The 90 mm path is more than twice as long as in the other swipes, so a recognizer that
    // started afresh after each result would report it again. Starting at x 40 leaves room for it.
    cases.push_back(makeCase("1 回のスワイプで 1 回だけ", { "swipe3-right" },
        [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 3, .dx = 90, .x = 40, .duration = 0.4 }); }));
    return cases;
}

std::vector<SelfTest::Case> SelfTest::stage3Cases()
{
    std::vector<Case> cases;
    cases.push_back(makeCase("2 本指で開く", { "pinch2-open" },
        [](TouchSequenceBuilder& b) { b.pinch({ .fingers = 2, .from = 15, .to = 35 }); }));
    cases.push_back(makeCase("2 本指で閉じる", { "pinch2-close" },
        [](TouchSequenceBuilder& b) { b.pinch({ .fingers = 2, .from = 35, .to = 15 }); }));
    cases.push_back(makeCase("4 本指で閉じる", { "pinch4-close" },
        [](TouchSequenceBuilder& b) { b.pinch({ .fingers = 4, .from = 35, .to = 18 }); }));
    // Negative degrees turn right (clockwise) and positive ones turn left.
    cases.push_back(makeCase("2 本指で右に回す", { "rotate2-right" },
        [](TouchSequenceBuilder& b) { b.rotate({ .fingers = 2, .degrees = -60 }); }));
    cases.push_back(makeCase("3 本指で左に回す", { "rotate3-left" },
        [](TouchSequenceBuilder& b) { b.rotate({ .fingers = 3, .degrees = 60 }); }));
    // With one finger as the axis, the other ends about 57 mm from where it began, so the midpoint
    // of the two shifts by some 28 mm. That is as much as a swipe, yet the turn must win.
    cases.push_back(makeCase("1 本を軸に回すと回転（スワイプにしない）", { "rotate2-left" },
        [](TouchSequenceBuilder& b) { b.rotateAroundFirst({ .distance = 40, .degrees = 90, .x = 60 }); }));
    // An angle of 35 degrees would be a clear turn for spread fingers, but at a radius of 5 mm
    // each finger travels only about 3 mm, within what a tap may move.
    cases.push_back(makeCase("指が近い 2 本指のタップの小さなねじれは回転にしない", { "tap2" },
        [](TouchSequenceBuilder& b) { b.rotate({ .fingers = 2, .radius = 5, .degrees = 35, .duration = 0.12 }); }));
    cases.push_back(makeCase("小さな回転とピンチは何もしない", {}, [](TouchSequenceBuilder& b) {
        b.rotate({ .fingers = 2, .degrees = 12 });
        b.wait(0.3);
        b.pinch({ .fingers = 2, .from = 20, .to = 25 });
    }));

    // Both fingers land 3 mm from the left edge and drift 6 mm inwards, while their distance grows
    // from 20 to 80 mm. The spreading must decide, not the start at the edge.
    cases.push_back(makeCase("端で始めた 2 本指のピンチ", { "pinch2-open" }, [](TouchSequenceBuilder& b) {
        b.contact({
            Track { 0, 0.3,
                [](double t) {
                    return std::pair { 3 + 20 * t, 60 + 100 * t };
                } },
            Track { 0, 0.3,
                [](double t) {
                    return std::pair { 3 + 20 * t, 40 - 100 * t };
                } },
        });
    }));
    cases.push_back(makeCase("左端から 1 本指で内へ", { "edge1-left" },
        [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 1, .dx = 30, .dy = 2, .x = 3, .y = 60 }); }));
    // Both fingers start at x 157 and move at 160 mm per second, which takes them 40 mm inwards in
    // 0.25 s.
    cases.push_back(makeCase("右端から 2 本指で内へ", { "edge2-right" }, [](TouchSequenceBuilder& b) {
        b.contact({
            Track { 0, 0.25,
                [](double t) {
                    return std::pair { 157 - 160 * t, 70.0 };
                } },
            Track { 0, 0.25,
                [](double t) {
                    return std::pair { 157 - 160 * t, 45.0 };
                } },
        });
    }));
    // One finger starts in the edge zone, but both move 35 mm straight up and not inwards, so the
    // edge must play no part.
    cases.push_back(
        makeCase("端で始めても端に沿う動きはふつうのスワイプ", { "swipe2-up" }, [](TouchSequenceBuilder& b) {
            b.contact({
                Track { 0, 0.25,
                    [](double t) {
                        return std::pair { 3.0, 30 + 140 * t };
                    } },
                Track { 0, 0.25,
                    [](double t) {
                        return std::pair { 20.0, 30 + 140 * t };
                    } },
            });
        }));
    // The same 30 mm gives an edge swipe when it begins at x 3; from the middle, one finger is
    // ordinary pointer movement.
    cases.push_back(makeCase("真ん中からの 1 本指の動きは何もしない", {},
        [](TouchSequenceBuilder& b) { b.swipe({ .fingers = 1, .dx = 30, .x = 60, .y = 60 }); }));

    cases.push_back(makeCase("左下の隅をタップ", { "corner-bottomLeft" },
        [](TouchSequenceBuilder& b) { b.tap({ .fingers = 1, .x = 6, .y = 6 }); }));
    // The point lies 8 mm from the right and 6 mm from the top of a 160 × 114 mm pad.
    cases.push_back(makeCase("右上の隅をタップ", { "corner-topRight" },
        [](TouchSequenceBuilder& b) { b.tap({ .fingers = 1, .x = 152, .y = 108 }); }));
    cases.push_back(
        makeCase("真ん中の 1 本指のタップは何もしない", {}, [](TouchSequenceBuilder& b) { b.tap({ .fingers = 1 }); }));

    cases.push_back(makeCase("指を置いたまま右をタップ", { "tipTap-right" },
        [](TouchSequenceBuilder& b) { b.tipTap({ .tapX = 100, .tapY = 55, .restBefore = 0.4, .restAfter = 0.3 }); }));
    cases.push_back(
        makeCase("指を置いたまま左をタップ（2 回）", { "tipTap-left", "tipTap-left" }, [](TouchSequenceBuilder& b) {
            // The taps lie about 20 mm to the left of the finger resting at x 90. Each is reported
            // by itself although the second follows after 0.3 s.
            b.contact({ still(0, 1.2, 90, 55), still(0.4, 0.5, 70, 55), still(0.8, 0.9, 71, 56) });
        }));
    cases.push_back(
        makeCase("ずれて着地した 2 本指のタップは置いたままタップにしない", { "tap2" }, [](TouchSequenceBuilder& b) {
            // The second finger touches and lifts while the first is down, just as in a tip tap.
            // It lands only 0.08 s after the first, though, and the whole contact lasts 0.2 s, so
            // it is a tap with two fingers.
            b.contact({ still(0, 0.2, 70, 55), still(0.08, 0.16, 90, 55) });
        }));
    return cases;
}

} // namespace quorlin
