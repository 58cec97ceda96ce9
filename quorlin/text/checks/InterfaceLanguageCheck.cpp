/*
 * Checks how interface texts are chosen, read and filled in, and adds one named pass or fail to a
 * CheckResults for each case. Most cases walk a table of inputs with expected outputs and collect
 * a line of text for each mismatch; listCase turns that list into a result, and boolCase does the
 * same for a yes or no answer. Cases that need language folders write them into a TemporaryFolder
 * and build an InterfaceLanguage of their own on it, so they leave the program's chosen language
 * alone. run() gathers those groups. languageSettingCases() instead drives the shared
 * InterfaceLanguage through its settings and puts the saved preference back at the end.
 */
#include "quorlin/text/checks/InterfaceLanguageCheck.hpp"

#include <stdlib.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "quorlin/text/LoadProblem.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/StringsTable.hpp"
#include "quorlin/text/TextFormat.hpp"
#include "quorlin/text/checks/TranslationCheck.hpp"

namespace quorlin::InterfaceLanguageCheck {

namespace {

using TranslationCheck::record;
using TranslationCheck::summary;

// Handed to localizedString as the value to return for an absent key. A control character is not
// something a real translation would consist of, so getting it back tells an absent entry from a
// present one.
constexpr std::string_view missingMarker = "\x01";

// A case whose body lists what went wrong: its name carries the summary of
// the list, and it passes when the list is empty. A body that throws fails.
void listCase(CheckResults& results, const std::string& name, const std::function<std::vector<std::string>()>& body)
{
    // The body runs inside the try so that one throwing case is recorded as a failure and the
    // cases after it still run.
    try {
        const std::vector<std::string> problems = body();
        // summary gives an empty string for an empty list, so a passing case is recorded under its
        // bare name and a failing one has its problems appended.
        record(name + summary(problems), problems.empty(), results);
    } catch (const std::exception& error) {
        // The exception's own text goes into the name, because the list of problems collected so
        // far is lost when the body throws.
        record(name + " " + error.what(), false, results);
    } catch (...) {
        record(name, false, results);
    }
}

// The yes or no form of listCase. The body gives no detail, so a throw and a plain false are
// recorded alike, both under the unchanged name.
void boolCase(CheckResults& results, const std::string& name, const std::function<bool()>& body)
{
    bool passed = false;
    try {
        passed = body();
    } catch (...) {
        passed = false;
    }
    record(name, passed, results);
}

// A folder of its own under the system's temporary folder, removed with it.
class TemporaryFolder {
public:
    // mkdtemp overwrites the six X characters in the buffer it is given and creates the folder, so
    // the pattern must be a writable string and is copied to path_ only afterwards. When it fails
    // the constructor throws, and the destructor then does not run, so nothing is removed.
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorlin-texts-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("no temporary folder");
        path_ = pattern;
    }
    ~TemporaryFolder()
    {
        // The overload taking an error_code is used because a destructor must not throw; a folder
        // that cannot be removed is simply left behind.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    // Copying is off because each copy's destructor would remove the same folder, the first one
    // while the other was still using it.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Creates the parent folders on the way, so a case can name a nested path such as
    // "real/en.lproj/Localizable.strings" directly. An existing file of the same name is replaced.
    void write(const std::filesystem::path& relative, std::string_view content) const
    {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given, which matters for content that mixes "\r\n" and
        // "\n" line ends.
        std::ofstream out(file, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // A stream that could not be opened is also in a failed state here, so this one test
        // covers opening as well as writing. The throw ends the case as a failure.
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    }

private:
    std::filesystem::path path_;
};

// Writes the values as they appear in a problem line: the two values "a" and 3 give ("a",3). Texts
// are quoted so that "3" and 3 look different, since the kind of a value decides whether it fits.
std::string describe(const FormatArguments& arguments)
{
    std::string out = "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0)
            out += ",";
        switch (arguments[i].kind()) {
        case FormatArgument::Kind::text:
            out += "\"" + arguments[i].text() + "\"";
            break;
        case FormatArgument::Kind::integer:
            out += std::to_string(arguments[i].integer());
            break;
        case FormatArgument::Kind::real:
            // std::to_string prints six decimals, so 1.26 shows as 1.260000. This is for reading
            // only and is not compared with anything.
            out += std::to_string(arguments[i].real());
            break;
        }
    }
    return out + ")";
}

// Tells an unreadable format, "nil", from one that was read and has no specifiers, "{}". A map of
// two entries shows as {1:@ 2:lld } with a space after each.
std::string describe(const std::optional<SpecifierMap>& map)
{
    if (!map)
        return "nil";
    std::string out = "{";
    for (const auto& [position, specifier] : *map)
        out += std::to_string(position) + ":" + specifier + " ";
    return out + "}";
}

// One counted entry of a plural table, in the table's XML form.
std::string pluralXML(std::string_view key, const std::vector<std::pair<std::string, std::string>>& forms,
    std::string_view format = "%#@n@", std::string_view valueType = "lld")
{
    // The format refers to a variable by name, and the inner dictionary is always filed under the
    // key n, so a format passed in place of "%#@n@" has to name n as well to be a working entry.
    // Nothing is escaped: a text with & or < in it would make the XML malformed.
    std::string out = "<key>" + std::string(key) + "</key><dict><key>NSStringLocalizedFormatKey</key><string>"
        + std::string(format)
        + "</string><key>n</key><dict><key>NSStringFormatSpecTypeKey</key><string>NSStringPluralRuleType"
          "</string><key>NSStringFormatValueTypeKey</key><string>"
        + std::string(valueType) + "</string>";
    // The forms come as a list of pairs and not as a map, so they are written in the caller's
    // order and nothing is merged.
    for (const auto& [category, text] : forms)
        out += "<key>" + category + "</key><string>" + text + "</string>";
    return out + "</dict></dict>";
}

// Takes entries already joined into one string, which lets a case put the same key in twice to see
// duplicates reported.
std::string plistXML(const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

InterfaceLanguage::Environment environmentOf(std::map<std::string, std::string> values)
{
    // The closure owns the map, so the returned function stays usable after the argument is gone.
    // An absent name gives nullopt while a name set to "" gives an empty string, and the
    // environment rows test both.
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        const auto found = values.find(std::string(name));
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

const std::vector<std::string>& allOffered()
{
    // The codes are in name order. Returning a reference to a static avoids rebuilding the list; a
    // caller that wants to add to it takes a copy first.
    static const std::vector<std::string> codes { "de", "en", "es", "fr", "ja", "ko", "zh-Hans", "zh-Hant" };
    return codes;
}

const std::vector<std::string>& unknownPreferences()
{
    // None of these equals an offered code exactly, though many come close: another region,
    // another case, a leading space, a path around a code. Choosing a preference takes exact codes
    // only, so "EN" and "fr-FR" belong here even though matching the system's languages accepts
    // such spellings. The last value is there for its length.
    static const std::vector<std::string> values {
        "pt-BR",
        "nl",
        "zh-TW",
        "zh-HK",
        "fr-FR",
        "fr_FR",
        "es-419",
        "es_ES",
        "EN",
        "ja-JP",
        "",
        " ja",
        "../en",
        "en/../ja",
        "ja.lproj",
        "/tmp",
        "Base",
        std::string(300, 'a'),
    };
    return values;
}

// ---------------------------------------------------------------------------
// The rule cases

void formatterCases(CheckResults& results)
{
    listCase(results, "書式: 表のとおりに値を入れる（位置・文字・整数・小数・幅・桁区切り・%%）", [] {
        // One line of the table: the format and the values go in, the locale decides separators,
        // and expected is the whole resulting text.
        struct Row {
            std::string format;
            FormatArguments arguments;
            std::string locale;
            std::string expected;
        };
        // The separator follows language and region together: 0.25 gives "0,25" for de_US but
        // "0.25" for de_CH. Integers are 64 bits wide whatever the length in the format, so %u
        // with -1 gives 18446744073709551615. 1234567.25 to one decimal ends in 2, because .25 is
        // an exact tie and goes to the even digit. A specifier with no fitting value stays as
        // written, as in "a %@", and a % inside an inserted value is not read again.
        const std::vector<Row> rows {
            { "%@ and %@", { "a", "b" }, "en", "a and b" },
            { "%2$@ %1$@", { "a", "b" }, "en", "b a" },
            { "%3$@ %1$@ %2$@", { "a", "b", "c" }, "en", "c a b" },
            { "%1$@ + %1$@", { "a" }, "en", "a + a" },
            { "%lld files", { 3 }, "en", "3 files" },
            { "%d", { -12 }, "en", "-12" },
            { "%lld", { std::int64_t { -9223372036854775807 } - 1 }, "en", "-9223372036854775808" },
            { "%u", { std::int64_t { -1 } }, "en", "18446744073709551615" },
            { "%.1f mm", { 1.26 }, "en_US", "1.3 mm" },
            { "%.2f s", { 0.25 }, "de_US", "0,25 s" },
            { "%.2f s", { 0.25 }, "de_CH", "0.25 s" },
            { "%.0f°", { 12.6 }, "fr", "13°" },
            { "%f", { 1.5 }, "en", "1.500000" },
            { "%lld%%", { 86 }, "en", "86%" },
            { "100%% sure", {}, "en", "100% sure" },
            { "%5d|", { 42 }, "en", "   42|" },
            { "%-5d|", { 42 }, "en", "42   |" },
            { "%05d", { 42 }, "en", "00042" },
            { "%+d % d", { 5, 5 }, "en", "+5  5" },
            { "%'lld", { 1234567 }, "en", "1,234,567" },
            { "%'lld", { 1234567 }, "de", "1.234.567" },
            { "%'.1f", { 1234567.25 }, "de", "1.234.567,2" },
            { "%x %#X %o", { 255, 255, 8 }, "en", "ff 0XFF 10" },
            { "%e", { 1500.0 }, "en", "1.500000e+03" },
            { "%g", { 0.0001 }, "en", "0.0001" },
            { "%@", { "50%d" }, "en", "50%d" },
            { "“%@”", { "x" }, "en", "“x”" },
            { "%4@|", { "ab" }, "en", "  ab|" },
            { "%@ %@", { "a" }, "en", "a %@" },
            { "%d", { "x" }, "en", "%d" },
        };
        std::vector<std::string> problems;
        for (const Row& row : rows) {
            // formatText is called directly, without the fit test that text lookups make first,
            // which is why rows with too few or wrong values still have a partly filled result to
            // expect.
            const std::string got = formatText(row.format, row.arguments, InterfaceLocale::fromIdentifier(row.locale));
            if (got != row.expected)
                problems.push_back(row.format + describe(row.arguments) + "=" + got);
        }
        return problems;
    });

    listCase(results,
        "書式: 数の形を言語の決まりで選ぶ（英・独・仏・西は one、日・中・韓は other だけ、0 は zero があればそれ）",
        [] {
            // The number alone is given here; which of the forms an entry really has comes into
            // play only in the second table below.
            struct Row {
                std::string language;
                std::int64_t number;
                PluralCategory expected;
            };
            // The sign is ignored, so -1 in English is one. French counts 0 as one while Spanish
            // and English do not, and a round million is many in French and Spanish. An unknown
            // language such as "xx" falls to other, as do the languages that have a single form.
            const std::vector<Row> rows {
                { "en", 1, PluralCategory::one },
                { "en", 0, PluralCategory::other },
                { "en", 2, PluralCategory::other },
                { "en", -1, PluralCategory::one },
                { "de", 1, PluralCategory::one },
                { "de", 21, PluralCategory::other },
                { "fr", 0, PluralCategory::one },
                { "fr", 1, PluralCategory::one },
                { "fr", 2, PluralCategory::other },
                { "fr", 1000000, PluralCategory::many },
                { "es", 1, PluralCategory::one },
                { "es", 0, PluralCategory::other },
                { "es", 2000000, PluralCategory::many },
                { "ja", 1, PluralCategory::other },
                { "zh", 1, PluralCategory::other },
                { "ko", 1, PluralCategory::other },
                { "zh-Hant", 1, PluralCategory::other },
                { "xx", 1, PluralCategory::other },
            };
            std::vector<std::string> problems;
            for (const Row& row : rows) {
                if (pluralCategory(row.language, row.number) != row.expected)
                    problems.push_back(row.language + " " + std::to_string(row.number));
            }
            // An entry is a frame text plus named variables; each variable holds its rule type,
            // its value type and the forms by category. "%#@n@" in the frame is where the chosen
            // form of n goes.
            PluralEntry english {
                "%#@n@",
                { { "n",
                    { "NSStringPluralRuleType", "lld", { { "one", "%lld finger" }, { "other", "%lld fingers" } } } } }
            };
            // Works on a copy so that the same number, 0, can be tried both without a zero form
            // ("0 fingers") and with one ("no fingers (0)").
            PluralEntry withZero = english;
            withZero.variables["n"].forms["zero"] = "no fingers (%lld)";
            PluralEntry french { "%#@n@",
                { { "n",
                    { "NSStringPluralRuleType", "lld", { { "one", "%lld doigt" }, { "other", "%lld doigts" } } } } } };
            PluralEntry japanese { "%#@n@",
                { { "n", { "NSStringPluralRuleType", "lld", { { "other", "%lld 本" } } } } } };
            // Reuses the English forms inside a longer frame, to see that the text around the
            // variable is kept.
            PluralEntry framed { "Count: %#@n@!", english.variables };
            const InterfaceLocale en = InterfaceLocale::fromIdentifier("en_JP");
            struct Filled {
                const PluralEntry* entry;
                std::int64_t number;
                std::string locale;
                std::string expected;
            };
            // The language of the locale picks the form, not the entry's own language: the English
            // entry under "ja" gives "1 fingers", since Japanese asks for other even for 1. In
            // French, 0 takes the one form and gives "0 doigt". The rows hold pointers to the
            // entries above, which outlive this loop.
            for (const Filled& filled : std::vector<Filled> {
                     { &english, 1, "en_JP", "1 finger" },
                     { &english, 3, "en_JP", "3 fingers" },
                     { &english, 0, "en", "0 fingers" },
                     { &withZero, 0, "en", "no fingers (0)" },
                     { &french, 0, "fr", "0 doigt" },
                     { &french, 2, "fr", "2 doigts" },
                     { &japanese, 1, "ja", "1 本" },
                     { &english, 1, "ja", "1 fingers" },
                     { &framed, 2, "en", "Count: 2 fingers!" },
                 }) {
                const std::string got
                    = formatPlural(*filled.entry, filled.number, InterfaceLocale::fromIdentifier(filled.locale));
                if (got != filled.expected)
                    problems.push_back(filled.entry->format + " " + std::to_string(filled.number) + "=" + got);
            }
            (void)en;
            return problems;
        });

    listCase(results,
        "書式: プレースホルダを読む（位置・%% は数えない・* と孤立した % と混ぜ書きと同じ位置の二つの型は読めない）",
        [] {
            // An expected nullopt means the text cannot be read as a format at all; an empty map
            // means it was read and asks for no values.
            struct Row {
                std::string text;
                std::optional<SpecifierMap> expected;
            };
            // The map goes from position to conversion with its length, so "%ld" is kept as "ld"
            // and not merged with "lld", while flags, width and precision are dropped: "%-+
            // #0'12.3Lf" leaves only "Lf". A position named twice with one type is a single entry.
            // A position too large to hold reads as 0, like "%0$@"; both are readable here and are
            // refused later, when values are fitted.
            const std::vector<Row> rows {
                { "no specifiers", SpecifierMap {} },
                { "%@ and %@", SpecifierMap { { 1, "@" }, { 2, "@" } } },
                { "%2$@ then %1$@", SpecifierMap { { 1, "@" }, { 2, "@" } } },
                { "%@ %lld", SpecifierMap { { 1, "@" }, { 2, "lld" } } },
                { "%ld", SpecifierMap { { 1, "ld" } } },
                { "%hhd %hd %qd %zd", SpecifierMap { { 1, "hhd" }, { 2, "hd" }, { 3, "qd" }, { 4, "zd" } } },
                { "%-+ #0'12.3Lf", SpecifierMap { { 1, "Lf" } } },
                { "%5.2f", SpecifierMap { { 1, "f" } } },
                { "%% of %@", SpecifierMap { { 1, "@" } } },
                { "%1$@ %1$@", SpecifierMap { { 1, "@" } } },
                { "% d", SpecifierMap { { 1, "d" } } },
                { "%0$@", SpecifierMap { { 0, "@" } } },
                { "%99999999999999999999$@", SpecifierMap { { 0, "@" } } },
                { "50%", std::nullopt },
                { "%", std::nullopt },
                { "%*d", std::nullopt },
                { "%.*f", std::nullopt },
                { "%1$@ %@", std::nullopt },
                { "%@ %2$@", std::nullopt },
                { "%1$@ %1$lld", std::nullopt },
                { "%k", std::nullopt },
            };
            std::vector<std::string> problems;
            for (const Row& row : rows) {
                const std::optional<SpecifierMap> got = formatSpecifiers(row.text);
                // Compares the optionals themselves, so nullopt and an empty map count as
                // different results.
                if (got != row.expected)
                    problems.push_back("\"" + row.text + "\"=" + describe(got));
            }
            return problems;
        });

    listCase(results, "書式: 値が合うか（数・位置 1 から・文字は %@・小数は f・整数は d）", [] {
        // fits is the answer wanted for exactly these values: too many is as wrong as too few.
        struct Row {
            std::string text;
            FormatArguments arguments;
            bool fits;
        };
        // Kinds are not converted: 3 does not fit %f, 3.0F does not fit %lld, and a number does
        // not fit %@. Left over values fail too, so "plain" with "x" is false, yet "%1$@ %1$@"
        // needs just one value. "%2$@" with one value has nothing at position 2, and %c and %s are
        // refused even for values that look right.
        const std::vector<Row> rows {
            { "", {}, true },
            { "plain", {}, true },
            { "plain", { "x" }, false },
            { "%1$@ %1$@", { "x" }, true },
            { "%0$@", {}, false },
            { "%0$@", { "x" }, false },
            { "%2$@", { "x" }, false },
            { "%d", { "x" }, false },
            { "%@", { 3 }, false },
            { "%f", { 3 }, false },
            { "%.1f", { 3.0 }, true },
            { "%lld", { 3 }, true },
            { "%d", { std::uint64_t { 3 } }, true },
            { "%lld", { 3.0F }, false },
            { "%@", { "a", "b" }, false },
            { "%c", { 65 }, false },
            { "%s", { "x" }, false },
            { "%2$lld %1$@", { "x", 2 }, true },
            { "%2$lld %1$@", { 2, "x" }, false },
            { "50%", {}, false },
        };
        std::vector<std::string> problems;
        for (const Row& row : rows) {
            if (formatFits(row.text, row.arguments) != row.fits)
                problems.push_back("\"" + row.text + "\"" + describe(row.arguments));
        }
        return problems;
    });
}

// The tables of a rig: English and German folders written to show each rule
// of the table builder.
void writeRigTables(const TemporaryFolder& folder)
{
    // The English side is the measure for the German one. Some keys are left out on purpose:
    // menuResume is in neither language, generalOpen and fingersShort are in German only, and
    // fingersCount has no plain text here, only forms. "Broken %" ends in a lone percent sign, so
    // its placeholders cannot be read.
    folder.write("en.lproj/Localizable.strings",
        "/* English */\n"
        "\"twoSentences\" = \"%@ and %@\";\n"
        "\"scopeAndMore\" = \"%@ and %lld more\";\n"
        "\"mapMore\" = \"+%lld\";\n"
        "\"unitSeconds\" = \"%.2f s\";\n"
        "\"percent\" = \"%lld%%\";\n"
        "\"mapAssignedCount\" = \"%lld\";\n"
        "\"approveLength\" = \"%lld / %lld\";\n"
        "\"menuQuit\" = \"Quit\";\n"
        "\"assignOverlap\" = \"Uses %@\";\n"
        "\"menuPause\" = \"Pause\";\n"
        "\"storeTooLarge\" = \"Broken %\";\n");
    // The plural table is a separate file beside the strings, and fingersCount is looked up here
    // when a count is asked for.
    folder.write("en.lproj/Localizable.stringsdict",
        plistXML(pluralXML("fingersCount", { { "one", "%lld finger" }, { "other", "%lld fingers" } })));
    // Nearly each line differs from its English partner in one way that a rule must accept or
    // refuse; tableCases lists the outcome key by key. fingersCount is given a plain text here
    // that must be passed over, because the key is a counted one.
    folder.write("de.lproj/Localizable.strings",
        "\"twoSentences\" = \"%2$@ und %1$@\";\n"
        "\"scopeAndMore\" = \"%lld weitere und %@\";\n"
        "\"mapMore\" = \"+%ld\";\n"
        "\"unitSeconds\" = \"%5.1f s\";\n"
        "\"percent\" = \"%lld %\";\n"
        "\"mapAssignedCount\" = \"%*lld\";\n"
        "\"approveLength\" = \"%1$lld / %lld\";\n"
        "\"menuQuit\" = \"Beenden\";\n"
        "\"assignOverlap\" = \"Benutzt\";\n"
        "\"generalOpen\" = \"Öffnen\";\n"
        "\"fingersCount\" = \"ignored\";\n"
        "\"fingersShort\" = \"%@ Finger\";\n"
        "\"storeTooLarge\" = \"Zu groß\";\n");
    // The "(eins)" in the one form makes it visible in the result which of the two German forms
    // was used.
    folder.write("de.lproj/Localizable.stringsdict",
        plistXML(pluralXML("fingersCount", { { "one", "%lld Finger (eins)" }, { "other", "%lld Finger" } })));
    // A loose file next to the language folders; it must not turn up as a language when the folder
    // is listed.
    folder.write("notes.txt", "not a language");
}

void tableCases(CheckResults& results)
{
    listCase(
        results, "言葉の表: 訳はプレースホルダが英語と同じときだけ使い、ほかは英語、どちらにも無ければ鍵の名前", [] {
            // The tables have to be written before the rig is built, since listLanguages reads the
            // folder while the setup is being put together.
            TemporaryFolder folder;
            writeRigTables(folder);
            // The setup gives the folder with the texts, the languages found in it, the language
            // used when nothing is chosen, and the region. The region is joined to whichever
            // language is chosen, which is how "de" becomes de_US below.
            InterfaceLanguage rig({ folder.path(), InterfaceLanguage::listLanguages(folder.path()), "en", "US" });
            rig.choose("de");
            using K = TextKey;
            // These are raw texts before any values go in, so the placeholders are still visible.
            // A German text is used when it asks for the same values in the same positions: "%2$@
            // und %1$@" passes, while "%lld weitere und %@" swaps the types and falls back to
            // English. Even the length counts, since "+%ld" is not taken for "+%lld".
            const std::vector<std::pair<K, std::string>> expected {
                { K::twoSentences, "%2$@ und %1$@" }, // reordered by position
                { K::scopeAndMore, "%@ and %lld more" }, // types swapped
                { K::mapMore, "+%lld" }, // another length
                { K::unitSeconds, "%5.1f s" }, // width and precision may differ
                { K::percent, "%lld%%" }, // a lone percent sign
                { K::mapAssignedCount, "%lld" }, // width from an argument
                { K::approveLength, "%lld / %lld" }, // explicit mixed with implicit
                { K::menuQuit, "Beenden" }, // neither has specifiers
                { K::assignOverlap, "Uses %@" }, // the translation drops one
                { K::menuPause, "Pause" }, // not translated
                { K::menuResume, "menuResume" }, // in neither table
                { K::fingersCount, "fingersCount" }, // counted keys have no plain text
                { K::generalOpen, "Öffnen" }, // no English to compare with
                { K::storeTooLarge, "Broken %" }, // English unreadable: English all the same
            };
            std::vector<std::string> problems;
            // Loaded apart from the rig, so the merged table can be compared with what the rig
            // answers for the same keys.
            const TextTable loaded = InterfaceLanguage::loadTexts("de", folder.path());
            for (const auto& [key, text] : expected) {
                const std::string got = rig.text(key);
                if (got != text)
                    problems.push_back(std::string(TextKeys::name(key)) + "=" + got);
                // The table has no entry for a key without usable text and find gives null; the
                // key's name is put in its place here because that is what text() returns in such
                // a case.
                const std::string* entry = loaded.find(key);
                const std::string fromTable = entry ? *entry : std::string(TextKeys::name(key));
                if (fromTable != text)
                    problems.push_back("loadTexts " + std::string(TextKeys::name(key)));
            }
            // The identifier shows that the region comes from the setup and survives a change of
            // language.
            if (rig.currentLanguage() != "de" || rig.current().locale.identifier() != "de_US")
                problems.push_back("locale " + rig.current().locale.identifier());
            // With no folder the table must come back empty, and not with key names or English in
            // it.
            if (InterfaceLanguage::loadTexts("de", std::nullopt).size() != 0)
                problems.push_back("no folder gives texts");
            return problems;
        });

    listCase(results,
        "言葉の引き方: "
        "合わない値は書かずに出して鍵を一度だけ記し、数の言葉は言語の形、無ければ英語、どちらにも無ければ数だけ",
        [] {
            TemporaryFolder folder;
            writeRigTables(folder);
            InterfaceLanguage rig({ folder.path(), InterfaceLanguage::listLanguages(folder.path()), "en", "US" });
            rig.choose("de");
            using K = TextKey;
            // Passed to each lookup below, it gathers the keys whose texts did not fit their
            // values; its content is checked only after all the lookups.
            KeyLog log;
            std::vector<std::string> problems;
            // Captures the list by reference and adds a line only on a mismatch, so the lookups
            // below stay one line each.
            auto expect = [&](const std::string& label, const std::string& got, const std::string& wanted) {
                if (got != wanted)
                    problems.push_back(label + "=" + got);
            };
            // The German text names its positions, so "a" and "b" come out in the other order.
            expect("twoSentences", rig.text(K::twoSentences, { "a", "b" }, log), "b und a");
            // %5.1f writes 1.5 as "1,5", three characters, and pads it to five, which gives the
            // two leading spaces. The comma comes from German even though the region is US.
            expect("unitSeconds", rig.text(K::unitSeconds, { 1.5 }, log), "  1,5 s");
            // One value for two placeholders: the text comes back with its placeholders untouched,
            // not half filled, and the key is noted.
            expect("misfit", rig.text(K::twoSentences, { "a" }, log), "%2$@ und %1$@");
            // Only the noting matters in these two calls, so the results are dropped. twoSentences
            // misfits a second time here and must not be noted again.
            rig.text(K::twoSentences, { 1, 2 }, log);
            rig.text(K::scopeAndMore, { 3, "x" }, log);
            // A count of 1 takes the German one form and 3 takes the other form; neither call may
            // add to the log.
            expect("count 1", rig.countText(K::fingersCount, 1, log), "1 Finger (eins)");
            expect("count 3", rig.countText(K::fingersCount, 3, log), "3 Finger");
            // German has "%@ Finger" for this key, which cannot take a number, so the bare number
            // is shown and the key is noted. In English below, where the key has no entry at all,
            // the same "7" comes out with nothing noted.
            expect("short misfit", rig.countText(K::fingersShort, 7, log), "7");
            const std::vector<K> noted = log.keys();
            // Three keys in the order of their first misfit, although twoSentences misfitted
            // twice.
            if (noted != std::vector<K> { K::twoSentences, K::scopeAndMore, K::fingersShort })
                problems.push_back("log " + std::to_string(noted.size()));
            rig.choose("en");
            // A fresh log, so the German misfits do not hide whether English adds any.
            KeyLog englishLog;
            expect("en count", rig.countText(K::fingersCount, 1, englishLog), "1 finger");
            expect("en absent", rig.countText(K::fingersShort, 7, englishLog), "7");
            if (!englishLog.empty())
                problems.push_back("plain number noted");
            return problems;
        });
}

void readerCases(CheckResults& results)
{
    listCase(
        results, "言葉の表の読み手: strings（注釈・エスケープ・引用なし・短い形・括弧・後勝ち・UTF-16）と壊れた表", [] {
            using Entries = std::vector<std::pair<std::string, std::string>>;
            // bytes is the raw content of a file, expected the pairs in order, or nullopt where
            // the whole table must be refused.
            struct Row {
                std::string bytes;
                std::optional<Entries> expected;
            };
            // Starts with the byte order mark for little-endian UTF-16, which tells the reader how
            // to take the bytes that follow.
            std::string utf16 = "\xFF\xFE";
            for (const char32_t c : std::u32string(U"\"a\" = \"\u00E9\";")) {
                // Low byte first, then high byte: é, U+00E9, becomes E9 00. Two bytes are enough
                // because each character in this text lies below U+10000; one above would need a
                // surrogate pair.
                utf16.push_back(static_cast<char>(c & 0xFF));
                utf16.push_back(static_cast<char>((c >> 8) & 0xFF));
            }
            // An empty file is a valid empty table, while one mistake refuses the whole file. A
            // key standing alone is its own value, a key given twice keeps the later value, and
            // unquoted words are accepted. \UD83D\UDE00 is a surrogate pair that must be joined
            // into one character. A missing last semicolon, a comment left open, and lists or
            // dictionaries as values are refused.
            const std::vector<Row> rows {
                { "", Entries {} },
                { "/* c */\n\"a\" = \"x\";\n// d\n\"b\"=\"y\" ;", Entries { { "a", "x" }, { "b", "y" } } },
                { "\"k\" = \"line\\nnext \\\"q\\\" back\\\\slash \\U00e9 \\t\";",
                    Entries { { "k", "line\nnext \"q\" back\\slash é \t" } } },
                { "\"s\" = \"\\UD83D\\UDE00\";", Entries { { "s", "😀" } } },
                { "key = value.1;", Entries { { "key", "value.1" } } },
                { "\"only\";", Entries { { "only", "only" } } },
                { "{ \"a\" = \"1\"; }", Entries { { "a", "1" } } },
                { "\"a\" = \"1\";\n\"a\" = \"2\";", Entries { { "a", "2" } } },
                { utf16, Entries { { "a", "é" } } },
                { "\"a\" = \"1\"", std::nullopt },
                { "\"a\" = \"1\";\n/* open", std::nullopt },
                { "\"a\" = (\"x\");", std::nullopt },
                { "\"a\" = { b = c; };", std::nullopt },
                { "\"a\" \"b\";", std::nullopt },
                { "\"a = \"b\";", std::nullopt },
            };
            std::vector<std::string> problems;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (StringsTable::readStrings(rows[i].bytes) != rows[i].expected)
                    problems.push_back("row " + std::to_string(i + 1));
            }
            // The entry reader must not merge repeated keys as readStrings does: the same input
            // gives one pair there and two here.
            const auto both = StringsTable::readStringsEntries("\"a\" = \"1\";\n\"a\" = \"2\";");
            if (!both || both->size() != 2)
                problems.push_back("entries keep both");
            return problems;
        });

    listCase(results, "言葉の表の読み手: stringsdict（入れ子・実体参照・数）と壊れた XML", [] {
        std::vector<std::string> problems;
        // One document with a nested dictionary, an entity to decode, an integer, a boolean and a
        // real inside an array, so each kind of value is read at least once.
        const auto good = StringsTable::readPlist(
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key><dict><key>b</key><string>x &amp; y"
            "</string></dict><key>n</key><integer>3</integer><key>t</key><true/><key>l</key><array><real>1.5</real>"
            "</array></dict></plist>");
        // The order of the tests matters: a member is looked up and found before anything is read
        // through it, and the array's size is checked before its first element. 1.5 can be
        // compared exactly because it has an exact binary form.
        if (!good || !good->member("a") || !good->member("a")->member("b")
            || good->member("a")->member("b")->text != "x & y" || !good->member("n") || good->member("n")->integer != 3
            || !good->member("t") || !good->member("t")->boolean || !good->member("l")
            || good->member("l")->elements.size() != 1 || good->member("l")->elements[0].real != 1.5)
            problems.push_back("nested");
        // Malformed XML is only part of it. A key without a value, a value without a key, a
        // dictionary outside plist and an integer written as 1.5 are refused as well.
        for (const std::string bad : { "<plist><dict><key>a</key></dict></plist>", "<dict></dict>", "not xml",
                 "<plist><dict><key>a</key><string>x</dict></plist>", "<plist><dict><string>x</string></dict></plist>",
                 "<plist><dict><key>a</key><integer>1.5</integer></dict></plist>", "" }) {
            // Anything read from these is a problem. The text is cut to 24 characters to keep the
            // line short, and the empty one is named because it would not show.
            if (StringsTable::readPlist(bad))
                problems.push_back(bad.empty() ? std::string("empty") : bad.substr(0, 24));
        }
        // Takes the helpers' own XML through the reader and on to a plural entry, the path a real
        // stringsdict file follows.
        const auto table
            = StringsTable::readPlist(plistXML(pluralXML("k", { { "one", "%lld a" }, { "other", "%lld b" } })));
        // member points into table, so table has to stay alive while it is used. Null stands for
        // both a failed read and an absent key, and the next line turns it into nullopt.
        const PlistValue* member = table ? table->member("k") : nullptr;
        const auto entry = member ? StringsTable::pluralEntry(*member) : std::nullopt;
        // Two forms are expected, not four: the rule type and value type keys lie in the same
        // dictionary as the forms but must not be counted among them. The null and size tests come
        // first because at() throws for an absent name.
        if (!entry || entry->format != "%#@n@" || entry->variables.size() != 1
            || entry->variables.at("n").valueType != "lld" || entry->variables.at("n").forms.size() != 2
            || entry->variables.at("n").forms.at("other") != "%lld b")
            problems.push_back("plural entry");
        return problems;
    });

    listCase(results,
        "訳の検査の読み手: 重複の数え方（注釈の中の行も数え、// の行は数えず、エスケープはそのまま）と一覧の書き方",
        [] {
            std::vector<std::string> problems;
            TemporaryFolder folder;
            // Each key tries one thing about counting: a repeats plainly, b has its first line
            // inside a block comment, c has its first line behind //, and the last repeats with an
            // escaped quote, a "\r\n" line end and leading spaces.
            folder.write("xx.lproj/Localizable.strings",
                "\"a\" = \"1\";\n\"a\" = \"2\";\n/*\n\"b\" = \"old\";\n*/\n\"b\" = \"new\";\n// \"c\" = \"x\";\n"
                "\"c\" = \"y\";\n\"q\\\"k\" = \"1\";\r\n  \"q\\\"k\" = \"2\";\n");
            const TranslationCheck::StringsReading reading = TranslationCheck::readStrings(folder.path(), "xx");
            // Duplicates are counted on the raw lines, so b counts although one of its lines is
            // commented out, c does not, and the escaped key is reported with its backslash. The
            // table checked next holds the four distinct keys that were really read.
            if (reading.duplicates != std::vector<std::string> { "a", "b", "q\\\"k" })
                problems.push_back("duplicates" + summary(reading.duplicates));
            if (!reading.table || reading.table->size() != 4)
                problems.push_back("table");
            // No yy.lproj exists in the folder; a file that is not there must give no table,
            // unlike an empty file, which reads as an empty one.
            if (TranslationCheck::readStrings(folder.path(), "yy").table)
                problems.push_back("missing file");
            // The list is sorted, joined with commas and led by a space so that it can follow a
            // name. At most five items are shown: six give a to e and then an ellipsis. A label,
            // when given, stands before the items.
            if (summary({}) != "" || summary({ "b", "a" }) != " a, b"
                || summary({ "f", "e", "d", "c", "b", "a" }, "抜け") != " 抜け: a, b, c, d, e …")
                problems.push_back("summary");
            // Half-width and small extension kana count as kana, but Chinese characters and Hangul
            // do not, so kana can serve as a sign of leftover Japanese in the other languages.
            for (const auto& [text, kana] :
                std::vector<std::pair<std::string, bool>> { { "テスト", true }, { "ひらがな", true }, { "漢字", false },
                    { "ｱ", true }, { "한국어", false }, { "ㇰ", true }, { "abc", false } }) {
                if (TranslationCheck::hasKana(text) != kana)
                    problems.push_back("kana " + text);
            }
            struct Sample {
                std::string text;
                bool passes;
            };
            // Being readable is not enough. "%0$@" and "%2$@" both give a map, but no run of
            // sample values starting at position 1 fills them. %x fails here even though
            // formatText can write it.
            for (const Sample& sample : std::vector<Sample> { { "%@ and %lld", true }, { "%2$lld %1$@", true },
                     { "%.1f", true }, { "plain", true }, { "%0$@", false }, { "%2$@", false }, { "%x", false } }) {
                // The sample's own specifiers serve as the map, so each text is checked against
                // itself.
                const auto map = formatSpecifiers(sample.text);
                if (!map || TranslationCheck::formatsWithSamples(sample.text, *map) != sample.passes)
                    problems.push_back("samples " + sample.text);
            }
            return problems;
        });

    listCase(results,
        "訳の検査の読み手: stringsdict の問題（%d・one が無い・知らない形・かな・重複・抜けと余り・読めない）", [] {
            std::vector<std::string> problems;
            // The counted keys a table is expected to hold, no more and no fewer; the row with
            // extraKey breaks this in both directions.
            const std::set<std::string> keys { "fingersCount", "fingersShort" };
            // A faultless entry added to nearly all the rows below, so that what they report comes
            // from fingersCount alone and not from a missing fingersShort.
            const std::string shortGood = pluralXML("fingersShort", { { "one", "%lld" }, { "other", "%lld" } });
            struct Row {
                std::string language;
                std::string content;
                std::vector<std::string> expected;
            };
            // What is required depends on the language: Japanese passes with other alone, while
            // German without one is reported. A form without %lld is named by key and form, like
            // "fingersCount.other" for "%d fingers". The expected lists are compared in order, so
            // the kinds of problem have to come in a fixed sequence: in the tenth row the
            // duplicate, then the missing key, then the extra one. A table that cannot be read
            // gives that single problem.
            const std::vector<Row> rows {
                { "en",
                    plistXML(shortGood
                        + pluralXML("fingersCount", { { "one", "%lld finger" }, { "other", "%lld fingers" } })),
                    {} },
                { "ja", plistXML(shortGood + pluralXML("fingersCount", { { "other", "%lld 本" } })), {} },
                { "en",
                    plistXML(
                        shortGood + pluralXML("fingersCount", { { "one", "%lld finger" }, { "other", "%d fingers" } })),
                    { "fingersCount.other" } },
                { "de", plistXML(shortGood + pluralXML("fingersCount", { { "other", "%lld Finger" } })),
                    { "one が無い fingersCount" } },
                { "ko", plistXML(shortGood + pluralXML("fingersCount", { { "one", "%lld" } })),
                    { "other が無い fingersCount" } },
                { "fr",
                    plistXML(shortGood
                        + pluralXML("fingersCount",
                            { { "one", "%lld" }, { "other", "%lld" }, { "lots", "x" }, { "huge", "y" } })),
                    { "知らない形 fingersCount [\"huge\", \"lots\"]" } },
                { "fr",
                    plistXML(shortGood
                        + pluralXML("fingersCount", { { "one", "%lld" }, { "other", "%lld ユ" }, { "zero", "none" } })),
                    { "fingersCount.zero", "かな fingersCount.other" } },
                { "en",
                    plistXML(shortGood + pluralXML("fingersCount", { { "one", "%lld" }, { "other", "%lld" } }, "%lld")),
                    { "形 fingersCount" } },
                { "en",
                    plistXML(shortGood
                        + pluralXML("fingersCount", { { "one", "%lld" }, { "other", "%lld" } }, "%#@n@", "d")),
                    { "形 fingersCount" } },
                { "en", plistXML(shortGood + shortGood + pluralXML("extraKey", { { "other", "%lld" } })),
                    { "重複 fingersShort", "抜け fingersCount", "余り extraKey" } },
                { "en", "<plist><array/></plist>", { "Localizable.stringsdict を読めない" } },
                { "en", "broken", { "Localizable.stringsdict を読めない" } },
            };
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // A new folder for each row, removed at the end of the turn, so that no table from
                // an earlier row can be found.
                TemporaryFolder folder;
                folder.write(rows[i].language + ".lproj/Localizable.stringsdict", rows[i].content);
                // The language is passed too, since it decides which forms are required and
                // whether kana is a problem.
                const std::vector<std::string> got
                    = TranslationCheck::pluralProblems(folder.path(), rows[i].language, keys);
                if (got != rows[i].expected)
                    problems.push_back("row " + std::to_string(i + 1) + summary(got));
            }
            // A missing file is reported in the same words as one that cannot be read.
            TemporaryFolder empty;
            if (TranslationCheck::pluralProblems(empty.path(), "en", keys)
                != std::vector<std::string> { "Localizable.stringsdict を読めない" })
                problems.push_back("no file");
            return problems;
        });
}

void languageCases(CheckResults& results)
{
    listCase(results, "言語: 好みの言語から選ぶ（地域はまとめ、中国語は字体で、無ければ英語）", [] {
        struct Row {
            // preferred is in order of liking; nullopt means that nothing on offer matches.
            std::vector<std::string> preferred;
            std::optional<std::string> expected;
        };
        // Regions are dropped, so "fr-CA" gives fr. Chinese goes by script instead: TW and HK lead
        // to zh-Hant, CN and SG to zh-Hans, and plain "zh" to zh-Hans. The list is walked in
        // order, so nl, then de, gives de. Case does not matter here, as "EN-us" shows.
        const std::vector<Row> rows {
            { { "fr" }, "fr" },
            { { "fr-FR" }, "fr" },
            { { "fr-CA" }, "fr" },
            { { "fr-CH" }, "fr" },
            { { "es" }, "es" },
            { { "es-ES" }, "es" },
            { { "es-MX" }, "es" },
            { { "es-419" }, "es" },
            { { "es-US" }, "es" },
            { { "pt-BR" }, std::nullopt },
            { { "nl" }, std::nullopt },
            { { "en-GB" }, "en" },
            { { "zh-Hant" }, "zh-Hant" },
            { { "zh-TW" }, "zh-Hant" },
            { { "zh-HK" }, "zh-Hant" },
            { { "zh-Hant-TW" }, "zh-Hant" },
            { { "zh-Hans" }, "zh-Hans" },
            { { "zh-CN" }, "zh-Hans" },
            { { "zh-Hans-CN" }, "zh-Hans" },
            { { "zh-SG" }, "zh-Hans" },
            { { "de-AT" }, "de" },
            { { "ko-KR" }, "ko" },
            { { "ja-JP", "en-JP" }, "ja" },
            { { "nl", "de" }, "de" },
            { { "zh" }, "zh-Hans" },
            { { "EN-us" }, "en" },
            { {}, std::nullopt },
        };
        std::vector<std::string> problems;
        for (const Row& row : rows) {
            // Without a match the result is nullopt and not "en"; falling back to English is left
            // to the caller.
            const auto got = InterfaceLanguage::matchLanguage(allOffered(), row.preferred);
            if (got != row.expected)
                problems.push_back(
                    (row.preferred.empty() ? std::string("none") : row.preferred.front()) + "→" + got.value_or("nil"));
        }
        std::vector<std::string> withBase = allOffered();
        // "Base" can appear among the folders but is not a language. With it at the head of the
        // list, an unmatched preference must still give nothing and not the first entry.
        withBase.insert(withBase.begin(), "Base");
        if (InterfaceLanguage::matchLanguage(withBase, { "nl" })
            || InterfaceLanguage::matchLanguage({ "en" }, { "ja" }))
            problems.push_back("no table matched");
        if (InterfaceLanguage::matchLanguage({ "de", "ja" }, { "ja" }) != "ja")
            problems.push_back("subset");
        return problems;
    });

    listCase(
        results, "言語: 好みの言語と地域を環境から読む（LANGUAGE、次に LC_ALL・LC_MESSAGES・LANG、C は数えない）", [] {
            struct Row {
                std::map<std::string, std::string> environment;
                std::vector<std::string> languages;
                std::string region;
            };
            // LANGUAGE is split at colons with empty parts skipped, and the locale is added after
            // it unless it is already there: "de_AT:fr::pt_BR" with LANG en_US gives de-AT, fr,
            // pt-BR, en-US. LC_ALL=C hides LANG altogether. Language and region can come from
            // different variables: LC_MESSAGES fr_FR with LANG de_CH gives fr-FR and CH, and
            // LC_NUMERIC en_GB gives GB over LANG's DE. A variable set to "" counts as unset.
            const std::vector<Row> rows {
                { {}, {}, "" },
                { { { "LANG", "de_DE.UTF-8" } }, { "de-DE" }, "DE" },
                { { { "LANGUAGE", "de_AT:fr::pt_BR" }, { "LANG", "en_US.UTF-8" } }, { "de-AT", "fr", "pt-BR", "en-US" },
                    "US" },
                { { { "LC_ALL", "C" }, { "LANG", "ja_JP.UTF-8" } }, {}, "" },
                { { { "LC_MESSAGES", "fr_FR.UTF-8@euro" }, { "LANG", "de_CH.UTF-8" } }, { "fr-FR" }, "CH" },
                { { { "LC_ALL", "ko_KR.UTF-8" }, { "LC_MESSAGES", "fr_FR" } }, { "ko-KR" }, "KR" },
                { { { "LC_NUMERIC", "en_GB.UTF-8" }, { "LANG", "de_DE.UTF-8" } }, { "de-DE" }, "GB" },
                { { { "LANG", "POSIX" } }, {}, "" },
                { { { "LANG", "zh_TW.UTF-8" }, { "LANGUAGE", "zh_TW:zh_CN" } }, { "zh-TW", "zh-CN" }, "TW" },
                { { { "LANG", "" }, { "LC_MESSAGES", "" }, { "LC_ALL", "" } }, {}, "" },
            };
            std::vector<std::string> problems;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                // Both readers get the same stand-alone lookup, so the variables of the process
                // running the checks have no effect.
                const auto environment = environmentOf(rows[i].environment);
                if (InterfaceLanguage::systemPreferredLanguages(environment) != rows[i].languages)
                    problems.push_back("languages " + std::to_string(i + 1));
                if (InterfaceLanguage::systemRegion(environment) != rows[i].region)
                    problems.push_back("region " + std::to_string(i + 1));
            }
            return problems;
        });

    listCase(results, "言語: 好みは提供する言語でフォルダもあるときだけそのまま、ほかはすべて Mac の言語", [] {
        // ja is left out on purpose: it is a language the program offers, but without a folder it
        // has to be treated like an unknown value.
        const std::vector<std::string> available { "de", "en", "es", "fr", "ko", "zh-Hans", "zh-Hant" }; // no ja
        std::vector<std::string> problems;
        for (const std::string& code : available) {
            // "fr" is passed as the system's language, so a code other than fr that was wrongly
            // refused would show up as fr.
            if (InterfaceLanguage::resolve(code, available, "fr") != code)
                problems.push_back(code);
        }
        // A copy, because the shared list must not gain ja: that is a proper code wherever its
        // folder exists.
        std::vector<std::string> others = unknownPreferences();
        others.push_back("ja");
        for (const std::string& value : others) {
            if (InterfaceLanguage::resolve(value, available, "fr") != "fr")
                problems.push_back(value.substr(0, 12));
        }
        if (InterfaceLanguage::resolve(std::nullopt, available, "ko") != "ko")
            problems.push_back("none");
        // Having a folder is not enough either. "Base" is listed as available here but is not an
        // offered language, so the system's language wins.
        if (InterfaceLanguage::resolve("Base", { "Base", "en" }, "en") != "en")
            problems.push_back("Base");
        return problems;
    });

    listCase(results, "言語: 言葉のフォルダは英語の strings があるところ、.lproj を名前順に並べる", [] {
        std::vector<std::string> problems;
        TemporaryFolder root;
        // This folder has texts but no English ones, so the search has to pass it over.
        root.write("empty/ja.lproj/Localizable.strings", "\"menuQuit\" = \"終了\";");
        root.write("real/en.lproj/Localizable.strings", "\"menuQuit\" = \"Quit\";");
        // Under real only English has content. zh-Hant and Base have an empty strings file, de has
        // some other file, and fr is created below with nothing in it, which shows what makes a
        // folder count as a language.
        root.write("real/zh-Hant.lproj/Localizable.strings", "");
        root.write("real/Base.lproj/Localizable.strings", "");
        root.write("real/de.lproj/x", "");
        root.write("real/readme.txt", "");
        std::filesystem::create_directories(root.path() / "real" / "fr.lproj");
        // The candidates are tried in order: the first does not exist, the second has no English
        // strings, so the third is the answer.
        const auto found = InterfaceLanguage::findResourceFolder(
            { root.path() / "missing", root.path() / "empty", root.path() / "real" });
        if (found != root.path() / "real")
            problems.push_back("found");
        if (InterfaceLanguage::findResourceFolder({ root.path() / "empty" }))
            problems.push_back("no English");
        // The name ending in .lproj decides, not the content, so de and fr are listed and
        // readme.txt is not. "Base" is listed as well, which is why matching and resolving have to
        // refuse it themselves.
        if (InterfaceLanguage::listLanguages(root.path() / "real")
            != std::vector<std::string> { "Base", "de", "en", "fr", "zh-Hant" })
            problems.push_back("list");
        if (!InterfaceLanguage::listLanguages(root.path() / "missing").empty()
            || !InterfaceLanguage::listLanguages(std::nullopt).empty())
            problems.push_back("missing folder");
        // Worked out from the program's path: the resources folder beside the program comes first,
        // then share/quorlin under the prefix, here /opt/q, because the program lies in
        // libexec/quorlin.
        const auto installed = InterfaceLanguage::resourceFolderCandidates("/opt/q/libexec/quorlin/quorlin-app");
        if (installed
            != std::vector<std::filesystem::path> { "/opt/q/libexec/quorlin/resources", "/opt/q/share/quorlin" })
            problems.push_back("installed candidates");
        // A build folder reads no prefix's texts, whatever folder it lies in.
        if (InterfaceLanguage::resourceFolderCandidates("/opt/q/build/quorlin-app")
            != std::vector<std::filesystem::path> { "/opt/q/build/resources" })
            problems.push_back("build folder candidates");
        // A code that leads out of the folder gives no bundle even if something exists there, nor
        // does a language without a folder. fr does give one although its folder is empty.
        if (InterfaceLanguage::bundle("../en", root.path() / "real")
            || InterfaceLanguage::bundle("ja", root.path() / "real")
            || !InterfaceLanguage::bundle("fr", root.path() / "real"))
            problems.push_back("bundles");
        // With no folder at all: nothing available, English, and every key its own name.
        InterfaceLanguage bare({ std::nullopt, {}, "en", "" });
        // ja is an offered language, but nothing is available, so English stays in force. A count
        // without any form to use is shown as the bare number.
        bare.choose("ja");
        if (bare.currentLanguage() != "en" || bare.text(TextKey::menuQuit) != "menuQuit"
            || bare.countText(TextKey::fingersCount, 2) != "2")
            problems.push_back("no folder");
        return problems;
    });

    listCase(results, "言語: ロケールは言語と今の地域から（zh-Hant と DE、de と US、en_US_POSIX）", [] {
        std::vector<std::string> problems;
        // The script is split from the language on making and joined back with a hyphen, while the
        // region follows an underscore.
        const InterfaceLocale chinese = InterfaceLocale::make("zh-Hant", "DE");
        if (chinese.language != "zh" || chinese.script != "Hant" || chinese.region != "DE"
            || chinese.identifier() != "zh-Hant_DE")
            problems.push_back("zh-Hant");
        // German keeps its decimal comma with the region US: the region alone does not decide the
        // separator.
        const InterfaceLocale german = InterfaceLocale::make("de", "US");
        if (german.identifier() != "de_US" || german.decimalSeparator() != ",")
            problems.push_back("de_US");
        // An empty region leaves no trailing underscore. For "es-419" the given region MX takes
        // the place of the one in the code.
        if (InterfaceLocale::make("en", "").identifier() != "en"
            || InterfaceLocale::make("es-419", "MX").region != "MX")
            problems.push_back("region");
        // The third part is read as a variant and must not push out the region US.
        const InterfaceLocale posix = InterfaceLocale::fromIdentifier("en_US_POSIX");
        if (posix.region != "US" || posix.variant != "POSIX" || posix.decimalSeparator() != ".")
            problems.push_back("posix");
        if (InterfaceLocale::fromIdentifier("fr_FR").decimalSeparator() != ","
            || InterfaceLocale::fromIdentifier("ja_JP").decimalSeparator() != ".")
            problems.push_back("separators");
        return problems;
    });

    listCase(results, "言語: 変わったときだけ一度知らせる（同じ好みでは知らせず、最初の「選ばない」も何もしない）", [] {
        std::vector<std::string> problems;
        TemporaryFolder folder;
        writeRigTables(folder);
        // English is the language followed when nothing is chosen, so choosing "en" changes the
        // preference but not the language, a difference the steps below depend on.
        InterfaceLanguage rig({ folder.path(), InterfaceLanguage::listLanguages(folder.path()), "en", "GB" });
        int told = 0;
        int toldOnce = 0;
        // The connection is kept so that it can be cut later; told counts each signal until then.
        const QMetaObject::Connection id = QObject::connect(&rig, &InterfaceLanguage::changed, [&] { ++told; });
        // Qt drops a single-shot connection after its first signal, so this count must stop at 1
        // however many changes follow.
        QObject::connect(
            &rig, &InterfaceLanguage::changed, &rig, [&] { ++toldOnce; }, Qt::SingleShotConnection);
        // Nothing was chosen before, so choosing nothing is no change and must stay silent.
        rig.choose(std::nullopt);
        if (told != 0 || rig.currentPreference() || rig.currentLanguage() != "en")
            problems.push_back("first none");
        // The first call is a change and brings told to 1; the second repeats the preference and
        // must add nothing.
        rig.choose("de");
        rig.choose("de");
        if (told != 1 || toldOnce != 1)
            problems.push_back("de twice " + std::to_string(told));
        rig.choose("en"); // the same language as following the system, still a change
        rig.choose(std::nullopt);
        // Two more signals, for "en" and for going back to none, bring the count to 3. What is
        // compared is the preference, not the language that results from it.
        if (told != 3 || toldOnce != 1)
            problems.push_back("changes " + std::to_string(told));
        // The value is stored as given though it names no offered language, and the language falls
        // back to English. As the preference changed, this is the fourth signal.
        rig.choose("fr-FR");
        if (rig.currentPreference() != std::optional<std::string>("fr-FR") || rig.currentLanguage() != "en")
            problems.push_back("kept as chosen");
        QObject::disconnect(id);
        // A real change, but the counting connection has been cut, so told stays at 4.
        rig.choose("de");
        if (told != 4)
            problems.push_back("removed");
        return problems;
    });

    listCase(results, "言葉の記録: 同じ鍵は一度だけ、最初に記した順に残る", [] {
        KeyLog log;
        // mapMore is noted again after another key; it has to keep its first place and not move to
        // the end.
        log.note(TextKey::mapMore);
        log.note(TextKey::menuQuit);
        log.note(TextKey::mapMore);
        std::vector<std::string> problems;
        if (log.keys() != std::vector<TextKey> { TextKey::mapMore, TextKey::menuQuit })
            problems.push_back("order");
        if (KeyLog().keys().size() != 0)
            problems.push_back("fresh");
        return problems;
    });

    listCase(results,
        "言葉の鍵: 名前はそのまま、名前から同じ鍵に戻り、menuRunning に始まり fingersShort・fingersCount で終わる", [] {
            std::vector<std::string> problems;
            const auto& all = TextKeys::all();
            // The count and the keys at both ends are fixed here, so adding or removing a key
            // means changing this number together with the list.
            if (all.size() != 772 || all.front() != TextKey::menuRunning || all[all.size() - 2] != TextKey::fingersShort
                || all.back() != TextKey::fingersCount)
                problems.push_back("order");
            std::set<std::string_view> names;
            for (const TextKey key : all) {
                // A set drops repeats, so comparing its size with the list's afterwards shows
                // whether two keys share a name. The next line checks the way back from name to
                // key.
                names.insert(TextKeys::name(key));
                if (TextKeys::fromName(TextKeys::name(key)) != key)
                    problems.emplace_back(TextKeys::name(key));
            }
            if (names.size() != all.size())
                problems.push_back("names repeat");
            // Names are matched exactly: another case, a trailing space or an empty name gives no
            // key.
            if (TextKeys::fromName("menuQuit") != TextKey::menuQuit || TextKeys::fromName("MenuQuit")
                || TextKeys::fromName("menuQuit ") || TextKeys::fromName(""))
                problems.push_back("fromName");
            return problems;
        });

    listCase(results,
        "設定の問題: 大きさは千バイト単位で切り捨て、パスは .名前 と [番号]、空のパスで二つの空白を残さない", [] {
            std::vector<std::string> problems;
            // Sizes are in thousands of bytes with the rest cut off: 2500000 gives 2500 and
            // 2000001 gives 2000, each beside the limit of 2000. A file one byte over therefore
            // shows the same number twice.
            if (LoadProblem::fromTooLargeReading(2500000) != LoadProblem::tooLarge(2500, 2000)
                || LoadProblem::fromTooLargeReading(2000001) != LoadProblem::tooLarge(2000, 2000))
                problems.push_back("tooLarge");
            // Name steps are written as .name and number steps as [n] with the number unchanged,
            // so shapes followed by 1 gives .shapes[1]. No steps at all give an empty string.
            if (LoadProblem::contextPath({}) != ""
                || LoadProblem::contextPath({ std::string("drawing"), std::string("minScore") }) != ".drawing.minScore"
                || LoadProblem::contextPath({ std::string("drawing"), std::string("shapes"), std::int64_t { 1 } })
                    != ".drawing.shapes[1]")
                problems.push_back("paths");
            // The parse error's line has to survive into detail, while path stays empty because a
            // text that is not JSON has no place in it to name.
            const LoadProblem parse = LoadProblem::fromError(JSONValue::ParseError(3, 7, "a value is expected here"));
            if (parse.kind != LoadProblem::Kind::notJSON || !parse.path.empty()
                || parse.detail.find("line 3") == std::string::npos)
                problems.push_back("parse error");
            const std::string text = parse.text();
            // Without any table the text is the key's name, which holds no detail.
            const bool hasTable = tr(TextKey::storeNotJSON) != TextKeys::name(TextKey::storeNotJSON);
            // An empty path must not leave two spaces in a row. The detail is looked for only when
            // a table is loaded, since the bare key name has no room for it.
            if (text.find("  ") != std::string::npos || (hasTable && text.find(parse.detail) == std::string::npos))
                problems.push_back("notJSON text: " + text);
            // Errors of no special kind show their own message as it is, without going through a
            // translated text.
            if (LoadProblem::fromFailedReading("disk full").text() != "disk full"
                || LoadProblem::fromError(std::runtime_error("odd")).text() != "odd")
                problems.push_back("other");
            // Both sides go through tr, so these hold in whatever language is current. What they
            // check is that each problem uses its own key and passes its values in the right
            // order.
            if (LoadProblem::kept(2).text() != tr(TextKey::storeKept, 2)
                || LoadProblem::newer().text() != tr(TextKey::storeNewer)
                || LoadProblem::tooLarge(2500, 2000).text() != tr(TextKey::storeTooLarge, 2500, 2000)
                || LoadProblem::missing(".drawing.x").text() != tr(TextKey::storeMissing, ".drawing.x"))
                problems.push_back("texts");
            if (!LoadProblem::wrongType("").isBroken() || LoadProblem::twoKeys(1).isBroken())
                problems.push_back("broken");
            return problems;
        });
}

} // namespace

// ---------------------------------------------------------------------------
// The interface-language setting cases

void languageSettingCases(CheckResults& results, const Hooks& hooks)
{
    // These cases act on the program's one shared object, so each choose() below is a real change
    // of language that others connected to it are told of.
    InterfaceLanguage& language = InterfaceLanguage::shared();
    // Kept as the preference and not as the current language, so that "nothing chosen" can be
    // restored as such.
    const std::optional<std::string> saved = language.currentPreference();
    // The language that following the system leads to on this machine. The cases compare with it
    // instead of a fixed code, so they hold whatever the system is set to.
    const std::string mac = InterfaceLanguage::preferredLanguage(std::nullopt);
    const std::string offeredCount = std::to_string(InterfaceLanguage::offered.size());

    // 1. Nothing chosen: the system's language.
    boolCase(results, "言語: 選ばないときは Mac の言語（今までと同じ）", [&] {
        // Goes back to following the system first, as the saved preference may name a language.
        language.choose(std::nullopt);
        // The table stays in a local because quit points into it. find gives null without an
        // entry, so quit is tested before it is read.
        const TextTable table = InterfaceLanguage::loadTexts(mac);
        const std::string* quit = table.find(TextKey::menuQuit);
        return InterfaceLanguage::macLanguage() == mac && language.currentLanguage() == mac && quit
            && tr(TextKey::menuQuit) == *quit;
    });

    // 2. Every offered language, chosen, answers in that language.
    listCase(results, "言語: 選んだ言語で言葉が引ける（" + offeredCount + " つとも・数の形も）", [&] {
        std::vector<std::string> failed;
        for (const std::string_view codeView : InterfaceLanguage::offered) {
            const std::string code(codeView);
            // Chosen before the lookups below, since tr and trCount answer in the current
            // language.
            language.choose(code);
            std::optional<std::string> quit;
            std::optional<std::string> count;
            // The expected texts are taken straight from the language's own bundle, not from the
            // shared object. Without a resource folder, a bundle or an entry they stay empty, and
            // the language is then listed as failed.
            if (InterfaceLanguage::resourceFolder()) {
                if (const std::optional<LanguageBundle> bundle = InterfaceLanguage::bundle(code)) {
                    quit = bundleText(&*bundle, TextKey::menuQuit);
                    // Uses the region of the shared setup, so that the number is written the same
                    // way as trCount writes it.
                    if (const auto found = pluralFormat(TextKey::fingersCount, &*bundle))
                        count = formatCount(TextKey::fingersCount, *found, &*bundle, 3,
                            InterfaceLocale::make(code, language.setup().region));
                }
            }
            // quit and count are tested before they are read, and both must equal what the global
            // lookups give for the same key. The preference, the current language and resolve must
            // agree on the code as well.
            const bool ok = language.currentLanguage() == code && language.currentPreference() == code && quit
                && *quit == tr(TextKey::menuQuit) && count && *count == trCount(TextKey::fingersCount, 3)
                && InterfaceLanguage::resolve(code) == code
                && InterfaceLanguage::nativeName(language.currentLanguage()) == InterfaceLanguage::nativeName(code);
            if (!ok)
                failed.push_back(code);
        }
        // A fixed wording checked once in English, because the loop only shows that two ways of
        // looking up agree, not that the text is right.
        language.choose("en");
        if (trCount(TextKey::fingersCount, 1) != "1 finger" || trCount(TextKey::fingersCount, 3) != "3 fingers")
            failed.push_back("en 1/3");
        return failed;
    });

    // 3. Values that name no offered language follow the system.
    listCase(results, "言語: 知らない値は Mac の言語に従う", [&] {
        std::vector<std::string> failed;
        for (const std::string& value : unknownPreferences()) {
            language.choose(value);
            // The language follows the system, yet the preference keeps the value as it was given,
            // so an unknown choice is not silently rewritten.
            if (language.currentLanguage() != mac || InterfaceLanguage::resolve(value) != mac
                || InterfaceLanguage::resolve(value) == value || language.currentPreference() != value)
                failed.push_back(value.size() > 12 ? value.substr(0, 12) + "…" : value);
        }
        return failed;
    });

    // 4. An old settings file without a language.
    if (hooks.decodeSettingsLanguage) {
        // Added only when the hook is given, so the number of results depends on what the caller
        // passes.
        boolCase(results, "言語: 言語の無い古い settings.json を読むと Mac の言語に戻る", [&] {
            // There are two layers of optional: the outer one is empty when the settings could not
            // be read, the inner one when they hold no language. The case wants the first filled
            // and the second empty.
            const auto decoded
                = hooks.decodeSettingsLanguage(R"({"assignments":[{"gesture":"tap3","shortcut":{"key":"a"}}]})");
            // Puts a preference in force first, so that the language after loading comes from the
            // decoded value and not from what was chosen before.
            language.choose("de");
            language.choose(decoded ? *decoded : std::nullopt);
            return decoded.has_value() && !decoded->has_value() && language.currentLanguage() == mac;
        });
    }

    // 5. A change is told at once; choosing the same again tells nothing.
    boolCase(results, "言語: 選ぶとすぐ窓に知らせ、同じ言語では知らせない", [&] {
        // The log is shared with the lambda and not captured by reference. The second connection
        // is not meant to fire here, so it stays on the shared object after this body ends and
        // runs at the next change, when a local log would be gone.
        const auto first = std::make_shared<KeyLog>();
        QObject::connect(
            &language, &InterfaceLanguage::changed, &language, [first] { first->note(TextKey::menuQuit); },
            Qt::SingleShotConnection);
        tr(TextKey::menuQuit);
        // Whatever the system's language is, this picks a different one, so both the preference
        // and the language change and the signal has to come.
        language.choose(mac == "de" ? "ja" : "de");
        const auto second = std::make_shared<KeyLog>();
        QObject::connect(
            &language, &InterfaceLanguage::changed, &language, [second] { second->note(TextKey::menuQuit); },
            Qt::SingleShotConnection);
        tr(TextKey::menuQuit);
        // The same preference again: second must still be empty when the result is read.
        language.choose(language.currentPreference());
        return !first->empty() && second->empty();
    });

    // 6. The language menu.
    if (hooks.languageChoices) {
        boolCase(results,
            "言語: 欄は「システムに従う」（今の言語で）と " + offeredCount + " つの言語（その言語の書き方）", [&] {
                language.choose("en");
                // Asked for after the choice because the titles are written in the current
                // language; the Japanese list below is fetched anew for the same reason.
                const std::vector<LanguageChoice> english = hooks.languageChoices();
                // The first entry carries no code and stands for following the system; the offered
                // languages follow, hence the plus one. The size is tested before front() is used,
                // and the loop relies on it to stay within the list.
                bool ok = english.size() == InterfaceLanguage::offered.size() + 1 && !english.front().code;
                for (std::size_t i = 0; ok && i < InterfaceLanguage::offered.size(); ++i) {
                    const std::string code(InterfaceLanguage::offered[i]);
                    ok = english[i + 1].code == code && english[i + 1].title == InterfaceLanguage::nativeName(code);
                }
                // The names are spelled out here a second time, so a wrong name in nativeNames
                // shows, which the loop above cannot notice because it compares with that same
                // source.
                const std::vector<std::pair<std::string, std::string>> names { { "en", "English" }, { "ja", "日本語" },
                    { "zh-Hans", "简体中文" }, { "zh-Hant", "繁體中文" }, { "ko", "한국어" }, { "de", "Deutsch" },
                    { "fr", "Français" }, { "es", "Español" } };
                for (const auto& [code, name] : names) {
                    const auto found = InterfaceLanguage::nativeNames().find(code);
                    ok = ok && found != InterfaceLanguage::nativeNames().end() && found->second == name;
                }
                // The system's language is named in its own writing in both menus; only the words
                // around it are translated.
                const std::string macName = InterfaceLanguage::nativeName(mac);
                ok = ok && english.front().title == "Same as the system (" + macName + ")";
                language.choose("ja");
                const std::vector<LanguageChoice> japanese = hooks.languageChoices();
                return ok && !japanese.empty() && japanese.front().title == "システムの言語に従う（" + macName + "）";
            });
    }

    // 7. Menu texts and names present in every language.
    listCase(results, "言語: " + offeredCount + " つの言語に欄の言葉と言語の名前の抜けが無い", [&] {
        std::vector<std::string> problems;
        for (const std::string_view code : InterfaceLanguage::offered) {
            // Each offered language needs an entry with a name in it; an empty name counts as
            // missing.
            const auto found = InterfaceLanguage::nativeNames().find(code);
            if (found == InterfaceLanguage::nativeNames().end() || found->second.empty())
                problems.push_back("名前 " + std::string(code));
        }
        const std::string macName = InterfaceLanguage::nativeName(mac);
        for (const std::string_view codeView : InterfaceLanguage::offered) {
            const std::string code(codeView);
            const std::optional<LanguageBundle> bundle = InterfaceLanguage::bundle(code);
            for (const TextKey key :
                { TextKey::generalLanguage, TextKey::generalLanguageFollowMac, TextKey::generalLanguageDetail }) {
                // Reads the language's own bundle with the marker as the fallback value. Going
                // through tr would hide a gap, because it can answer with English. A language
                // without a bundle is reported for each of the three keys.
                const std::string text
                    = bundle ? bundle->localizedString(TextKeys::name(key), missingMarker) : std::string(missingMarker);
                if (text == missingMarker || text.empty())
                    problems.push_back(code + "." + std::string(TextKeys::name(key)));
            }
            // tr answers in the current language, so the language has to be switched before its
            // text can be filled in.
            language.choose(code);
            const std::string followMac = tr(TextKey::generalLanguageFollowMac, macName);
            // A text that does not fit its value comes back with the placeholder still in it, so a
            // remaining percent sign is a problem just like a missing name.
            if (followMac.find(macName) == std::string::npos || followMac.find('%') != std::string::npos)
                problems.push_back(code + " followMac=" + followMac);
        }
        return problems;
    });

    // Reached even after a failing case, because listCase and boolCase catch what their bodies
    // throw. If the last language tried differs from the saved preference, listeners are told once
    // more.
    language.choose(saved);
}

// Results come in the order of the groups. The setting cases are not among them: they need hooks
// from the caller and change the shared language, so they are called on their own.
CheckResults run()
{
    CheckResults results;
    formatterCases(results);
    tableCases(results);
    readerCases(results);
    languageCases(results);
    return results;
}

} // namespace quorlin::InterfaceLanguageCheck
