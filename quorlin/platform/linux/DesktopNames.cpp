#include "quorlin/platform/linux/DesktopNames.hpp"

#include <optional>
#include <string>

#include "QuorlinCore/Foundation/TextClasses.hpp"

namespace quorlin {

namespace {

struct DesktopName {
    std::string_view name;
    Desktop desktop;
};

// Lower-cased names as the desktops' session files set them. GNOME
// Flashback runs its own window manager without touchpad gestures, so it
// stops the search before the "GNOME" that follows it.
constexpr DesktopName desktopNames[] {
    { "gnome", Desktop::gnome },
    { "gnome-classic", Desktop::gnome },
    { "gnome-flashback", Desktop::unknown },
    { "kde", Desktop::kde },
    { "plasma", Desktop::kde },
    { "x-cinnamon", Desktop::cinnamon },
    { "cinnamon", Desktop::cinnamon },
    { "xfce", Desktop::xfce },
    { "mate", Desktop::mate },
    { "lxqt", Desktop::lxqt },
    { "budgie", Desktop::budgie },
    { "budgie-desktop", Desktop::budgie },
    { "sway", Desktop::wlroots },
    { "wlroots", Desktop::wlroots },
    { "wayfire", Desktop::wlroots },
    { "labwc", Desktop::wlroots },
    { "river", Desktop::wlroots },
};

std::optional<Desktop> named(std::string_view list)
{
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        const std::string name = TextClasses::asciiLowercased(list.substr(0, colon));
        for (const DesktopName& known : desktopNames) {
            if (known.name == name)
                return known.desktop;
        }
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    return std::nullopt;
}

} // namespace

Desktop desktopNamed(std::string_view currentDesktop, std::string_view sessionDesktop)
{
    if (const std::optional<Desktop> desktop = named(currentDesktop))
        return *desktop;
    return named(sessionDesktop).value_or(Desktop::unknown);
}

} // namespace quorlin
