// Self-checks of key holds: five resting fingers keep a key pressed until
// they lift or something ends the hold, the history and names that show a
// hold, the hold spots of the pad map and the recorder's modifier menu, and
// the clicks held back while a key is down. Every case drives a real engine
// wired to a recording key sender, a pretend clock and a pretend click watch.
#pragma once

#include <memory>

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::HoldCheck {

// The 37 cases in their fixed order; every name carries its own prefix. The
// real-timer case, when given already started, keeps a place that
// settleLater() fills; otherwise it runs in its place.
CheckResults run(std::shared_ptr<LaterCheck> realTimer = {});

// Places five fingers on the real clock and lets the engine's timers take it
// from there: the case is judged when it is settled. None when it could not
// start.
std::shared_ptr<LaterCheck> startRealTimerCase();

} // namespace quorlin::HoldCheck
