/*
 * Builds the documentation manifest once and holds it against its sources: the tip and topic
 * lists, the what's-new entries, the program's version and the text tables read from the language
 * folders. run() stops right after a failed build, because what follows works on that manifest.
 * Faults are planted in copies, so the manifest and the tables stay whole for the later checks.
 * The JSON text written near the end is handed to the last check, which parses it and reads it
 * back, so those two blocks must keep their order.
 */
#include "quorlin/app/checks/DocsManifestCheck.hpp"

#include <set>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/app/checks/HelpCoverage.hpp"

namespace quorlin::DocsManifestCheck {

namespace {

using DocsManifest::Manifest;

std::string decimal(std::size_t number)
{
    return std::to_string(number);
}

// Builds one table for each manifest language straight from its folder, so the checks can compare
// the manifest with a second reading of the texts. Plural keys are left out. A key the folder
// lacks gets no entry, so a missing translation shows up as missing.
DocsManifest::TextTables textTables()
{
    std::vector<TextKey> keys;
    for (const TextKey key : TextKeys::all())
        if (!TextKeys::isPlural(key))
            keys.push_back(key);
    DocsManifest::TextTables tables;
    for (const std::string& language : DocsManifest::languages()) {
        TextTable table;
        // The pairs belong to a temporary vector that lives until the loop ends, so each text can
        // be moved out of it.
        for (auto& [key, text] : bundleTexts(keys, InterfaceLanguage::bundle(language)))
            table.set(key, std::move(text));
        tables.emplace(language, std::move(table));
    }
    return tables;
}

// Copies the text out of the table so that it compares directly with what entryText returns; a key
// without an entry becomes nullopt.
std::optional<std::string> tableText(const TextTable& table, TextKey key)
{
    const std::string* text = table.find(key);
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

// Keeps a missing language apart from an empty text: without an entry the result is nullopt, while
// an entry holding "" gives a present, empty string. Callers that treat both as missing add
// value_or("").
std::optional<std::string> entryText(const DocsManifest::PerLanguage& texts, const std::string& language)
{
    const auto found = texts.find(language);
    return found == texts.end() ? std::nullopt : std::optional<std::string>(found->second);
}

// substr clamps to the text's length, so a text shorter than the prefix compares unequal instead
// of throwing: "ids" against "ids twice" is false.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

// Asks the bundle for each key with a marker as the fallback and drops the keys that come back as
// the marker. The result can be shorter than the key list, so pairs must be matched by key and not
// by position.
std::vector<std::pair<TextKey, std::string>> bundleTexts(
    const std::vector<TextKey>& keys, const std::optional<LanguageBundle>& bundle)
{
    std::vector<std::pair<TextKey, std::string>> texts;
    if (!bundle)
        return texts;
    // U+0001 never stands in a real text, so it marks a key the folder lacks.
    const std::string marker = "\x01";
    for (const TextKey key : keys) {
        std::string text = bundle->localizedString(TextKeys::name(key), marker);
        if (text != marker)
            texts.emplace_back(key, std::move(text));
    }
    return texts;
}

// Stops at the first tip that fails. A tip with a text in just one of the two languages passes, as
// there is nothing to compare it with; an empty map passes too.
bool isTranslated(const std::map<std::string, DocsManifest::PerLanguage>& tips)
{
    for (const auto& [id, texts] : tips) {
        const std::optional<std::string> ja = entryText(texts, "ja");
        const std::optional<std::string> en = entryText(texts, "en");
        if (!ja && !en)
            return false;
        if (ja && en && *ja == *en)
            return false;
    }
    return true;
}

CheckResults run()
{
    CheckList checks;
    InterfaceLanguage& interface = InterfaceLanguage::shared();
    // Taken before make() runs, as the preference afterwards is compared with it. Both are
    // optionals, so no preference before and none after counts as unchanged.
    const std::optional<std::string> before = interface.currentPreference();

    const std::string buildName = "目録（--docs-manifest）: 日本語と英語の言葉から作れる";
    Manifest manifest;
    try {
        manifest = DocsManifest::make();
    } catch (const std::exception& error) {
        // A Problem's what() is its message.
        checks.record(buildName + " 作れない: " + error.what(), false, error.what());
        // Ends the group with this one failure; an empty manifest would only add failures that
        // hide the real reason.
        return checks.take();
    }
    checks.record(buildName, true);

    {
        const std::optional<std::string> after = interface.currentPreference();
        checks.record("目録: 作った後も、画面の言語は元のまま", after == before,
            after == before ? ""
                            : "preference before " + before.value_or("(none)") + ", after " + after.value_or("(none)"));
    }

    {
        // The set keeps one copy of each id, so the difference in size is the number of surplus
        // keys: ids a, a, b give a set of 2 for 3 keys, and the message counts 1.
        std::set<std::string> ids;
        for (const DocsManifest::Key& key : manifest.keys)
            ids.insert(key.id);
        const bool unique = ids.size() == manifest.keys.size();
        checks.record("目録: 鍵が重ならない（" + decimal(manifest.keys.size()) + " 個）", unique,
            unique ? "" : decimal(manifest.keys.size() - ids.size()) + " ids stand twice");
    }

    {
        // The check's name is put together while counting, so the printed line shows each group
        // with its number of keys.
        std::string name = "目録: どの組にも鍵がある（";
        std::size_t total = 0;
        bool everyGroup = true;
        bool first = true;
        for (const DocsManifest::Group group : allCases<DocsManifest::Group>()) {
            std::size_t count = 0;
            for (const DocsManifest::Key& key : manifest.keys)
                if (key.group == toString(group))
                    ++count;
            name += (first ? "" : "・") + std::string(toString(group)) + " " + decimal(count);
            first = false;
            total += count;
            everyGroup = everyGroup && count > 0;
        }
        name += "）";
        // The total catches what the groups alone would not: a key whose group text matches no
        // known group is counted nowhere, and the sum falls short of the number of keys.
        const bool passed = everyGroup && total == manifest.keys.size();
        checks.record(name, passed,
            passed ? "" : "grouped " + decimal(total) + " of " + decimal(manifest.keys.size()) + ", or a group empty");
    }

    {
        // Plants four faults in a copy and expects problems() to name each one: the first key
        // doubled, a tip's Japanese text blanked, a what's-new title without English, and no
        // version. A fault that finds no place to be planted leaves its flag unset, so the check
        // fails instead of passing untested.
        Manifest broken = manifest;
        if (!broken.keys.empty())
            broken.keys.push_back(broken.keys.front());
        if (auto tip = broken.tips.find("tip.hold"); tip != broken.tips.end())
            tip->second["ja"] = " ";
        if (!broken.whatsNew.empty())
            broken.whatsNew.front().title.erase("en");
        broken.version.clear();
        const std::vector<std::string> lines = DocsManifest::problems(broken);
        bool twice = false, blankTip = false, noTitle = false, noVersion = false;
        // Each flag stays set once a line matches, so the order of the lines does not matter and
        // further lines do no harm. The texts matched here are problems()'s own wording: changing
        // a message there means changing it here.
        for (const std::string& line : lines) {
            twice = twice || startsWith(line, "ids twice");
            blankTip = blankTip || startsWith(line, "tip.hold: no text in [\"ja\"]");
            noTitle = noTitle || line.find("no title or text in [\"en\"]") != std::string::npos;
            noVersion = noVersion || line == "no version";
        }
        const bool passed = twice && blankTip && noTitle && noVersion;
        checks.record(
            "目録: 重なった鍵・空の文・抜けた言語・空の版を見つける（見つけた " + decimal(lines.size()) + " 件）",
            passed, passed ? "" : "lines " + JSONValue::quotedList(lines));
    }

    // The counterpart of the planted faults: the same checker must find nothing in the real
    // manifest.
    checks.add("目録: 鍵の形・結び付けた先・「?」の文・ヘルプの項目・名前・新着情報がそろっている（日本語と英語）",
        [&manifest] {
            const std::vector<std::string> lines = DocsManifest::problems(manifest);
            return expect(lines.empty(), "lacking: " + JSONValue::quotedList(lines));
        });

    {
        const std::size_t count = Help::allTips().size();
        std::string lacking;
        // A wrong count is reported first and makes the loop below stop at once, so the message
        // names the count and not a single tip.
        if (manifest.tips.size() != count)
            lacking = decimal(manifest.tips.size()) + " tips";
        for (const auto& [id, texts] : manifest.tips) {
            if (!lacking.empty())
                break;
            for (const std::string& language : DocsManifest::languages())
                if (entryText(texts, language).value_or("").empty()) {
                    lacking = id + " in " + language;
                    // Leaves only the language loop; the test at the top of the outer loop then
                    // ends the search, so the first gap found is the one reported.
                    break;
                }
        }
        checks.record("目録: 「?」の文が全部ある（" + decimal(count) + " 個・日本語と英語）", lacking.empty(),
            lacking.empty() ? "" : "no text: " + lacking);
    }

    {
        const std::size_t count = Help::allTopics().size();
        std::string lacking;
        if (manifest.topics.size() != count)
            lacking = decimal(manifest.topics.size()) + " topics";
        for (const auto& [id, entries] : manifest.topics) {
            for (const std::string& language : DocsManifest::languages()) {
                const auto found = entries.find(language);
                // Testing lacking first keeps the earliest gap, and testing for end() before
                // reading found->second keeps a missing language from being dereferenced.
                if (lacking.empty()
                    && (found == entries.end() || found->second.title.empty() || found->second.body.empty()))
                    lacking = id + " in " + language;
            }
        }
        checks.record("目録: ヘルプの項目が全部ある（" + decimal(count) + " 個・題と本文・日本語と英語）",
            lacking.empty(), lacking.empty() ? "" : "no title or body: " + lacking);
    }

    {
        std::size_t named = 0;
        std::string lacking;
        for (const DocsManifest::Key& key : manifest.keys) {
            if (!key.name)
                continue;
            ++named;
            for (const std::string& language : DocsManifest::languages())
                if (lacking.empty() && !key.hasName(language))
                    lacking = key.id + " in " + language;
        }
        // Without the count, a manifest in which no key has names would pass with nothing tested.
        const bool passed = named > 0 && lacking.empty();
        checks.record("目録: 名前のある鍵は、日本語と英語の名前がある（" + decimal(named) + " 個）", passed,
            passed ? "" : (named == 0 ? "no key has names" : "no name: " + lacking));
    }

    {
        // Both versions are compared with the program's own constants, so a manifest carrying an
        // older value fails here.
        const bool passed = manifest.version == QuorlinInfo::version && !manifest.version.empty()
            && manifest.reviewedVersion == helpReviewedVersion;
        checks.record("目録: 版（" + manifest.version + "）と、説明を読み直した版（" + manifest.reviewedVersion
                + "）が入っている",
            passed, passed ? "" : "program " + std::string(QuorlinInfo::version));
    }

    // Shared by the checks below. They use at("ja") and at("en"), which throw unless languages()
    // lists both.
    const DocsManifest::TextTables tables = textTables();
    {
        // Puts the English text of one key into a copy of the Japanese table, or removes the key
        // when English has none. borrowedKeys must then name exactly that key, while the real
        // languages give empty lists; a checker that flagged too much would fail as surely as one
        // that flagged nothing.
        TextTable doctored = tables.at("ja");
        if (const std::string* english = tables.at("en").find(TextKey::helpTipAssign))
            doctored.set(TextKey::helpTipAssign, *english);
        else
            doctored.erase(TextKey::helpTipAssign);
        const std::vector<std::string> ja = DocsManifest::borrowedKeys("ja");
        const std::vector<std::string> en = DocsManifest::borrowedKeys("en");
        const std::vector<std::string> caught = DocsManifest::borrowedKeys("ja", doctored);
        const bool passed = ja.empty() && en.empty() && caught == std::vector<std::string> { "helpTipAssign" };
        checks.record("目録: 英語の文で埋めた日本語の言葉を見つける（そのままでは目録を作らない）", passed,
            passed ? ""
                   : "ja " + JSONValue::quotedList(ja) + ", en " + JSONValue::quotedList(en) + ", doctored ja "
                    + JSONValue::quotedList(caught));
    }

    {
        const std::size_t count = WhatsNew::entries.size();
        std::string mismatch;
        if (manifest.whatsNew.size() != count)
            mismatch = decimal(manifest.whatsNew.size()) + " items";
        // The loop runs only while mismatch is empty. A differing count therefore skips it, which
        // keeps whatsNew[i] within the manifest's list.
        for (std::size_t i = 0; mismatch.empty() && i < count; ++i)
            if (!manifest.whatsNew[i].matches(WhatsNew::entries[i], tables))
                mismatch = "item " + decimal(i);
        checks.record("目録: 新着情報が全部入り、題と文がその言語の言葉の表のとおり（" + decimal(count) + " 件）",
            mismatch.empty(), mismatch.empty() ? "" : "differs: " + mismatch);
    }

    {
        bool passed = false;
        // Compares one known tip with both tables, which would expose swapped languages;
        // isTranslated then covers the other tips, where the same text in both languages is the
        // sign of a mix-up. Without tip.assign the check fails.
        if (const auto tip = manifest.tips.find("tip.assign"); tip != manifest.tips.end()) {
            passed = entryText(tip->second, "ja") == tableText(tables.at("ja"), TextKey::helpTipAssign)
                && entryText(tip->second, "en") == tableText(tables.at("en"), TextKey::helpTipAssign)
                && isTranslated(manifest.tips);
        }
        checks.record("目録: 「?」の文は言語ごとに違う（日本語は日本語の表・英語は英語の表から）", passed,
            passed ? "" : "tip.assign is not the tables' text, or a tip says the same in Japanese and English");
    }

    // Declared outside the block because the next check parses this same string.
    std::string text;
    {
        std::string reason;
        try {
            text = DocsManifest::json(manifest);
            // Builds a new manifest instead of writing the first one again, so an unsteady order
            // in the building shows up as well as one in the writing.
            const std::string again = DocsManifest::json(DocsManifest::make());
            if (again != text)
                reason = "the second build's JSON differs";
        } catch (const std::exception& error) {
            reason = error.what();
        }
        checks.record("目録: 2 回作って同じ文字列になる", reason.empty(), reason);
    }

    {
        std::string reason;
        try {
            const JSONValue tree = JSONValue::parse(text);
            const JSONValue* schema = tree.member("schema");
            const JSONValue* app = tree.member("app");
            const JSONValue* keys = tree.member("keys");
            // Each step tests its pointer before using it, so a missing "keys" or one that is not
            // an array gives false. The loop below then requires every element to be an object.
            bool keysAreObjects = keys && keys->items() && keys->items()->size() == manifest.keys.size();
            if (keysAreObjects)
                for (const JSONValue& key : *keys->items())
                    keysAreObjects = keysAreObjects && key.members() != nullptr;
            // The schema is compared as number text, so it has to be written as 1; a form such as
            // 1.0 would not match.
            if (!(schema && schema->numberText() && *schema->numberText() == "1" && app && app->text()
                    && *app->text() == "Quorlin" && keysAreObjects))
                reason = "schema, app or keys are not as written";
            else if (DocsManifest::read(text) != manifest)
                reason = "the manifest read back differs";
        } catch (const JSONValue::ParseError& error) {
            reason = error.description();
        } catch (const std::exception& error) {
            reason = error.what();
        }
        checks.record("目録: JSON として読み直せて、同じ中身に戻る", reason.empty(), reason);
    }
    return checks.take();
}

} // namespace quorlin::DocsManifestCheck
