// How actions sit in the settings file: where the first form's "shortcut" is
// written, and that an action kind this release does not have leaves its
// assignment unread in the file.
#include <algorithm>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Checks/ActionCheck.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "QuorlinCore/Settings/SettingsHints.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"
#include "QuorlinCore/Settings/SettingsReport.hpp"

namespace quorlin::ActionCheck {

std::optional<SettingsFile> settingsFile(std::string_view fromJSON);
CheckResults settingsFileCases();

namespace {

// A new random id, enabled, every application, no note, no flags.
Assignment testAssignment(std::string_view gesture, AssignmentAction action)
{
    // The gesture lookup is dereferenced without a test, so callers must pass a code that fromCode
    // knows, such as the literals "tap3" and "tap4" used below.
    return Assignment(
        UUID::random(), true, *Gesture::fromCode(gesture), std::move(action), AppScope(), "", false, false);
}

// The file as the window's next save writes it after changing the first
// assignment; throws what the save throws.
SettingsFile edited(const SettingsFile& file, const std::function<void(Assignment&)>& change)
{
    // The edit is made on a copy. The file's own settings stay as they were and serve as the
    // "before" side of the merge below.
    Settings to = file.settings();
    // front() on an empty vector is undefined behaviour, so an empty list is turned into an
    // exception before change is called.
    if (to.assignments.empty())
        throw std::runtime_error("the file has no assignment to change");
    change(to.assignments.front());
    // The merge gets the tree, the settings before and the settings after. It can therefore tell
    // what the window changed from what merely sits in the file, which is how a name unknown to
    // this release gets through a save.
    return SettingsMerge::applying(file, file.settings(), to);
}

// The first element of the tree's "assignments".
const JSONValue* firstItem(const SettingsFile& file)
{
    // The result points into the file's tree, so callers keep the file in a named variable while
    // they use it. Null covers both a missing "assignments" and a list with no first element.
    const JSONValue* assignments = file.tree().member("assignments");
    return assignments != nullptr ? assignments->element(0) : nullptr;
}

// Some line holds every one of the parts.
bool someLineHas(const std::vector<std::string>& lines, const std::vector<std::string_view>& parts)
{
    // The parts may come in any order but must all be in the same line. A place found in one line
    // and a message found in another do not count as a match.
    return std::any_of(lines.begin(), lines.end(), [&parts](const std::string& line) {
        return std::all_of(parts.begin(), parts.end(),
            [&line](std::string_view part) { return line.find(part) != std::string::npos; });
    });
}

} // namespace

std::optional<SettingsFile> settingsFile(std::string_view fromJSON)
{
    // Text that is not JSON and JSON that SettingsFile refuses both end as nullopt, so a case
    // tests one condition for either failure.
    try {
        return SettingsFile(JSONValue::parse(fromJSON));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

CheckResults settingsFileCases()
{
    CheckList list;

    list.add("キーの写し（shortcut）を書くのはキーの割り当てだけ（ほかの種類には、同じ意味のキーが無い）", [] {
        const JSONValue tree = JSONValue::array({
            testAssignment("tap3", TextAction { "hi", TextAction::Method::paste }).toJSON(),
            testAssignment("tap4", Shortcut("w", { Modifier::command })).toJSON(),
        });
        const JSONValue* first = tree.element(0);
        const JSONValue* second = tree.element(1);
        // A missing element also ends the check here, so first and second can be dereferenced
        // below. The text action comes first in the array and must have no "shortcut" beside its
        // "action".
        if (first == nullptr || second == nullptr || first->member("shortcut") != nullptr)
            return false;
        const JSONValue* action = first->member("action");
        const JSONValue* type = action != nullptr ? action->member("type") : nullptr;
        const JSONValue* shortcut = second->member("shortcut");
        const JSONValue* key = shortcut != nullptr ? shortcut->member("key") : nullptr;
        // Each lookup can give null, so every step is tested before it is dereferenced. The key
        // action must still have its copy, with "w" as the key.
        return type != nullptr && type->text() != nullptr && *type->text() == "text" && shortcut->members() != nullptr
            && key != nullptr && key->text() != nullptr && *key->text() == "w";
    });

    list.add(
        "キーでない割り当てに残った shortcut は使わず（action を使う）、そう言い、次の保存で取り除く（前の版が別のキー"
        "を送らないように）",
        [] {
            // The action gives no "method", and the comparison below expects paste, so a missing
            // method must read as paste. "future" stands for a name this release does not know,
            // and the leftover "shortcut" names a key the text action has nothing to do with.
            const auto file = settingsFile(
                R"({"version":2,"assignments":[{"id":"44444444-4444-4444-4444-444444444444","gesture":"tap3",)"
                R"("action":{"type":"text","text":"hi","future":1},"shortcut":{"key":"q","modifiers":["command"]},)"
                R"("note":"x"}]})");
            // The leftover is reported as a hint and not as a note: notes() must stay empty while
            // the hints have a line about "shortcut".
            if (!file || file->settings().assignments.empty()
                || file->settings().assignments.front().action
                    != AssignmentAction(TextAction { "hi", TextAction::Method::paste })
                || !file->notes().empty()
                || !someLineHas(SettingsHints::hints(*file, std::nullopt), { R"("shortcut" is not used)" }))
                return false;
            // The note is the one thing changed, so the removal of "shortcut" has to come from the
            // save itself and not from an edit of the action.
            const SettingsFile saved = edited(*file, [](Assignment& first) { first.note = "y"; });
            const JSONValue* item = firstItem(saved);
            if (item == nullptr || item->member("shortcut") != nullptr)
                return false;
            const JSONValue* action = item->member("action");
            const JSONValue* future = action != nullptr ? action->member("future") : nullptr;
            const JSONValue* note = item->member("note");
            return future != nullptr && future->numberText() != nullptr && *future->numberText() == "1"
                && note != nullptr && note->text() != nullptr && *note->text() == "y";
        });

    list.add(
        "画面でキーをテキストに変えると、action はテキストの項目だけになり（知らない項目は残る）、shortcut は消える",
        [] {
            // Here the "shortcut" agrees with the key action, so it is a true copy until the edit.
            // "keyCode" belongs to the key action, while "future" belongs to no kind.
            const auto file = settingsFile(
                R"({"version":2,"assignments":[{"id":"44444444-4444-4444-4444-444444444444","gesture":"tap3",)"
                R"("action":{"type":"key","key":"q","modifiers":["command"],"keyCode":12,"future":true},)"
                R"("shortcut":{"key":"q","modifiers":["command"]}}]})");
            if (!file)
                return false;
            // The method is type and not paste, the value a missing "method" reads as. The
            // comparison after the save would thus fail if the method were not written.
            const AssignmentAction hello = TextAction { "hello", TextAction::Method::type };
            const SettingsFile saved = edited(*file, [&hello](Assignment& first) { first.action = hello; });
            const JSONValue* item = firstItem(saved);
            const JSONValue* action = item != nullptr ? item->member("action") : nullptr;
            if (action == nullptr || action->members() == nullptr || item->member("shortcut") != nullptr)
                return false;
            // Names are gathered in a set, so the order of the members in the file does not
            // matter, but one too many or one too few fails the check.
            std::set<std::string> names;
            for (const auto& member : *action->members())
                names.insert(member.first);
            // "key", "modifiers" and "keyCode" must be gone, since they would make no sense beside
            // a text action. The saved file is then read back to see that the new action survives
            // the trip.
            return names == std::set<std::string> { "type", "text", "method", "future" }
            && !saved.settings().assignments.empty() && saved.settings().assignments.front().action == hello;
        });

    list.add(
        "確かめのコマンドは、開かないリンク・見つからない場所・開かない種類のファイル・空の中身・手順の中の知らない名"
        "前を言う",
        [] {
            // Each item has a different gesture and is readable as an assignment. The fifth puts
            // three mistakes in one sequence, a different one in each step.
            const std::vector<std::string> items {
                R"({"gesture":"tap3","action":{"type":"openURL","url":"ftp://example.com/x"}})",
                R"({"gesture":"tap4","action":{"type":"openFile","path":"notes.txt"}})",
                R"({"gesture":"tap5","action":{"type":"openFile","path":"~/run.command"}})",
                R"({"gesture":"swipe3-up","action":{"type":"text","text":""}})",
                R"({"gesture":"swipe3-down","action":{"type":"keys","steps":[{"key":"a","modifier":["command"]},)"
                R"({"wait":10,"unit":"ms"},{"wait":20,"modifiers":["command"]}]}})",
                R"({"gesture":"swipe4-up","action":{"type":"openApp","bundleID":"com.apple.Notes","key":"a"}})",
            };
            std::string text = "{\"assignments\":[\n";
            // JSON allows no comma after the last element, so the separator depends on whether
            // another item follows: with six items, i = 5 gets a bare line break.
            for (std::size_t i = 0; i < items.size(); ++i)
                text += "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
            text += "]}";
            const auto file = settingsFile(text);
            // All six must load. Contents that cannot work are a matter for the hints and do not
            // make an assignment unreadable.
            if (!file || file->settings().assignments.size() != 6)
                return false;
            const std::vector<std::string> hints = SettingsHints::hints(*file, std::nullopt);
            if (hints.empty())
                return false;
            // In each row the first part says where and the others say what. There are eight rows
            // for six items because each step of the fifth has its own. The quotes are part of the
            // search text, so "modifier" in steps[0] is not satisfied by a line that speaks of
            // "modifiers".
            const std::vector<std::vector<std::string_view>> rows {
                { "assignments[0].action", "this link is not opened", R"("mailto:")" },
                { "assignments[1].action", R"(begin with "/")" },
                { "assignments[2].action", R"(".command" is not opened)" },
                { "assignments[3].action", "nothing in it yet" },
                { "steps[0]", R"("modifier")" },
                { "steps[1]", R"("unit")" },
                { "steps[2]", R"("modifiers")" },
                { "assignments[5].action", R"("key" is not a name)" },
            };
            return std::all_of(rows.begin(), rows.end(),
                [&hints](const std::vector<std::string_view>& row) { return someLineHas(hints, row); });
        });

    list.add("確かめのコマンドは、中身の無い割り当てを「使っている」に数えない", [] {
        // Both assignments are readable and neither is switched off. The first has empty text, so
        // the count splits into one in use and one not, and the verdict is notes rather than fine.
        const SettingsReport report
            = SettingsReport::report(R"({"assignments":[{"gesture":"tap3","action":{"type":"text","text":""}},)"
                                     R"({"gesture":"tap4","action":{"type":"text","text":"a"}}]})",
                std::nullopt);
        return !report.lines.empty()
            && report.lines.front() == "Read: 2 assignments (1 in use, 1 switched off or not filled in)."
            && report.verdict == SettingsReport::Verdict::notes;
    });

    list.add("この版が知らない種類は、今までどおり読めない割り当てとして残す", [] {
        // The unknown kind is left out of settings(), which has one assignment, and is counted by
        // the note as one kept entry. The readable neighbour is not affected.
        const auto file
            = settingsFile(R"({"assignments":[{"gesture":"tap3","action":{"type":"runScript","source":"x"}},)"
                           R"({"gesture":"tap4","action":{"type":"text","text":"a"}}]})");
        return file && file->settings().assignments.size() == 1
            && file->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::kept(1) };
    });

    return list.take();
}

} // namespace quorlin::ActionCheck
