// Checks of the assignment cards' and the inspector's plain logic: what a
// new assignment looks like and where it goes, which cards a target shows,
// which one gets the suggestions, taking a suggestion, the add button's
// title, the inspector's sensitivity section, and a long list's cards made
// as they scroll into view and redrawn only where their assignment changed.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::AssignmentCardsCheck {

void addCases(CheckList& list);

} // namespace quorlin::AssignmentCardsCheck
