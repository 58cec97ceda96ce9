/*
 * Writes into the in-memory domain, creating it on the first set and replacing a key's earlier
 * value.
 */
#include "quorlin/platform/pretend/PretendUserDefaults.hpp"

#include <utility>

namespace quorlin {

bool PretendUserDefaults::set(std::string_view key, JSONValue value)
{
    if (!stored)
        stored.emplace();
    stored->insert_or_assign(std::string(key), std::move(value));
    return true;
}

} // namespace quorlin
