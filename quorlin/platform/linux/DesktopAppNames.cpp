#include "quorlin/platform/linux/DesktopAppNames.hpp"

#include "quorlin/platform/linux/DesktopEntryIndex.hpp"

namespace quorlin {

std::optional<std::string> DesktopAppNames::installedName(std::string_view bundleID) const
{
    // The chips, the history and the chooser ask for many names at each
    // paint: the entries read once answer, in the interface language.
    DesktopEntryIndex& index = DesktopEntryIndex::shared();
    const DesktopEntry* entry = index.current()->withID(bundleID);
    if (entry == nullptr)
        return std::nullopt;
    return entry->nameIn(index.language());
}

} // namespace quorlin
