/*
 * Holds the table of release entries and turns their date texts into calendar days, time points
 * and localized wording. Parsing happens in one place: day() splits the text and checks the
 * numbers, and both date() and Entry::dateText() start from its result. On an unreadable text,
 * date() passes the missing value on, while dateText() returns the text unchanged.
 */
#include "quorlin/views/settings/pages/WhatsNew.hpp"

#include <charconv>
#include <cstdint>
#include <ctime>
#include <vector>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include "quorlin/text/Localization.hpp"

namespace quorlin::WhatsNew {

// The count is part of the type, so a new entry needs it raised here and in the header's extern
// declaration.
const std::array<Entry, 3> entries { {
    { "2026-12-08", "1.0.2", "cursorarrow.slash", TextKey::whatsNewV102Title, TextKey::whatsNewV102Body,
        SettingsSection::assignments },
    { "2026-11-27", "1.0.1", "checkmark.shield", TextKey::whatsNewV101Title, TextKey::whatsNewV101Body,
        SettingsSection::assignments },
    { "2026-11-25", "1.0.0", "hand.tap", TextKey::whatsNewV1Title, TextKey::whatsNewV1Body,
        SettingsSection::assignments },
} };

namespace {

std::optional<std::int64_t> wholeNumber(std::string_view piece)
{
    // from_chars takes no leading plus, so one is removed here; "+8" gives 8, while "++8" and
    // "+-8" are refused below.
    if (piece.starts_with('+'))
        piece.remove_prefix(1);
    if (piece.empty() || piece.front() == '-' || piece.front() == '+')
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // Trailing characters, as in "08x", and values too large for 64 bits both give none.
    if (error != std::errc() || end != piece.data() + piece.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::chrono::year_month_day> day(std::string_view text)
{
    std::vector<std::int64_t> numbers;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('-', start), text.size());
        const std::string_view piece = text.substr(start, end - start);
        if (!piece.empty())
            if (const auto number = wholeNumber(piece))
                numbers.push_back(*number);
        // Steps past the "-". After the last piece this is size + 1, which ends the loop, also for
        // an empty text.
        start = end + 1;
    }
    if (numbers.size() != 3)
        return std::nullopt;
    const auto [year, month, dayOfMonth] = std::array { numbers[0], numbers[1], numbers[2] };
    // Beyond what the calendar type holds, no date is valid.
    if (year < -32767 || year > 32767 || month < 1 || month > 12 || dayOfMonth < 1 || dayOfMonth > 31)
        return std::nullopt;
    const std::chrono::year_month_day result { std::chrono::year(int(year)), std::chrono::month(unsigned(month)),
        std::chrono::day(unsigned(dayOfMonth)) };
    // The ranges above let 2026-02-30 through; ok() knows each month's length, leap years
    // included.
    if (!result.ok())
        return std::nullopt;
    return result;
}

std::optional<std::chrono::system_clock::time_point> date(std::string_view text)
{
    const auto found = day(text);
    if (!found)
        return std::nullopt;
    std::tm local {};
    local.tm_year = int(found->year()) - 1900;
    local.tm_mon = int(unsigned(found->month())) - 1;
    local.tm_mday = int(unsigned(found->day()));
    // Negative lets mktime work out whether daylight saving applies on that day.
    local.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == std::time_t(-1) && !(local.tm_year == 69 && local.tm_mon == 11 && local.tm_mday == 31))
        return std::nullopt;
    return std::chrono::system_clock::from_time_t(seconds);
}

std::string Entry::dateText() const
{
    const auto found = day(date);
    if (!found)
        return std::string(date);
    const QDate qdate(int(found->year()), int(unsigned(found->month())), int(unsigned(found->day())));
    const QLocale locale(QString::fromStdString(InterfaceLanguage::shared().current().locale.identifier()));
    // The long style without the day of the week.
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Turns "dddd, MMMM d, yyyy" into "MMMM d, yyyy".
    format.remove(QRegularExpression(QStringLiteral("\\s*dddd[,\u060C]?\\s*")));
    return locale.toString(qdate, format).trimmed().toStdString();
}

} // namespace quorlin::WhatsNew
