// The front application from a wlroots compositor (Sway, Hyprland, river,
// Wayfire, labwc): its foreign-toplevel list gives every window's app_id and
// which one is activated. Read over a Wayland connection of its own whose
// events arrive through Qt's event loop.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quorlin/platform/Workspace.hpp"

namespace quorlin {

class WlrootsWorkspace final : public Workspace {
public:
    // `display` as for wl_display_connect; empty for $WAYLAND_DISPLAY.
    explicit WlrootsWorkspace(const std::string& display = {});
    ~WlrootsWorkspace() override;
    WlrootsWorkspace(const WlrootsWorkspace&) = delete;
    WlrootsWorkspace& operator=(const WlrootsWorkspace&) = delete;

    FrontApp frontApp() const override;
    std::vector<FrontApp> openApps() const override;
    std::optional<Gap> gap() const override;
    std::string sourceLine() const override;
    // Whether a compositor answered and lists its windows.
    bool listing() const;

    // Reads the events that have arrived; the event loop calls it by itself.
    void readEvents();

    struct Connection;

private:
    void reportChange();
    FrontApp appFor(const std::string& appID) const;

    std::unique_ptr<Connection> wl_;
};

} // namespace quorlin
