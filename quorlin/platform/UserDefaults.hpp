// The application's small lasting preferences that are not settings: flags
// such as whether a one-time step is done, and later the windows' frames.
// They live in defaults.json in the application folder, one JSON object; a
// domain is that object, so a flag is the JSON `true` and nothing else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "QuorlinCore/Foundation/JSONValue.hpp"

namespace quorlin {

class UserDefaults {
public:
    using Domain = JSONValue::Object;

    virtual ~UserDefaults() = default;

    // The stored domain; none when nothing is stored, or when what is stored
    // cannot be read as one object.
    virtual std::optional<Domain> domain() const = 0;
    // Stores the value under the key, keeping every other key; false when it
    // could not be stored.
    virtual bool set(std::string_view key, JSONValue value) = 0;

    // Whether the domain holds the key as the JSON `true`: a text, a number or
    // a key in other letter case is no flag.
    static bool flag(const std::optional<Domain>& domain, std::string_view key);
};

} // namespace quorlin
