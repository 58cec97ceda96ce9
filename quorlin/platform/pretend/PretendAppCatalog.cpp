/*
 * Looks icons up by exact id, noting the id in `asked` first, so misses and repeats are recorded
 * too.
 */
#include "quorlin/platform/pretend/PretendAppCatalog.hpp"

namespace quorlin {

std::optional<QIcon> PretendAppCatalog::icon(std::string_view bundleID) const
{
    asked.emplace_back(bundleID);
    const auto found = icons.find(bundleID);
    if (found == icons.end())
        return std::nullopt;
    return found->second;
}

} // namespace quorlin
