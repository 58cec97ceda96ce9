// What a shortcut recording makes of the keys typed into the window: a key
// combination, a modifier key pressed and released alone, or Escape to
// cancel. Keys arrive as Linux key codes and are named by their place on the
// keyboard through the key sender's table read backwards, so Ctrl records
// "control" and the logo key "command", each modifier by its side.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "QuorlinCore/Actions/Shortcut.hpp"

namespace quorlin {

class RecorderLogic {
public:
    struct KeyEvent {
        bool press = true;
        // The evdev key code (the X11 key code less 8).
        int linuxKey = 0;
        // What the key types without modifiers, if anything.
        std::optional<std::string> characters;
    };

    struct Outcome {
        enum class Kind { goOn, recorded, cancelled };
        Kind kind = Kind::goOn;
        std::optional<Shortcut> shortcut;

        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    // Mac virtual key code and characters → the shortcut's key name.
    using KeyNamer
        = std::function<std::optional<std::string>(int macCode, const std::optional<std::string>& characters)>;

    explicit RecorderLogic(KeyNamer namer);

    Outcome handle(const KeyEvent& event);

private:
    KeyNamer namer_;
    std::set<ModifierKey> down_;
    LoneModifier lone_;
};

// The modifier keys the recorder's menu offers, commands first as people
// reach for them, each left before right.
inline constexpr std::array<ModifierKey, 8> menuModifierKeys { ModifierKey::leftCommand, ModifierKey::rightCommand,
    ModifierKey::leftOption, ModifierKey::rightOption, ModifierKey::leftControl, ModifierKey::rightControl,
    ModifierKey::leftShift, ModifierKey::rightShift };

// The lone-modifier shortcut of a modifier key: its raw name alone.
Shortcut loneShortcut(ModifierKey key);

} // namespace quorlin
