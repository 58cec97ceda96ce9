// What keeps the program from its work, named in the same words wherever it
// shows: the status line (the tray's menu and tooltip, the settings window's
// sidebar), the banners, the touch check and standard error. No touchpad at
// all, a touchpad this user may not read and keys that cannot be sent are
// different troubles with different remedies, and each keeps its own words.
#pragma once

#include <optional>
#include <string>

#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin {

enum class AccessState {
    ready,
    cannotSendKeys, // the virtual keyboard cannot be made
    noTouchpad, // no touchpad is connected
    touchpadLocked, // a touchpad is there, but this user may not open it
    notReading, // the touchpads could be read, but are not (another user has the seat)
};

// Why touches are not read, from the touchpads found and whether the tap runs.
AccessState touchpadAccess(const TouchInput::Probe& pads, bool reading);

// The first trouble, in the order the status line names them: keys that
// cannot be sent first, then the touchpad's.
AccessState accessState(bool canSendKeys, const TouchInput::Probe& pads, bool reading);

// The status line's words; none when ready.
std::optional<TextKey> accessStatusKey(AccessState state);
// The banner's sentence: the status line's words, then the remedy.
std::optional<TextKey> accessBannerKey(AccessState state);

// A short stable name for the state ("noTouchpad"), for the probe log and
// for remembering which trouble the user has seen.
std::string accessCode(AccessState state);

} // namespace quorlin
