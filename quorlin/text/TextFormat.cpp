/*
 * Finds printf-style specifiers in a text, fills them from typed arguments in the style of a
 * locale, and picks the plural form of a counted text. One scanner, findSpecifiers, feeds both the
 * checking path (formatSpecifiers, then formatFits) and the filling path (formatText, then
 * formatOne and a formatter for the argument's kind). formatPlural cuts its format into pieces
 * around the variables and sends each piece and each chosen form through formatText. The checks
 * answer with nullopt or false, while formatText always returns a text and leaves what it cannot
 * fill as written. No state is kept between calls.
 */
#include "quorlin/text/TextFormat.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

bool isDigit(char c)
{
    // Compares with the ASCII range directly, so the result does not depend on the C locale and is
    // defined for negative char values, which std::isdigit does not accept.
    return c >= '0' && c <= '9';
}

bool isAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The zero is a flag, so leading zeros never reach the width: "%05d" has the flag 0 and the width
// 5. The space is one too, so "100% sure" holds the specifier "% s".
constexpr std::string_view flagCharacters = "-+ #0'";
// The percent sign counts as a conversion, so "%%" is found as a specifier of its own and its
// second sign cannot start another one.
constexpr std::string_view conversionCharacters = "@dDiuUxXoOfFeEgGaAcCsSp%";
// Tried in this order, as the platform's reading of specifiers does.
constexpr std::array<std::string_view, 9> lengthModifiers { "hh", "h", "ll", "l", "q", "L", "z", "t", "j" };

// One specifier found in a text. Offsets are bytes into the text; every
// character a specifier is made of is ASCII, so byte offsets and UTF-16
// offsets find the same pieces.
struct Specifier {
    // Index of the percent sign; `end` is one past the conversion character, so end - begin is the
    // written length.
    std::size_t begin = 0;
    std::size_t end = 0;
    bool explicitPosition = false;
    // Counted from 1 as written in the text, so 0 is never a usable position and argumentFor turns
    // it away.
    std::int64_t position = 0; // 0 when the digits do not fit
    std::string flags;
    std::string width; // digits, "*" or empty
    std::string precision; // digits, "*" or empty (no precision)
    bool hasPrecision = false;
    std::string length;
    char conversion = 0;

    // No argument is ever taken for an asterisk: formatSpecifiers refuses such a text and
    // formatText copies the specifier unchanged.
    bool hasAsterisk() const { return width == "*" || precision == "*"; }
    // Length and conversion together, such as "ld" for "%ld". formatSpecifiers compares these
    // keys, and formatFits reads the conversion back as the last character.
    std::string key() const { return length + conversion; }
};

std::optional<Specifier> matchSpecifier(std::string_view text, std::size_t at, bool withPosition)
{
    // `at` must be the index of a percent sign. The parts are read in the fixed order position,
    // flags, width, precision, length, conversion. The index i never passes n, which the later
    // text.substr(i, ...) needs, as it throws beyond the end.
    Specifier spec;
    spec.begin = at;
    std::size_t i = at + 1;
    const std::size_t n = text.size();

    if (withPosition) {
        const std::size_t digitsBegin = i;
        while (i < n && isDigit(text[i]))
            ++i;
        // Digits count as a position only with a dollar sign after them. "%5d" fails here, and
        // matchAt then reads it again with 5 as the width.
        if (i == digitsBegin || i >= n || text[i] != '$')
            return std::nullopt;
        const std::string_view digits = text.substr(digitsBegin, i - digitsBegin);
        std::int64_t value = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // A number too large for 64 bits still matches, with position 0. The specifier is then
        // recognised but finds no argument, instead of being filled from a wrong one.
        spec.position = (ec == std::errc {} && ptr == digits.data() + digits.size()) ? value : 0;
        spec.explicitPosition = true;
        ++i;
    }

    while (i < n && flagCharacters.find(text[i]) != std::string_view::npos)
        spec.flags.push_back(text[i++]);

    if (i < n && text[i] == '*') {
        spec.width = "*";
        ++i;
    } else {
        const std::size_t widthBegin = i;
        while (i < n && isDigit(text[i]))
            ++i;
        spec.width = std::string(text.substr(widthBegin, i - widthBegin));
    }

    // The dot is taken only with a digit or an asterisk behind it. In "%.f" it stays unread, no
    // conversion is found at that place, and the percent sign counts as plain text.
    if (i + 1 < n && text[i] == '.' && (isDigit(text[i + 1]) || text[i + 1] == '*')) {
        ++i;
        spec.hasPrecision = true;
        if (text[i] == '*') {
            spec.precision = "*";
            ++i;
        } else {
            const std::size_t precisionBegin = i;
            while (i < n && isDigit(text[i]))
                ++i;
            spec.precision = std::string(text.substr(precisionBegin, i - precisionBegin));
        }
    }

    auto conversionAt = [&](std::size_t position) {
        return position < n && conversionCharacters.find(text[position]) != std::string_view::npos;
    };
    // A modifier is accepted only when a conversion follows directly: "%ld" gives the length "l"
    // and the conversion "d", while "%l " matches nothing.
    for (const std::string_view modifier : lengthModifiers) {
        if (text.substr(i, modifier.size()) == modifier && conversionAt(i + modifier.size())) {
            spec.length = std::string(modifier);
            spec.conversion = text[i + modifier.size()];
            spec.end = i + modifier.size() + 1;
            return spec;
        }
    }
    if (conversionAt(i)) {
        spec.conversion = text[i];
        spec.end = i + 1;
        return spec;
    }
    return std::nullopt;
}

std::optional<Specifier> matchAt(std::string_view text, std::size_t at)
{
    // At most one of the two readings can match: a position needs the dollar sign, and without a
    // position a dollar sign ends the match, as it is neither flag nor conversion.
    if (auto withPosition = matchSpecifier(text, at, true))
        return withPosition;
    return matchSpecifier(text, at, false);
}

// All specifiers, left to right, without overlap; a percent sign that starts
// none is passed over.
std::vector<Specifier> findSpecifiers(std::string_view text)
{
    std::vector<Specifier> found;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        if (auto spec = matchAt(text, i)) {
            // Continuing behind the whole specifier keeps the pieces apart: in "%%d" the match is
            // "%%", and the "d" is ordinary text.
            i = spec->end;
            found.push_back(std::move(*spec));
        } else {
            ++i;
        }
    }
    return found;
}

int parseSmall(std::string_view digits)
{
    // Empty digits and numbers too large for int both give 0, which padded treats as no width.
    // "99999" fits an int and is cut to 4096.
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc {} || ptr != digits.data() + digits.size())
        return 0;
    return std::min(value, 4096); // a width beyond this is a typing error, not a layout
}

bool hasFlag(const Specifier& spec, char flag)
{
    return spec.flags.find(flag) != std::string::npos;
}

// Inserts the grouping separator every three digits of a run of digits.
std::string grouped(std::string_view digits, std::string_view separator)
{
    // A separator goes in wherever the digits left are a multiple of three: "1234567" has six left
    // at index 1 and three at index 4, giving "1,234,567". The test i > 0 keeps "123456" from
    // starting with one.
    std::string out;
    const std::size_t count = digits.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0 && (count - i) % 3 == 0)
            out += separator;
        out.push_back(digits[i]);
    }
    return out;
}

std::string padded(std::string body, const Specifier& spec, bool numeric, std::size_t signLength)
{
    // Length is counted in characters, not bytes, because a separator such as U+202F takes three
    // bytes in UTF-8. Numbers count scalars; texts count graphemes, so a letter with a combining
    // mark fills one column.
    const int width = parseSmall(spec.width);
    // Without a width nothing is padded, and a long text is not counted.
    if (width <= 0)
        return body;
    const std::size_t length = numeric ? Unicode::scalarCount(body) : Unicode::graphemeCount(body);
    if (length >= static_cast<std::size_t>(width))
        return body;
    const std::size_t missing = static_cast<std::size_t>(width) - length;
    // Tested before the zero flag, so the minus wins when both are given, as in printf.
    if (hasFlag(spec, '-'))
        return body + std::string(missing, ' ');
    // Zeros go behind the sign or "0x", whose byte length is signLength: "-5" at width 5 becomes
    // "-0005". Texts and characters are padded with spaces even with the zero flag.
    if (numeric && hasFlag(spec, '0'))
        return body.insert(signLength, std::string(missing, '0'));
    return std::string(missing, ' ') + body;
}

std::string toCharsUnsigned(std::uint64_t value, int base)
{
    // 64 digits are the most a 64-bit value needs in the smallest base, 2, so the buffer holds
    // every result.
    std::array<char, 72> buffer {};
    const auto [ptr, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, base);
    return std::string(buffer.data(), ec == std::errc {} ? ptr : buffer.data());
}

std::string formatInteger(const Specifier& spec, const FormatArgument& argument, const InterfaceLocale& locale)
{
    // The steps depend on their order: digits, precision zeros, grouping, prefix, then width. The
    // length modifier is not consulted, so "%hhd" shows 300 as "300".
    const char conversion = spec.conversion;
    const bool isSignedConversion = conversion == 'd' || conversion == 'i' || conversion == 'D';
    bool negative = false;
    std::uint64_t magnitude = 0;
    if (isSignedConversion && !argument.isUnsigned()) {
        const std::int64_t value = argument.integer();
        negative = value < 0;
        // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose positive
        // counterpart does not fit std::int64_t and would overflow.
        magnitude = negative ? (~static_cast<std::uint64_t>(value) + 1) : static_cast<std::uint64_t>(value);
    } else {
        // A negative value under an unsigned conversion shows its 64-bit two's complement pattern:
        // -1 with "%x" gives sixteen times "f". An unsigned argument under "%d" comes here too and
        // keeps its full value.
        magnitude = argument.isUnsigned() ? argument.unsignedValue() : static_cast<std::uint64_t>(argument.integer());
    }

    int base = 10;
    if (conversion == 'x' || conversion == 'X')
        base = 16;
    else if (conversion == 'o' || conversion == 'O')
        base = 8;

    std::string digits = toCharsUnsigned(magnitude, base);
    if (conversion == 'X')
        digits = TextClasses::asciiUppercased(digits);
    if (spec.hasPrecision) {
        const int precision = parseSmall(spec.precision);
        // As in printf, zero with precision 0 has no digits at all. Otherwise precision is a
        // minimum count of digits: 42 with "%.5d" gives "00042".
        if (precision == 0 && magnitude == 0)
            digits.clear();
        else if (static_cast<int>(digits.size()) < precision)
            digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    }
    // Runs after the precision zeros, so these are grouped as well: 1234 with "%'.7d" gives
    // "0,001,234" in English. Zeros added later for the width are not grouped.
    if (base == 10 && hasFlag(spec, '\''))
        digits = grouped(digits, locale.groupingSeparator());

    std::string prefix;
    if (isSignedConversion) {
        if (negative)
            prefix = "-";
        else if (hasFlag(spec, '+'))
            prefix = "+";
        else if (hasFlag(spec, ' '))
            prefix = " ";
    }
    if (hasFlag(spec, '#') && magnitude != 0) {
        // Zero gets no base prefix. For octal the extra 0 is left out when precision has already
        // put one in front.
        if (base == 16)
            prefix += conversion == 'X' ? "0X" : "0x";
        else if (base == 8 && (digits.empty() || digits.front() != '0'))
            prefix += "0";
    }
    // Taken before the digits are joined on, so that padded puts width zeros behind the prefix:
    // 255 with "%#06x" gives "0x00ff".
    const std::size_t prefixLength = prefix.size();
    // Zero padding is ignored with a precision, as printf does for integers.
    Specifier layout = spec;
    if (spec.hasPrecision)
        layout.flags.erase(std::remove(layout.flags.begin(), layout.flags.end(), '0'), layout.flags.end());
    return padded(prefix + digits, layout, true, prefixLength);
}

std::string formatReal(const Specifier& spec, double value, const InterfaceLocale& locale)
{
    const char conversion = spec.conversion;
    const char lower = static_cast<char>(conversion >= 'A' && conversion <= 'Z' ? conversion - 'A' + 'a' : conversion);
    const bool upper = conversion != lower;
    int precision = spec.hasPrecision ? parseSmall(spec.precision) : 6;

    // The largest double has 309 digits before the point in fixed form, which leaves room for 890
    // decimals at any value. std::to_chars reports an error rather than write past the end.
    std::array<char, 1200> buffer {};
    char* const first = buffer.data();
    char* const last = buffer.data() + buffer.size();
    std::to_chars_result result { first, std::errc {} };
    // signbit also sees the sign of negative zero, so -0.0 gives "-0.000000". Only the magnitude
    // is converted; the sign goes into the prefix, where zero padding can be placed behind it.
    const bool negative = std::signbit(value);
    const double magnitude = negative ? -value : value;
    switch (lower) {
    case 'e':
        result = std::to_chars(first, last, magnitude, std::chars_format::scientific, precision);
        break;
    case 'g':
        // For "g" the precision counts significant digits, and printf reads 0 as 1.
        result = std::to_chars(first, last, magnitude, std::chars_format::general, precision == 0 ? 1 : precision);
        break;
    case 'a':
        // Without a precision the hex form is the shortest that gives back exactly the same value.
        result = spec.hasPrecision ? std::to_chars(first, last, magnitude, std::chars_format::hex, precision)
                                   : std::to_chars(first, last, magnitude, std::chars_format::hex);
        break;
    default:
        result = std::to_chars(first, last, magnitude, std::chars_format::fixed, precision);
        break;
    }
    std::string body(first, result.ec == std::errc {} ? result.ptr : first);
    const bool finite = std::isfinite(value);
    // std::to_chars writes no "0x" for hex. It is added before the upper-casing below, so "%A"
    // shows "0X" as well.
    if (lower == 'a' && finite)
        body.insert(0, "0x");
    if (upper)
        body = TextClasses::asciiUppercased(body);

    // std::to_chars always writes a point, whatever the C locale, so the number is split there and
    // joined with the locale's separator. 1234.5 with "%'.1f" in German is split into "1234" and
    // "5" and becomes "1.234,5". Infinity and NaN skip this.
    if (finite) {
        const std::size_t point = body.find('.');
        std::string integerPart = body.substr(0, point == std::string::npos ? body.size() : point);
        std::string rest = point == std::string::npos ? std::string() : body.substr(point + 1);
        // "g" may write an exponent without a point, as in "1e+10". The digit test keeps grouping
        // from cutting into such a part.
        if (hasFlag(spec, '\'') && lower != 'a' && lower != 'e'
            && integerPart.find_first_not_of("0123456789") == std::string::npos)
            integerPart = grouped(integerPart, locale.groupingSeparator());
        body = integerPart;
        if (point != std::string::npos)
            body += locale.decimalSeparator() + rest;
        else if (hasFlag(spec, '#') && lower != 'g')
            body += locale.decimalSeparator();
    }

    std::string prefix;
    // A NaN never shows a minus, whatever its sign bit, but the plus and space flags still apply
    // to it.
    if (negative && !(std::isnan(value)))
        prefix = "-";
    else if (hasFlag(spec, '+'))
        prefix = "+";
    else if (hasFlag(spec, ' '))
        prefix = " ";
    Specifier layout = spec;
    // Infinity and NaN are words, so they are filled with spaces and never with zeros.
    if (!finite)
        layout.flags.erase(std::remove(layout.flags.begin(), layout.flags.end(), '0'), layout.flags.end());
    return padded(prefix + body, layout, true, prefix.size());
}

std::string formatCharacter(const Specifier& spec, std::int64_t value)
{
    std::string body;
    // A number outside the Unicode range gives an empty body, which is still padded to the width.
    if (value >= 0 && value <= 0x10FFFF)
        Unicode::appendUTF8(body, static_cast<char32_t>(value));
    return padded(body, spec, false, 0);
}

// The argument of one specifier, or nullptr when there is none.
const FormatArgument* argumentFor(const Specifier& spec, const FormatArguments& arguments, std::size_t& running)
{
    // A written position does not move the running counter: in "%2$@ %@" the second specifier
    // takes the first argument.
    if (spec.explicitPosition) {
        if (spec.position < 1 || static_cast<std::uint64_t>(spec.position) > arguments.size())
            return nullptr;
        return &arguments[static_cast<std::size_t>(spec.position - 1)];
    }
    if (running >= arguments.size()) {
        ++running;
        return nullptr;
    }
    return &arguments[running++];
}

std::optional<std::string> formatOne(
    const Specifier& spec, const FormatArgument& argument, const InterfaceLocale& locale)
{
    // Kinds are never converted into each other: an integer argument under "%f" or "%@" gives
    // nullopt, and formatText then leaves the specifier as written.
    switch (spec.conversion) {
    case '@':
    case 's':
    case 'S':
        if (argument.kind() != FormatArgument::Kind::text)
            return std::nullopt;
        return padded(argument.text(), spec, false, 0);
    case 'd':
    case 'i':
    case 'D':
    case 'u':
    case 'U':
    case 'x':
    case 'X':
    case 'o':
    case 'O':
        if (argument.kind() != FormatArgument::Kind::integer)
            return std::nullopt;
        return formatInteger(spec, argument, locale);
    case 'c':
    case 'C':
        if (argument.kind() != FormatArgument::Kind::integer)
            return std::nullopt;
        return formatCharacter(spec, argument.integer());
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        if (argument.kind() != FormatArgument::Kind::real)
            return std::nullopt;
        return formatReal(spec, argument.real(), locale);
    default:
        return std::nullopt; // "p" and anything else: nothing sensible to show
    }
}

} // namespace

// ---------------------------------------------------------------------------
// InterfaceLocale

InterfaceLocale InterfaceLocale::fromIdentifier(std::string_view identifier)
{
    // Parts are recognised by place and shape: language first, then a script of four letters, a
    // region of two letters or three digits, and the rest as variant. "zh-hant_tw" gives "zh",
    // "Hant" and "TW"; "en_US_POSIX" gives "en", "US" and the variant "POSIX".
    InterfaceLocale locale;
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Running one step past the last character closes the final part. An empty identifier
    // therefore yields one empty part and an empty language.
    for (std::size_t i = 0; i <= identifier.size(); ++i) {
        if (i == identifier.size() || identifier[i] == '-' || identifier[i] == '_') {
            parts.push_back(identifier.substr(start, i - start));
            start = i + 1;
        }
    }
    std::size_t index = 0;
    if (!parts.empty()) {
        locale.language = TextClasses::asciiLowercased(parts[0]);
        index = 1;
    }
    if (index < parts.size() && parts[index].size() == 4
        && std::all_of(parts[index].begin(), parts[index].end(), isAlpha)) {
        locale.script = TextClasses::asciiLowercased(parts[index]);
        // Plain arithmetic is enough here, because the test above let only ASCII letters through
        // and they are now lower case.
        locale.script[0] = static_cast<char>(locale.script[0] - 'a' + 'A');
        ++index;
    }
    // A part that does not look like a region is not used up; it falls through to the variant.
    // "en_POSIX" has no region and the variant "POSIX".
    if (index < parts.size()) {
        const std::string_view part = parts[index];
        const bool letters = part.size() == 2 && isAlpha(part[0]) && isAlpha(part[1]);
        const bool digits = part.size() == 3 && std::all_of(part.begin(), part.end(), isDigit);
        if (letters || digits) {
            locale.region = TextClasses::asciiUppercased(part);
            ++index;
        }
    }
    for (; index < parts.size(); ++index) {
        // Skips the empty part in "en__POSIX", the form identifier() writes for a variant without
        // a region, so that form reads back unchanged.
        if (parts[index].empty())
            continue;
        if (!locale.variant.empty())
            locale.variant += '_';
        locale.variant += TextClasses::asciiUppercased(parts[index]);
    }
    return locale;
}

InterfaceLocale InterfaceLocale::make(std::string_view languageCode, std::string_view region)
{
    InterfaceLocale locale = fromIdentifier(languageCode);
    // Replaces any region found in the language code, even with an empty one. It is stored as
    // given, while the separator rules compare with upper-case regions, so callers must pass "MX"
    // and not "mx".
    locale.region = std::string(region);
    return locale;
}

std::string InterfaceLocale::identifier() const
{
    std::string out = language;
    if (!script.empty())
        out += "-" + script;
    if (!region.empty())
        out += "_" + region;
    // Two underscores mark the missing region before a variant.
    if (!variant.empty())
        out += (region.empty() ? "__" : "_") + variant;
    return out;
}

std::string InterfaceLocale::decimalSeparator() const
{
    // Tested first, so the variant overrides language and region alike.
    if (variant == "POSIX")
        return ".";
    // Regions whose Spanish or German writes a decimal point.
    static constexpr std::array<std::string_view, 12> spanishPointRegions { "MX", "US", "419", "PR", "DO", "GT", "HN",
        "NI", "PA", "SV", "PE", "PH" };
    static constexpr std::array<std::string_view, 2> germanPointRegions { "CH", "LI" };
    // Language and region must match together: "de_CH" writes a point, while "fr_CH" keeps the
    // comma of French.
    const bool pointRegion
        = (language == "es"
              && std::find(spanishPointRegions.begin(), spanishPointRegions.end(), region) != spanishPointRegions.end())
        || (language == "de"
            && std::find(germanPointRegions.begin(), germanPointRegions.end(), region) != germanPointRegions.end());
    static constexpr std::array<std::string_view, 11> commaLanguages { "de", "fr", "es", "it", "pt", "nl", "ru", "pl",
        "sv", "da", "nb" };
    const bool commaLanguage
        = std::find(commaLanguages.begin(), commaLanguages.end(), language) != commaLanguages.end();
    // A language not listed writes a point.
    if (!commaLanguage)
        return ".";
    if (pointRegion)
        return ".";
    return ",";
}

std::string InterfaceLocale::groupingSeparator() const
{
    if (variant == "POSIX")
        return ",";
    // Built on decimalSeparator so that the two separators are never the same: with a decimal
    // point this gives an apostrophe or a comma, otherwise a space or a point. 1234567 becomes
    // "1.234.567" for "de_DE" and, with U+2019, "1’234’567" for "de_CH".
    if (decimalSeparator() == ".") {
        if (language == "de" && (region == "CH" || region == "LI"))
            return "\u2019";
        return ",";
    }
    // A narrow no-break space, so a number is not split at a line end; the languages below use the
    // full-width no-break space.
    if (language == "fr")
        return "\u202F";
    if (language == "sv" || language == "nb" || language == "ru" || language == "pl")
        return "\u00A0";
    return ".";
}

// ---------------------------------------------------------------------------
// Specifiers

std::optional<SpecifierMap> formatSpecifiers(std::string_view text)
{
    // Each percent sign must belong to a specifier. "50%" has one sign and no match, so it gives
    // nullopt; "%%" has two signs, both inside one match.
    const auto percentCount = static_cast<std::size_t>(std::count(text.begin(), text.end(), '%'));
    const std::vector<Specifier> specifiers = findSpecifiers(text);
    std::size_t percentsMatched = 0;
    for (const Specifier& spec : specifiers)
        percentsMatched += static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(spec.begin),
            text.begin() + static_cast<std::ptrdiff_t>(spec.end), '%'));
    if (percentsMatched != percentCount)
        return std::nullopt;

    SpecifierMap map;
    // Empty until the first specifier that takes an argument. After that, written and running
    // positions must not be mixed, so "%1$@ %@" gives nullopt. "%%" is skipped before this test
    // and goes with either.
    std::optional<bool> explicitMode;
    std::int64_t running = 1;
    for (const Specifier& spec : specifiers) {
        if (spec.hasAsterisk())
            return std::nullopt;
        if (spec.conversion == '%')
            continue;
        if (explicitMode && *explicitMode != spec.explicitPosition)
            return std::nullopt;
        explicitMode = spec.explicitPosition;
        const std::int64_t position = spec.explicitPosition ? spec.position : running;
        ++running;
        const std::string key = spec.key();
        // One position may be used repeatedly if the keys agree: "%1$d %1$d" makes one entry,
        // while "%1$d %1$ld" is refused because "d" and "ld" differ.
        const auto [place, inserted] = map.emplace(position, key);
        if (!inserted && place->second != key)
            return std::nullopt;
    }
    return map;
}

bool formatFits(std::string_view text, const FormatArguments& arguments)
{
    const std::optional<SpecifierMap> map = formatSpecifiers(text);
    // Equal counts here and a hit for every position from 1 on below rule out both gaps and extra
    // positions. "%1$@ %3$@" with two arguments passes this test and then fails at position 2.
    if (!map || map->size() != arguments.size())
        return false;
    if (map->empty())
        return true;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const auto found = map->find(static_cast<std::int64_t>(i + 1));
        if (found == map->end() || found->second.empty())
            return false;
        const char conversion = found->second.back();
        const FormatArgument::Kind kind = arguments[i].kind();
        switch (conversion) {
        case '@':
            if (kind != FormatArgument::Kind::text)
                return false;
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (kind != FormatArgument::Kind::real)
                return false;
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
        case 'D':
        case 'U':
        case 'O':
            if (kind != FormatArgument::Kind::integer)
                return false;
            break;
        // The conversions s, S, c, C and p end here, so a text with one of them never fits,
        // although formatText fills the first four when the kinds agree.
        default:
            return false;
        }
    }
    return true;
}

std::string formatText(std::string_view text, const FormatArguments& arguments, const InterfaceLocale& locale)
{
    std::string out;
    out.reserve(text.size() + 16);
    // `copied` is the end of the text already dealt with; `running` is the index of the next
    // argument for specifiers without a position.
    std::size_t copied = 0;
    std::size_t running = 0;
    for (const Specifier& spec : findSpecifiers(text)) {
        out.append(text.substr(copied, spec.begin - copied));
        copied = spec.end;
        const std::string_view written = text.substr(spec.begin, spec.end - spec.begin);
        // Takes no argument, and any width is dropped: "%5%" also gives a single percent sign.
        if (spec.conversion == '%') {
            out.push_back('%');
            continue;
        }
        // Leaves `running` where it is: "%*d %d" with the one argument 7 gives "%*d 7".
        if (spec.hasAsterisk()) {
            out.append(written);
            continue;
        }
        // The argument is used up even when its kind does not match: "%d %@" with the texts "a"
        // and "b" gives "%d b", so later specifiers stay in step.
        const FormatArgument* argument = argumentFor(spec, arguments, running);
        std::optional<std::string> filled;
        if (argument)
            filled = formatOne(spec, *argument, locale);
        if (filled)
            out += *filled;
        else
            out.append(written);
    }
    out.append(text.substr(copied));
    return out;
}

// ---------------------------------------------------------------------------
// Plural rules

std::string_view pluralCategoryName(PluralCategory category)
{
    // These names are also the keys formatPlural looks up among the forms of a variable, so they
    // must match the spelling of the tables.
    switch (category) {
    case PluralCategory::zero:
        return "zero";
    case PluralCategory::one:
        return "one";
    case PluralCategory::two:
        return "two";
    case PluralCategory::few:
        return "few";
    case PluralCategory::many:
        return "many";
    case PluralCategory::other:
        break;
    }
    return "other";
}

std::optional<PluralCategory> pluralCategoryFromName(std::string_view name)
{
    // Goes through pluralCategoryName so both directions share one spelling. A new category must
    // be added to this list too. The match is exact, so "One" gives nullopt.
    for (const PluralCategory category : { PluralCategory::zero, PluralCategory::one, PluralCategory::two,
             PluralCategory::few, PluralCategory::many, PluralCategory::other }) {
        if (pluralCategoryName(category) == name)
            return category;
    }
    return std::nullopt;
}

PluralCategory pluralCategory(std::string_view language, std::int64_t number)
{
    // The rules work on the absolute value (CLDR's operand i; v is 0 for
    // whole numbers).
    const std::uint64_t i = number < 0 ? ~static_cast<std::uint64_t>(number) + 1 : static_cast<std::uint64_t>(number);
    // Only the part before the first separator decides, so "en-GB" follows "en". Without a
    // separator find_first_of gives npos and the whole text is kept.
    const std::string code = TextClasses::asciiLowercased(language.substr(0, language.find_first_of("-_")));
    if (code == "en" || code == "de" || code == "nl" || code == "sv" || code == "it")
        return i == 1 ? PluralCategory::one : PluralCategory::other;
    if (code == "es") {
        if (i == 1)
            return PluralCategory::one;
        // Whole millions have their own form: 2000000 is `many`, 1500000 is `other`. Zero must be
        // excluded, as it also divides evenly.
        if (i != 0 && i % 1000000 == 0)
            return PluralCategory::many;
        return PluralCategory::other;
    }
    if (code == "fr") {
        // Zero counts as singular in French, and returning here keeps it out of the test for whole
        // millions.
        if (i == 0 || i == 1)
            return PluralCategory::one;
        if (i % 1000000 == 0)
            return PluralCategory::many;
        return PluralCategory::other;
    }
    // ja, ko, zh and every language without rules of its own here.
    return PluralCategory::other;
}

std::string formatPlural(const PluralEntry& entry, std::int64_t number, const InterfaceLocale& locale)
{
    // The number is the only argument. Each formatText call below starts counting anew, so the
    // first "%d" of every piece shows it. With the format "%#@files@ left" and the form "%d file"
    // under "one", the number 1 in English gives "1 file left".
    const FormatArguments arguments { FormatArgument(number) };
    const std::string_view format = entry.format;
    std::string out;
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            ++i;
            continue;
        }
        // Stepping over both signs keeps the second one of "%%#@name@" from starting a variable.
        if (i + 1 < format.size() && format[i + 1] == '%') {
            i += 2; // "%%" stays for formatText to turn into one percent sign
            continue;
        }
        // "%#@name@" or "%1$#@name@"
        std::size_t j = i + 1;
        while (j < format.size() && isDigit(format[j]))
            ++j;
        // Digits count only with a dollar sign behind them; otherwise j goes back to just after
        // the percent sign. The position itself is not used, as every variable is counted by the
        // same number.
        if (j > i + 1 && j < format.size() && format[j] == '$')
            ++j;
        else
            j = i + 1;
        if (format.substr(j, 2) != "#@") {
            ++i;
            continue;
        }
        const std::size_t nameBegin = j + 2;
        const std::size_t nameEnd = format.find('@', nameBegin);
        // Without a closing "@" the search ends, and the remainder goes through formatText after
        // the loop.
        if (nameEnd == std::string_view::npos)
            break;
        out += formatText(format.substr(copied, i - copied), arguments, locale);
        const std::string name(format.substr(nameBegin, nameEnd - nameBegin));
        const auto variable = entry.variables.find(name);
        std::string form;
        // A name missing from the table adds nothing to the output. A known variable without a
        // usable form shows the bare number instead.
        if (variable != entry.variables.end()) {
            const auto& forms = variable->second.forms;
            auto chosen = forms.end();
            // A "zero" form is taken for 0 in every language, ahead of the plural rule. Without
            // one, 0 goes by the rule: French then uses "one", English "other".
            if (number == 0)
                chosen = forms.find("zero");
            if (chosen == forms.end())
                chosen = forms.find(std::string(pluralCategoryName(pluralCategory(locale.language, number))));
            if (chosen == forms.end())
                chosen = forms.find("other");
            // The form is filled by formatText, not by this function, so a variable written inside
            // a form is not expanded.
            if (chosen != forms.end())
                form = formatText(chosen->second, arguments, locale);
            else
                form = std::to_string(number);
        }
        out += form;
        // Goes on behind the closing "@" of the format, so the text just inserted is never
        // searched again.
        i = nameEnd + 1;
        copied = i;
    }
    out += formatText(format.substr(copied), arguments, locale);
    return out;
}

} // namespace quorlin
