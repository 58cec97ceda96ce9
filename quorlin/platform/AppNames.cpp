#include "quorlin/platform/AppNames.hpp"

#include <memory>
#include <optional>
#include <string>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"

namespace quorlin {

namespace {

// A desktop file's name can be as long as its author likes; badges and the
// approval question show at most this many characters of it.
constexpr std::size_t mostNameCharacters = 100;

// A process that was handed no names knows no installed application: every
// identifier shows as the name made from it.
class NoAppNames final : public AppNames {
public:
    std::optional<std::string> installedName(std::string_view) const override { return std::nullopt; }
};

// Both set only on the main thread, before any view asks: the system's names
// by the program's start, the fixed table by the snapshot mode.
const AppNames* systemNames = nullptr;
const AppNames* fixedNames = nullptr;

} // namespace

const AppNames& shownAppNames()
{
    static const NoAppNames none;
    if (fixedNames)
        return *fixedNames;
    return systemNames ? *systemNames : none;
}

void useSystemAppNames(const AppNames* names)
{
    systemNames = names;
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
