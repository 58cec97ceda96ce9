/*
 * Translates between text keys and their written names from one table in EnumNames: a key's index
 * leads straight to its name, while a name is looked up in a hash map built from the same table on
 * first use.
 */
#include "quorlin/text/TextKey.hpp"

#include <string>
#include <unordered_map>

namespace quorlin {

namespace {

// The map's keys are views of the table's own names, so the names are not copied.
const std::unordered_map<std::string_view, TextKey>& keysByName()
{
    static const std::unordered_map<std::string_view, TextKey> map = [] {
        std::unordered_map<std::string_view, TextKey> made;
        made.reserve(TextKeys::count);
        for (const auto& [key, name] : EnumNames<TextKey>::table)
            made.emplace(name, key);
        return made;
    }();
    return map;
}

} // namespace

namespace TextKeys {

std::string_view name(TextKey key)
{
    const std::size_t position = index(key);
    return position < count ? EnumNames<TextKey>::table[position].second : std::string_view {};
}

std::optional<TextKey> fromName(std::string_view name)
{
    const auto& map = keysByName();
    const auto found = map.find(name);
    if (found == map.end())
        return std::nullopt;
    return found->second;
}

const std::array<TextKey, count>& all()
{
    static constexpr std::array<TextKey, count> keys = allCases<TextKey>();
    return keys;
}

} // namespace TextKeys

} // namespace quorlin
