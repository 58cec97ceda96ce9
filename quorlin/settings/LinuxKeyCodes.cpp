/*
 * Translates between Mac virtual key codes and Linux input key codes from one constant table. Two
 * maps, one for each direction, are built from it on first use and serve fromMac() and toMac();
 * the key of a ModifierKey and the layout map are worked out through those two. The table must
 * stay one-to-one: each map keeps the first of two rows that share its lookup key and drops the
 * second without notice.
 */
#include "quorlin/settings/LinuxKeyCodes.hpp"

#include <map>
#include <utility>

#include <linux/input-event-codes.h>

namespace quorlin::LinuxKeyCodes {

namespace {

// Mac virtual key code, Linux key. Both sides occur at most once.
constexpr std::pair<int, int> table[] = {
    // The ANSI character keys.
    { 0, KEY_A },
    { 1, KEY_S },
    { 2, KEY_D },
    { 3, KEY_F },
    { 4, KEY_H },
    { 5, KEY_G },
    { 6, KEY_Z },
    { 7, KEY_X },
    { 8, KEY_C },
    { 9, KEY_V },
    { 11, KEY_B },
    { 12, KEY_Q },
    { 13, KEY_W },
    { 14, KEY_E },
    { 15, KEY_R },
    { 16, KEY_Y },
    { 17, KEY_T },
    { 18, KEY_1 },
    { 19, KEY_2 },
    { 20, KEY_3 },
    { 21, KEY_4 },
    { 22, KEY_6 },
    { 23, KEY_5 },
    { 24, KEY_EQUAL },
    { 25, KEY_9 },
    { 26, KEY_7 },
    { 27, KEY_MINUS },
    { 28, KEY_8 },
    { 29, KEY_0 },
    { 30, KEY_RIGHTBRACE },
    { 31, KEY_O },
    { 32, KEY_U },
    { 33, KEY_LEFTBRACE },
    { 34, KEY_I },
    { 35, KEY_P },
    { 37, KEY_L },
    { 38, KEY_J },
    { 39, KEY_APOSTROPHE },
    { 40, KEY_K },
    { 41, KEY_SEMICOLON },
    // The key above Return on ANSI boards and left of it on ISO boards: one
    // code on both systems.
    { 42, KEY_BACKSLASH },
    { 43, KEY_COMMA },
    { 44, KEY_SLASH },
    { 45, KEY_N },
    { 46, KEY_M },
    { 47, KEY_DOT },
    { 50, KEY_GRAVE },
    // The ISO key beside the left Shift.
    { 10, KEY_102ND },
    // The JIS yen, underscore and keypad-comma keys, and the keys either side
    // of the space bar that switch the input method off and on.
    { 93, KEY_YEN },
    { 94, KEY_RO },
    { 95, KEY_KPJPCOMMA },
    { 102, KEY_MUHENKAN },
    { 104, KEY_HENKAN },
    // Named keys.
    { 36, KEY_ENTER },
    { 48, KEY_TAB },
    { 49, KEY_SPACE },
    { 51, KEY_BACKSPACE },
    { 53, KEY_ESC },
    { 57, KEY_CAPSLOCK },
    { 114, KEY_INSERT },
    { 115, KEY_HOME },
    { 116, KEY_PAGEUP },
    { 117, KEY_DELETE },
    { 119, KEY_END },
    { 121, KEY_PAGEDOWN },
    { 123, KEY_LEFT },
    { 124, KEY_RIGHT },
    { 125, KEY_DOWN },
    { 126, KEY_UP },
    { 110, KEY_COMPOSE },
    { 72, KEY_VOLUMEUP },
    { 73, KEY_VOLUMEDOWN },
    { 74, KEY_MUTE },
    { 122, KEY_F1 },
    { 120, KEY_F2 },
    { 99, KEY_F3 },
    { 118, KEY_F4 },
    { 96, KEY_F5 },
    { 97, KEY_F6 },
    { 98, KEY_F7 },
    { 100, KEY_F8 },
    { 101, KEY_F9 },
    { 109, KEY_F10 },
    { 103, KEY_F11 },
    { 111, KEY_F12 },
    { 105, KEY_F13 },
    { 107, KEY_F14 },
    { 113, KEY_F15 },
    { 106, KEY_F16 },
    { 64, KEY_F17 },
    { 79, KEY_F18 },
    { 80, KEY_F19 },
    { 90, KEY_F20 },
    // The keypad.
    { 65, KEY_KPDOT },
    { 67, KEY_KPASTERISK },
    { 69, KEY_KPPLUS },
    { 71, KEY_NUMLOCK },
    { 75, KEY_KPSLASH },
    { 76, KEY_KPENTER },
    { 78, KEY_KPMINUS },
    { 81, KEY_KPEQUAL },
    { 82, KEY_KP0 },
    { 83, KEY_KP1 },
    { 84, KEY_KP2 },
    { 85, KEY_KP3 },
    { 86, KEY_KP4 },
    { 87, KEY_KP5 },
    { 88, KEY_KP6 },
    { 89, KEY_KP7 },
    { 91, KEY_KP8 },
    { 92, KEY_KP9 },
    // The modifier keys by place: command is the logo key.
    { 55, KEY_LEFTMETA },
    { 54, KEY_RIGHTMETA },
    { 58, KEY_LEFTALT },
    { 61, KEY_RIGHTALT },
    { 59, KEY_LEFTCTRL },
    { 62, KEY_RIGHTCTRL },
    { 56, KEY_LEFTSHIFT },
    { 60, KEY_RIGHTSHIFT },
};

const std::map<int, int>& forwards()
{
    // Built once, on the first call; threads that arrive meanwhile wait for it, and nothing
    // changes the map afterwards.
    static const std::map<int, int> made = [] {
        std::map<int, int> map;
        for (const auto& [mac, onLinux] : table)
            map.emplace(mac, onLinux);
        return map;
    }();
    return made;
}

// The same rows with their sides swapped: { 36, KEY_ENTER } is found under KEY_ENTER and gives 36.
const std::map<int, int>& backwards()
{
    static const std::map<int, int> made = [] {
        std::map<int, int> map;
        for (const auto& [mac, onLinux] : table)
            map.emplace(onLinux, mac);
        return map;
    }();
    return made;
}

} // namespace

std::optional<int> fromMac(int macCode)
{
    // Code 36 gives KEY_ENTER, while 52, which has no row in the table, gives none.
    if (const auto found = forwards().find(macCode); found != forwards().end())
        return found->second;
    return std::nullopt;
}

std::optional<int> toMac(int linuxKey)
{
    // Zero is a real answer here, as KEY_A gives 0, so a caller must test whether there is a
    // value, not whether it is nonzero.
    if (const auto found = backwards().find(linuxKey); found != backwards().end())
        return found->second;
    return std::nullopt;
}

int key(ModifierKey modifierKey)
{
    // Dereferenced without a check, so every code that keyCode() returns for a ModifierKey must
    // have a row in the table; without one this is undefined behaviour.
    return *fromMac(keyCode(modifierKey));
}

int key(Modifier modifier)
{
    switch (modifier) {
    case Modifier::control:
        return KEY_LEFTCTRL;
    case Modifier::option:
        return KEY_LEFTALT;
    case Modifier::shift:
        return KEY_LEFTSHIFT;
    case Modifier::command:
        return KEY_LEFTMETA;
    }
    // Reached only by a value outside the four cases above, which then counts as control.
    return KEY_LEFTCTRL;
}

KeyCodes::LayoutMap layoutMap(const KeyCharacters& keys)
{
    KeyCodes::LayoutMap map;
    for (const auto& [onLinux, character] : keys) {
        const std::optional<int> code = toMac(onLinux);
        if (!code)
            continue;
        // emplace leaves an entry that is already there alone and hands it back, so the lowest
        // code wins whatever order the keys come in. If KEY_KP0 (82) and KEY_0 (29) both type the
        // same character, 82 is stored first and then lowered to 29; the other way round, 29
        // simply stays.
        const auto [entry, added] = map.emplace(character, *code);
        if (!added && *code < entry->second)
            entry->second = *code;
    }
    return map;
}

} // namespace quorlin::LinuxKeyCodes
