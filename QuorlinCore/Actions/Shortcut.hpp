// One key with its modifiers: what a key action posts, what a step of a key
// sequence presses, what a hold keeps down and what the shortcut recorder
// produces. Also the four modifiers, the eight modifier keys that can be sent
// or held alone, and the watcher that notices such a key pressed on its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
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
// KeyWord

// The words a shortcut is shown with. Linux desktops name keys in words, not
// symbols, and some desktops translate those words (German "Strg" for Ctrl):
// the interface looks each one up in its language, the core knows the
// English word.
enum class KeyWord {
    ctrl,
    alt,
    shift,
    super,
    enter,
    tab,
    space,
    backspace,
    escape,
    deleteForward,
    home,
    end,
    pageUp,
    pageDown,
    left,
    right,
    up,
    down,
};

template <> struct EnumNames<KeyWord> {
    static constexpr std::array<std::pair<KeyWord, std::string_view>, 18> table { {
        { KeyWord::ctrl, "ctrl" },
        { KeyWord::alt, "alt" },
        { KeyWord::shift, "shift" },
        { KeyWord::super, "super" },
        { KeyWord::enter, "enter" },
        { KeyWord::tab, "tab" },
        { KeyWord::space, "space" },
        { KeyWord::backspace, "backspace" },
        { KeyWord::escape, "escape" },
        { KeyWord::deleteForward, "deleteForward" },
        { KeyWord::home, "home" },
        { KeyWord::end, "end" },
        { KeyWord::pageUp, "pageUp" },
        { KeyWord::pageDown, "pageDown" },
        { KeyWord::left, "left" },
        { KeyWord::right, "right" },
        { KeyWord::up, "up" },
        { KeyWord::down, "down" },
    } };
};

// "Ctrl", "Alt", "Shift", "Super", "Return", "Tab", "Space", "Backspace",
// "Esc", "Delete", "Home", "End", "Page Up", "Page Down", "Left", "Right",
// "Up", "Down": the names Linux desktops show (GNOME's keyboard settings;
// KDE calls Super "Meta") for the keys the settings file calls control,
// option, shift, command, return, tab, space, delete, escape, forwarddelete
// and so on.
std::string_view englishWord(KeyWord word);

// Gives the shown name of a key word; the interface passes one that looks the
// word up in its language.
using KeyWordNamer = std::function<std::string(KeyWord)>;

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

// The key a modifier stands for, by position on a Linux keyboard: control is
// Ctrl, option Alt, shift Shift and command Super, the key with the system's
// logo. The key sender presses exactly these keys.
KeyWord word(Modifier modifier);
// The English name of that key: "Ctrl", "Alt", "Shift", "Super".
std::string_view symbol(Modifier modifier);
// The order a shortcut's modifiers are shown in: Super, Ctrl, Alt, Shift, as
// Qt and KDE write them ("Super+Shift+K", "Ctrl+Alt+Delete"). It differs from
// the stored order (control, option, shift, command) only in where Super
// stands.
const std::array<Modifier, 4>& displayOrder();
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
// "Left Super", "Right Shift" ... The interface words the side in its own
// language (its left-side and right-side texts around the key's word).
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

    // "Super+Shift+K", "Ctrl+Return", "Tab", "Left Alt" ...: the modifiers'
    // names in display order, then the key's name or the key upper-cased,
    // joined with "+"; a modifier key alone is its display().
    std::string display() const;
    // The same with every key word named by `name` (the interface's
    // translated words); the "Left "/"Right " of a modifier key alone stays
    // English here, the interface words sides itself.
    std::string display(const KeyWordNamer& name) const;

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
