// The core's checks of the touch and gesture values: gesture codes read back
// and near misses refused, touch recordings written and read, malformed
// recordings named by their member, the recognizer's defaults and the
// round-robin touch numbers.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// The value group, in its fixed order; no side effects.
CheckResults valueChecks();

} // namespace quorlin::SelfTest
