// The help-coverage check group: keeps the help page, the "?" tips, the
// first-run guide and the what's-new list from falling behind the program.
#pragma once

#include <string_view>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "quorlin/app/HelpSpot.hpp"

namespace quorlin::HelpCoverage {

// The version for which the help page, the tips and the first-run guide were
// last re-read; raised by hand after re-reading them.
inline constexpr std::string_view reviewedVersion = "1.0.2";

// The longest a tip may be, in user-perceived characters: longer tips overflow
// their popover.
inline constexpr std::size_t tipLimit = 260;

// Places reached from the interface without a documented key pointing at them.
const std::vector<HelpSpot>& extraLinkedSpots();

CheckResults run();

} // namespace quorlin::HelpCoverage
