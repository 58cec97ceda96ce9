// Checks of the settings window's pages beside the assignments: the target
// strip and its groups, the group texts, the chips' flow layout, the
// sensitivity meters and the approval prompt.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::PagesCheck {

CheckResults run();

} // namespace quorlin::PagesCheck
