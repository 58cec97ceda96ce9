// The hold checks of the settings side: holds and modifier-only keys in the
// settings file, the finger counts the settings hand to the recognizer and
// the scroll filter, modifier-only keys and their recording, the drawing
// trigger, the hold names and the target-application rule. They follow the
// held-key checks.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

CheckResults settingsHoldChecks();

// Gesture::fromCode of "hold" and n gives the hold of n fingers, whose code
// is that text again.
bool holdCodeRoundTrips(int fingers);

} // namespace quorlin::SelfTest
