#include "quorlin/platform/linux/DesktopAppNames.hpp"

#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/Gio.hpp"

namespace quorlin {

std::optional<std::string> DesktopAppNames::installedName(std::string_view bundleID) const
{
    const DesktopEntries::App info = DesktopEntries::find(std::string(bundleID) + ".desktop");
    if (!info)
        return std::nullopt;
    const char* name = g_app_info_get_display_name(G_APP_INFO(info.get()));
    if (!name)
        return std::nullopt;
    return std::string(name);
}

} // namespace quorlin
