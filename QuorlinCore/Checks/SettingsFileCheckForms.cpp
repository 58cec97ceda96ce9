// The assignment-form group of the settings-file checks.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

using Note = SettingsFile::Note;

// Three assignments with the same gesture and action; the third also has an "id" of the wrong
// kind, a number, so none of them brings a usable id.
const std::string S7 = R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"a"}},)"
                       R"({"gesture":"tap3","action":{"type":"key","key":"a"}},)"
                       R"({"gesture":"tap3","action":{"type":"key","key":"a"},"id":7}]})";
// Unusable numbers of several kinds beside good values: a text, a number too large for a double,
// and a keyCode with a fraction. "edgeWidthMM" and the shape "s1" are the good ones that must
// survive.
const std::string S8 = R"({"tuning":{"pinchMinMM":"wide","rotateMinDegrees":1e999,"edgeWidthMM":3},)"
                       R"("drawing":{"minScore":"high","shapes":[{"id":"s1","name":"A"}]},)"
                       R"("assignments":[{"gesture":"tap3","action":{"type":"key","key":"a","keyCode":1.5}}]})";
// Both items have an "id" that is no identifier and a second fault as well, one in the gesture and
// one in the key.
const std::string S10 = R"({"assignments":[{"id":"my-item","gesture":"swipe9-left","action":{"type":"key","key":"a"}},)"
                        R"({"id":7,"gesture":"tap3","action":{"type":"key","key":"zz"}}]})";
// A single assignment, not a whole file. It has no "id", so its text is just the content from
// which the id is made.
const std::string S11 = R"({"gesture":"tap3","action":{"type":"key","key":"a"}})";
const std::string S12 = R"({"assignments":[{"id":"back-in-safari","gesture":"tap3","action":{"type":"key","key":"a"}},)"
                        R"({"id":5,"gesture":"tap4","action":{"type":"key","key":"b"}}]})";
// Item 0 names two different keys, item 1 the same key in two spellings, and item 2 has a
// "shortcut" that is no key at all.
const std::string S13
    = R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"w","modifiers":["command"]},)"
      R"("shortcut":{"key":"q","modifiers":["command"]}},)"
      R"({"gesture":"tap4","action":{"type":"key","key":"W","modifiers":["cmd"]},"shortcut":{"key":"w","modifiers":["command"]}},)"
      R"({"gesture":"tap5","action":{"type":"key","key":"a"},"shortcut":7}]})";
const std::string S14
    = R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"a"},"shortcut":{"key":"a","keyCode":0}}]})";
// One fault for each item: no action, an action without a type, and a key that does not go
// together with "modifiers".
const std::string S15 = R"({"assignments":[{"gesture":"tap3"},{"gesture":"tap4","action":{"key":"a"}},)"
                        R"({"gesture":"tap5","action":{"type":"key","key":"leftoption","modifiers":["shift"]}}]})";

// The ids that the mixed sample's items 0 and 4 hold themselves; they must come through the
// reading as they are.
const std::string firstID = "11111111-1111-1111-1111-111111111111";
const std::string thirdID = "33333333-3333-3333-3333-333333333333";

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

bool endsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool has(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The shortcut of a key action; none for any other action.
std::optional<Shortcut> keyOf(const Assignment& assignment)
{
    return assignment.shortcut();
}

// A set drops repeats, so a smaller size means a repeated id: two equal ones among three leave 2.
// An empty list counts as all different.
bool allDifferent(const std::vector<UUID>& list)
{
    return std::set<UUID>(list.begin(), list.end()).size() == list.size();
}

// Keeps an unread file apart from one that was read and has no assignments.
std::optional<std::vector<UUID>> idsOf(const std::optional<SettingsFile>& file)
{
    if (!file)
        return std::nullopt;
    return ids(file->settings().assignments);
}

// The "id" member of the kept tree's assignment item, when it is there.
const JSONValue* keptID(const SettingsFile& file, std::size_t index)
{
    // Each step may find nothing, so each pointer is tested before the next. The result points
    // into the file's tree; use it only while that file lives.
    const JSONValue* assignments = file.tree().member("assignments");
    const JSONValue* item = assignments != nullptr ? assignments->element(index) : nullptr;
    return item != nullptr ? item->member("id") : nullptr;
}

// False for a missing value and for one of another kind, so a number 7 is not the text "7".
bool isString(const JSONValue* value, std::string_view text)
{
    return value != nullptr && value->text() != nullptr && *value->text() == text;
}

// Item n of the oldest form's reading of a saved file keeps its key: item 1 is
// the sample's tap3, whose action this version cannot read, so only its old
// "shortcut" "b" speaks for it; every other item names the key of some key
// assignment of the saved settings.
bool keyKept(std::size_t n, const Shortcut& shortcut, const SettingsFile& saved)
{
    // n counts the items the oldest form could read, not the places in the file: item 1 of the
    // sample has an unknown gesture and drops out, so the tap3 at place 2 of the file becomes n =
    // 1.
    if (n == 1)
        return shortcut == Shortcut("b");
    const auto& assignments = saved.settings().assignments;
    // Looks through all assignments and not at the same place, since the two lists differ in
    // length: the oldest form also reads the tap3, which the saved settings do not have.
    return std::any_of(assignments.begin(), assignments.end(), [&shortcut](const Assignment& assignment) {
        const auto* key = assignment.action.get<Shortcut>();
        return key != nullptr && *key == shortcut;
    });
}

bool allKeysKept(const std::vector<Shortcut>& shortcuts, const SettingsFile& saved)
{
    // Goes by index because keyKept has a rule of its own for n = 1. An empty list would pass, so
    // the caller checks the count first.
    for (std::size_t n = 0; n < shortcuts.size(); ++n) {
        if (!keyKept(n, shortcuts[n], saved))
            return false;
    }
    return true;
}

} // namespace

std::optional<SettingsFile> readWithHeldID(const UUID& id)
{
    // The assignment without an id stands before the one that holds it, so the reader has to know
    // the later id before it gives the first its own.
    return readText(R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"a"}},{"id":")" + id.text()
        + R"(","gesture":"tap4","action":{"type":"key","key":"b"}}]})");
}

UUID wouldBeID(std::string_view assignmentText, std::uint64_t occurrence)
{
    // The text is parsed and written out again, so spaces between its parts do not change the
    // hash. A text that cannot be parsed is hashed as empty content.
    const auto tree = parseText(assignmentText);
    const std::string content = tree ? tree->serialized() : std::string();
    const auto [first, second] = SettingsFile::contentHashes(content);
    // The occurrence is part of the id, which is how equal contents get different ids: the first
    // copy uses 0, the next 1.
    return SettingsFile::stableID(first, second, occurrence);
}

std::vector<UUID> wouldBeIDs(std::string_view assignmentText, std::size_t count)
{
    std::vector<UUID> list;
    for (std::size_t n = 0; n < count; ++n)
        list.push_back(wouldBeID(assignmentText, n));
    return list;
}

// The gesture and key differ from those of the tap3 samples, so these assignments take ids away
// without being copies of the one under test.
std::vector<std::string> idHolderTexts(const std::vector<UUID>& list)
{
    std::vector<std::string> texts;
    for (const UUID& id : list)
        texts.push_back(R"({"id":")" + id.text() + R"(","gesture":"tap4","action":{"type":"key","key":"b"}})");
    return texts;
}

CheckResults formChecks()
{
    CheckList list;
    const std::optional<SettingsFile> F = readText(mixedSample());
    const std::vector<Assignment> none;
    // Refers to the file's own list, or to the empty one when the sample was not read; both live
    // until the end of the function. Cases that index it check the size first.
    const std::vector<Assignment>& read = F ? F->settings().assignments : none;

    list.add("前の形（shortcut だけ）と今の形（action）を、どちらも読める", [&] {
        if (!F || read.size() != 4)
            return false;
        const auto* first = read[0].action.get<Shortcut>();
        const auto* second = read[1].action.get<Shortcut>();
        // These are items 0, 4, 5 and 6 of the sample in file order; the three between cannot be
        // read. The codes are dereferenced unchecked, so each must be a known gesture.
        const std::vector<Gesture> expected = { *Gesture::fromCode("swipe3-left"), *Gesture::fromCode("swipe3-down"),
            *Gesture::fromCode("doubleTap3"), *Gesture::fromCode("tap4") };
        return first && *first == Shortcut("[", { Modifier::command }) && !first->keyCode && second
            && *second == Shortcut("w", { Modifier::command }) && !second->keyCode && gestures(read) == expected;
    });

    list.add(
        "読めない割り当て（知らないジェスチャー・知らない種類の action・物でないもの）は使わず、件数と場所を言う", [&] {
            // The note only counts, and equal reasons share one note; the details tell the place
            // and the reason of each item.
            if (!F || F->notes() != std::vector<Note> { Note::kept(3) })
                return false;
            const auto& details = F->details();
            return details.size() == 3 && startsWith(details[0], "assignments[1] is not used")
                && has(details[0], "swipe9-left") && startsWith(details[1], "assignments[2] is not used")
                && has(details[1], "unknown action type \"open\"")
                && startsWith(details[2], "assignments[3] is not used");
        });

    list.add("知らない種類の action は、shortcut があっても shortcut で代わりにしない", [&] {
        // tap3 belongs to item 2 alone, so finding no such gesture proves that its "shortcut" did
        // not stand in for the unknown action.
        const Gesture tap3 = *Gesture::fromCode("tap3");
        return std::none_of(read.begin(), read.end(), [&](const Assignment& a) { return a.gesture == tap3; });
    });

    list.add(
        "id の無い割り当てと、前の割り当てと同じ id の割り当てには、新しい id を付ける（ほかの id はそのまま）", [&] {
            if (!F || read.size() != 4)
                return false;
            const std::vector<std::string> texts = idTexts(read);
            // Places in the settings and in the file differ here: assignments 2 and 3 are items 5
            // and 6. Their new ids must also be in the kept tree, so that the next save writes
            // them.
            return texts[0] == firstID && texts[1] == thirdID && allDifferent(ids(read))
                && isString(keptID(*F, 5), texts[2]) && isString(keptID(*F, 6), texts[3]);
        });

    list.add("読めない割り当てには手を付けない（id も足さない）", [&] {
        const std::optional<JSONValue> written = parseText(mixedSample());
        // Compared with a fresh parse of the text, which no reading has touched, so an added id or
        // any other change would show.
        const bool unchanged
            = itemUnchanged(1, F, written) && itemUnchanged(2, F, written) && itemUnchanged(3, F, written);
        if (!F)
            return unchanged;
        const JSONValue* assignments = F->tree().member("assignments");
        const JSONValue* item = assignments != nullptr ? assignments->element(1) : nullptr;
        return unchanged && (item == nullptr || item->member("id") == nullptr);
    });

    list.add("id の無い割り当てに付ける id は、中身から作るので読むたびに同じ（ほかの所が外で変わっても同じ）", [&] {
        const auto again = readText(mixedSample());
        // Only a note's text is changed, and the file is read anew. Equal id lists show that the
        // ids depend neither on the reading nor on this note.
        const auto edited
            = readText(TextClasses::replacingAll(mixedSample(), R"("note": "Back")", R"("note": "Edited outside")"));
        return idsOf(again) == idsOf(F) && idsOf(edited) == idsOf(F);
    });

    list.add("中身が同じ割り当てが並んでも別々の id になり、ほかの割り当てが自分で持つ id とも重ならない", [] {
        const auto T = readText(S7);
        if (!T || T->settings().assignments.size() != 3 || !allDifferent(ids(T->settings().assignments)))
            return false;
        // The id that the first copy got from its content. Given to a later, different assignment,
        // it makes the same content in the next file collide with it.
        const UUID held = T->settings().assignments[0].id;
        const auto U = readWithHeldID(held);
        if (!U || U->settings().assignments.size() != 2)
            return false;
        const auto& assignments = U->settings().assignments;
        // The holder keeps the id that it wrote itself; the assignment without one has to give
        // way.
        return allDifferent(ids(assignments)) && assignments[1].id == held;
    });

    list.add("数でない値が 1 つあっても、その値だけ既定にして、ほかは読む（反応のしやすさ・形・keyCode）", [] {
        const auto file = readText(S8);
        if (!file)
            return false;
        const Settings& settings = file->settings();
        const auto first = settings.assignments.empty() ? std::nullopt : keyOf(settings.assignments[0]);
        // The bad values read as 10, 25 and 0.8, and the key "a" stays without its keyCode. There
        // is no note, since no assignment was dropped.
        return settings.tuning.pinchMinMM == 10 && settings.tuning.rotateMinDegrees == 25
            && settings.tuning.edgeWidthMM == 3 && shapeIDs(settings.drawing) == std::vector<std::string> { "s1" }
        && settings.drawing.minScore == 0.8 && first && *first == Shortcut("a") && !first->keyCode
            && file->notes().empty();
    });

    list.add("文字の中の BOM は文字の一部として残す（名前の頭にあっても、別の名前）", [] {
        // The literals are split after the BOM because a hex escape takes in every hex digit that
        // follows: an "a" directly after \xBF would become part of it.
        const auto tree = parseText("{\"a\": 1, \"\xEF\xBB\xBF"
                                    "a\": \"\xEF\xBB\xBF"
                                    "x\"}");
        if (!tree || tree->members() == nullptr || tree->members()->size() != 2)
            return false;
        if (!isString(tree->member("\xEF\xBB\xBF"
                                   "a"),
                "\xEF\xBB\xBF"
                "x"))
            return false;
        // Written and parsed again, the tree must be equal, so the writer has to keep the BOM too.
        const auto again = parseText(tree->serialized());
        return again && *again == *tree;
    });

    list.add("id が使えない形で、ほかにも読めない所がある割り当ては、id ではなくその所を理由に言う", [] {
        const auto file = readText(S10);
        if (!file || file->details().size() != 2)
            return false;
        const JSONValue* second = keptID(*file, 1);
        // The reason names the gesture and the key, not the id, since a bad id alone would not
        // stop an assignment from being read. Both ids stay as written, the second still as a
        // number.
        return endsWith(file->details()[0], "gesture: unknown gesture \"swipe9-left\"")
            && endsWith(file->details()[1], "action.key: unknown key \"zz\"") && isString(keptID(*file, 0), "my-item")
            && second != nullptr && second->numberText() != nullptr && *second->numberText() == "7";
    });

    list.add("作るはずの id がほかの割り当てに先に使われていても、空いている id を付ける（どれとも重ならない）", [] {
        // The first 300 ids that the reader would try for this content, occurrences 0 to 299. They
        // must differ among themselves, or fewer than 300 would be taken.
        const std::vector<UUID> W = wouldBeIDs(S11, 300);
        if (!allDifferent(W))
            return false;
        std::string text = R"({"assignments":[)" + S11;
        // Every one of those ids gets a holder behind the assignment under test, which then has to
        // go on past them all.
        for (const std::string& holder : idHolderTexts(W))
            text += "," + holder;
        text += "]}";
        const auto file = readText(text);
        if (!file)
            return false;
        const auto& assignments = file->settings().assignments;
        // 301 is the one without an id and its 300 holders. Its id must be new, and not one from
        // the list.
        return assignments.size() == 301 && allDifferent(ids(assignments))
            && std::find(W.begin(), W.end(), assignments[0].id) == W.end();
    });

    list.add("id が識別子の形でない割り当ても読む（新しい id を付ける）", [] {
        const auto file = readText(S12);
        // An unfit id is replaced without a note, as the assignment itself is used.
        return file && file->settings().assignments.size() == 2 && file->notes().empty();
    });

    list.add("action と shortcut のキーが違えば action を使い、件数を言う（書き方が違うだけなら言わない）", [] {
        const auto file = readText(S13);
        if (!file)
            return false;
        std::vector<std::string> shown;
        for (const Assignment& assignment : file->settings().assignments)
            shown.push_back(keyOf(assignment) ? keyOf(assignment)->display() : std::string());
        // The empty text for an action without a key keeps the places in line with the
        // assignments.
        const auto& details = file->details();
        // "Super+W" in the first place shows that the action won over the "q" of the shortcut. The
        // two counted are items 0 and 2; item 1 differs only in its spelling.
        return shown == std::vector<std::string> { "Super+W", "Super+W", "A" }
        && file->notes() == std::vector<Note> { Note::twoKeys(2) } && details.size() == 2
            && startsWith(details[0], "assignments[0]") && startsWith(details[1], "assignments[2]");
    });

    list.add("keyCode があるか無いかだけの違いは、違うキーと言わない", [] {
        const auto file = readText(S14);
        return file && file->notes().empty() && file->settings().assignments.size() == 1;
    });

    list.add("action も shortcut も無い・type の無い action・読めないキーの割り当ては使わず、理由を言う", [] {
        const auto file = readText(S15);
        if (!file || !file->settings().assignments.empty() || file->notes() != std::vector<Note> { Note::kept(3) })
            return false;
        const auto& details = file->details();
        return details.size() >= 3 && has(details[0], "\"action\" is missing")
            && has(details[1], "\"action.type\" is missing") && has(details[2], "action.modifiers");
    });

    list.add("全体が物でない・assignments が並びでない・tuning が物でないファイルは読まない（前の設定のまま動く）", [] {
        // Each of these refuses the whole file. A wrong value inside "tuning" only falls back to
        // its default, but a "tuning" that is no object is not read at all.
        return noneReadable({ "[]", "3", R"({"assignments": {}})", R"({"assignments": "x"})", R"({"tuning": 5})" });
    });

    list.add("空の物は、割り当ての無い設定として読む", [] {
        const auto file = readText("{}");
        return file && file->settings().assignments.empty() && file->notes().empty()
            && file->settings().tuning == Tuning();
    });

    list.add("保存したファイルは、action より前の版でも、キーの割り当てを 1 つも落とさずに読める（同じキー）", [&] {
        if (!F || read.empty())
            return false;
        Settings edited = F->settings();
        // A small change gives the save something to write, while every key stays as it was.
        edited.assignments.front().note = "changed";
        // Thrown errors of the save or of the oldest reader fail the case.
        const SettingsFile saved = SettingsMerge::applying(*F, F->settings(), edited);
        // The saved tree goes through text and back, so the oldest reader sees what would stand in
        // the file.
        const JSONValue written = JSONValue::parse(saved.tree().serialized());
        const Before before = Before::fromJSON(root(written));
        std::vector<Shortcut> shortcuts;
        for (const Lossy<Before::Item>& item : before.assignments) {
            if (item.value)
                shortcuts.push_back(item.value->shortcut);
        }
        // Five of the seven items are left, as 1 has an unknown gesture and 3 is no object. Item 4
        // had only an "action" form of its own, so the saved file must give it a "shortcut" for
        // the oldest form to read it.
        return shortcuts.size() == 5 && allKeysKept(shortcuts, saved);
    });

    return list.take();
}

} // namespace quorlin::SettingsFileCheck
