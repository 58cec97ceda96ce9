// The checks of the key held while a hold lasts, driven with explicit times:
// 7 results, in the hold group after the recognizer's hold checks.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

CheckResults heldKeyChecks();

} // namespace quorlin::SelfTest
