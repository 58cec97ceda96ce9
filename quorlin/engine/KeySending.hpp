// What the action runner needs of the key sender: post one shortcut, type one
// short piece of text. The live key sender implements it; the checks record.
#pragma once

#include <string>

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
    virtual Result type(const std::string& text) = 0;
};

} // namespace quorlin
