// Checks of the settings window's plain logic: the map layout, the action
// editor's switches of kind and key, the key list's waits, the recorder's
// handling of key events and the window's draft saving.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SettingsWindowCheck {

CheckResults run();

} // namespace quorlin::SettingsWindowCheck
