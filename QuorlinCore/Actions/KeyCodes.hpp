// The program's key tables, and the one question they answer: which virtual
// key code posts a shortcut's key on the keyboard layout in use.
//
// Key codes are the Mac virtual key codes throughout: they are what the
// settings file stores. The Linux key sender maps them to its own codes in a
// table of its own; nothing here depends on Linux key codes.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Shortcut.hpp"

namespace quorlin::KeyCodes {

// A typed character, as a one-character lower-case text, to the virtual key
// code that types it without modifiers on the layout in use. The key sender
// builds it from the platform's keyboard layout, keeping the lowest code for
// each character.
using LayoutMap = std::map<std::string, int, std::less<>>;

// On these layouts the menus show the bracket-key shortcuts ⌘[ and ⌘] with
// the characters the two keys type there.
struct MenuBracket {
    std::string open;
    std::string close;
    // Input-source ids without appleLayoutPrefix.
    std::vector<std::string> layouts;

    friend bool operator==(const MenuBracket&, const MenuBracket&) = default;
};

// The prefix of the input-source ids of the system's own keyboard layouts.
inline constexpr std::string_view appleLayoutPrefix = "com.apple.keylayout.";

// Every table is built once, on first use, and never changes afterwards.

// The 28 named keys ("return", "f5", "eisu" ...) with their fixed codes.
const std::map<std::string, int, std::less<>>& named();
// The same 28 names with the names a Linux desktop shows for the keys
// ("Return", "Backspace", "Page Up", "F5", "英数" ...).
const std::map<std::string, std::string, std::less<>>& symbols();
// The key word of a named key that is shown as a word, or none (the function
// keys and the two Japanese input keys, whose names no desktop translates).
std::optional<KeyWord> keyWord(std::string_view name);
// The 47 characters the US ANSI keys type without modifiers.
const std::map<std::string, int, std::less<>>& ansi();
// Every key that types a character: the ANSI keys, the ISO section key (10)
// and the JIS yen, underscore and keypad-comma keys (93, 94, 95).
const std::set<int>& characterKeyCodes();
// 25 rows, in table order.
const std::vector<MenuBracket>& menuBrackets();

// The key code to post for the shortcut's key, or none (a modifier key alone,
// which the key sender posts by its own code and flags, or a character no
// table knows).
std::optional<int> code(const Shortcut& shortcut, const LayoutMap& layout, const std::optional<std::string>& layoutID);

// The character the menus of the layout show for "[" or "]", or none.
std::optional<std::string> menuKey(std::string_view key, const std::optional<std::string>& layoutID);

} // namespace quorlin::KeyCodes
