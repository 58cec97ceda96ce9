// Checks of the texts the approval prompt and the group editor show: the
// prompt's detail text (kind, method, length and where above the rule, the
// whole action below it, nothing hidden, nothing cut), the badge's short
// words, distinct kind names and symbols, and the names a group is shown by.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ActionRunCheck {

// The confirmation-text cases; the family's last group.
CheckResults confirmationChecks();
// The application-group cases that need only the texts: the prompt's group
// lines and the group's names in the window, spoken and in the delete title.
CheckResults groupTextChecks();

} // namespace quorlin::ActionRunCheck
