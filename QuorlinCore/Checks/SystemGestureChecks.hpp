// The logic checks of the overlaps with the system's own trackpad gestures:
// which system gestures a gesture collides with under given preferences, in
// which order, where each is switched off, the four-finger alternative to a
// three-finger gesture, and how the preference domains are merged. Every
// check works on dictionaries written here; nothing is read from the system.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// The twenty-one cases of overlaps, places and four-finger alternatives; they
// follow the keyboard-layout and key-code cases in the logic-check list.
CheckResults systemGestureChecks();

// The six cases of the current-host merging and the name of the full-screen
// swipe; they come after the full-screen view and history cases, right
// before the suggestion cases.
CheckResults systemGestureMergeChecks();

// Further checks beyond the listed cases: the empty preferences, the Dock's
// defaults, pinches with four and five fingers, tip taps, corner taps, holds,
// the names of the cases and the version rule around its edges.
CheckResults systemGestureRuleChecks();

} // namespace quorlin::SelfTest
