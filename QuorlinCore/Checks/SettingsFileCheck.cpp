/*
 * Checks how JSON text is read and written, and gathers these results with those of the other
 * settings file groups into one list. Text goes through parseText into a JSON tree, and readText
 * carries it one step further into a SettingsFile. Both turn an exception into an empty optional,
 * so a check can be a plain true or false. run puts the tree checks first and then adds the other
 * groups in a fixed order. The sample text, the list helpers and itemUnchanged stand outside the
 * unnamed namespaces, so other source files can call them.
 */
#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckGroups.hpp"

#include <algorithm>
#include <array>
#include <charconv>

#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

// Built during static initialization, so run must not be called from the initializer of a static
// object in another source file.
const std::string filePrefix = "設定ファイル: ";

bool isRead(std::string_view text)
{
    return parseText(text).has_value();
}

// Compares the digits as written, not the value: 1.50 does not match "1.5". A null pointer gives
// false, so the result of member() can be passed in unchecked.
bool isNumber(const JSONValue* value, std::string_view text)
{
    return value != nullptr && value->numberText() != nullptr && *value->numberText() == text;
}

// The comparison goes by length, so a zero byte inside the text counts like any other character.
bool isString(const JSONValue* value, std::string_view text)
{
    return value != nullptr && value->text() != nullptr && *value->text() == text;
}

// Takes the depth from JSONValue::maxDepth, so the check's name follows the limit when it changes.
std::string nestingName()
{
    // Room for any 32-bit number. to_chars writes no terminating zero, which is why the string is
    // built from the two ends of the range.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, JSONValue::maxDepth).ptr;
    return "入れ子は " + std::string(digits, end) + " 段まで読み、それより深いものは読まない（とても深くても落ちない）";
}

} // namespace

void record(std::string name, bool passed, CheckResults& into)
{
    into.push_back({ std::move(name), passed });
}

// Catches every exception, not just ParseError, so an empty result says that reading failed but
// not why. parseError gives the position.
std::optional<JSONValue> parseText(std::string_view text)
{
    try {
        return JSONValue::parse(text);
    } catch (...) {
        return std::nullopt;
    }
}

// An empty result has two meanings: the text was read, or it failed with something other than a
// ParseError. It must not be taken as proof that the text is good.
std::optional<JSONValue::ParseError> parseError(std::string_view text)
{
    try {
        JSONValue::parse(text);
    } catch (const JSONValue::ParseError& error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
    return std::nullopt;
}

// Empty when either step throws: the text is no JSON, or SettingsFile refuses the tree made from
// it.
std::optional<SettingsFile> readText(std::string_view text)
{
    try {
        return SettingsFile(JSONValue::parse(text));
    } catch (...) {
        return std::nullopt;
    }
}

// Text that is valid JSON but refused by SettingsFile counts as unreadable here. An empty list
// gives true.
bool noneReadable(const std::vector<std::string>& texts)
{
    return std::none_of(texts.begin(), texts.end(), [](const std::string& text) { return readText(text).has_value(); });
}

namespace {

// The item at `index` of a tree's "assignments" array; nullptr when any step is missing.
const JSONValue* assignmentItem(const JSONValue* tree, std::size_t index)
{
    if (tree == nullptr)
        return nullptr;
    const JSONValue* assignments = tree->member("assignments");
    return assignments != nullptr ? assignments->element(index) : nullptr;
}

} // namespace

// Compares the item in the file's tree with the item at the same index of the written text. The
// index counts every element of the array, including those that are no usable assignment.
bool itemUnchanged(std::size_t index, const std::optional<SettingsFile>& file, const std::optional<JSONValue>& text)
{
    // Both pointers lead into the arguments, so they are good only as long as the two optionals
    // are.
    const JSONValue* kept = assignmentItem(file ? &file->tree() : nullptr, index);
    const JSONValue* written = assignmentItem(text ? &*text : nullptr, index);
    // Missing on both sides counts as unchanged, and missing on one side as changed. Two failed
    // reads therefore give true, so a caller that needs the item to exist must check that
    // separately.
    if (kept == nullptr || written == nullptr)
        return kept == nullptr && written == nullptr;
    return *kept == *written;
}

// Keeps the order and any duplicates, so a comparison with an expected list also checks the
// sequence.
std::vector<Gesture> gestures(const std::vector<Assignment>& assignments)
{
    std::vector<Gesture> list;
    for (const Assignment& assignment : assignments)
        list.push_back(assignment.gesture);
    return list;
}

std::vector<UUID> ids(const std::vector<Assignment>& assignments)
{
    std::vector<UUID> list;
    for (const Assignment& assignment : assignments)
        list.push_back(assignment.id);
    return list;
}

// An id used by two assignments appears twice, so repeated ids can be seen in the result.
std::vector<std::string> idTexts(const std::vector<Assignment>& assignments)
{
    std::vector<std::string> list;
    for (const Assignment& assignment : assignments)
        list.push_back(assignment.id.text());
    return list;
}

std::vector<std::string> shapeIDs(const DrawingSettings& drawing)
{
    std::vector<std::string> list;
    for (const Shape& shape : drawing.shapes)
        list.push_back(shape.id);
    return list;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The "assignments" array has seven elements, 0 to 6: element 3 is a string, elements 1 and 5 have
// no id, and element 6 repeats the id of element 0.
const std::string& mixedSample()
{
    // The link on line 11 only needs to be an https link to the domain kept
    // for documentation; its length sets the sample's 1209 bytes.
    static const std::string sample = [] {
        const std::string first = "11111111-1111-1111-1111-111111111111";
        const std::string second = "22222222-2222-2222-2222-222222222222";
        const std::string third = "33333333-3333-3333-3333-333333333333";
        // One entry for each line of the text. A forgotten comma between two literals would still
        // compile: they would join into one entry and the line feed between them would be lost.
        const std::vector<std::string> lines = {
            "{",
            R"(  "version": 1,)",
            R"(  "futureTop": {"a": [1, 2.50, {"b": null}]},)",
            R"(  "language": 5,)",
            R"(  "tuning": {"swipeMinDistanceMM": 100, "futureTuning": true},)",
            R"(  "drawing": {"futureDrawing": "x", "shapes": [{"id": "s1", "name": "Tri", "samples": [], "futureShape": 1}, {"id": 7}]},)",
            R"(  "assignments": [)",
            R"(    {"id": ")" + first
                + R"(", "gesture": "swipe3-left", "shortcut": {"key": "[", "modifiers": ["cmd"], "futureKey": 1},)",
            R"(     "apps": {"mode": "only", "bundleIDs": ["com.apple.Safari"], "futureApps": [1]}, "note": "Back", "futureItem": {"deep": [true]}},)",
            R"(    {"gesture": "swipe9-left", "shortcut": {"key": "a"}, "why": "unknown gesture"},)",
            R"(    {"id": ")" + second
                + R"(", "gesture": "tap3", "action": {"type": "open", "target": "https://example.com"}, "shortcut": {"key": "b"}},)",
            R"(    "not an object",)",
            R"(    {"id": ")" + third
                + R"(", "gesture": "swipe3-down", "action": {"type": "key", "key": "w", "modifiers": ["command"], "futureAction": "kept"}},)",
            R"(    {"gesture": "doubleTap3", "action": {"type": "key", "key": "r", "modifiers": ["shift", "command"]}},)",
            R"(    {"id": ")" + first + R"(", "gesture": "tap4", "action": {"type": "key", "key": "a"}})",
            "  ]",
            "}",
        };
        // Line feeds go between the lines only, 16 for the 17 lines, so the text ends with the
        // closing brace.
        std::string text;
        for (std::size_t i = 0; i < lines.size(); ++i)
            text += (i == 0 ? "" : "\n") + lines[i];
        return text;
    }();
    return sample;
}

// Looks at two members only. Others, such as "action" or "apps", leave no trace in the result.
Before::Item Before::Item::fromJSON(const JSONField& field)
{
    return Item { Gesture::fromJSON(field.member("gesture")), Shortcut::fromJSON(field.member("shortcut")) };
}

// Adds one entry for each array element, so the position in the list matches the position in the
// file.
Before Before::fromJSON(const JSONField& field)
{
    Before before;
    for (const JSONField& element : field.member("assignments").elements())
        before.assignments.push_back(Lossy<Item>::read(element, &Item::fromJSON));
    return before;
}

// The order of the calls here sets the order in which the groups are added. The languages matter
// only to the last two groups.
CheckResults run(const std::vector<std::string>& languages)
{
    CheckList list;
    list.append(jsonTreeChecks(), filePrefix);
    list.appendGroup("formChecks", formChecks, filePrefix);
    list.appendGroup("windowSaveChecks", windowSaveChecks, filePrefix);
    list.appendGroup("outsideChangeChecks", outsideChangeChecks, filePrefix);
    list.appendGroup("versionChecks", versionChecks, filePrefix);
    list.appendGroup("checkerChecks", checkerChecks, filePrefix);
    // This group needs an argument, so it is wrapped in a lambda; the groups above are passed as
    // they are.
    list.appendGroup(
        "feedbackChecks", [&] { return feedbackChecks(languages); }, filePrefix);
    list.appendGroup(
        "guideChecks", [&] { return guideChecks(languages); }, "設定の説明: ");
    return list.take();
}

// Works on JSON trees alone, without a SettingsFile. The check lambdas capture nothing, so none
// depends on a local variable of this function or on another check.
CheckResults jsonTreeChecks()
{
    CheckList list;

    list.add("JSON を木に読み、書いて読み直すと同じ（エスケープ・入れ子・空の入れ物）", [] {
        // A raw literal, so the backslashes reach the parser as JSON escapes instead of being
        // resolved by the compiler.
        const auto first
            = parseText(R"({"b": [1, "two", true, null, {"c": []}], "a": "q\"\\\/\n\t\u00e9\ud83d\ude00", "e": {}})");
        if (!first)
            return false;
        const auto second = parseText(first->serialized());
        // The input names "b" before "a", while the fixed written form puts "a" first, so equality
        // must not depend on the order in which names were written.
        if (!second || !(*second == *first))
            return false;
        // q, quotation mark, reverse solidus, solidus, line feed, tab, é, 😀: twelve bytes.
        const std::string expectedA = "q\"\\/\n\t\xC3\xA9\xF0\x9F\x98\x80";
        // isString has to come first: it rules out a null member before the size is read through
        // the pointer.
        if (!isString(first->member("a"), expectedA) || first->member("a")->text()->size() != 12)
            return false;
        const JSONValue* b = first->member("b");
        // Element 4, the object holding "c", is used without a null check below, so the array must
        // be known to have five elements.
        if (b == nullptr || b->items() == nullptr || b->items()->size() < 5)
            return false;
        const JSONValue* c = b->element(4)->member("c");
        return c != nullptr && c->items() != nullptr && c->items()->empty();
    });

    list.add(
        "文字列ひとつの書き出しは木の書き方と同じで、読み直すと同じ文字（制御文字・引用符・BMP の外・壊れた UTF-8）",
        [] {
            struct Row {
                std::string name;
                std::string text;
                std::string written;
            };
            // The first row gives its length, 8, because the leading zero byte would otherwise end
            // the string at once. In the ill-formed row each of the three bad bytes becomes its
            // own U+FFFD, written EF BF BD.
            const std::vector<Row> rows = {
                { "control characters", std::string("\0\x01\x1F\b\f\n\r\t", 8), R"("\u0000\u0001\u001f\b\f\n\r\t")" },
                { "quotes and backslashes", R"("\"\\/'")", R"("\"\\\"\\\\/'\"")" },
                { "beyond the BMP, written as they are", "\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E",
                    "\"\xF0\x9F\x98\x80 \xF0\x9D\x84\x9E\"" },
                { "DEL and the line separators", "\x7F\xE2\x80\xA8\xE2\x80\xA9", "\"\x7F\xE2\x80\xA8\xE2\x80\xA9\"" },
                { "ill-formed UTF-8, repaired", "a\xFF\xC0\x80z", "\"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\"" },
                { "nothing", "", R"("")" },
            };
            std::vector<std::string> texts;
            for (const Row& row : eachRow(rows)) {
                const std::string written = JSONValue::quoted(row.text);
                const auto read = parseText(written);
                if (!expectEqual("written", row.written, written)
                    || !expectEqual("as the tree writes it", JSONValue::string(row.text).compactSerialized(), written)
                    || !expect(read && JSONValue::identical(*read, JSONValue::string(row.text)), "read back otherwise"))
                    return false;
                texts.push_back(row.text);
            }
            // The messages that list names, paths and texts write this form.
            const auto list = parseText(JSONValue::quotedList(texts));
            // Points into the list parsed above and is null when that parse failed or gave no
            // array.
            const JSONValue::Array* items = list ? list->items() : nullptr;
            if (!expect(items != nullptr && items->size() == rows.size(), "the list does not read back"))
                return false;
            // The size check above makes the same index valid in both the parsed list and the
            // rows.
            for (std::size_t i = 0; i < rows.size(); ++i) {
                if (!expect(JSONValue::identical((*items)[i], JSONValue::string(rows[i].text)),
                        rows[i].name + " in the list"))
                    return false;
            }
            return true;
        });

    list.add("数は書かれたとおりの桁で残る（1.50・1e3・大きな数）", [] {
        const auto tree = parseText(R"({"a": 1.50, "b": 1e3, "c": 123456789012345678901234567890, "d": -0.0, "e": 0})");
        if (!tree || !isNumber(tree->member("a"), "1.50"))
            return false;
        const std::string written = Unicode::repairedUTF8(tree->serialized());
        // These are searched for as substrings. The plain 0 of "e" is not among them, since it
        // would be found inside 1.50 anyway.
        const std::array<std::string_view, 4> kept = { "1.50", "1e3", "123456789012345678901234567890", "-0.0" };
        return std::all_of(kept.begin(), kept.end(),
            [&](std::string_view number) { return written.find(number) != std::string::npos; });
    });

    list.add("同じ名前が 2 回・末尾のコンマ・コメント・閉じていない文字・後ろの余り・0 で始まる数などは読まない", [] {
        // The array size must follow the entries. Too many will not compile, but too few leave
        // empty texts at the end, which are refused like the others and so hide the mistake.
        const std::array<std::string_view, 19> refused = {
            R"({"a": 1, "a": 2})", // a name twice in one object
            R"({"a": 1,})", // a comma before }
            R"([1, 2,])", // a comma before ]
            R"({"a": 1} // note)", // a comment
            R"({"a": "open})", // a text never closed
            R"({"a": 1} {"b": 2})", // more after the end of the document
            R"({"a": 01})", // a leading 0
            R"({'a': 1})", // single quotes
            R"({"a": .5})", // no digit before the point
            R"({"a": 1.})", // no digit after the point
            R"({"a": +1})", // a plus sign
            R"({a: 1})", // a name without quotes
            "", // no value at all
            "{", // the document ends too early
            R"({"a" 1})", // no colon after the name
            R"({"a": tru})", // an unfinished literal
            R"({"a": "\x"})", // an unknown escape
            R"({"a": 1e})", // an exponent without digits
            "nul", // an unfinished literal at the top
        };
        return std::none_of(refused.begin(), refused.end(), isRead);
    });

    list.add("読めない所を行と桁で言う（桁は文字で数える）", [] {
        const auto twice = parseError("{\n  \"a\": 1,\n  \"b\": 2,\n  \"a\": 3\n}");
        // The column is that of the closing bracket after the comma. It is 14 when é counts as one
        // character; counted in bytes it would be 15.
        const auto trailing = parseError("{\n  \"\xC3\xA9\": [1, 2,]\n}");
        return twice && twice->line == 4 && twice->column == 3 && twice->message.find("twice") != std::string::npos
            && trailing && trailing->line == 2 && trailing->column == 14
            && trailing->description().rfind("line 2, column 14: ", 0) == 0;
    });

    list.add(nestingName(), [] {
        const auto depth = static_cast<std::size_t>(JSONValue::maxDepth);
        // Exactly maxDepth nested arrays, which must still be read; the next text adds a single
        // level and must be refused.
        const std::string deepest = std::string(depth, '[') + std::string(depth, ']');
        const std::string tooDeep = "[" + deepest + "]";
        // Never closed, so it is refused in any case. What matters is that the parser comes back
        // at all: recursing once per bracket without a limit could exhaust the stack and end the
        // whole run.
        const std::string endless(200'000, '[');
        return isRead(deepest) && !isRead(tooDeep) && !isRead(endless);
    });

    list.add("文字の対の片方だけ・UTF-8 でないバイト・文字の中の改行は読まず、対は 1 文字に読む", [] {
        // Contents without their quotation marks, which the quoted lambda adds. The last one is an
        // ordinary literal, so it holds a real line feed and not an escape.
        const std::array<std::string_view, 5> refusedContents = {
            R"(\ud83d)", // a high surrogate alone
            R"(\ude00)", // a low surrogate alone
            R"(\ud83dx)", // a high surrogate followed by a letter
            R"(\ud83d\u0041)", // a high surrogate followed by an escape that is no low surrogate
            "a\nb", // a raw line feed
        };
        const auto quoted = [](std::string_view content) {
            std::string document = "\"";
            document += content;
            document += '"';
            return document;
        };
        const bool allRefused = std::none_of(refusedContents.begin(), refusedContents.end(),
            [&](std::string_view content) { return isRead(quoted(content)); });
        const auto pair = parseText(quoted(R"(\ud83d\ude00)"));
        const auto zero = parseText(quoted(R"(\u0000)"));
        // The zero character needs an explicit length of 1, or the expected text would be empty.
        // Bytes that are not UTF-8 are refused on reading, although JSONValue::quoted repairs them
        // on writing.
        return allRefused && pair && isString(&*pair, "\xF0\x9F\x98\x80") && zero
            && isString(&*zero, std::string_view("\0", 1)) && !isRead("\x22\xFF\xFE\x22");
    });

    list.add("先頭の BOM は読み飛ばし、書くときは付けない", [] {
        const auto tree = parseText("\xEF\xBB\xBF{\"a\": 1}");
        // One member found under the plain name "a" shows that the mark was dropped and did not
        // become part of the content.
        if (!tree || tree->members() == nullptr || tree->members()->size() != 1 || !isNumber(tree->member("a"), "1"))
            return false;
        const std::string written = tree->serialized();
        // The test for empty comes first because front() on an empty string is undefined.
        return !written.empty() && written.front() == '{';
    });

    list.add("書き方は決まった形（名前の順・値だけの並びは 1 行・最後に改行）", [] {
        const auto tree = parseText(R"({"b": {"z": [1, "x"], "y": [[1], []]}, "a": "\u0001"})");
        // Names come out sorted although the input has "b" before "a" and "z" before "y". "z"
        // holds plain values only and stays on one line; "y" holds arrays, so each gets its own
        // line, while the inner [1] stays whole.
        const std::string expected = "{\n"
                                     "  \"a\": \"\\u0001\",\n"
                                     "  \"b\": {\n"
                                     "    \"y\": [\n"
                                     "      [1],\n"
                                     "      []\n"
                                     "    ],\n"
                                     "    \"z\": [1, \"x\"]\n"
                                     "  }\n"
                                     "}\n";
        return tree && tree->serialized() == expected;
    });

    return list.take();
}

} // namespace quorlin::SettingsFileCheck
