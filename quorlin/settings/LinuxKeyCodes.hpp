// The one table between the settings file's key codes (the Mac virtual key
// codes) and the Linux input key codes (KEY_* of linux/input-event-codes.h).
// Keys are matched by their place on the keyboard, as both systems number the
// USB keyboard usages: the key sender reads it forwards, the shortcut recorder
// backwards. Below this, the platform knows Linux keys only.
#pragma once

#include <optional>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"

namespace quorlin::LinuxKeyCodes {

// The Linux key in the place of a Mac virtual key code, or none for a code no
// keyboard key has here.
std::optional<int> fromMac(int macCode);

// The Mac virtual key code of a Linux key, or none for a key the settings
// file cannot name.
std::optional<int> toMac(int linuxKey);

// The key of a modifier key pressed alone: control is Ctrl, option Alt, shift
// Shift and command the logo key (Super), each on its own side.
int key(ModifierKey modifierKey);

// The left-hand key that stands for a modifier of a shortcut.
int key(Modifier modifier);

// A layout's keys as the settings' key tables read them: each character to
// the lowest virtual key code whose key types it. Keys the settings file
// cannot name are left out.
KeyCodes::LayoutMap layoutMap(const KeyCharacters& keys);

} // namespace quorlin::LinuxKeyCodes
