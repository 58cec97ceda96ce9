#include "quorlin/text/checks/TranslationCheck.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/text/KeyWordTexts.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/StringsTable.hpp"
#include "quorlin/text/TextKey.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin::TranslationCheck {

namespace {

constexpr std::string_view missingMarker = "\x01";
constexpr std::array<std::int64_t, 3> sampleCounts { 1, 2, 5 };
constexpr std::array<std::string_view, 6> categoryNames { "zero", "one", "two", "few", "many", "other" };

std::optional<std::string> readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    return std::move(bytes).str();
}

bool isRegexSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isLineEnd(std::string_view text, std::size_t at)
{
    return text[at] == '\n' || (text[at] == '\r' && (at + 1 >= text.size() || text[at + 1] != '\n'));
}

// The keys of the lines that begin, after optional white space, with a
// quoted key and an equals sign, as written (escapes kept), one count per
// such line; block comments are not skipped, so a commented-out entry counts.
std::map<std::string, int> countWrittenKeys(std::string_view text)
{
    std::map<std::string, int> counts;
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        std::size_t i = lineStart;
        std::size_t matchEnd = std::string_view::npos;
        while (i < text.size() && isRegexSpace(text[i]))
            ++i;
        if (i < text.size() && text[i] == '"') {
            const std::size_t keyBegin = ++i;
            bool closed = false;
            while (i < text.size()) {
                const char c = text[i];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash takes the next character, but not a line end.
                    if (i + 1 >= text.size() || text[i + 1] == '\n' || text[i + 1] == '\r')
                        break;
                    i += 2;
                    continue;
                }
                ++i;
            }
            if (closed) {
                const std::size_t keyEnd = i++;
                while (i < text.size() && isRegexSpace(text[i]))
                    ++i;
                if (i < text.size() && text[i] == '=') {
                    counts[std::string(text.substr(keyBegin, keyEnd - keyBegin))] += 1;
                    matchEnd = i + 1;
                }
            }
        }
        // The next attempt starts at the first line start at or after the
        // end of a match, else at the next line.
        std::size_t from = matchEnd == std::string_view::npos ? lineStart : matchEnd;
        if (matchEnd != std::string_view::npos && matchEnd > 0 && isLineEnd(text, matchEnd - 1)) {
            lineStart = matchEnd;
            continue;
        }
        std::size_t next = std::string_view::npos;
        for (std::size_t j = from; j < text.size(); ++j) {
            if (isLineEnd(text, j)) {
                next = j + 1;
                break;
            }
        }
        if (next == std::string_view::npos)
            break;
        lineStart = next;
    }
    return counts;
}

const std::string* entryOf(const std::vector<std::pair<std::string, std::string>>& table, std::string_view key)
{
    for (const auto& [name, text] : table) {
        if (name == key)
            return &text;
    }
    return nullptr;
}

std::string trimmedBlanks(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::vector<std::string> expectedKeys()
{
    std::vector<std::string> keys;
    for (const TextKey key : TextKeys::all()) {
        if (!TextKeys::isPlural(key))
            keys.emplace_back(TextKeys::name(key));
    }
    return keys;
}

std::set<std::string> pluralKeyNames()
{
    std::set<std::string> names;
    for (const TextKey key : TextKeys::pluralKeys)
        names.emplace(TextKeys::name(key));
    return names;
}

bool requiresOne(std::string_view language)
{
    return language == "en" || language == "de" || language == "fr" || language == "es";
}

// The preferred-language rows that the system's languages must lead to.
struct ChoiceRow {
    std::vector<std::string> preferred;
    std::string expected;
};

const std::vector<ChoiceRow>& choiceRows()
{
    static const std::vector<ChoiceRow> rows {
        { { "fr" }, "fr" },
        { { "fr-FR" }, "fr" },
        { { "fr-CA" }, "fr" },
        { { "fr-CH" }, "fr" },
        { { "es" }, "es" },
        { { "es-ES" }, "es" },
        { { "es-MX" }, "es" },
        { { "es-419" }, "es" },
        { { "es-US" }, "es" },
        { { "pt-BR" }, "en" },
        { { "nl" }, "en" },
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
    };
    return rows;
}

} // namespace

void record(std::string name, bool passed, CheckResults& into)
{
    into.push_back({ std::move(name), passed });
}

// A check whose body walks its rows: run guarded, as the check list runs
// every body, with its first mismatch as the reason it failed.
void check(CheckResults& into, std::string name, const std::function<bool()>& body)
{
    CheckList list;
    list.add(std::move(name), body);
    for (CheckResult& result : list.take())
        into.push_back(std::move(result));
}

StringsReading readStrings(const std::filesystem::path& folder, std::string_view language)
{
    StringsReading reading;
    const std::optional<std::string> bytes
        = readBytes(folder / (std::string(language) + ".lproj") / "Localizable.strings");
    if (!bytes)
        return reading;
    reading.table = StringsTable::readStrings(*bytes);
    if (!reading.table)
        return reading;
    const std::optional<std::string> text = StringsTable::decodeText(*bytes);
    if (!text) {
        reading.duplicates = { "(not readable as text)" };
        return reading;
    }
    for (const auto& [key, count] : countWrittenKeys(*text)) {
        if (count >= 2)
            reading.duplicates.push_back(key);
    }
    return reading;
}

std::vector<std::string> pluralProblems(
    const std::filesystem::path& folder, std::string_view language, const std::set<std::string>& keys)
{
    const std::optional<std::string> bytes
        = readBytes(folder / (std::string(language) + ".lproj") / "Localizable.stringsdict");
    std::optional<PlistValue> plist;
    if (bytes)
        plist = StringsTable::readPlist(*bytes);
    if (!plist || !plist->isDictionary())
        return { "Localizable.stringsdict を読めない" };

    std::vector<std::string> problems;
    if (Unicode::isWellFormedUTF8(*bytes)) {
        for (const std::string& key : keys) {
            const std::string element = "<key>" + key + "</key>";
            std::size_t found = 0;
            for (std::size_t at = bytes->find(element); at != std::string::npos;
                 at = bytes->find(element, at + element.size()))
                ++found;
            if (found >= 2)
                problems.push_back("重複 " + key);
        }
    } else {
        problems.insert(problems.begin(), "テキストとして読めない");
    }

    std::set<std::string> tableKeys(plist->keys.begin(), plist->keys.end());
    for (const std::string& key : keys) {
        if (!tableKeys.count(key))
            problems.push_back("抜け " + key);
    }
    for (const std::string& key : tableKeys) {
        if (!keys.count(key))
            problems.push_back("余り " + key);
    }

    const SpecifierMap required { { 1, "lld" } };
    for (const std::string& key : keys) {
        const PlistValue* entry = plist->member(key);
        if (!entry)
            continue;
        const PlistValue* format = entry->member("NSStringLocalizedFormatKey");
        const PlistValue* variable = entry->member("n");
        const PlistValue* specType = variable ? variable->member("NSStringFormatSpecTypeKey") : nullptr;
        const PlistValue* valueType = variable ? variable->member("NSStringFormatValueTypeKey") : nullptr;
        const bool shaped = format && format->isString() && format->text == "%#@n@" && variable
            && variable->isDictionary() && specType && specType->isString()
            && specType->text == "NSStringPluralRuleType" && valueType && valueType->isString()
            && valueType->text == "lld";
        if (!shaped) {
            problems.push_back("形 " + key);
            continue;
        }
        std::set<std::string> forms;
        std::set<std::string> unknown;
        for (const std::string& name : variable->keys) {
            if (std::find(categoryNames.begin(), categoryNames.end(), name) != categoryNames.end())
                forms.insert(name);
            else if (name.rfind("NSStringFormat", 0) != 0)
                unknown.insert(name);
        }
        if (!forms.count("other"))
            problems.push_back("other が無い " + key);
        if (requiresOne(language) && !forms.count("one"))
            problems.push_back("one が無い " + key);
        if (!unknown.empty())
            problems.push_back("知らない形 " + key + " " + JSONValue::quotedList({ unknown.begin(), unknown.end() }));
        for (const std::string_view category : categoryNames) {
            if (!forms.count(std::string(category)))
                continue;
            const PlistValue* form = variable->member(category);
            const bool right = form && form->isString() && !form->text.empty()
                && formatSpecifiers(form->text) == std::optional<SpecifierMap>(required);
            if (!right)
                problems.push_back(key + "." + std::string(category));
            else if (language != "ja" && hasKana(form->text))
                problems.push_back("かな " + key + "." + std::string(category));
        }
    }
    return problems;
}

bool formatsWithSamples(std::string_view text, const SpecifierMap& specifiers)
{
    if (specifiers.empty())
        return true;
    const std::int64_t highest = specifiers.rbegin()->first;
    if (highest < 1 || static_cast<std::uint64_t>(highest) != specifiers.size() || specifiers.begin()->first != 1)
        return false;
    FormatArguments arguments;
    std::vector<std::string> expected;
    for (std::int64_t position = 1; position <= highest; ++position) {
        const std::string& specifier = specifiers.at(position);
        const char conversion = specifier.empty() ? '\0' : specifier.back();
        if (conversion == '@') {
            std::string sample = "‹" + decimal(position) + "›";
            expected.push_back(sample);
            arguments.emplace_back(std::move(sample));
        } else if (std::string_view("fFeEgG").find(conversion) != std::string_view::npos) {
            arguments.emplace_back(static_cast<double>(position) + 0.25);
        } else {
            arguments.emplace_back(position + 7000);
            expected.push_back(decimal(position + 7000));
        }
    }
    const std::string result = formatText(text, arguments, InterfaceLocale::fromIdentifier("en_US_POSIX"));
    return std::all_of(expected.begin(), expected.end(),
        [&](const std::string& piece) { return result.find(piece) != std::string::npos; });
}

bool hasKana(std::string_view text)
{
    for (const char32_t scalar : Unicode::scalars(text)) {
        if ((scalar >= 0x3041 && scalar <= 0x30FF) || (scalar >= 0x31F0 && scalar <= 0x31FF)
            || (scalar >= 0xFF66 && scalar <= 0xFF9F))
            return true;
    }
    return false;
}

std::string summary(std::vector<std::string> names, std::optional<std::string_view> label)
{
    if (names.empty())
        return {};
    std::sort(names.begin(), names.end());
    std::string out = " ";
    if (label)
        out += std::string(*label) + ": ";
    for (std::size_t i = 0; i < names.size() && i < 5; ++i) {
        if (i > 0)
            out += ", ";
        out += names[i];
    }
    if (names.size() >= 6)
        out += " …";
    return out;
}

void formatAllLabels()
{
    using K = TextKey;
    const std::string x = "x";

    for (const K key :
        { K::gestureShape, K::shapesReliableNear, K::shapesDeleteTitle, K::mapMissingApp, K::mapRemoveMissingTitle,
            K::inspectorAssignFor, K::inspectorUsedIn, K::inspectorNotUsedIn, K::inspectorAppliesToAll, K::meterFired,
            K::meterReached, K::meterResetHelp, K::probeSaved, K::probeLogFailed, K::resultSent, K::resultUnknownKey,
            K::resultHolding, K::storeMissing, K::storeWrongType, K::resultOpened, K::resultRan, K::approveBody })
        tr(key, x);

    tr(K::twoSentences, x, x);
    tr(K::storeNotJSON, x, x);
    tr(K::statusLast, x, x, x);
    namesText({ x }, 2);
    tr(K::shapesDefaultName, 2);
    tr(K::shapesSampleCount, 3);
    tr(K::shapesDeleteMessage, 2);
    tr(K::mapMore, 2);
    tr(K::mapAssignedCount, 3);
    tr(K::mapRemoveMissingMessage, 2);
    tr(K::storeKept, 1);
    tr(K::storeTwoKeys, 1);
    tr(K::storeMissingGroups, 1);
    // The shapes page shows the three reliability lines as one text.
    static_cast<void>(tr(K::shapesReliabilityTested, 2, 3) + "\n" + tr(K::shapesReliabilityWeakest, percentText(0.9))
        + "\n" + tr(K::shapesReliabilityNearest, x, percentText(0.5)));
    tr(K::storeTooLarge, 1, 2);
    tr(K::approveLength, 3, 2);
    tr(K::unitSeconds, 0.25);
    tr(K::unitMMPrecise, 1.5);
    tr(K::shapesMatched, x, percentText(0.9));
    shapeMatchText(x, 0.4);
    tr(K::resultUnknownShapeNear, x, percentText(0.5));
    tr(K::inspectorTapWaits, tr(K::unitSeconds, 0.25));
    tr(K::meterWrongFingers, trCount(K::fingersCount, 2), x);

    // Scope modes: all, only, except.
    for (const AppScope::Mode mode : allCases<AppScope::Mode>()) {
        const std::string more = namesText({ x }, 2);
        if (mode == AppScope::Mode::only) {
            tr(K::scopeNoApps);
        } else {
            tr(K::scopeExcept, more);
            tr(K::scopeExcept, x);
        }
    }

    // Drawing-trigger help.
    for (const DrawTrigger::Mode mode : allCases<DrawTrigger::Mode>())
        help(mode);

    // Every gesture in words and on the map, and a drawn shape.
    for (const Gesture& gesture : Gesture::all()) {
        mapLabel(gesture);
        label(gesture);
    }
    mapLabel(Gesture::shape(x));
    label(Gesture::shape(x));

    // Meters: the reached-but-not sentence with each hint, effect and miss texts for 1.0.
    for (const KnobKind kind : allCases<KnobKind>()) {
        reachedButNotText(kind, x);
        effectText(kind, 1.0);
        missText(kind, 1.0);
    }

    // The follow-the-system entry with each language's own name.
    for (const std::string_view code : InterfaceLanguage::offered)
        tr(K::generalLanguageFollowMac, InterfaceLanguage::nativeName(code));

    // Finished holds, with and without a reason.
    for (const HoldEnd end : allCases<HoldEnd>())
        heldText(end, x, 1.5);

    // Lone modifier keys.
    for (const ModifierKey key : allCases<ModifierKey>())
        label(Shortcut(toString(key)));

    // Refused opens.
    for (const OpenRefusal refusal : allCases<OpenRefusal>())
        notOpenedText(refusal);

    // Stopped actions, with each hold end's reason or none.
    for (const HoldEnd end : allCases<HoldEnd>())
        tr(K::resultStopped, label(end).value_or(std::string()));

    // Action kinds on their blank actions: the result line and the kind's
    // name; the try-mode notice (application names as their identifiers).
    for (const AssignmentAction::Kind kind : allCases<AssignmentAction::Kind>()) {
        const AssignmentAction action = AssignmentAction::empty(kind);
        if (const auto* shortcut = action.get<Shortcut>())
            tr(K::resultSent, label(*shortcut));
        else if (const auto* keys = action.get<KeySequence>())
            tr(K::resultSent, keysText(*keys, 6));
        else
            tr(K::resultSentText);
        label(kind);
        notDoneText(action, [](std::string_view bundleID) { return std::string(bundleID); });
    }
    tr(K::resultMacScreen, tr(K::overlapMissionControl));

    // Number texts, the overlap warning, a percentage and a touch-check line.
    trCount(K::fingersShort, 1);
    trCount(K::fingersShort, 1);
    trCount(K::fingersCount, 3);
    trCount(K::fingersCount, 2);
    overlapWarningText({ x, x });
    percentText(0.5);
    ContactSummary contact;
    contact.start = 0;
    contact.end = 0.1;
    contact.maxFingers = 1;
    contact.maxMovementMM = 1.0;
    contact.gapFromPrevious = 0.2;
    contact.wasTap = true;
    line(contact);
    tr(K::shapesReliableSpread);
    tr(K::shapesNotMatched);
    tr(K::resultNoShapes);
}

CheckResults run()
{
    return run(InterfaceLanguageCheck::Hooks {});
}

CheckResults run(const InterfaceLanguageCheck::Hooks& hooks)
{
    CheckResults results;
    const std::optional<std::filesystem::path>& folder = InterfaceLanguage::resourceFolder();
    if (!folder) {
        record("訳: 言葉のファイルが見つかる", false, results);
        return results;
    }
    const std::vector<std::string>& supported = InterfaceLanguage::supported();

    // 2. Every offered language present.
    {
        std::string name = "訳: " + decimal(static_cast<std::int64_t>(InterfaceLanguage::offered.size()))
            + " つの言語がそろっている（";
        for (std::size_t i = 0; i < InterfaceLanguage::offered.size(); ++i)
            name += (i > 0 ? " " : "") + std::string(InterfaceLanguage::offered[i]);
        name += "）";
        check(results, name, [&supported] {
            bool passed = true;
            for (const std::string_view offered : InterfaceLanguage::offered) {
                passed &= expect(std::find(supported.begin(), supported.end(), offered) != supported.end(),
                    "missing “" + std::string(offered) + "”");
            }
            return passed;
        });
    }

    // 3 and 4. The English table and its specifiers.
    const StringsReading english = readStrings(*folder, "en");
    if (!english.table) {
        record("訳 en: Localizable.strings を読める", false, results);
        return results;
    }
    const std::vector<std::string> expected = expectedKeys();
    const std::set<std::string> expectedSet(expected.begin(), expected.end());
    {
        std::vector<std::string> malformed;
        for (const std::string& key : expected) {
            if (const std::string* text = entryOf(*english.table, key); text && !formatSpecifiers(*text))
                malformed.push_back(key);
        }
        record("訳 en: プレースホルダの書き方が正しい" + summary(malformed), malformed.empty(), results);
    }

    const std::set<std::string> pluralKeys = pluralKeyNames();
    const std::string expectedCount = decimal(static_cast<std::int64_t>(expected.size()));

    // 5. Every language folder, "en" included.
    for (const std::string& language : supported) {
        const std::string prefix = "訳 " + language + ": ";
        const StringsReading reading = readStrings(*folder, language);
        if (!reading.table) {
            record(prefix + "Localizable.strings を読める", false, results);
            continue;
        }
        const auto& table = *reading.table;

        std::vector<std::string> missing;
        for (const std::string& key : expected) {
            const std::string* text = entryOf(table, key);
            if (!text || trimmedBlanks(*text).empty())
                missing.push_back(key);
        }
        std::vector<std::string> extra;
        for (const auto& [key, text] : table) {
            if (!expectedSet.count(key))
                extra.push_back(key);
        }
        record(prefix + expectedCount + " 件すべてある" + summary(missing, "抜け") + summary(extra, "余り")
                + summary(reading.duplicates, "重複"),
            missing.empty() && extra.empty() && reading.duplicates.empty(), results);

        std::vector<std::string> differing;
        std::vector<std::string> unformattable;
        for (const std::string& key : expected) {
            const std::string* text = entryOf(table, key);
            if (!text)
                continue;
            const std::optional<SpecifierMap> own = formatSpecifiers(*text);
            if (const std::string* base = entryOf(*english.table, key)) {
                const std::optional<SpecifierMap> baseMap = formatSpecifiers(*base);
                if (own.has_value() != baseMap.has_value() || (own && baseMap && *own != *baseMap))
                    differing.push_back(key);
            }
            if (own && !formatsWithSamples(*text, *own))
                unformattable.push_back(key);
        }
        record(prefix + "プレースホルダが英語と同じ" + summary(differing), differing.empty(), results);
        record(prefix + "どの言葉も値を入れて書ける" + summary(unformattable), unformattable.empty(), results);

        const std::vector<std::string> plural = pluralProblems(*folder, language, pluralKeys);
        record(prefix + "数で変わる言葉（stringsdict）がそろっている" + summary(plural), plural.empty(), results);

        // The program's own lookups through the language's bundle.
        {
            const std::optional<LanguageBundle> bundle = InterfaceLanguage::bundle(language);
            std::vector<std::string> unfound;
            for (const TextKey key : TextKeys::all()) {
                if (!bundle || bundle->localizedString(TextKeys::name(key), missingMarker) == missingMarker)
                    unfound.emplace_back(TextKeys::name(key));
            }
            std::vector<std::string> countProblems;
            const InterfaceLocale locale = InterfaceLocale::fromIdentifier(language);
            for (const TextKey key : TextKeys::pluralKeys) {
                const std::string name(TextKeys::name(key));
                for (const std::int64_t count : sampleCounts) {
                    const std::string label = name + "(" + decimal(count) + ")";
                    const std::optional<std::string> found
                        = bundle ? pluralFormat(key, &*bundle) : std::optional<std::string>();
                    if (!found) {
                        countProblems.push_back(label);
                        continue;
                    }
                    const std::string filled = formatCount(key, *found, &*bundle, count, locale);
                    if (filled.find(decimal(count)) == std::string::npos || filled.find('%') != std::string::npos)
                        countProblems.push_back(label + "=" + filled);
                }
            }
            record(
                prefix + "アプリの引き方ですべて引け、数の言葉に数が入る" + summary(unfound) + summary(countProblems),
                unfound.empty() && countProblems.empty(), results);
        }

        const bool japanese = language == "ja";
        check(results, japanese ? "訳 ja: 「窓」と書かず「ウィンドウ」と書く" : prefix + "日本語のかなが残っていない",
            [&table, japanese] {
                bool passed = true;
                for (const auto& [key, text] : table) {
                    passed &= japanese ? expect(text.find("窓") == std::string::npos, key + " says 窓")
                                       : expect(!hasKana(text), key + " has kana");
                }
                return passed;
            });
    }

    // 6. The system's preferred languages lead to the right interface language.
    check(results, "訳: Mac の言語から選ぶ（無い言語は英語）", [&supported] {
        bool passed = true;
        for (const ChoiceRow& row : eachRow(choiceRows())) {
            passed &= expectEqual(JSONValue::quotedList(row.preferred), row.expected,
                InterfaceLanguage::matchLanguage(supported, row.preferred).value_or("en"));
        }
        return passed;
    });

    // 7 and 8. Every argument-taking text formatted once; nothing refused.
    formatAllLabels();
    {
        std::vector<std::string> noted;
        for (const TextKey key : KeyLog::shared().keys())
            noted.emplace_back(TextKeys::name(key));
        record("訳: 値を入れる言葉の呼び方が、言葉のプレースホルダと合う" + summary(noted), noted.empty(), results);
    }

    // 9. The English counted text.
    {
        bool passed = false;
        if (const std::optional<LanguageBundle> bundle = InterfaceLanguage::bundle("en")) {
            if (const std::optional<std::string> found = pluralFormat(TextKey::fingersCount, &*bundle)) {
                const InterfaceLocale locale = InterfaceLocale::fromIdentifier("en_JP");
                passed = formatCount(TextKey::fingersCount, *found, &*bundle, 1, locale) == "1 finger"
                    && formatCount(TextKey::fingersCount, *found, &*bundle, 3, locale) == "3 fingers";
            }
        }
        record("訳: 英語の数の形（1 finger / 3 fingers）", passed, results);
    }

    // Key names: English as the core names them; the words German, French
    // and Spanish desktops use; a shortcut worded through a language's table.
    check(results,
        "訳: キーの名前は英語で Ctrl・Alt・Shift・Super、ドイツ語などではデスクトップと同じ言葉（Strg+Umschalt+K）",
        [] {
            bool passed = true;
            const auto tableNamer = [](const TextTable& table) {
                return KeyWordNamer([&table](KeyWord word) {
                    const std::string* found = table.find(KeyWordTexts::textKey(word));
                    return found != nullptr ? *found : std::string("?");
                });
            };
            const TextTable english = InterfaceLanguage::loadTexts("en");
            for (const KeyWord word : allCases<KeyWord>()) {
                const std::string* found = english.find(KeyWordTexts::textKey(word));
                passed
                    &= expectEqual(std::string("English ") + std::string(TextKeys::name(KeyWordTexts::textKey(word))),
                        std::optional<std::string>(englishWord(word)),
                        found != nullptr ? std::optional<std::string>(*found) : std::nullopt);
            }
            struct Row {
                std::string_view language;
                Shortcut shortcut;
                std::string_view shown;
            };
            const std::vector<Row> rows {
                { "en", Shortcut("k", { Modifier::command, Modifier::shift }), "Super+Shift+K" },
                { "de", Shortcut("k", { Modifier::control, Modifier::shift }), "Strg+Umschalt+K" },
                { "de", Shortcut("forwarddelete", { Modifier::control, Modifier::option }), "Strg+Alt+Entf" },
                { "fr", Shortcut("return", { Modifier::control }), "Ctrl+Entrée" },
                { "es", Shortcut("f5", { Modifier::shift }), "Mayús+F5" },
                { "ja", Shortcut("pagedown", { Modifier::control }), "Ctrl+Page Down" },
                { "ja", Shortcut("left", { Modifier::option }), "Alt+\u2190" },
                { "ko", Shortcut("left", { Modifier::option }), "Alt+\uC67C\uCABD \uD654\uC0B4\uD45C" },
                { "zh-Hans", Shortcut("right", { Modifier::control, Modifier::option }),
                    "Ctrl+Alt+\u53F3\u65B9\u5411\u952E" },
                { "zh-Hant", Shortcut("space", { Modifier::control }), "Ctrl+\u7A7A\u683C\u9375" },
            };
            for (const Row& row : eachRow(rows)) {
                const TextTable table = InterfaceLanguage::loadTexts(row.language);
                passed &= expectEqual(row.language, std::string(row.shown), row.shortcut.display(tableNamer(table)));
            }
            // A language that names the sides of a modifier in its own words
            // ("左 Alt") names the arrow keys in its own words too: "Alt+Left"
            // beside "左 Alt" reads as two namings of one keyboard.
            const std::string* englishSide = english.find(TextKey::keyLeftSide);
            for (const std::string& language : InterfaceLanguage::available()) {
                const TextTable table = InterfaceLanguage::loadTexts(language);
                const std::string* side = table.find(TextKey::keyLeftSide);
                if (language == "en" || side == nullptr || englishSide == nullptr || *side == *englishSide)
                    continue;
                for (const KeyWord word : { KeyWord::left, KeyWord::right, KeyWord::up, KeyWord::down }) {
                    const std::string* found = table.find(KeyWordTexts::textKey(word));
                    passed &= expect(found != nullptr && *found != englishWord(word),
                        language + ": names the left side \"" + *side + "\" but the arrow key \""
                            + std::string(englishWord(word)) + "\" in English");
                }
            }
            return passed;
        });

    // The note after Install Extension ends as a sentence, also when the
    // installer's own reason (a path and the system's error) closes it.
    check(results, "訳: 拡張機能を入れたあとの知らせは、どの言語でも理由を入れても文の終わりの記号で終わる", [] {
        bool passed = true;
        const std::string reason = "/home/user/.local/share/gnome-shell/extensions: Permission denied";
        for (const std::string& language : InterfaceLanguage::available()) {
            const TextTable table = InterfaceLanguage::loadTexts(language);
            for (const TextKey key : { TextKey::extensionInstalled, TextKey::extensionInstallFailed }) {
                const std::string* found = table.find(key);
                std::string text = found != nullptr ? *found : std::string();
                if (const std::size_t at = text.find("%@"); at != std::string::npos)
                    text.replace(at, 2, reason);
                const bool ends = text.ends_with(".") || text.ends_with("\u3002");
                passed &= expect(
                    ends, language + " " + std::string(TextKeys::name(key)) + " ends without a full stop: " + text);
            }
        }
        return passed;
    });

    // 10. The interface-language setting cases.
    InterfaceLanguageCheck::languageSettingCases(results, hooks);
    return results;
}

} // namespace quorlin::TranslationCheck
