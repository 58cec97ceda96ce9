// The small layer that every value type's JSON reader is written on: a cursor
// into a JSONValue tree that knows its member path, so a file that cannot be
// read says where and why, e.g.
//   frames[0].touches[1].resting: a true or false value is expected, but this member is missing
//   version: a whole number is expected, found 1.5
//   touches[0].id: a number is expected, found a text
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Foundation/JSONValue.hpp"

namespace quorlin {

// what() is "path: problem", or the problem alone at the top of the document.
class JSONDecodeError : public std::runtime_error {
public:
    JSONDecodeError(std::string path, std::string problem);

    std::string path; // "frames[0].touches[1].resting"; empty for the whole document
    std::string problem; // "a true or false value is expected, but this member is missing"
};

// One place in a tree. A member that is absent is still a field (`missing`
// true, `value` a null): it fails only when it is used, so its message can
// name the type that the reader wanted there.
struct JSONField {
    const JSONValue& value;
    std::string path;
    bool missing = false;

    // The member of this object. Throws when this is not an object; an absent
    // member gives a missing field (see above).
    JSONField member(std::string_view name) const;
    // The member when it is present and not null; nullopt when absent or null.
    // Throws when this is not an object.
    std::optional<JSONField> optionalMember(std::string_view name) const;
    // The elements of this list, each with its index in the path. Throws when
    // this is not a list.
    std::vector<JSONField> elements() const;

    // Each throws JSONDecodeError when the value is missing or of another kind.
    std::string string() const;
    // Any JSON number that fits a double (read with std::from_chars).
    double number() const;
    // Exact whole numbers only: 1, 1.0, 1e2 and 1.5e1 are accepted, 1.5 is
    // refused, and so is anything outside the range of long long.
    long long integer() const;
    // As integer(), within the range of int.
    int int32() const;
    bool boolean() const;
    const JSONValue::Object& object() const;
    const JSONValue::Array& array() const;

    // Throws JSONDecodeError at this member with the given problem, for
    // value limits ("must be between 1 and 5") and unknown words.
    [[noreturn]] void fail(std::string problem) const;
    // Throws "<what> is expected, found <what is there>" (or "..., but this
    // member is missing").
    [[noreturn]] void expected(std::string_view what) const;
};

// The field of a whole document (empty path).
JSONField root(const JSONValue& value);

// A number's text as a double, the way a C-locale decimal reader takes it:
// beyond the range of a double it is an infinity, or zero when too small.
// None when the whole text is not one decimal number.
std::optional<double> saturatedDouble(std::string_view text);

} // namespace quorlin
