// The keyboard events a poster makes, as events of the Linux input protocol
// for the virtual keyboard to write.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "quorlin/platform/EventPoster.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"

namespace quorlin {

// One event of the Linux input protocol (struct input_event without its time).
struct UinputEvent {
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;

    friend bool operator==(const UinputEvent&, const UinputEvent&) = default;
};

namespace UinputEvents {

// The input events of a key event (not typed text): a key down presses
// its modifier keys before the key, and a key up releases them after it,
// so a key held between the two keeps its modifiers down. Each press and
// release is a frame of its own. None when a key is outside the keyboard.
std::optional<std::vector<UinputEvent>> translate(const PostedKey& event);
// The input events that type the plan: each character's modifier keys,
// its key down and up, then the modifier keys up in reverse.
std::vector<UinputEvent> translate(const TypingPlan& plan);

} // namespace UinputEvents

} // namespace quorlin
