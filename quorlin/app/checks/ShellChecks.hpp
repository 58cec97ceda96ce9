// The self-check groups of the application shell: the update-feed rule, the
// contact links and menu names in every language, and the shell's own
// pieces (first window, status menu, icon, what's new, reminders).
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin {

namespace UpdatesCheck {
CheckResults run();
}

namespace ContactCheck {
CheckResults run();
}

namespace ShellCheck {
CheckResults run();
}

} // namespace quorlin
