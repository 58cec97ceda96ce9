// The notice family's checks: the floating panel's window settings, where it
// is placed on a screen and how large a notice grows. Nothing is shown on a
// screen.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::NoticeCheck {

// The family in its order, each group's names behind its prefix.
CheckResults run();

// The panel's cases; needs the program's QApplication.
CheckResults panelChecks();
CheckResults tryModeChecks();
CheckResults onScreenChecks();
CheckResults wordingChecks();
CheckResults feedbackChecks();

} // namespace quorlin::NoticeCheck
