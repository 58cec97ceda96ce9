// Checks of what the desktop's own gestures change in the program, on GNOME,
// on KDE Plasma and on a desktop without touchpad gestures: the overlaps the
// window shows and their words, the system gesture card with its Open
// button, the first start's assignments, and the engine following a change
// of the touchpad settings.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::DesktopOverlapCheck {

CheckResults run();

} // namespace quorlin::DesktopOverlapCheck
