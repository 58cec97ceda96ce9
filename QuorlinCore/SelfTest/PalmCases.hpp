// Touches that are not meant as gestures: palm bases and thumbs that brush or
// rest on the pad's edges while the user types, hands resting at an edge while
// other fingers gesture, fingers that stay still. The cases fix that these
// give nothing and that gestures made at the edges still work; the checks
// prove that each palm rule is needed and harms nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/SelfTest/ShapeSamples.hpp"
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"

namespace quorlin::SelfTest {

// The 30 palm cases for one pad, each name ending in "（<pad>）".
std::vector<Case> palmCases(const std::string& pad, double widthMM, double heightMM);
// Both pads the program knows: "外付けの大きさ" 160 × 114 mm, then
// "内蔵の大きさの目安" 130 × 81 mm (60 cases).
std::vector<Case> palmCases();

// The 18 palm checks, in output order.
CheckResults palmChecks();

// Further checks of the single rules behind palms, anchors and tip taps:
// where a tip tap's fingers may lie, how long a moved finger must settle,
// which thumbs are parked, and how a palm left alone ends a held press.
CheckResults palmRuleChecks();

// A frame at 0 s holding only `touch`; the frames 1 s later with `touch`
// appended to each; an empty frame 1 s after the last of them.
std::vector<TouchFrame> withRestingHand(const std::vector<TouchFrame>& frames, const TouchPoint& touch);

// Frames after whose feed a stroke was finished, and those whose stroke came
// from direct drawing.
struct StrokeCounts {
    int finished = 0;
    int direct = 0;

    friend bool operator==(const StrokeCounts&, const StrokeCounts&) = default;
};

// A fresh recognizer ticked to each frame's time and fed the frame.
StrokeCounts strokeCounts(
    const std::vector<TouchFrame>& frames, const RecognizerConfig& config, bool captureNextDrawing);

// Of the cases whose name begins with `prefix`: how many give their expected
// codes, and how many there are.
struct Passes {
    int passed = 0;
    int total = 0;

    friend bool operator==(const Passes&, const Passes&) = default;
};

// With the resting-hand rule off (palmParkSeconds +infinity).
Passes passesWithoutParking(std::string_view prefix, const std::vector<Case>& cases);
// With the still-finger rule off (anchorCheckMM +infinity).
Passes passesWithoutAnchor(std::string_view prefix, const std::vector<Case>& cases);

// A hand touching the left, right or top edge of the 160 × 114 mm pad, drawn
// from `random`: shallow or deeper, short or long, shaking or sliding along.
TouchSequenceBuilder::Track randomPalmTrack(SampleRandom& random);

} // namespace quorlin::SelfTest
