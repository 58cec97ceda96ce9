// A window list by hand, for the checks: it records what was activated.
#pragma once

#include <optional>
#include <vector>

#include "quorlin/platform/FrontWindow.hpp"

namespace quorlin {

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
