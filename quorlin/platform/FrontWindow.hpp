// The window in front before the program's own prompt took the focus, noted
// so the focus can go back to it afterwards.
#pragma once

#include <cstdint>
#include <optional>

namespace quorlin {

class FrontWindow {
public:
    using WindowID = std::uint32_t;

    virtual ~FrontWindow() = default;

    // The active window; none when unknown.
    virtual std::optional<WindowID> active() const = 0;
    // Whether the window still exists.
    virtual bool exists(WindowID window) const = 0;
    // Asks the window manager to bring it to the front.
    virtual void activate(WindowID window) = 0;
};

} // namespace quorlin
