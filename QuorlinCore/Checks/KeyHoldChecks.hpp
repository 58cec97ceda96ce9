// Checks of the key-hold decisions: when a held key goes down and up, and
// for which reason, driven with explicit times. They run on a small stand-in
// for the settings model, so they pin down the decisions themselves; the
// settings model's own resolution is checked with the settings.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

CheckResults keyHoldChecks();

} // namespace quorlin::SelfTest
