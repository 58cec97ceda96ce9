// Self-checks of the settings store: the real SettingsStore driven against a
// pretend disk held in memory and a pretend clock, comparing what the store
// then holds, what it wrote and what it asked the interface to show. Names
// carry "設定の保存: ".
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SettingsStoreCheck {

// The 36 cases in their fixed order. Runs on the main thread; never throws.
CheckResults run();

} // namespace quorlin::SettingsStoreCheck
