// The help-coverage check group: keeps the help page, the "?" tips, the
// first-run guide and the what's-new list from falling behind the program.
#pragma once

#include <string_view>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "quorlin/app/HelpSpot.hpp"

namespace quorlin::HelpCoverage {

// The longest a tip may be, in user-perceived characters: longer tips overflow
// their popover.
inline constexpr std::size_t tipLimit = 260;

// Places reached from the interface without a documented key pointing at them.
const std::vector<HelpSpot>& extraLinkedSpots();

CheckResults run();

} // namespace quorlin::HelpCoverage
