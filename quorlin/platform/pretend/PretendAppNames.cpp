/*
 * Answers from the `names` table after adding the identifier to `asked`, so unknown identifiers
 * are recorded as well.
 */
#include "quorlin/platform/pretend/PretendAppNames.hpp"

namespace quorlin {

std::optional<std::string> PretendAppNames::installedName(std::string_view bundleID) const
{
    asked.emplace_back(bundleID);
    if (const auto found = names.find(bundleID); found != names.end())
        return found->second;
    return std::nullopt;
}

} // namespace quorlin
