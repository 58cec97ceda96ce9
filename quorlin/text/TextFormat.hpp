// The printf-style formatting of interface texts, in the conventions the text
// tables are written in: "%@" for a text, "%d" / "%lld" for whole numbers,
// the floating-point conversions for real numbers, "%%" for a percent sign,
// "%2$@" for an argument named by its position (so a translation can reorder),
// and "%#@n@" for a counted text whose form follows the plural rules of the
// interface locale's language.
//
// Nothing here depends on the process locale: numbers are written with
// std::to_chars and the separators of the InterfaceLocale given.
#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

// The locale texts are filled in: a language with an optional script and
// region, as in "de_US" or "zh-Hans_DE". It decides the decimal and grouping
// separators and the plural rules.
struct InterfaceLocale {
    std::string language; // "de", lower case
    std::string script; // "Hans", or empty
    std::string region; // "US", "419", or empty
    std::string variant; // "POSIX", or empty

    // Reads a locale identifier: language, then optionally a four-letter
    // script, a two-letter or three-digit region and variants, separated by
    // "-" or "_" ("zh-Hans", "en_US_POSIX", "es-419").
    static InterfaceLocale fromIdentifier(std::string_view identifier);
    // The locale of a language code with the given region in place of any
    // region the code carries (none when `region` is empty).
    static InterfaceLocale make(std::string_view languageCode, std::string_view region);

    // "zh-Hans_DE", "en_US_POSIX", "de".
    std::string identifier() const;
    std::string decimalSeparator() const;
    std::string groupingSeparator() const;

    friend bool operator==(const InterfaceLocale&, const InterfaceLocale&) = default;
};

// One argument of a filled text: a text, a whole number or a real number.
class FormatArgument {
public:
    enum class Kind { text, integer, real };

    FormatArgument(std::string text)
        : kind_(Kind::text)
        , text_(std::move(text))
    {
    }
    FormatArgument(std::string_view text)
        : kind_(Kind::text)
        , text_(text)
    {
    }
    FormatArgument(const char* text)
        : kind_(Kind::text)
        , text_(text)
    {
    }

    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char>) FormatArgument(I value)
        : kind_(Kind::integer)
    {
        if constexpr (std::is_signed_v<I>) {
            integer_ = static_cast<std::int64_t>(value);
        } else {
            unsigned_ = true;
            unsignedValue_ = static_cast<std::uint64_t>(value);
            integer_ = static_cast<std::int64_t>(value);
        }
    }

    template <std::floating_point F>
    FormatArgument(F value)
        : kind_(Kind::real)
        , real_(static_cast<double>(value))
    {
    }

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    std::int64_t integer() const { return integer_; }
    bool isUnsigned() const { return unsigned_; }
    std::uint64_t unsignedValue() const { return unsignedValue_; }
    double real() const { return real_; }

    friend bool operator==(const FormatArgument&, const FormatArgument&) = default;

private:
    Kind kind_;
    std::string text_;
    std::int64_t integer_ = 0;
    bool unsigned_ = false;
    std::uint64_t unsignedValue_ = 0;
    double real_ = 0;
};

using FormatArguments = std::vector<FormatArgument>;

// Argument position (1 for the first) → length modifier and conversion of
// its specifier ("@", "d", "lld", "f"). Flags, width and precision are not
// part of it.
using SpecifierMap = std::map<std::int64_t, std::string>;

// The specifier map of a text, or nullopt when its specifiers cannot be read:
// a percent sign that starts no specifier, a width or precision taken from an
// argument ("*"), explicit positions mixed with implicit ones, or one position
// used with two different specifiers. "%%" takes no argument.
std::optional<SpecifierMap> formatSpecifiers(std::string_view text);

// Whether the arguments fit the text's specifiers: one argument per position
// 1 … n, a text for "@", a real number for the floating-point conversions, a
// whole number for the integer conversions. Length modifiers are not weighed.
bool formatFits(std::string_view text, const FormatArguments& arguments);

// The text with its specifiers filled from the arguments. Meant for arguments
// that fit; a specifier without a usable argument is left as written.
std::string formatText(std::string_view text, const FormatArguments& arguments, const InterfaceLocale& locale);

// The CLDR plural categories.
enum class PluralCategory { zero, one, two, few, many, other };
std::string_view pluralCategoryName(PluralCategory category);
std::optional<PluralCategory> pluralCategoryFromName(std::string_view name);

// The category of a whole number under the plural rules of a language (the
// languages of the interface; any other language has only "other").
PluralCategory pluralCategory(std::string_view language, std::int64_t number);

// One variable of a counted text: its forms by category name (and the value
// type, "lld" for a 64-bit whole number).
struct PluralVariable {
    std::string specType; // "NSStringPluralRuleType"
    std::string valueType; // "lld"
    std::map<std::string, std::string> forms; // "one" → "%lld finger"

    friend bool operator==(const PluralVariable&, const PluralVariable&) = default;
};

// A counted text as the plural table holds it: a format such as "%#@n@" whose
// "%#@name@" pieces are replaced by the form of the variable for the number.
struct PluralEntry {
    std::string format;
    std::map<std::string, PluralVariable> variables;

    friend bool operator==(const PluralEntry&, const PluralEntry&) = default;
};

// Fills a counted text with a number: each "%#@name@" becomes the variable's
// form for the number's plural category (the "zero" form for 0 when there is
// one, else the category's form, else "other"), filled with the number.
// Other specifiers in the format take the number too.
std::string formatPlural(const PluralEntry& entry, std::int64_t number, const InterfaceLocale& locale);

} // namespace quorlin
