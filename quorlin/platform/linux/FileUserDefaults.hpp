// defaults.json in the application folder, read and written afresh on every
// use, so a changed environment (a test's temporary HOME) is followed.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/UserDefaults.hpp"

namespace quorlin {

class FileUserDefaults final : public UserDefaults {
public:
    static constexpr std::string_view fileName = AppFiles::defaultsName;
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

} // namespace quorlin
