// The self-check of the access words in every place the running program
// shows them: standard error, the tray's line and tooltip, the settings
// window's banners, sidebar and General page, the touch check and the
// guide's last step, for each trouble and each pair of troubles.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::AccessWordsCheck {

CheckResults run();

} // namespace quorlin::AccessWordsCheck
