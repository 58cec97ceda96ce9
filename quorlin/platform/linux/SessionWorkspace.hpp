// Which source tells the front application in this login session, chosen
// once at start from what the session says of itself, and the Workspace
// that reads it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "quorlin/platform/Workspace.hpp"

namespace quorlin {

enum class FrontSource { x11, wlroots, kwin, gnomeShell };

// What the session says of itself: XDG_SESSION_TYPE, WAYLAND_DISPLAY and
// XDG_CURRENT_DESKTOP (a colon-separated list, most specific first).
struct SessionFacts {
    std::string sessionType;
    std::string waylandDisplay;
    std::string currentDesktop;
};

SessionFacts sessionFromEnvironment();
// A Wayland session is one that says so, or one that says nothing of its
// type but has a Wayland display; KDE and GNOME there have sources of their
// own, every other compositor is asked for wlroots' list. Everything else
// is X11, XWayland included.
FrontSource frontSourceFor(const SessionFacts& session);

// The Workspace for `source`; `resources` is the program's resource folder,
// where the KWin script is.
std::unique_ptr<Workspace> sessionWorkspace(FrontSource source, const std::optional<std::filesystem::path>& resources);

} // namespace quorlin
