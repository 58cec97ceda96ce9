// The built-in recognition cases for the basic gestures (taps, double taps,
// swipes) and the further ones (pinches, rotations, edge swipes, corner taps,
// tip taps), each a touch sequence with the gesture codes it must yield.
#pragma once

#include <vector>

#include "QuorlinCore/SelfTest/SelfTest.hpp"

namespace quorlin::SelfTest {

// Taps, double taps, repeated taps and swipes: 24 cases, built anew at each call.
std::vector<Case> stage2Cases();

// Pinches, rotations, edges, corners and tip taps: 19 cases, built anew at each call.
std::vector<Case> stage3Cases();

} // namespace quorlin::SelfTest
