// Posting keyboard events to whatever application is in front, as if typed.
// The key sender has resolved each shortcut to Linux keys (KEY_* of
// linux/input-event-codes.h) by the time it gets here (`PostedKey`); a poster
// turns them into presses and releases of a keyboard the system believes is
// real.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "quorlin/platform/KeyboardLayouts.hpp"

namespace quorlin {

// The modifier keys held around a key, in pressing order. A shortcut holds
// one key for each of its modifiers, four at most, so they are kept in place:
// making a key's events takes nothing from the heap.
class ModifierKeys {
public:
    static constexpr std::size_t capacity = 4;

    ModifierKeys() = default;
    ModifierKeys(std::initializer_list<int> keys)
    {
        for (const int key : keys)
            add(key);
    }

    // Adds a key not held yet; false when there is no room left for it.
    bool add(int key)
    {
        for (std::size_t index = 0; index < count_; ++index) {
            if (keys_[index] == key)
                return true;
        }
        if (count_ == capacity)
            return false;
        keys_[count_++] = key;
        return true;
    }

    const int* begin() const { return keys_.data(); }
    const int* end() const { return keys_.data() + count_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    friend bool operator==(const ModifierKeys&, const ModifierKeys&) = default;

private:
    std::array<int, capacity> keys_ {};
    std::size_t count_ = 0;
};

// One keyboard event as the key sender makes it.
struct PostedKey {
    // The key pressed or released; 0 for typed text.
    int key = 0;
    // A press (true) or a release (false).
    bool down = true;
    // Pressed before the key goes down and released after it comes up; none
    // for a modifier key pressed alone.
    ModifierKeys modifiers;
    // The text a typing event carries; none for a key.
    std::optional<std::string> text;

    friend bool operator==(const PostedKey&, const PostedKey&) = default;
};

class EventPoster {
public:
    // The highest key a poster's keyboard has: every key with an X keycode
    // (up to 255 = 247 + 8), so any key a layout names can be pressed.
    static constexpr int lastKey = 247;

    virtual ~EventPoster() = default;

    // Whether keys may be posted now: the virtual keyboard exists or can be
    // made, and this user's session is the active one at the seat.
    virtual bool mayPost() = 0;
    // Makes the virtual keyboard ahead of the first key: a display server
    // takes a moment to adopt a new keyboard and loses keys sent meanwhile.
    // Does nothing when it exists or cannot be made.
    virtual void prepare() = 0;
    // Whether the event can be posted at all: its keys exist here; for typed
    // text, every character has a key on the layout in use.
    virtual bool canMake(const PostedKey& event) = 0;
    // Posts the event; false when nothing of it was posted.
    virtual bool post(const PostedKey& event) = 0;
    // Whether keys posted now go out at once. None when they do; when they
    // would be held instead (a keyboard just made, which the display server
    // has yet to take), `adopted` runs once they would go out, and the
    // function returned forgets it. Makes the keyboard when there is none.
    virtual std::optional<std::function<void()>> whenAdopted(std::function<void()> adopted)
    {
        (void)adopted;
        return std::nullopt;
    }
    // This user's session went to the background: nothing posted for it
    // may reach the session in front, nor it when it comes back.
    virtual void sessionResigned() { }
};

} // namespace quorlin
