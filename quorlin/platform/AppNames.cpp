#include "quorlin/platform/AppNames.hpp"

#include <memory>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/Gio.hpp"

namespace quorlin {

namespace {

// A desktop file's name can be as long as its author likes; badges and the
// approval question show at most this many characters of it.
constexpr std::size_t mostNameCharacters = 100;

// Set only by the snapshot mode, on the main thread, before any view asks.
const AppNames* fixedNames = nullptr;

} // namespace

const AppNames& shownAppNames()
{
    static const DesktopAppNames desktopNames;
    return fixedNames ? *fixedNames : desktopNames;
}

bool usesFixedAppNames()
{
    return fixedNames != nullptr;
}

void useFixedAppNames(const AppNames* names)
{
    fixedNames = names;
}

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

std::optional<std::string> PretendAppNames::installedName(std::string_view bundleID) const
{
    asked.emplace_back(bundleID);
    if (const auto found = names.find(bundleID); found != names.end())
        return found->second;
    return std::nullopt;
}

std::string appDisplayName(std::string_view bundleID, const AppNames& names)
{
    // A desktop-file id with a "/" or other odd characters could name a file
    // outside the application folders; such an identifier is never looked up.
    if (OpenRules::isBundleID(bundleID)) {
        if (const std::optional<std::string> name = names.installedName(bundleID); name && !name->empty())
            return ActionWords::label(*name, mostNameCharacters);
    }
    return ActionWords::label(TargetAppList::nameFromIdentifier(bundleID), mostNameCharacters);
}

std::string appDisplayName(std::string_view bundleID)
{
    return appDisplayName(bundleID, shownAppNames());
}

} // namespace quorlin
