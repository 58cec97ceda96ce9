// Posting keyboard events to whatever application is in front, as if typed.
// The key sender describes each event the way the settings think of keys
// (virtual key codes and modifier flags, `PostedKey`); a poster turns it into
// presses and releases of a keyboard the system believes is real.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quorlin/platform/KeyboardLayouts.hpp"

namespace quorlin {

// One keyboard event as the key sender makes it.
struct PostedKey {
    // 10 key down, 11 key up, 12 a modifier key's flags changed.
    static constexpr std::uint32_t keyDown = 10;
    static constexpr std::uint32_t keyUp = 11;
    static constexpr std::uint32_t flagsChanged = 12;

    std::uint32_t type = keyDown;
    // The virtual key code.
    int code = 0;
    // Made as a key-down (true) or a key-up (false).
    bool down = true;
    // The modifier flags (control 0x40000, option 0x80000, shift 0x20000,
    // command 0x100000, side bits for a modifier key alone).
    std::uint64_t flags = 0;
    // The text a typing event carries; none for a key.
    std::optional<std::string> text;

    friend bool operator==(const PostedKey&, const PostedKey&) = default;
};

// One event of the Linux input protocol (struct input_event without its time).
struct UinputEvent {
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;

    friend bool operator==(const UinputEvent&, const UinputEvent&) = default;
};

class EventPoster {
public:
    virtual ~EventPoster() = default;

    // Whether keys may be posted now: the virtual keyboard exists or can be
    // made, and this user's session is the active one at the seat.
    virtual bool mayPost() = 0;
    // Makes the virtual keyboard ahead of the first key: a display server
    // takes a moment to adopt a new keyboard and loses keys sent meanwhile.
    // Does nothing when it exists or cannot be made.
    virtual void prepare() = 0;
    // Whether the event can be posted at all: its key exists here; for typed
    // text, every character has a key on the layout in use.
    virtual bool canMake(const PostedKey& event) = 0;
    // Posts the event; false when nothing of it was posted.
    virtual bool post(const PostedKey& event) = 0;

    // The input events of a key event (not typed text): a modifier key alone
    // is pressed or released by itself; a key down presses the modifier keys
    // of its flags before the key, and a key up releases them after it, so a
    // key held between the two keeps its modifiers down. Each press and
    // release is a frame of its own. None for a key code no key has.
    static std::optional<std::vector<UinputEvent>> translate(const PostedKey& event);
    // The input events that type the plan: each character's modifier keys,
    // its key down and up, then the modifier keys up in reverse.
    static std::vector<UinputEvent> translate(const TypingPlan& plan);
};

} // namespace quorlin
