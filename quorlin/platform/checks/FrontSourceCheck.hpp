// Self-checks of the choice of the front application's source from what the
// login session says of itself.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::FrontSourceCheck {

CheckResults run();

} // namespace quorlin::FrontSourceCheck
