// The core's checks of drawn shapes: matching strokes against the user's
// shapes, telling circles apart, direct drawing, the reading of the drawing
// settings and the text codes of shape gestures.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// The drawn-shape group, in its fixed order; no side effects.
CheckResults shapeChecks();

} // namespace quorlin::SelfTest
