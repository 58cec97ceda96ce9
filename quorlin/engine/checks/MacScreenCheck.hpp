// Self-checks for gestures begun while one of the system's own full-screen
// views is up: such a gesture sends nothing and says why in the history. The
// view is a switch of the rig, and every question about it is counted.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::MacScreenCheck {

// The 14 cases in their fixed order; every name carries its own prefix.
CheckResults run();

} // namespace quorlin::MacScreenCheck
