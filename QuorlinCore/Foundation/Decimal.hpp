// Whole numbers as plain decimal text, the same on every machine: no locale,
// no grouping.
#pragma once

#include <charconv>
#include <concepts>
#include <string>

namespace quorlin {

template <std::integral Integer> std::string decimal(Integer value)
{
    char digits[24];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace quorlin
