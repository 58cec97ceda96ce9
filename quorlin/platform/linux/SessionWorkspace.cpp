/*
 * Picks the source of the front application from three environment variables and builds the
 * Workspace that reads it. sessionFromEnvironment gathers the facts, frontSourceFor decides from
 * them alone, without touching a bus or a display, and sessionWorkspace constructs the object. A
 * session that gives no sign of Wayland ends at X11, and the two sources that need the session bus
 * get it from SessionBus::qt.
 */
#include "quorlin/platform/linux/SessionWorkspace.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include <QDBusConnection>

#include "quorlin/platform/linux/SessionBus.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/platform/linux/WlrootsWorkspace.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"

namespace quorlin {

namespace {

std::string variable(const char* name)
{
    // An unset variable and an empty one come out alike, as "".
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether the colon-separated desktop list names `desktop`, letter case aside.
bool names(const std::string& list, std::string_view desktop)
{
    std::size_t start = 0;
    while (start <= list.size()) {
        // Past the last colon find gives npos, which min cuts to the list's length. "ubuntu:GNOME"
        // yields 0 to 6, then 7 to 12; start becomes 13 and the loop ends.
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string_view entry(list.data() + start, colon - start);
        if (entry.size() == desktop.size()) {
            bool same = true;
            // Only the entry is lowered, so `desktop` has to be given in lower case.
            for (std::size_t i = 0; i < entry.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(entry[i])) == desktop[i];
            if (same)
                return true;
        }
        start = colon + 1;
    }
    return false;
}

} // namespace

SessionFacts sessionFromEnvironment()
{
    return { variable("XDG_SESSION_TYPE"), variable("WAYLAND_DISPLAY"), variable("XDG_CURRENT_DESKTOP") };
}

FrontSource frontSourceFor(const SessionFacts& session)
{
    const bool wayland
        = session.sessionType == "wayland" || (session.sessionType != "x11" && !session.waylandDisplay.empty());
    if (!wayland)
        return FrontSource::x11;
    if (names(session.currentDesktop, "kde"))
        return FrontSource::kwin;
    if (names(session.currentDesktop, "gnome"))
        return FrontSource::gnomeShell;
    return FrontSource::wlroots;
}

std::unique_ptr<Workspace> sessionWorkspace(FrontSource source, const std::optional<std::filesystem::path>& resources)
{
    switch (source) {
    case FrontSource::wlroots:
        return std::make_unique<WlrootsWorkspace>();
    case FrontSource::kwin:
        return std::make_unique<ShellReportWorkspace>(ShellReportWorkspace::Shell::kwin, SessionBus::qt(),
            resources ? std::optional(*resources / ShellReport::kwinScript) : std::nullopt);
    case FrontSource::gnomeShell:
        return std::make_unique<ShellReportWorkspace>(ShellReportWorkspace::Shell::gnomeShell, SessionBus::qt(),
            std::nullopt, ShellReportWorkspace::noFocusSettle, resources);
    case FrontSource::x11:
        break;
    }
    return std::make_unique<X11Workspace>();
}

} // namespace quorlin
