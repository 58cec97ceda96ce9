// The desktop files of the XDG data folders through GIO, and the windows from
// X11 followed by those the session's own list gives (a Wayland compositor's);
// an X11 window the session lists too, under its own spelling, counts once.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "quorlin/platform/AppCatalog.hpp"

namespace quorlin {

class DesktopAppCatalog final : public AppCatalog {
public:
    std::optional<QIcon> icon(std::string_view bundleID) const override;
    std::vector<Listed> listed() const override;
    std::vector<Workspace::FrontApp> windowApps() const override;
    // Follows the desktop entries' readings (DesktopEntryIndex).
    void follow(QObject* context, std::function<void()> changed) const override;

    // The applications of the windows the session lists other than through
    // X11; none when unset.
    std::function<std::vector<Workspace::FrontApp>()> sessionWindows;
};

} // namespace quorlin
