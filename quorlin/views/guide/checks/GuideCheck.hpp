// Checks of the first-run guide's pictures: the demonstrations, their cycle
// and the step pictures at the moments where they change, and the layout
// case that keeps every finger drawing on the drawn pad.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::GuideCheck {

CheckResults run();
// The layout case of the guide: every finger, trail and ripple of every
// demonstration stays inside 0.05...0.95 of the pad, and the gestures step's
// cycle shows all five. Its name carries the demonstrations that failed.
CheckResult demosStayOnThePad();

} // namespace quorlin::GuideCheck
