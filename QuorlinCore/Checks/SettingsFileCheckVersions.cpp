// The version group of the settings-file checks.
#include <charconv>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

using Note = SettingsFile::Note;

// The file as the window's next save writes it: the text read, its settings
// changed by `edit`, saved from the settings as read. Throws what reading
// the text or the save throws.
SettingsFile saved(const SettingsFile& file, const std::function<void(Settings&)>& edit)
{
    // The edit works on a copy, so file.settings() stays the state before the edit and the merge
    // can tell what changed.
    Settings draft = file.settings();
    edit(draft);
    return SettingsMerge::applying(file, file.settings(), draft);
}

// The "version" member of the tree the save writes after a change the save
// must write (onboarding marked as not done); none when the text does not
// read, the save throws or the member is absent.
std::optional<JSONValue> writtenVersion(std::string_view text)
{
    const auto file = readText(text);
    if (!file)
        return std::nullopt;
    try {
        const SettingsFile written = saved(*file, [](Settings& draft) { draft.onboardingDone = false; });
        const JSONValue* version = written.tree().member("version");
        if (version == nullptr)
            return std::nullopt;
        // Returned as a copy, because version points into the tree of written, which ends with
        // this block.
        return *version;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// For the copy that writtenVersion returns. The digits are compared as spelled, so 3.0 and 3
// differ, and an absent value or one that is not a number gives false.
bool isNumberWritten(const std::optional<JSONValue>& value, std::string_view digits)
{
    return value && value->numberText() != nullptr && *value->numberText() == digits;
}

// The same comparison for a pointer into a tree that is still alive; nullptr gives false.
bool isNumberWritten(const JSONValue* value, std::string_view digits)
{
    return value != nullptr && value->numberText() != nullptr && *value->numberText() == digits;
}

// The element of the saved tree's "assignments" array at `index`.
const JSONValue* savedAssignment(const SettingsFile& file, std::size_t index)
{
    const JSONValue* assignments = file.tree().member("assignments");
    return assignments != nullptr ? assignments->element(index) : nullptr;
}

// A null object, an absent member and an expected text that does not parse all give false, so a
// chain of lookups can be passed in without testing each step first.
bool memberEquals(const JSONValue* object, std::string_view name, std::string_view treeText)
{
    const JSONValue* member = object != nullptr ? object->member(name) : nullptr;
    const auto expected = parseText(treeText);
    return member != nullptr && expected && *member == *expected;
}

} // namespace

CheckResults versionChecks()
{
    CheckList list;

    // Seven texts cover a missing version, a string, null, and numbers that are not above 2, among
    // them 0, 1.5 and -3. Each goes through a whole read and save and must come out spelled "2".
    list.add("version が無い・1・数でない・1 より小さいファイルは、保存すると 2 になる", [] {
        for (const std::string_view text : { R"({})", R"({"version": 1})", R"({"version": "two"})", R"({"version": 0})",
                 R"({"version": 1.5})", R"({"version": null})", R"({"version": -3})" }) {
            if (!isNumberWritten(writtenVersion(text), "2"))
                return false;
        }
        return true;
    });

    list.add("新しい版のファイル（version が 2 より大きい）は、読める分を使い、知らせを出し、保存しても version "
             "を下げず中身を残す",
        [] {
            const auto file
                = readText(R"({"version": 7, "fromTheFuture": {"x": 1}, "assignments": )"
                           R"([{"gesture": "tap3", "action": {"type": "key", "key": "a"}, "later": true}]})");
            // The size test also guards the edit below, which calls front() and needs at least one
            // assignment.
            if (!file || file->notes() != std::vector<Note> { Note::newer(7) }
                || file->settings().assignments.size() != 1 || file->details().size() != 1)
                return false;
            // Turning the assignment off changes the very element that carries "later", so its
            // survival shows that an unknown member is kept inside a rewritten element and not
            // just in untouched ones.
            const SettingsFile written
                = saved(*file, [](Settings& draft) { draft.assignments.front().enabled = false; });
            const JSONValue* first = savedAssignment(written, 0);
            const JSONValue* later = first != nullptr ? first->member("later") : nullptr;
            return isNumberWritten(written.tree().member("version"), "7")
                && memberEquals(&written.tree(), "fromTheFuture", R"({"x": 1})") && later != nullptr
                && later->boolValue() == std::optional<bool>(true)
                && written.notes() == std::vector<Note> { Note::newer(7) };
        });

    list.add("読むときは version に頼らない（version 1 と書いてあっても action を読む・2 と書いてあっても shortcut "
             "だけを読む）",
        [] {
            // The version numbers are crossed on purpose: 1 goes with the action form and 2 with
            // the shortcut form. One assignment from each shows that the members present decide
            // how an element is read.
            const auto presentForm = readText(
                R"({"version": 1, "assignments": [{"gesture": "tap3", "action": {"type": "key", "key": "a"}}]})");
            const auto firstForm
                = readText(R"({"version": 2, "assignments": [{"gesture": "tap3", "shortcut": {"key": "a"}}]})");
            return presentForm && presentForm->settings().assignments.size() == 1 && firstForm
                && firstForm->settings().assignments.size() == 1;
        });

    list.add("version が 2 より大きい数なら、どんな書き方でも新しい版のファイルとして扱い、保存しても書かれたままにする"
             "（3.0・2.5・1e300・とても大きい数）",
        [] {
            // What reading must say (none: nothing asked) and how the save
            // must write the number (empty: nothing asked).
            struct Row {
                std::string text;
                std::function<bool(const std::vector<Note>&)> notes;
                std::string written;
            };
            // The returned function holds its own copy of expected, since the parameter is gone by
            // the time a row calls it.
            const auto exactly = [](std::vector<Note> expected) {
                return [expected](const std::vector<Note>& notes) { return notes == expected; };
            };
            // A number above 2 must keep its spelling: 3.0 is noted as 3 but written as 3.0, and
            // the 30-digit number must come back digit for digit, which a trip through a double
            // would lose. 1e1 is noted as 10. The last row is the border: 2.0 is not above 2, so
            // it gives no note and is written as "2".
            const std::vector<Row> rows {
                { R"({"version": 3.0})", exactly({ Note::newer(3) }), "3.0" },
                { R"({"version": 1e1})", exactly({ Note::newer(10) }), "" },
                { R"({"version": 2.5})", nullptr, "2.5" },
                { R"({"version": 20261115})", exactly({ Note::newer(20261115) }), "20261115" },
                { R"({"version": 1e300})", [](const std::vector<Note>& notes) { return notes.size() == 1; }, "1e300" },
                { R"({"version": 123456789012345678901234567890})", nullptr, "123456789012345678901234567890" },
                { R"({"version": 2.0})", exactly({}), "2" },
            };
            for (const Row& row : eachRow(rows)) {
                // A row given nullptr holds an empty std::function; calling it would throw, so it
                // is tested first.
                if (row.notes) {
                    const auto file = readText(row.text);
                    if (!file || !row.notes(file->notes()))
                        return false;
                }
                if (!row.written.empty() && !isNumberWritten(writtenVersion(row.text), row.written))
                    return false;
            }
            return true;
        });

    char digits[24];
    // to_chars adds no terminating zero, so the string is built from the buffer's start and the
    // end pointer it returns. Only the check's name follows Settings::currentVersion; the expected
    // texts in this group are the literal "2" and have to change along with it.
    const std::string current(digits, std::to_chars(digits, digits + sizeof digits, Settings::currentVersion).ptr);
    list.add("今の版が書く version は " + current + "（読んだ値は覚えている）", [] {
        std::optional<Settings> old;
        try {
            // Reading keeps the 1 found in the file, while a freshly encoded Settings carries the
            // current number; the check needs both halves.
            old = Settings::decode(R"({"version": 1})");
        } catch (const std::exception&) {
        }
        const auto written = parseText(Settings(Tuning(), {}).encoded());
        const JSONValue* version = written ? written->member("version") : nullptr;
        return old && old->version == 1 && version != nullptr && version->numberText() != nullptr
            && *version->numberText() == "2";
    });

    list.add("保存すると、action と違っていた shortcut は action "
             "と同じキーに直る（その中の知らない項目は残す・同じキーなら書き方も中身も触らない）",
        [] {
            // The first assignment has Command+W as its action but Q as its shortcut. The second
            // names one key in two spellings, "W" with "cmd" and "w" with "command". Only the
            // first counts as a conflict, hence twoKeys(1).
            const auto file = readText(
                R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"w","modifiers":["command"]},)"
                R"("shortcut":{"key":"q","mine":2,"keyCode":12}},)"
                R"({"gesture":"tap4","action":{"type":"key","key":"W","modifiers":["cmd"]},)"
                R"("shortcut":{"key":"w","modifiers":["command"],"mine":1}}]})");
            if (!file || file->notes() != std::vector<Note> { Note::twoKeys(1) })
                return false;
            // The edit touches only the tuning, so any change to the assignments comes from the
            // save itself.
            const SettingsFile written = saved(*file, [](Settings& draft) { draft.tuning.pinchMinMM = 11; });
            const JSONValue* first = savedAssignment(written, 0);
            const JSONValue* second = savedAssignment(written, 1);
            const JSONValue* action = second != nullptr ? second->member("action") : nullptr;
            const JSONValue* key = action != nullptr ? action->member("key") : nullptr;
            // In the first shortcut q becomes w, the modifiers are added, keyCode 12 is dropped
            // and "mine" stays. The second pair already agrees, so its action keeps the capital
            // "W". With the conflict gone, the saved file has no notes.
            return written.notes().empty()
                && memberEquals(first, "shortcut", R"({"key":"w","modifiers":["command"],"mine":2})")
                && memberEquals(second, "shortcut", R"({"key":"w","modifiers":["command"],"mine":1})") && key != nullptr
                && key->text() != nullptr && *key->text() == "W";
        });

    return list.take();
}

} // namespace quorlin::SettingsFileCheck
