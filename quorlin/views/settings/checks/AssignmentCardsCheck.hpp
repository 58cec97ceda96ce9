// Checks of the assignment cards' and the inspector's plain logic: what a
// new assignment looks like and where it goes, which cards a target shows,
// which one gets the suggestions, taking a suggestion, the add button's
// title, and the inspector's sensitivity section.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::AssignmentCardsCheck {

void addCases(CheckList& list);

} // namespace quorlin::AssignmentCardsCheck
