// The logic checks of the suggested keyboard actions: every suggestion has
// its own keys and none quits the front application, every gesture gets three
// to five without repeats, every action and reason is used, the customary
// first suggestions, and how suggestions whose keys another assignment
// already sends are marked and moved to the end.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// The seven suggestion cases; they close the logic-check list, right after
// the last system-gesture case.
CheckResults suggestionChecks();

// Further checks beyond the listed cases: the picks of single gestures, the
// shortcuts' form, which assignments cover which scopes, and which never mark
// a suggestion as in use.
CheckResults suggestionRuleChecks();

} // namespace quorlin::SelfTest
