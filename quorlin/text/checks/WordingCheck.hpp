// The wording check group: every wording helper against the texts of the
// keys it should pick, in the current interface language, with the edge
// cases of each; then the theme's cases.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::WordingCheck {

CheckResults run();

} // namespace quorlin::WordingCheck
