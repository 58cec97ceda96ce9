// Which desktop this is, from the names the session gives it.
#pragma once

#include <string_view>

#include "quorlin/platform/SystemPreferences.hpp"

namespace quorlin {

// The desktop named by XDG_CURRENT_DESKTOP (a colon-separated list, the most
// specific name first), else by XDG_SESSION_DESKTOP. Names compare without
// regard to case.
Desktop desktopNamed(std::string_view currentDesktop, std::string_view sessionDesktop);

} // namespace quorlin
