// Checks of which places an open action may reach, judged on this computer's
// real files and installed applications without opening anything.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ActionRunCheck {

CheckResults openPlaceChecks();

} // namespace quorlin::ActionRunCheck
