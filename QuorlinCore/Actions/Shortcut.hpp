// One key with its modifiers: what a key action posts, what a step of a key
// sequence presses, what a hold keeps down and what the shortcut recorder
// produces. Also the four modifiers, the eight modifier keys that can be sent
// or held alone, and the watcher that notices such a key pressed on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------
// Modifier

enum class Modifier { control, option, shift, command };

// The raw values are the case names; the table's order is the order every
// shortcut keeps its modifiers in. toString/fromString/allCases read it
// (fromString takes only the four raw values, exactly).
template <> struct EnumNames<Modifier> {
    static constexpr std::array<std::pair<Modifier, std::string_view>, 4> table { {
        { Modifier::control, "control" },
        { Modifier::option, "option" },
        { Modifier::shift, "shift" },
        { Modifier::command, "command" },
    } };
};

// The lenient reading of hand-written files: lower-cased (not trimmed), and
// the short forms "ctrl", "ctl", "opt", "alt" and "cmd" accepted too.
std::optional<Modifier> modifierNamed(std::string_view name);

// ⌃ ⌥ ⇧ ⌘
std::string_view symbol(Modifier modifier);
// The keyboard-event modifier-flag bit (the settings file's key tables and
// the event flags everywhere use these Mac values).
std::uint64_t mask(Modifier modifier);

// The flag bit a device reports for the fn key.
inline constexpr std::uint64_t fnFlag = 0x800000;

// ---------------------------------------------------------------------------
// ModifierKey

enum class ModifierKey {
    leftControl,
    leftOption,
    leftShift,
    leftCommand,
    rightControl,
    rightOption,
    rightShift,
    rightCommand,
};

// The raw values are the lower-case names, the key names of the settings
// file; toString/fromString/allCases read this one table.
template <> struct EnumNames<ModifierKey> {
    static constexpr std::array<std::pair<ModifierKey, std::string_view>, 8> table { {
        { ModifierKey::leftControl, "leftcontrol" },
        { ModifierKey::leftOption, "leftoption" },
        { ModifierKey::leftShift, "leftshift" },
        { ModifierKey::leftCommand, "leftcommand" },
        { ModifierKey::rightControl, "rightcontrol" },
        { ModifierKey::rightOption, "rightoption" },
        { ModifierKey::rightShift, "rightshift" },
        { ModifierKey::rightCommand, "rightcommand" },
    } };
};

// The flag bit that every posted keyboard event carries.
inline constexpr std::uint64_t modifierKeyboardFlag = 0x100;
// The flags of the event that lets a modifier key go.
inline constexpr std::uint64_t modifierKeyUpFlags = modifierKeyboardFlag;
// The eight side bits together.
inline constexpr std::uint64_t modifierSideFlags = 0x207F;

// The first key, in declaration order, with this virtual key code.
std::optional<ModifierKey> modifierKeyWithCode(int keyCode);

int keyCode(ModifierKey key);
Modifier modifier(ModifierKey key);
// The device-dependent bit that marks this very key (left or right) as down.
std::uint64_t sideFlag(ModifierKey key);
// The flags of the event that presses the key alone.
std::uint64_t downFlags(ModifierKey key);
bool isRight(ModifierKey key);
// "Left ⌘", "Right ⇧" ...
std::string display(ModifierKey key);

// ---------------------------------------------------------------------------
// Shortcut

struct Shortcut {
    // Trimmed, lower-case: a name of KeyCodes::named(), a single character, or
    // one of the eight modifier-key names.
    std::string key;
    // Each at most once, in the order control, option, shift, command; empty
    // for a modifier-key name.
    std::vector<Modifier> modifiers;
    // The virtual key code as recorded; absent for a modifier-key name.
    std::optional<int> keyCode;

    // The one way to build a shortcut: the key is trimmed of blanks and tabs
    // and lower-cased; a modifier-key name drops the modifiers and key code;
    // otherwise the modifiers are reduced to their fixed order.
    explicit Shortcut(
        std::string_view key, const std::vector<Modifier>& modifiers = {}, std::optional<int> keyCode = std::nullopt);

    // Keeps each modifier that occurs, once, in the order control, option,
    // shift, command.
    static std::vector<Modifier> orderedModifiers(const std::vector<Modifier>& modifiers);

    std::optional<ModifierKey> modifierKey() const;

    // ⇧⌘K, ⌃↩, ⇥, Left ⌥ ...
    std::string display() const;

    // A named key, or exactly one character of printable ASCII (0x21–0x7E).
    static bool isValidKey(std::string_view text);
    // One character of one code point, U+00A0 or above, not white space, and
    // not a control, format, mark, surrogate, private-use or unassigned code
    // point: the letters such as ö that a keyboard types beyond ASCII.
    static bool isRecordableCharacter(std::string_view text);
    // Any code point outside 0x21–0x7E.
    static bool hasNonPrintableASCII(std::string_view text);

    // The shortcut's JSON names, written into an object: "key", "modifiers"
    // (also when empty) and "keyCode" (only when there is one). The action
    // object writes them inside itself the same way.
    void encode(JSONValue::Object& object) const;
    // The names above as an object of their own.
    JSONValue toJSON() const;
    // Reads the shortcut's names from an object. Throws JSONDecodeError: the
    // decoder's own for a missing or mistyped "key" or a mistyped "modifiers";
    // a fixed English description for an unknown key (at "key"), an unknown
    // modifier or modifiers on a modifier key (at "modifiers"). A "keyCode"
    // that is not a whole number, or not the code of a character key, never
    // fails: it is dropped.
    static Shortcut fromJSON(const JSONField& object);

    // Texts compare under canonical equivalence, as everywhere else.
    friend bool operator==(const Shortcut& a, const Shortcut& b);
};

// Fixed texts of the reader, kept in one place for the checks.
namespace ShortcutMessages {
std::string unknownKey(std::string_view key);
std::string unknownModifier(std::string_view written);
std::string pressedAlone(std::string_view key);
} // namespace ShortcutMessages

// ---------------------------------------------------------------------------
// LoneModifier

// Watches the flags-changed events while the recorder listens, to notice a
// modifier key that was pressed and released with nothing else in between.
class LoneModifier {
public:
    LoneModifier() = default;

    // Called with every flags-changed event; gives the key pressed and
    // released on its own, at the event that ends the round.
    std::optional<ModifierKey> modifierChanged(int keyCode, std::uint64_t flags);
    // Any other key went down: this round is part of a shortcut.
    void keyPressed();

private:
    void startAfresh();

    std::set<ModifierKey> down_;
    std::optional<ModifierKey> candidate_;
    bool spoiled_ = false;
};

} // namespace quorlin

template <> struct std::hash<quorlin::Shortcut> {
    std::size_t operator()(const quorlin::Shortcut& shortcut) const noexcept;
};
