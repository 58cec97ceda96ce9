// The only place where the program produces keyboard input: a shortcut as a
// key-down and key-up pair, a short text typed as one press that carries it,
// and a key pressed down and kept held until it is released. Here the
// settings' key codes become Linux keys, once for each key: a modifier key
// alone is its own side's key, anything else the key in its place on the
// layout in use with the left-hand keys of its modifiers. The events go to
// the event poster it is given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "quorlin/engine/KeySending.hpp"
#include "quorlin/platform/EventPoster.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"

namespace quorlin {

class KeySender final : public KeySending {
public:
    // One keyboard event as made: its Linux key, down flag, modifier keys
    // and typed text.
    using Posted = PostedKey;
    // A layout as the settings' key tables read it: its id (none when
    // unknown) and its character-to-key-code map.
    struct Layout {
        std::optional<std::string> id;
        KeyCodes::LayoutMap map;

        friend bool operator==(const Layout&, const Layout&) = default;
    };

    using Result = KeySending::Result;

    // The most UTF-16 units one typing press carries.
    static constexpr std::size_t mostTypedUnits = 20;

    // Without a poster every request is refused as not permitted.
    explicit KeySender(const KeyboardLayouts& layouts, EventPoster* poster = nullptr);
    KeySender(const KeySender&) = delete;
    KeySender& operator=(const KeySender&) = delete;

    // Key down and key up.
    Result send(const Shortcut& shortcut) override;
    // The paste shortcut of a text lent to the clipboard: Ctrl+V, which is
    // paste on Linux, not the settings' command-V; a user's own command-V
    // stays Super+V.
    Result paste();
    // One press carrying 1 to 20 UTF-16 units of text.
    Result type(std::string_view text) override;
    // Releases any held key, then presses this one down and keeps it held.
    Result hold(const Shortcut& shortcut);
    // Lets the held key go; false when none was held.
    bool release();

    // The refusal that typing these pieces one after another would meet,
    // found before the first is typed, so that a text is typed whole or not
    // at all; none when every piece can be typed now.
    std::optional<Result> typingRefusal(const std::vector<std::string>& pieces) override;
    std::optional<std::function<void()>> whenReady(std::function<void()> ready) override;

    bool askedForPermission() const { return askedForPermission_; }
    bool isHolding() const { return held_.has_value(); }

    // The current ASCII-capable layout (its id only when it is the layout in
    // use) and its character-to-key-code map.
    static Layout currentLayout(const KeyboardLayouts& layouts);
    // The map of one installed layout on a keyboard type.
    static Layout layoutMap(const KeyboardLayouts& layouts, const InputSource& source, std::uint32_t keyboardType);
    // An installed layout found by its id; none when there is none or its map
    // is empty.
    static std::optional<Layout> layout(
        const KeyboardLayouts& layouts, std::string_view sourceID, std::uint32_t keyboardType);
    // The shortcut key name of a recorded virtual key code: a named key, the
    // character the layout in use types there, else the recorded characters.
    static std::optional<std::string> keyName(
        const KeyboardLayouts& layouts, int code, const std::optional<std::string>& characters);

private:
    struct Stroke {
        int key = 0;
        ModifierKeys modifiers;
    };
    // The layout's table in the settings' codes, made again when the
    // layouts build a new table of their own.
    struct Table {
        std::uint64_t serial = 0;
        Layout layout;
    };

    bool permitted();
    const Layout& tableInUse() const;
    std::optional<Stroke> resolve(const Shortcut& shortcut) const;
    static Posted event(const Stroke& stroke, bool down);
    bool canMake(const Posted& event);
    // Not named emit: Qt defines that word.
    bool emitEvent(const Posted& event);
    Result sendStroke(const Shortcut& shortcut, const std::optional<Stroke>& stroke);

    const KeyboardLayouts& layouts_;
    EventPoster* poster_;
    bool askedForPermission_ = false;
    std::optional<Stroke> held_;
    mutable Table table_;
};

} // namespace quorlin
