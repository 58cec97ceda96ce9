// The entries of the settings window's language menu, in the order the user
// sees them: following the system's language, then the eight interface
// languages, each under its own name.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quorlin::LanguageChoices {

struct Item {
    // What Settings::language stores; none for the entry that follows the
    // system's language.
    std::optional<std::string> code;
    // What the menu shows.
    std::string title;

    friend bool operator==(const Item&, const Item&) = default;
};

// Nine entries, built anew on every call so that the first title follows the
// current interface language: generalLanguageFollowMac filled with the own
// name of the system's language, then each offered language with its code
// and its own name (the code when it has none).
std::vector<Item> items();

} // namespace quorlin::LanguageChoices
