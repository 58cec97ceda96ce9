// Self-checks of the gesture recognizer: when waiting taps come out, which
// kinds are told apart, and the live measures the meters show.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// The five timing cases that open the logic-check list.
CheckResults recognizerTimingChecks();

// The eight measure cases, each named "目盛り: ...".
CheckResults recognizerMeasureChecks();

// Further rules of driving, deadlines, taps, corner taps and motions, checked
// on hand-made frames (not part of the logic-check list).
CheckResults recognizerRuleChecks();

} // namespace quorlin::SelfTest
