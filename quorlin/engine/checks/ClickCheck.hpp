// Self-checks for a tip tap (one finger tapping beside a resting one) that
// sends a key, and for two-finger clicks that must not be taken for one. The
// last case lets real time pass, so the engine's own deadline timer has to
// send the key with no further touch report.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ClickCheck {

// The four cases in their fixed order.
CheckResults run();

} // namespace quorlin::ClickCheck
