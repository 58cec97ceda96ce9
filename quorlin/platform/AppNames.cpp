#include "quorlin/platform/AppNames.hpp"

#include <memory>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"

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
