// Checks of the one-time carry-over of unmarked approvals at start, on
// pretend files and pretend defaults: when it runs, what it reads and
// writes, and when it counts as settled. The last cases of the approval
// checks; every name begins "引き継ぎ".
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ActionRunCheck {

CheckResults carryOverChecks();

} // namespace quorlin::ActionRunCheck
