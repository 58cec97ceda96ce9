// Checks that walk whole tables: every tuning field on its way into the
// recognizer, shapes with several samples, the key-code and open-rule data
// tables entry by entry, and the recognizer's limits hit exactly.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

CheckResults tableChecks();

} // namespace quorlin::SelfTest
