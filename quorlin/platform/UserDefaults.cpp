#include "quorlin/platform/UserDefaults.hpp"

namespace quorlin {

bool UserDefaults::flag(const std::optional<Domain>& domain, std::string_view key)
{
    if (!domain)
        return false;
    const auto found = domain->find(key);
    // The tree matches names under canonical equivalence; a flag's key is
    // ASCII, so only the very same bytes name it.
    if (found == domain->end() || found->first != key)
        return false;
    return found->second.boolValue() == true;
}

} // namespace quorlin
