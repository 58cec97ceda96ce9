// Checks of the action editor: typing into its text area the way keys and an
// input method do, in a window that is never shown, and its field bindings
// driven directly over a counting binding.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ActionEditorCheck {

CheckResults run();

} // namespace quorlin::ActionEditorCheck
