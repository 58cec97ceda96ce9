// Checks of the settings window's target-application list: which apps it
// shows and in which order, hand-added apps, how often an app is named, what
// removing an app does to every scope, and how an app that is not installed
// is named. Every name begins with "対象アプリ: ".
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::TargetAppCheck {

// Eleven cases, in order.
CheckResults run();

} // namespace quorlin::TargetAppCheck
