// How click presses shape tip taps: a second finger beside a resting one is
// part of a click, a drag or a deep press, not a tap; once the press is over
// (even when its release report was lost), taps beside the finger count again.
#pragma once

#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"

namespace quorlin::SelfTest {

// The 13 press cases, on the default configuration, built anew at each call.
std::vector<Case> pressCases();

// The 6 press checks, in output order.
CheckResults pressChecks();

} // namespace quorlin::SelfTest
