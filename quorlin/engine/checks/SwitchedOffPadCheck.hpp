// Self-checks for a touchpad the desktop has switched off: a started engine
// on pretend pads and mice fires nothing from it while it is off (switched
// off in the desktop's settings, for one device, or while a mouse is plugged
// in), shows its touches in the touch check as ignored with the reason, and
// fires again once it is switched on, with no restart; fingers down when
// the switch changes end in no gesture.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SwitchedOffPadCheck {

CheckResults run();

} // namespace quorlin::SwitchedOffPadCheck
