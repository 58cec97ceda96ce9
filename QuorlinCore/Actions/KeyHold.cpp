#include "QuorlinCore/Actions/KeyHold.hpp"

namespace quorlin {

KeyHoldBase::Released releasedAt(
    const Shortcut& shortcut, double since, double lastHeard, double longestQuiet, HoldEnd reason, double now)
{
    // The gap that the release closes counts as quiet too: a touchpad that
    // fell silent shows in the record of the hold it ended.
    return KeyHoldBase::Released { shortcut, reason, std::max(0.0, now - since),
        std::max(longestQuiet, now - lastHeard) };
}

} // namespace quorlin
