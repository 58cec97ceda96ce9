// Self-checks of key posting: modifier keys alone with their own side's key,
// a held key pressed once and released once, text typed as one press that
// carries it, and nothing sent without permission or for text that does not
// fit; the engine has its keyboard made ahead of the keys. A recording
// sender stands in for the poster; nothing is posted.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::KeySenderCheck {

// The eleven cases in their fixed order. Never throws.
CheckResults run();

} // namespace quorlin::KeySenderCheck
