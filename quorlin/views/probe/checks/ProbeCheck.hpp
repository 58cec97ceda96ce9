// Checks of the touch check's model: its intake of events, its log lines and
// the recordings it saves, in a temporary folder with a pretend clock.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ProbeCheck {

CheckResults run();

} // namespace quorlin::ProbeCheck
