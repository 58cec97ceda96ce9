// Text names of enumerations whose written form is the case name. Each such
// enumeration specialises EnumNames with ONE table, in declared order, and gets
// toString, fromString and allCases from it, so the name of a case cannot drift
// between writing and reading.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace quorlin {

// Specialise with
//   static constexpr std::array<std::pair<Enum, std::string_view>, N> table{...};
// listing every case once, in declared order.
template <class Enum> struct EnumNames;

template <class Enum>
concept NamedEnum = requires
{
    EnumNames<Enum>::table;
};

template <NamedEnum Enum> constexpr std::string_view toString(Enum value)
{
    for (const auto& [item, name] : EnumNames<Enum>::table) {
        if (item == value)
            return name;
    }
    return {};
}

// Exact and case-sensitive: "Left" names no case.
template <NamedEnum Enum> constexpr std::optional<Enum> fromString(std::string_view text)
{
    for (const auto& [item, name] : EnumNames<Enum>::table) {
        if (name == text)
            return item;
    }
    return std::nullopt;
}

// Every case in declared order.
template <NamedEnum Enum> constexpr auto allCases()
{
    constexpr auto& table = EnumNames<Enum>::table;
    std::array<Enum, table.size()> cases {};
    for (std::size_t i = 0; i < table.size(); ++i)
        cases[i] = table[i].first;
    return cases;
}

} // namespace quorlin
