// The application's small lasting preferences that are not settings: flags
// such as whether a one-time step is done, and later the windows' frames.
// They live in defaults.json in the application folder, one JSON object; a
// domain is that object, so a flag is the JSON `true` and nothing else.
#pragma once

#include <cstddef>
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

// defaults.json in the application folder, read and written afresh on every
// use, so a changed environment (a test's temporary HOME) is followed.
class FileUserDefaults final : public UserDefaults {
public:
    static constexpr std::string_view fileName = "defaults.json";
    // As large as the approvals file may be: a larger file is not ours.
    static constexpr std::size_t maxBytes = 2'000'000;

    // The file in the application folder.
    FileUserDefaults() = default;
    // Another file (the folder must be writable for `set`).
    explicit FileUserDefaults(std::string path);

    std::optional<Domain> domain() const override;
    // Writes the whole file atomically, owner-only. A file that is there but
    // is not one JSON object (hand-edited, cut short, too large, a folder) is
    // never replaced, since that would lose whatever else it holds: nothing is
    // written and the answer is false.
    bool set(std::string_view key, JSONValue value) override;

private:
    std::string path() const;

    std::optional<std::string> path_;
};

// A domain held in memory, for the checks.
class PretendUserDefaults final : public UserDefaults {
public:
    std::optional<Domain> stored;

    std::optional<Domain> domain() const override { return stored; }
    bool set(std::string_view key, JSONValue value) override;
};

} // namespace quorlin
