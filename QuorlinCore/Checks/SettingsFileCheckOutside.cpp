// Saving over a file that another program, or the person by hand, changed
// while the window edited its draft: both sides' changes survive, the window
// wins where both changed one value, and a key with its modifiers or a mode
// with its apps is merged as one unit.
#include <algorithm>
#include <stdexcept>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckGroups.hpp"
#include "QuorlinCore/Checks/SettingsFileCheckSaving.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"

namespace quorlin::SettingsFileCheck {

namespace {

using namespace Saving;

// In the sample firstID belongs to draft position 0 and thirdID to position 1, which is element 4
// of the file's array.
const std::string firstID = "11111111-1111-1111-1111-111111111111";
const std::string thirdID = "33333333-3333-3333-3333-333333333333";

// Changes the text and not a parsed tree, as someone editing the file would. The searched piece
// has to match the sample's spelling and spacing, or the outside change does not happen.
std::string replaced(std::string_view text, std::string_view what, std::string_view with)
{
    return TextClasses::replacingAll(text, what, with);
}

// The sample with the first note changed, a new top-level member and a new
// assignment (with an unknown member) after the item that is not an object.
std::string outsideAdded()
{
    std::string text = replaced(mixedSample(), R"("note": "Back")", R"("note": "Outside")");
    // The new member goes in front of futureTop with its own comma, and the new element below ends
    // with one too, so the text stays valid JSON.
    text = replaced(text, R"("futureTop":)", R"("outsideTop": [1], "futureTop":)");
    return replaced(text, R"("not an object",)",
        "\"not an object\",\n"
        R"({"id": "44444444-4444-4444-4444-444444444444", "gesture": "tap5", "action": {"type": "key", "key": "o"}, "outsideField": 1},)");
}

// The sample without its line of the assignment 33333333-….
std::string outsideRemoved()
{
    const std::string& sample = mixedSample();
    std::string text;
    bool firstLine = true;
    // The bound is <= so that the empty piece behind a final newline is visited and the newline
    // kept. For two one-letter lines, a text of size 3, start takes the values 0 and 2, and 4 ends
    // the loop.
    for (std::size_t start = 0; start <= sample.size();) {
        // On the last line find gives npos, which min turns into the end of the text.
        const std::size_t end = std::min(sample.find('\n', start), sample.size());
        const std::string_view line = std::string_view(sample).substr(start, end - start);
        // The newline goes before each kept line but the first, so a dropped line leaves no blank
        // one behind. This relies on the assignment standing on a line of its own, which a check
        // below confirms by counting lines.
        if (line.find(thirdID) == std::string_view::npos) {
            text += (firstLine ? "" : "\n") + std::string(line);
            firstLine = false;
        }
        start = end + 1;
    }
    return text;
}

// One more than the number of newlines, so an empty text has 1 line and a final newline opens
// another, empty one.
std::size_t lineCount(std::string_view text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// Plays the whole situation: shown is the file the window opened, change edits a copy of its
// settings, and outside is the text found when saving. The settings from shown go along as the
// base, which lets the merge tell the window's changes from the file's. An empty shown and an
// exception from change both give an empty result.
std::optional<SettingsFile> saveEdited(
    std::string_view outside, const std::optional<SettingsFile>& shown, const Edit& change)
{
    if (!shown)
        return std::nullopt;
    try {
        Settings draft = shown->settings();
        change(draft);
        return savedOver(readText(outside), shown->settings(), draft);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<SettingsFile> saveFirstRemoved(std::string_view outside, const std::optional<SettingsFile>& shown)
{
    return saveEdited(outside, shown, [](Settings& draft) {
        // The exception ends in the catch of saveEdited, so a missing first assignment becomes an
        // empty result and not an erase on an empty vector.
        if (draft.assignments.empty())
            throw std::out_of_range("no first assignment");
        draft.assignments.erase(draft.assignments.begin());
    });
}

std::optional<SettingsFile> saveDoubleTap(std::string_view outside, const std::optional<SettingsFile>& shown)
{
    return saveEdited(outside, shown, [](Settings& draft) { draft.tuning.doubleTapInterval = 0.5; });
}

// Unlike saveEdited this takes the file to save over as already read, and it makes one fixed edit.
std::optional<SettingsFile> saveFirstOff(
    const std::optional<SettingsFile>& shown, const std::optional<SettingsFile>& over)
{
    if (!shown || !over)
        return std::nullopt;
    try {
        Settings draft = shown->settings();
        at(draft, 0).enabled = false;
        return savedOver(over, shown->settings(), draft);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<SettingsFile> saveOldNumber(const std::optional<SettingsFile>& file)
{
    // The draft gets version 1 next to a real change, so the save has something to write while the
    // number has to be ignored.
    return saved(file, [](Settings& draft) {
        draft.version = 1;
        at(draft, 0).enabled = false;
    });
}

std::vector<std::string> noteList(const std::vector<Assignment>& assignments)
{
    std::vector<std::string> notes;
    for (const Assignment& assignment : assignments)
        notes.push_back(assignment.note);
    return notes;
}

// Ids are compared as UUID values. A text that is no UUID matches nothing and gives false.
bool holdsID(const std::vector<Assignment>& assignments, std::string_view id)
{
    const std::optional<UUID> wanted = UUID::fromString(id);
    return std::any_of(assignments.begin(), assignments.end(),
        [&](const Assignment& assignment) { return wanted && assignment.id == *wanted; });
}

// The result points into the given vector, so the file that owns the vector has to outlive it.
const Assignment* thirdIDAssignment(const std::vector<Assignment>& assignments)
{
    const std::optional<UUID> wanted = UUID::fromString(thirdID);
    for (const Assignment& assignment : assignments) {
        if (wanted && assignment.id == *wanted)
            return &assignment;
    }
    return nullptr;
}

// Finds the element by its written id, because unreadable and added elements shift its position in
// the array. The loop ends when item() gives null past the last element.
const JSONValue* thirdIDItem(const std::optional<SettingsFile>& file)
{
    for (std::size_t i = 0; const JSONValue* element = item(file, i); ++i) {
        if (isString(element->member("id"), thirdID))
            return element;
    }
    return nullptr;
}

const Assignment* firstAssignment(const std::optional<SettingsFile>& file)
{
    return file && !file->settings().assignments.empty() ? &file->settings().assignments.front() : nullptr;
}

// Empty for a missing assignment and also for one without a shortcut, so comparing with an
// expected text is false in both cases.
std::optional<std::string> keyDisplay(const Assignment* assignment)
{
    if (assignment == nullptr)
        return std::nullopt;
    const auto shortcut = assignment->shortcut();
    return shortcut ? std::optional<std::string>(shortcut->display()) : std::nullopt;
}

} // namespace

CheckResults outsideChangeChecks()
{
    CheckList list;
    // The common base, the sample as the window opened it; added and removed are two states the
    // file may have reached meanwhile. The edits work on copies of the settings, so the checks can
    // share all three.
    const std::optional<SettingsFile> shown = readText(mixedSample());
    const std::string added = outsideAdded();
    const std::string removed = outsideRemoved();

    list.add("外でファイルが変わっていても、画面の変更と外の変更の両方が残る（足された割り当て・変えられた名前・知らな"
             "い項目）",
        [&] {
            // The window switches off position 1, while the file got a new note at position 0, a
            // new top-level member and a new assignment. The sample's four readable assignments
            // and the one from outside make the 5 expected below.
            const auto file = saveEdited(added, shown, [](Settings& draft) { at(draft, 1).enabled = false; });
            if (!file)
                return false;
            const std::vector<Assignment>& assignments = file->settings().assignments;
            const auto swipeDown = Gesture::fromCode("swipe3-down");
            const auto tap5 = Gesture::fromCode("tap5");
            const auto down = std::find_if(
                assignments.begin(), assignments.end(), [&](const Assignment& a) { return a.gesture == swipeDown; });
            // The added element is searched for in the whole array, since its survival with the
            // unknown member is tested here and not its place.
            bool outsideField = false;
            for (std::size_t i = 0; const JSONValue* element = item(file, i); ++i)
                outsideField = outsideField || isNumber(element->member("outsideField"), "1");
            return assignments.size() == 5 && assignments.front().note == "Outside" && down != assignments.end()
                && !down->enabled
                && std::any_of(
                    assignments.begin(), assignments.end(), [&](const Assignment& a) { return a.gesture == tap5; })
                && equalsJSON(file->tree().member("outsideTop"), "[1]") && keepsSampleUnknowns(file, true, true)
                && outsideField;
        });

    list.add("同じ値を外と画面の両方で変えたときは、画面のほうになる（ほかの外の変更は残る）", [&] {
        // One member has three values: "Back" in the base, "Outside" in the file and "Window" in
        // the draft. The last must remain, and the added assignment still brings the count to 5.
        const auto file = saveEdited(added, shown, [](Settings& draft) { at(draft, 0).note = "Window"; });
        return file && !file->settings().assignments.empty() && file->settings().assignments.front().note == "Window"
            && file->tree().member("outsideTop") != nullptr && file->settings().assignments.size() == 5;
    });

    list.add("外で消された割り当ては、画面で触っていなければ消えたまま", [&] {
        const auto file = saveEdited(removed, shown, [](Settings& draft) { at(draft, 0).enabled = false; });
        const Assignment* first = firstAssignment(file);
        // The line counts confirm that outsideRemoved took out exactly one line, so the loss
        // tested here goes back to that one assignment.
        return lineCount(removed) + 1 == lineCount(mixedSample()) && file
            && !holdsID(file->settings().assignments, thirdID) && first != nullptr && !first->enabled;
    });

    list.add("外で消された割り当てを画面で変えていたら、変えた形で戻す（画面の変更を捨てない）", [&] {
        // Only the note was edited, but the file no longer has the element, so the save has to
        // write the whole assignment from the draft; Super+W shows that its key came back with it.
        const auto file = saveEdited(removed, shown, [](Settings& draft) { at(draft, 1).note = "still wanted"; });
        const Assignment* back = file ? thirdIDAssignment(file->settings().assignments) : nullptr;
        return back != nullptr && back->note == "still wanted"
            && keyDisplay(back) == std::optional<std::string>("Super+W");
    });

    list.add("画面で消した割り当ては、外で変えられていても消える", [&] {
        // The file has a new note on this very assignment, and the deletion still wins. Five less
        // one leaves four, so the assignment added outside stays.
        const auto file = saveFirstRemoved(added, shown);
        return file && !holdsID(file->settings().assignments, firstID) && file->settings().assignments.size() == 4;
    });

    list.add("外で変えた値と画面で変えた別の値は、どちらも入る（反応のしやすさ）", [&] {
        // Three tuning values change, two in the file and one in the window, and none of them on
        // both sides, so all three have to show in the result.
        const std::string outside
            = replaced(mixedSample(), R"("swipeMinDistanceMM": 100)", R"("swipeMinDistanceMM": 30, "pinchMinMM": 12)");
        const auto file = saveDoubleTap(outside, shown);
        return file && file->settings().tuning.swipeMinDistanceMM == 30 && file->settings().tuning.pinchMinMM == 12
            && file->settings().tuning.doubleTapInterval == 0.5;
    });

    list.add("キーと修飾キーは 1 組として扱う: "
             "外でキーが変わり、画面で修飾キーを変えても、どちらも書いていない組（Super+Q）にならない",
        [&] {
            // Merged member by member, the key would be q from the file and the modifiers shift
            // and command from the window. As one unit the window's w with both modifiers wins,
            // while futureAction, which is no part of the unit, is kept from the file.
            const std::string outside = replaced(mixedSample(), R"("key": "w")", R"("key": "q")");
            const auto file = saveEdited(outside, shown, [](Settings& draft) {
                at(draft, 1).action = AssignmentAction(Shortcut("w", { Modifier::shift, Modifier::command }));
            });
            const Assignment* third = file ? thirdIDAssignment(file->settings().assignments) : nullptr;
            return third != nullptr && keyDisplay(third) == std::optional<std::string>("Super+Shift+W")
                && equalsJSON(member(thirdIDItem(file), "action"),
                    R"({"type":"key","key":"w","modifiers":["shift","command"],"futureAction":"kept"})");
        });

    list.add(
        "対象アプリの種類と並びも 1 組: 外で種類が変わり、画面でアプリを足したら、画面の組になる（知らない項目は残る）",
        [&] {
            // Taken separately, "except" from the file and the two apps from the window would join
            // into a scope that neither side wrote. The window changed the list, so its mode comes
            // along, although the window itself left the mode alone.
            const std::string outside = replaced(mixedSample(), R"("mode": "only")", R"("mode": "except")");
            const auto file = saveEdited(
                outside, shown, [](Settings& draft) { at(draft, 0).apps.bundleIDs.push_back("com.google.Chrome"); });
            const Assignment* first = firstAssignment(file);
            return first != nullptr && first->apps.mode == AppScope::Mode::only
                && first->apps.bundleIDs == std::vector<std::string> { "com.apple.Safari", "com.google.Chrome" }
            && first->apps.groups.empty() && equalsJSON(member(member(item(file, 0), "apps"), "futureApps"), "[1]");
        });

    list.add(
        "version は画面からは変わらない: 画面の持つ番号が古くても、外で新しい番号になっていても、ファイルの番号のまま",
        [&] {
            // 7 is above the 2 that a save writes for the sample, and it must not be lowered:
            // neither by a draft that says 1 nor by settings read from the sample and saved over
            // this file.
            const auto seventh = readText(replaced(mixedSample(), R"("version": 1)", R"("version": 7)"));
            const auto older = saveOldNumber(seventh);
            const auto over = saveFirstOff(shown, seventh);
            const Assignment* olderFirst = firstAssignment(older);
            const Assignment* overFirst = firstAssignment(over);
            return seventh && seventh->settings().version == 7 && older
                && isNumber(older->tree().member("version"), "7") && olderFirst != nullptr && !olderFirst->enabled
                && over && isNumber(over->tree().member("version"), "7") && overFirst != nullptr && !overFirst->enabled;
        });

    list.add("画面で何も変えていなければ、外のファイルの中身はそのまま（形の直しのほか）", [&] {
        // Base and draft are the same settings, so the window has no change to contribute; the
        // same text read a second time serves as the expectation.
        const auto file = shown ? savedOver(readText(added), shown->settings(), shown->settings()) : std::nullopt;
        const auto reference = readText(added);
        if (!file || !reference)
            return false;
        const Settings& saved = file->settings();
        const Settings& expected = reference->settings();
        // Parts are compared and not the bytes, because a save also brings the form up to date.
        // The 8 elements are the sample's seven and the one added outside.
        return gestures(saved.assignments) == gestures(expected.assignments)
            && noteList(saved.assignments) == noteList(expected.assignments) && saved.tuning == expected.tuning
            && file->tree().member("outsideTop") != nullptr && itemCount(file) == std::optional<std::size_t>(8)
            && keepsSampleUnknowns(file, true, true);
    });

    return list.take();
}

} // namespace quorlin::SettingsFileCheck
