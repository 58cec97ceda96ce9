// What changed in each release, newest first, with the page that shows it.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "quorlin/text/TextKey.hpp"
#include "quorlin/views/settings/window/SettingsSection.hpp"

namespace quorlin::WhatsNew {

struct Entry {
    std::string_view date; // "2026-12-08"
    std::string_view version;
    std::string_view symbol;
    TextKey title;
    TextKey text;
    SettingsSection opens;

    // The date and the symbol: two entries of one day have different symbols.
    std::string id() const { return std::string(date) + "-" + std::string(symbol); }
    // The date in the interface language's long style, or the raw text when
    // it does not read as a date.
    std::string dateText() const;
};

extern const std::array<Entry, 3> entries;

// The day a text names, as year, month and day; none when the text is not a
// valid date. Pieces are split at "-" (empty pieces dropped); a piece that
// is not a whole number is skipped; exactly three numbers must remain.
std::optional<std::chrono::year_month_day> day(std::string_view text);
// The start of that day in the current time zone.
std::optional<std::chrono::system_clock::time_point> date(std::string_view text);

} // namespace quorlin::WhatsNew
