// One compiled keyboard description (xkbcommon), read the two ways the key
// sender needs: which character each key types without modifiers, and which
// keys and modifier keys type a given text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "quorlin/platform/KeyboardLayouts.hpp"

struct xkb_context;
struct xkb_keymap;

namespace quorlin {

// The names a keymap is compiled from, as in /etc/default/keyboard and the X
// server's rules names. Layouts and variants may be comma-separated lists,
// one entry per group.
struct XkbNames {
    std::string rules = "evdev";
    std::string model;
    std::string layout;
    std::string variant;
    std::string options;

    friend bool operator==(const XkbNames&, const XkbNames&) = default;
};

class XkbKeymap {
public:
    // The process's one compiler context; it ignores the XKB_DEFAULT_*
    // variables, so a keymap is exactly what its names say.
    static xkb_context* context();
    // Whether the system's keyboard descriptions are installed.
    static bool dataInstalled();

    // Compiles the names; none when they name nothing installed.
    static std::optional<XkbKeymap> compile(const XkbNames& names);
    // Takes over a keymap made elsewhere (from the X server).
    explicit XkbKeymap(xkb_keymap* adopted);

    xkb_keymap* get() const { return keymap_.get(); }
    std::size_t groupCount() const;

    // The characters of the group's keys at their first level.
    KeyCharacters characterMap(std::size_t group) const;
    // Whether the group types every letter a–z without modifiers.
    bool typesLatinLetters(std::size_t group) const;
    // The keys that type the text in the group: "\n" is Return, "\t" Tab,
    // every other character a key of the group with the modifier keys of its
    // level. None when any character has no key: nothing is planned in part.
    // The locked modifiers (Caps Lock on) are taken into account.
    std::optional<TypingPlan> planTyping(
        std::string_view text, std::size_t group, std::uint32_t lockedModifiers = 0) const;
    // The modifier bit of a modifier name ("Lock", "Mod2"), or 0.
    std::uint32_t modifierMask(const char* name) const;

private:
    std::shared_ptr<xkb_keymap> keymap_;
};

} // namespace quorlin
