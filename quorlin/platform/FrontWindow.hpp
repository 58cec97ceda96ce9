// The window in front before the program's own prompt took the focus, noted
// so the focus can go back to it afterwards: the X11 root window's
// _NET_ACTIVE_WINDOW, activated again with the same property's client
// message. Without X11 nothing is noted and nothing is given back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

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

// Through the X connection of the Qt application (platform "xcb").
class X11FrontWindow final : public FrontWindow {
public:
    std::optional<WindowID> active() const override;
    bool exists(WindowID window) const override;
    void activate(WindowID window) override;
};

// A window list by hand, for the checks: it records what was activated.
class PretendFrontWindow final : public FrontWindow {
public:
    std::optional<WindowID> front;
    std::vector<WindowID> existing;
    std::vector<WindowID> activated;

    std::optional<WindowID> active() const override { return front; }
    bool exists(WindowID window) const override;
    void activate(WindowID window) override { activated.push_back(window); }
};

} // namespace quorlin
