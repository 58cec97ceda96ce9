// The window in front from the X11 root window's _NET_ACTIVE_WINDOW,
// activated again with the same property's client message, through the X
// connection of the Qt application (platform "xcb"). Without X11 nothing is
// noted and nothing is given back.
#pragma once

#include <optional>

#include "quorlin/platform/FrontWindow.hpp"

namespace quorlin {

class X11FrontWindow final : public FrontWindow {
public:
    std::optional<WindowID> active() const override;
    bool exists(WindowID window) const override;
    void activate(WindowID window) override;
};

} // namespace quorlin
