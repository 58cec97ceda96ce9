// What the action runner needs of the key sender: post one shortcut, type one
// short piece of text. The live key sender implements it; the checks record.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Shortcut.hpp"

namespace quorlin {

class KeySending {
public:
    // What became of a request.
    struct Result {
        enum class Kind { sent, unknownKey, noPermission };

        Kind kind = Kind::sent;
        // sent: the shortcut's display text or the typed text; unknownKey: the
        // key's name or the text that could not be typed; noPermission: empty.
        std::string text;

        static Result sent(std::string text) { return { Kind::sent, std::move(text) }; }
        static Result unknownKey(std::string text) { return { Kind::unknownKey, std::move(text) }; }
        static Result noPermission() { return { Kind::noPermission, {} }; }

        friend bool operator==(const Result&, const Result&) = default;
    };

    virtual ~KeySending() = default;

    // Key down and key up.
    virtual Result send(const Shortcut& shortcut) = 0;
    // One piece of 1 to 20 UTF-16 units.
    virtual Result type(std::string_view text) = 0;
    // The refusal that typing these pieces one after another would meet, found
    // before the first is typed, so that a text is typed whole or not at all.
    virtual std::optional<Result> typingRefusal(const std::vector<std::string>& pieces) = 0;
    // Whether keys sent now go out at once. None when they do; otherwise
    // `ready` runs once they would, and the function returned forgets it.
    virtual std::optional<std::function<void()>> whenReady(std::function<void()> ready)
    {
        (void)ready;
        return std::nullopt;
    }
};

} // namespace quorlin
