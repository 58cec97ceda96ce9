// The documentation manifest: the interface's own vocabulary (documented keys
// with their names and help links, every "?" tip, every help topic and the
// what's-new entries) in Japanese and English, printed as JSON by
// `quorlin --docs-manifest` so that documentation written about the program
// uses the program's words. It is built in memory from the program's tables
// and text tables, never written to a file by the program itself.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "quorlin/app/HelpSpot.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/pages/WhatsNew.hpp"

namespace quorlin::DocsManifest {

// The documentation languages, in the order every per-language table is filled.
const std::vector<std::string>& languages();

// language code → text
using PerLanguage = std::map<std::string, std::string>;

struct Key {
    std::string id; // "<group>.<name>"
    std::string group;
    std::optional<std::string> spot; // "tip.<case>" or "topic.<case>"
    std::optional<PerLanguage> name;

    // True when the key has names and its name in `language` is not empty.
    bool hasName(std::string_view language) const;

    friend bool operator==(const Key&, const Key&) = default;
};

struct Row {
    std::string title;
    std::optional<std::string> text;

    friend bool operator==(const Row&, const Row&) = default;
};

struct Topic {
    std::string title;
    std::string body; // the paragraphs, separated by an empty line
    std::vector<Row> rows;

    friend bool operator==(const Topic&, const Topic&) = default;
};

// The text tables of the documentation languages: language → key → text.
using TextTables = std::map<std::string, TextTable>;

struct News {
    std::string date; // "2026-12-08"
    std::string version;
    std::string symbol;
    std::string opens; // "section.<case>"
    PerLanguage title;
    PerLanguage text;

    // The item carries the entry: same date and version, and in "ja" then
    // "en" the title and text of the entry's keys in that language's table.
    bool matches(const WhatsNew::Entry& entry, const TextTables& tables) const;

    friend bool operator==(const News&, const News&) = default;
};

struct Manifest {
    std::int64_t schema = 1;
    std::string app;
    std::string version;
    std::string reviewedVersion;
    std::vector<std::string> languages;
    std::vector<Key> keys;
    std::map<std::string, PerLanguage> tips;
    std::map<std::string, std::map<std::string, Topic>> topics;
    std::vector<News> whatsNew;

    friend bool operator==(const Manifest&, const Manifest&) = default;
};

enum class Group {
    gesture,
    action,
    section,
    drawMode,
    appearance,
    appScope,
    target,
    feedback,
    macPlace,
    onboarding,
    tip,
    topic
};

// Why no manifest can be made.
class Problem : public std::exception {
public:
    enum class Kind { noTexts, borrowed, incomplete };

    static Problem noTexts(std::string language);
    static Problem borrowed(std::string language, std::vector<std::string> keys);
    static Problem incomplete(std::vector<std::string> lines);

    Kind kind() const { return kind_; }
    const std::string& language() const { return language_; }
    // The raw key names of `borrowed`, or the problem lines of `incomplete`.
    const std::vector<std::string>& items() const { return items_; }

    // The words printed after "no manifest: ".
    std::string message() const;
    const char* what() const noexcept override { return message_.c_str(); }

    friend bool operator==(const Problem& a, const Problem& b)
    {
        return a.kind_ == b.kind_ && a.language_ == b.language_ && a.items_ == b.items_;
    }

private:
    Problem(Kind kind, std::string language, std::vector<std::string> items);

    Kind kind_;
    std::string language_;
    std::vector<std::string> items_;
    std::string message_;
};

// --- JSON -------------------------------------------------------------------

// A document that is not a manifest: a member missing, of the wrong type, or
// a required member that is null.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

JSONValue toJSON(const Manifest& manifest);
// Strict: a missing or mistyped required member fails the whole read; unknown
// members are ignored; an optional member that is null is absent.
Manifest fromJSON(const JSONValue& value);
// Parses and reads; throws JSONValue::ParseError or ReadError.
Manifest read(std::string_view text);

// The canonical text: one member per line, names sorted, "/" unescaped, one
// final line feed.
std::string json(const Manifest& manifest);

// --- Documented items -------------------------------------------------------

struct Item {
    std::string id;
    Group group;
    std::optional<HelpSpot> spot;
    // The key's name in the interface language current when called.
    std::function<std::string()> name;
};

// The 82 items, group by group, built anew at each call.
std::vector<Item> items();
// The help places the items link to.
std::set<HelpSpot> linkedSpots();

// --- Building ---------------------------------------------------------------

struct Reading {
    std::map<std::string, std::string> names;
    std::map<std::string, std::string> tips;
    std::map<std::string, Topic> topics;
    std::vector<std::pair<std::string, std::string>> news;
};

// The raw names of the keys whose text in `language` is not the language's
// own, in key order (the two counted texts are never examined): every key
// when the language has no folder, else each key the folder lacks, that
// `table` (by default the language's interface table) lacks, or that `table`
// holds with other words than the folder.
std::vector<std::string> borrowedKeys(std::string_view language, const std::optional<TextTable>& table = std::nullopt);

Reading reading(const std::vector<Item>& items);
std::vector<Row> rows(HelpTopic topic);
News news(std::size_t index, const WhatsNew::Entry& entry, const std::map<std::string, Reading>& readings);
bool sameText(const std::string& language, const News& news, const TextTables& tables, const WhatsNew::Entry& entry);

// Switches the shared interface language to each documentation language and
// back to the user's preference, on every path. Throws Problem.
Manifest make();

// --- Problems ---------------------------------------------------------------

std::vector<std::string> problems(const Manifest& manifest);
std::vector<std::string> blankLanguages(const std::optional<PerLanguage>& texts, const std::vector<std::string>& in);
std::vector<std::size_t> rowCounts(const std::map<std::string, Topic>& topic);
bool hasNonAlphanumeric(std::string_view text);

// --- The command ------------------------------------------------------------

// Prints the manifest on standard output (0), or "no manifest: " and the
// reason on standard error (1).
int run();

} // namespace quorlin::DocsManifest

namespace quorlin {

template <> struct EnumNames<DocsManifest::Group> {
    using G = DocsManifest::Group;
    static constexpr std::array<std::pair<G, std::string_view>, 12> table { {
        { G::gesture, "gesture" },
        { G::action, "action" },
        { G::section, "section" },
        { G::drawMode, "drawMode" },
        { G::appearance, "appearance" },
        { G::appScope, "appScope" },
        { G::target, "target" },
        { G::feedback, "feedback" },
        { G::macPlace, "macPlace" },
        { G::onboarding, "onboarding" },
        { G::tip, "tip" },
        { G::topic, "topic" },
    } };
};

} // namespace quorlin
