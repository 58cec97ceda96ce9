// The theme's cases: the palette in both appearances, the window chrome, and
// the measures and behaviour of the view pieces, on widgets that are never
// shown on a screen.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ThemeCheck {

// Appends the cases to `results`; needs the program's QApplication.
void run(CheckResults& results);

} // namespace quorlin::ThemeCheck
