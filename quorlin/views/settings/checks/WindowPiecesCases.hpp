// The window check's cases for its smaller pieces: the application helpers,
// the banners, the system gesture card, the suggestions, the key cap and the
// trackpad slab.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SettingsWindowCheck {

void appCases(CheckList& list);
void bannerCases(CheckList& list);
void macUsesCases(CheckList& list);
void suggestionCases(CheckList& list);
void pictureCases(CheckList& list);

} // namespace quorlin::SettingsWindowCheck
