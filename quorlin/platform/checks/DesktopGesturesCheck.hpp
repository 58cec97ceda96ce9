// Checks of the desktops' gesture table, row by row against what each
// desktop's code says, of telling the desktop from its session's names, and
// of reading KDE's touchpad settings from a kcminputrc.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::DesktopGesturesCheck {

CheckResults run();

} // namespace quorlin::DesktopGesturesCheck
