// Saving from the settings window into the shared sample: what the user did
// not touch stays as written, what the user changed reaches the file in the
// present form, and nothing else moves.
#include <algorithm>
#include <stdexcept>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckGroups.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckSaving.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

using namespace Saving;

const std::string firstID = "11111111-1111-1111-1111-111111111111";

// value() throws for a code that gives no gesture, so a misspelt expectation stops the check
// instead of quietly comparing against a shorter list.
std::vector<Gesture> codes(std::initializer_list<std::string_view> list)
{
    std::vector<Gesture> gestures;
    for (const std::string_view code : list)
        gestures.push_back(Gesture::fromCode(code).value());
    return gestures;
}

// Both missing counts as equal; one missing does not.
bool sameOrBothMissing(const JSONValue* a, const JSONValue* b)
{
    // Past this test both pointers are set, so the comparison below never dereferences null.
    if (a == nullptr || b == nullptr)
        return a == nullptr && b == nullptr;
    return *a == *b;
}

// The index counts the assignments that could be read, while item() counts the elements of the
// array in the file. In the sample three unreadable elements follow the first assignment, so index
// 1 here is item 4 there, and index 2 is item 5. An index past the end gives an empty result, the
// same as an assignment without a shortcut.
std::optional<Shortcut> shortcutAt(const std::optional<SettingsFile>& file, std::size_t index)
{
    if (!file || file->settings().assignments.size() <= index)
        return std::nullopt;
    return file->settings().assignments[index].shortcut();
}

// The pointer leads into the file's own settings and holds only as long as the file does, which is
// why the checks keep a saved file in a named local before asking for its assignments.
const Assignment* assignmentAt(const std::optional<SettingsFile>& file, std::size_t index)
{
    if (!file || file->settings().assignments.size() <= index)
        return nullptr;
    return &file->settings().assignments[index];
}

// The whole list is compared, so an additional note or another count fails just like a missing
// one.
bool hasNotes(const std::optional<SettingsFile>& file, const std::vector<SettingsFile::Note>& notes)
{
    return file && file->notes() == notes;
}

// The assignment every case that adds one adds: tap5 sending command-N.
Assignment newAssignment()
{
    // Each call draws a new random id, so a check that looks for the assignment after the save
    // keeps one copy and compares with the id of that copy.
    return Assignment(UUID::random(), true, Gesture::tap(5), AssignmentAction(Shortcut("n", { Modifier::command })),
        AppScope(), "New", false, false);
}

} // namespace

// The checks look at two sides of a save: the settings as they are read, and the JSON tree that
// goes into the file. The sample and a few saves are made once and captured by reference, so they
// have to stay as they are between checks; a check that needs another edit saves again and leaves
// the shared results alone.
CheckResults windowSaveChecks()
{
    CheckList list;
    const std::optional<SettingsFile> sample = readText(mixedSample());
    // The sample as bare JSON, not passed through SettingsFile, so that saved elements can be
    // compared with what was written.
    const std::optional<JSONValue> written = parseText(mixedSample());
    // A single flag changes here. Several checks below read this one save, because everything in
    // it beyond that flag and the present form has to come from the file.
    const std::optional<SettingsFile> switchedOff
        = saved(sample, [](Settings& draft) { at(draft, 0).enabled = false; });

    list.add("画面で 1 "
             "つ変えて保存しても、知らない項目はどの段でも残る（全体・tuning・drawing・形・割り当て・apps・shortcut・ac"
             "tion）",
        [&] {
            // The flag is tested along with the unknown members, since a save that dropped the
            // edit altogether would keep those members too.
            const Assignment* first = assignmentAt(switchedOff, 0);
            return keepsSampleUnknowns(switchedOff, true, true) && first != nullptr && !first->enabled;
        });

    list.add("読めない割り当ては、中身も並ぶ場所もそのまま残る", [&] {
        // These are positions in the file's array, not in the draft: the three unreadable elements
        // sit right behind the first assignment.
        for (const std::size_t index : { 1, 2, 3 }) {
            if (!itemUnchanged(index, switchedOff, written))
                return false;
        }
        return hasNotes(switchedOff, { SettingsFile::Note::kept(3) });
    });

    list.add("画面で触っていない項目は、変わった値でもそのまま（language: 5・範囲の外の数・cmd の書き方）", [&] {
        if (!switchedOff)
            return false;
        // The values are read from the tree, because the settings would not show how they were
        // written. The size of 2 stands for swipeMinDistanceMM and futureTuning; a third member
        // would mean that the save had written out a value nobody chose.
        const JSONValue& tree = switchedOff->tree();
        const JSONValue* tuning = tree.member("tuning");
        return isNumber(tree.member("language"), "5") && isNumber(member(tuning, "swipeMinDistanceMM"), "100")
            && equalsJSON(member(member(item(switchedOff, 0), "shortcut"), "modifiers"), R"(["cmd"])")
            && tuning != nullptr && tuning->members() != nullptr && tuning->members()->size() == 2;
    });

    list.add("保存すると今の形になる: version は 2・読める割り当てに action・キーには同じ shortcut", [&] {
        if (!switchedOff)
            return false;
        // One key is expected in two spellings: the action of item 0 is written with "command",
        // while the check before this one wants its untouched shortcut to keep "cmd". Items 4 and
        // 5 are the second and third readable assignments, and both must carry their key under
        // shortcut as well.
        return isNumber(switchedOff->tree().member("version"), "2")
            && equalsJSON(member(item(switchedOff, 0), "action"), R"({"type":"key","key":"[","modifiers":["command"]})")
            && equalsJSON(member(item(switchedOff, 4), "shortcut"), R"({"key":"w","modifiers":["command"]})")
            && equalsJSON(member(item(switchedOff, 5), "shortcut"), R"({"key":"r","modifiers":["shift","command"]})")
            && member(item(switchedOff, 5), "id") != nullptr;
    });

    list.add("キーを変えると action と shortcut の両方が変わり、その中の知らない項目は残る", [&] {
        // Position 1 in the draft is item 4 in the file, which is why the second edit is looked up
        // there below.
        const auto changed = saved(sample, [](Settings& draft) {
            at(draft, 0).setShortcut(Shortcut("t", { Modifier::command }));
            at(draft, 1).setShortcut(Shortcut("x", { Modifier::option }));
        });
        const auto first = shortcutAt(changed, 0);
        const auto second = shortcutAt(changed, 1);
        // The settings show one key per assignment, so display() alone can't tell whether both
        // places in the file were updated; action and shortcut are therefore tested in the tree as
        // well. Item 4 keeps futureAction inside its action, while its shortcut is expected to
        // hold just the key and the modifiers.
        return keepsSampleUnknowns(changed, true, true) && first && first->display() == "Super+T" && second
            && second->display() == "Alt+X" && isString(member(member(item(changed, 0), "action"), "key"), "t")
            && isString(member(member(item(changed, 0), "shortcut"), "key"), "t")
            && equalsJSON(member(item(changed, 4), "action"),
                R"({"type":"key","key":"x","modifiers":["option"],"futureAction":"kept"})")
            && equalsJSON(member(item(changed, 4), "shortcut"), R"({"key":"x","modifiers":["option"]})");
    });

    list.add("要らなくなった項目（keyCode・needsKey）は、変えたときにファイルから消える", [&] {
        const auto recorded = readText(
            R"({"assignments":[{"id":"11111111-1111-1111-1111-111111111111","gesture":"tap3","action":{"type":"key","key":"¥","keyCode":93},"shortcut":{"key":"¥","keyCode":93},"needsKey":true,"enabled":false}]})");
        // The new shortcut carries no keyCode and needsKey goes back to false, so neither member
        // has a value left to write, and the merge must not carry the old ones over from the file.
        const auto chosen = saved(recorded, [](Settings& draft) {
            Assignment& first = at(draft, 0);
            first.action = AssignmentAction(Shortcut("leftoption"));
            first.needsKey = false;
            first.enabled = true;
        });
        // The file has to show key code 93 before the edit; otherwise its absence after the save
        // would prove nothing.
        const auto recordedKey = shortcutAt(recorded, 0);
        const Assignment* first = assignmentAt(chosen, 0);
        // The action and the shortcut are compared as whole objects, so a keyCode left beside the
        // new key fails here without a test of its own.
        return recordedKey && recordedKey->keyCode == std::optional<int>(93) && first != nullptr && first->isActive()
            && equalsJSON(member(item(chosen, 0), "action"), R"({"type":"key","key":"leftoption","modifiers":[]})")
            && equalsJSON(member(item(chosen, 0), "shortcut"), R"({"key":"leftoption","modifiers":[]})")
            && member(item(chosen, 0), "needsKey") == nullptr && isTrue(member(item(chosen, 0), "enabled"));
    });

    list.add("割り当てを消すと、その 1 件だけが消える（読めない割り当ても、同じ id だった別の割り当ても残る）", [&] {
        const auto removed = saved(sample, [](Settings& draft) {
            // Erasing begin() of an empty vector is undefined behaviour, so a sample without a
            // readable assignment is turned into an exception.
            if (draft.assignments.empty())
                throw std::out_of_range("no first assignment");
            draft.assignments.erase(draft.assignments.begin());
        });
        const JSONValue* writtenSecond = written ? written->member("assignments") : nullptr;
        // The items flag is false because the deleted element held some of the unknown members it
        // asks for. An empty result already fails this first test, so the ones after it may
        // dereference removed. Seven elements become six, and the unreadable element that was
        // number 1 in the file now comes first, still equal to the written one.
        return keepsSampleUnknowns(removed, false, true) && itemCount(removed) == std::optional<std::size_t>(6)
            && gestures(removed->settings().assignments) == codes({ "swipe3-down", "doubleTap3", "tap4" })
            && sameOrBothMissing(item(removed, 0), writtenSecond != nullptr ? writtenSecond->element(1) : nullptr);
    });

    list.add("割り当てを足すと、画面で前にある割り当てのすぐ後ろに入る（先頭に足せば、次の割り当ての前）", [&] {
        const Assignment added = newAssignment();
        // The min keeps the position inside the vector. The sample has four readable assignments,
        // so the position is 2, right behind the one at item 4; the new element must become item 5
        // and the array grow from seven to eight.
        const auto middle = saved(sample, [&](Settings& draft) {
            draft.assignments.insert(
                draft.assignments.begin() + std::min<std::ptrdiff_t>(2, std::ssize(draft.assignments)), added);
        });
        // Nothing stands before the new assignment here, so its place can only come from the one
        // that follows it, and it has to land at item 0.
        const auto front
            = saved(sample, [&](Settings& draft) { draft.assignments.insert(draft.assignments.begin(), added); });
        const Assignment* third = assignmentAt(middle, 2);
        const Assignment* firstOfFront = assignmentAt(front, 0);
        return keepsSampleUnknowns(middle, true, true) && third != nullptr && third->id == added.id
            && isString(member(item(middle, 5), "id"), added.id.text())
            && itemCount(middle) == std::optional<std::size_t>(8)
            && isString(member(item(front, 0), "id"), added.id.text()) && firstOfFront != nullptr
            && firstOfFront->id == added.id
            && equalsJSON(member(item(middle, 5), "action"), R"({"type":"key","key":"n","modifiers":["command"]})");
    });

    list.add("id が小文字で書かれた割り当ても、変えるとその 1 件が変わり、消すと消える（2 件に増えない）", [&] {
        const auto lower = readText(
            R"({"assignments":[{"id":"abcdef01-2345-6789-abcd-ef0123456789","gesture":"tap3","action":{"type":"key","key":"a"},"mine":1},{"id":"33333333-3333-3333-3333-333333333333","gesture":"tap4","action":{"type":"key","key":"b"}}]})");
        const auto noted = saved(lower, [](Settings& draft) { at(draft, 0).note = "edited"; });
        const auto removed = saved(lower, [](Settings& draft) {
            if (draft.assignments.empty())
                throw std::out_of_range("no first assignment");
            draft.assignments.erase(draft.assignments.begin());
        });
        // If the save failed to match the written id with the one it had read, the edit would turn
        // up as an additional element and the deletion would leave the old one in place; the
        // counts of 2 and 1 rule out both. The id must also keep its lower-case spelling, since
        // the edit did not touch it.
        return itemCount(noted) == std::optional<std::size_t>(2) && isString(member(item(noted, 0), "note"), "edited")
            && isNumber(member(item(noted, 0), "mine"), "1")
            && isString(member(item(noted, 0), "id"), "abcdef01-2345-6789-abcd-ef0123456789")
            && itemCount(removed) == std::optional<std::size_t>(1)
            && gestures(removed->settings().assignments) == codes({ "tap4" });
    });

    list.add("読める割り当てが 1 つも無いファイルにも足せる（読めない割り当ては残る）", [&] {
        const auto unreadable
            = readText(R"({"assignments":[{"gesture":"swipe9-left","action":{"type":"key","key":"a"}}]})");
        const Assignment added = newAssignment();
        // The draft is empty before this, so the new assignment has no neighbour in the window to
        // take its place from. Afterwards the settings hold one assignment and the array two, and
        // the note accounts for the difference.
        const auto withNew = saved(unreadable, [&](Settings& draft) { draft.assignments.push_back(added); });
        return withNew && ids(withNew->settings().assignments) == std::vector<UUID> { added.id }
        && itemCount(withNew) == std::optional<std::size_t>(2) && hasNotes(withNew, { SettingsFile::Note::kept(1) });
    });

    list.add("対象アプリを変えると、その並びと種類だけが変わる", [&] {
        // The first edit replaces the app list and leaves the mode as read; the second replaces
        // the whole scope. The groups of that new scope are empty, and the expected JSON has no
        // member for them.
        const auto scoped = saved(sample, [](Settings& draft) {
            at(draft, 0).apps.bundleIDs = { "com.apple.Safari", "com.google.Chrome" };
            at(draft, 1).apps = AppScope(AppScope::Mode::except, { "com.apple.finder" }, {});
        });
        const Assignment* first = assignmentAt(scoped, 0);
        const Assignment* second = assignmentAt(scoped, 1);
        return keepsSampleUnknowns(scoped, true, true) && first != nullptr && first->apps.mode == AppScope::Mode::only
            && first->apps.bundleIDs == std::vector<std::string> { "com.apple.Safari", "com.google.Chrome" }
        && first->apps.groups.empty() && second != nullptr && second->apps.mode == AppScope::Mode::except
            && equalsJSON(member(item(scoped, 4), "apps"), R"({"mode":"except","bundleIDs":["com.apple.finder"]})");
    });

    list.add("反応のしやすさを変えると、その 1 つの値だけが変わる（ほかの値は足さない）", [&] {
        // The value goes from 100 to 20 and tuning must still have its two members, so the other
        // tuning values, which the draft holds as well, stay out of the file.
        const auto tuned = saved(sample, [](Settings& draft) { draft.tuning.swipeMinDistanceMM = 20; });
        return keepsSampleUnknowns(tuned, true, true) && tuned->settings().tuning.swipeMinDistanceMM == 20
            && equalsJSON(tuned->tree().member("tuning"), R"({"swipeMinDistanceMM":20,"futureTuning":true})");
    });

    list.add("言語とテーマを選ぶと書き、Mac に従うに戻すと項目が消える", [&] {
        // The second save of each pair starts from the result of the first, so the member exists
        // before it has to go. Following the system is stored as absence: a reset language and
        // Appearance::system both leave no member behind.
        const auto japanese = saved(sample, [](Settings& draft) { draft.language = "ja"; });
        const auto system = saved(japanese, [](Settings& draft) { draft.language.reset(); });
        const auto dark = saved(sample, [](Settings& draft) { draft.appearance = Appearance::dark; });
        const auto light = saved(dark, [](Settings& draft) { draft.appearance = Appearance::system; });
        // The language flag is false for japanese, because "ja" takes the place of the sample's 5;
        // for dark it is true, since that edit leaves the language alone.
        return japanese && isString(japanese->tree().member("language"), "ja")
            && japanese->settings().language == std::optional<std::string>("ja") && system
            && system->tree().member("language") == nullptr && keepsSampleUnknowns(japanese, true, false)
            && !system->settings().language && dark && isString(dark->tree().member("appearance"), "dark")
            && keepsSampleUnknowns(dark, true, true) && light && light->tree().member("appearance") == nullptr
            && light->settings().appearance == Appearance::system;
    });

    // Two checks use this save: the next one inspects it and the one after deletes from it.
    // push_back puts Square last, so at(0) is still the shape read from the sample.
    const auto shaped = saved(sample, [](Settings& draft) {
        Shape square;
        square.id = "s2";
        square.name = "Square";
        draft.drawing.shapes.push_back(square);
        draft.drawing.shapes.at(0).name = "Triangle";
        DrawTrigger circle;
        circle.mode = DrawTrigger::Mode::afterCircle;
        draft.drawing.trigger = circle;
    });

    list.add("形を足す・名前を変える・合図を変えると、それだけが変わる（読めない形と知らない項目は残る）", [&] {
        // This also covers an empty result, so shaped can be dereferenced from here on.
        if (!keepsSampleUnknowns(shaped, true, true))
            return false;
        std::vector<std::string> names;
        for (const Shape& shape : shaped->settings().drawing.shapes)
            names.push_back(shape.name);
        const JSONValue* shapes = member(shaped->tree().member("drawing"), "shapes");
        const JSONValue* first = shapes != nullptr ? shapes->element(0) : nullptr;
        // The settings show two shapes but the array has three elements, because the shape whose
        // id is a number stays in the file without being readable.
        return names == std::vector<std::string> { "Triangle", "Square" }
        && shaped->settings().drawing.trigger.mode == DrawTrigger::Mode::afterCircle && shapes != nullptr
            && shapes->items() != nullptr && shapes->items()->size() == 3 && isNumber(member(first, "futureShape"), "1")
            && isString(member(first, "name"), "Triangle");
    });

    list.add("形を消すと、その形だけが消える", [&] {
        const auto removed = saved(shaped, [](Settings& draft) {
            if (draft.drawing.shapes.empty())
                throw std::out_of_range("no first shape");
            draft.drawing.shapes.erase(draft.drawing.shapes.begin());
        });
        if (!removed)
            return false;
        // Counted in the array, three elements less the deleted one leave two: Square and the
        // shape that can't be read.
        const JSONValue* shapes = member(removed->tree().member("drawing"), "shapes");
        return shapeIDs(removed->settings().drawing) == std::vector<std::string> { "s2" } && shapes != nullptr
            && shapes->items() != nullptr && shapes->items()->size() == 2 && keepsSampleUnknowns(removed, true, true);
    });

    list.add("何も変えずにもう一度保存しても、ファイルは 1 バイトも変わらない", [&] {
        // Base and draft are the same settings, so the merge has no change to apply. The file
        // already went through a save and has the present form, which is why identical bytes can
        // be expected.
        const auto again = savedOver(switchedOff, switchedOff ? switchedOff->settings() : Settings(),
            switchedOff ? switchedOff->settings() : Settings());
        return again && SettingsMerge::data(*again) == SettingsMerge::data(*switchedOff);
    });

    list.add("新しいファイルは今の形で書き、読み直すと同じ（知らせは無い）", [] {
        std::optional<SettingsFile> fresh;
        // An exception while building the new file counts as a failed check and does not travel
        // further.
        try {
            fresh = SettingsFile(Settings::defaults());
        } catch (...) {
            return false;
        }
        // The file is read from its serialized text, so writing and reading are tested together: a
        // lost or altered member shows up in the tree, the settings or the notes.
        const auto back = readBack(fresh);
        return back && isNumber(fresh->tree().member("version"), "2") && fresh->settings() == back->settings()
            && fresh->tree() == back->tree() && back->notes().empty()
            && isString(member(member(item(fresh, 0), "action"), "type"), "key")
            && member(item(fresh, 0), "shortcut") != nullptr;
    });

    list.add("保存のたびに、前の保存が整えたままの割り当てを整え直さなくても、書くバイトは全部を整え直したときと同じ"
             "（足す・消す・変える・並べ替える・外で変えられた後）",
        [] {
            // The defaults in the older form (keys without their "shortcut"
            // twin), one with a member of a later version, and one unreadable.
            JSONValue tree = Settings::defaults().toJSON();
            // A tree that is no object gives null and is caught here. The result of find is used
            // directly, so the defaults have to write an assignments member.
            JSONValue::Array* elements = tree.mutableMembers() != nullptr
                ? tree.mutableMembers()->find("assignments")->second.mutableItems()
                : nullptr;
            // Three are needed because the last step reaches index 2. Starting from exactly three,
            // the draft goes to four with the added assignment and back to three with the erased
            // one, so that index still exists.
            if (elements == nullptr || elements->size() < 3)
                return false;
            for (JSONValue& element : *elements)
                element.mutableMembers()->erase("shortcut");
            (*elements)[1].mutableMembers()->insert_or_assign("later", JSONValue::number(1));
            elements->push_back(JSONValue::parse(R"({"id": "A1000000-0000-4000-8000-000000000009", "gesture": 7})"));

            // The flag says whether the file is changed outside before the edit. The steps build
            // on one another, so their order matters: the third erases the assignment that carries
            // the "later" member, which leaves the first two saves to show that this member is
            // treated alike.
            const std::vector<std::pair<bool, Edit>> steps {
                { false, [](Settings& d) { at(d, 0).enabled = !at(d, 0).enabled; } },
                { false, [](Settings& d) { d.assignments.push_back(newAssignment()); } },
                { false, [](Settings& d) { d.assignments.erase(d.assignments.begin() + 1); } },
                { false, [](Settings& d) { at(d, 0).note = "Zurück"; } },
                { false, [](Settings& d) { std::swap(at(d, 0), at(d, d.assignments.size() - 1)); } },
                { true, [](Settings& d) { at(d, 1).enabled = !at(d, 1).enabled; } },
                { false, [](Settings& d) { at(d, 2).note = "戻る"; } },
            };
            std::optional<SettingsFile> current = SettingsFile(std::move(tree));
            bool same = true;
            bool reused = false;
            for (const auto& [outside, edit] : steps) {
                // What the window shows: after an outside change, still the
                // settings from before it.
                const Settings shown = current->settings();
                if (outside) {
                    // Changed elsewhere: one element back in the older form and
                    // renamed, read again as the store reads a changed file.
                    JSONValue changed = current->tree();
                    JSONValue& first = (*changed.mutableMembers()->find("assignments")->second.mutableItems())[0];
                    first.mutableMembers()->erase("shortcut");
                    first.mutableMembers()->insert_or_assign("note", JSONValue::string("draußen"));
                    current = SettingsFile::read(changed.serialized());
                }
                // One draft serves the saves of a step. An added assignment gets a random id, so
                // separate drafts would differ in their bytes for that reason alone.
                Settings draft = current->settings();
                edit(draft);
                // A copy whose marks are cleared, so that its save has to tidy the elements anew;
                // in everything else it equals current.
                SettingsFile whole = *current;
                whole.setTidied({});
                // The two ways would agree trivially if no element were marked as tidied. This
                // records that at least one step began with a marked element, and the check fails
                // if none did.
                reused = reused || std::count(current->tidied().begin(), current->tidied().end(), true) > 0;
                const auto fast = savedOver(current, current->settings(), draft);
                const auto full = savedOver(whole, whole.settings(), draft);
                if (!fast || !full)
                    return false;
                // Once false, same stays false, so one differing step decides the result. The last
                // comparison takes shown as its base: in the outside step that is older than the
                // file, and in the others it equals the current settings.
                same = same && SettingsMerge::data(*fast) == SettingsMerge::data(*full)
                    && fast->settings() == full->settings()
                    && sameSave(fast, savedWhole(current, current->settings(), draft))
                    && sameSave(savedOver(current, shown, draft), savedWhole(current, shown, draft));
                // The next step goes on from the fast result with the marks this save left on it,
                // so a wrong mark can also show up in a later step.
                current = fast;
            }
            return same && reused;
        });

    CheckResults results = list.take();
    // The run of random edits is appended after the named checks have been taken, so its result
    // comes last.
    results.push_back(randomEditRun());
    return results;
}

} // namespace quorlin::SettingsFileCheck
