// The keyboard layouts the system can use: which key types which character,
// on the layout in use and on any installed layout found by its id. Keys are
// Linux key codes (KEY_* of linux/input-event-codes.h). The key sender finds
// shortcut keys and typed text through it; the layout checks read installed
// layouts through it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

// One installed layout as the settings know it: its id is the Mac layout's
// ("com.apple.keylayout.German"), so that shortcuts recorded there keep their
// meaning; `layout` and `variant` name its counterpart among the system's
// keyboard descriptions.
struct InputSource {
    std::string id;
    std::string layout;
    std::string variant;
    // The layout's keys for an ANSI or ISO board are replaced by the Japanese
    // layout on a JIS board (US and ABC).
    bool jisOnJISBoard = false;

    friend bool operator==(const InputSource&, const InputSource&) = default;
};

// One character of typed text: the modifier keys held while the key is
// pressed, in pressing order, then the key (Linux key codes).
struct KeyStroke {
    std::vector<int> modifiers;
    int key = 0;

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};
using TypingPlan = std::vector<KeyStroke>;

// Each key that types one character without modifiers to that character,
// lower-cased: a dead key counts as its spacing character (´ for a dead
// acute), and only characters of one UTF-16 unit count.
using KeyCharacters = std::map<int, std::string>;

// Physical keyboard types, as the settings' layout rows number them.
namespace KeyboardType {
inline constexpr std::uint32_t ansi = 40;
inline constexpr std::uint32_t iso = 41;
inline constexpr std::uint32_t jis = 42;
inline constexpr std::uint32_t jisLaptop = 93;
bool isJIS(std::uint32_t type);
} // namespace KeyboardType

class KeyboardLayouts {
public:
    // A layout's id (none when unknown) and the characters of its keys.
    struct Layout {
        std::optional<std::string> id;
        KeyCharacters keys;
        // Which build of the table this is, never 0: a new number each time
        // the layout is read again, so that tables made from this one know
        // when to be made again.
        std::uint64_t serial = 0;

        friend bool operator==(const Layout& a, const Layout& b) { return a.id == b.id && a.keys == b.keys; }
    };

    virtual ~KeyboardLayouts() = default;

    // Whether the system's keyboard descriptions are installed at all; without
    // them no layout can be read.
    virtual bool hasLayoutData() const = 0;
    // The first installed layout with this id, or none.
    virtual std::optional<InputSource> source(std::string_view id) const = 0;
    // The characters of the keys of that layout on that board type; empty
    // when the layout cannot be read.
    virtual KeyCharacters map(const InputSource& source, std::uint32_t keyboardType) const = 0;
    // The layout in use when it types Latin letters, else the first one of
    // the user's layouts that does (its keys, but no id). The table is built
    // once per layout, not per key: the reference holds until the next call.
    virtual const Layout& currentLayout() const = 0;
    // The keys that type the text on the layout in use, planned whole before
    // any is pressed; none when a character cannot be typed there.
    virtual std::optional<TypingPlan> planTyping(std::string_view text) const = 0;
};

} // namespace quorlin
