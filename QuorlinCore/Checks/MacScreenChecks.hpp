// The logic checks of the full-screen-view test and of which fired gestures
// the history keeps. They come between the two runs of the system-gesture
// overlap checks.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

CheckResults macScreenHistoryChecks();

} // namespace quorlin::SelfTest
