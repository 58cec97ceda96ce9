// The translation check group: holds the interface text tables beside the
// program to their rules (every offered language present, every key once and
// filled in, placeholders as in English, every text formattable, plural
// tables complete, no kana left outside Japanese, the system's languages
// leading to the right interface language), formats every argument-taking
// text once in the current language, and ends with the interface-language
// setting cases.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "quorlin/text/TextFormat.hpp"
#include "quorlin/text/checks/InterfaceLanguageCheck.hpp"

namespace quorlin::TranslationCheck {

void record(std::string name, bool passed, CheckResults& into);

// A strings file read as a table (nullopt when it cannot be read or is not a
// table of text to text) and the keys written in it more than once, sorted.
struct StringsReading {
    std::optional<std::vector<std::pair<std::string, std::string>>> table;
    std::vector<std::string> duplicates;
};
StringsReading readStrings(const std::filesystem::path& folder, std::string_view language);

// The problems of a language's plural table; empty when it is right.
std::vector<std::string> pluralProblems(
    const std::filesystem::path& folder, std::string_view language, const std::set<std::string>& keys);

// Whether the text formats with sample values for its specifiers.
bool formatsWithSamples(std::string_view text, const SpecifierMap& specifiers);

// Whether the text holds a hiragana or katakana scalar.
bool hasKana(std::string_view text);

// " label: a, b, c, d, e …" for a list of names (sorted first); "" for none.
std::string summary(std::vector<std::string> names, std::optional<std::string_view> label = std::nullopt);

// Formats every argument-taking text once with sample values in the current
// interface language; what stays behind is the keys noted in KeyLog.
void formatAllLabels();

CheckResults run();
CheckResults run(const InterfaceLanguageCheck::Hooks& hooks);

} // namespace quorlin::TranslationCheck
