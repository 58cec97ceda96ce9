/*
 * Checks how the settings store reads, merges, writes and reports its file, using a file held in
 * memory and a clock moved by hand. Each group function makes a disk and a store on it, changes
 * the file as another program would, saves or polls, and compares the file's tree, the store's
 * settings, its notices and its revision. Many cases share a store and a remembered revision or
 * write count with the cases before them, so they have to run in the order they are added. One
 * case reads the real file system, and run() collects the verdicts.
 */
#include "quorlin/settings/checks/SettingsStoreCheck.hpp"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsDisk.hpp"
#include "QuorlinCore/Settings/SettingsReport.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/LoadProblem.hpp"
#include "quorlin/text/Localization.hpp"

namespace quorlin::SettingsStoreCheck {

namespace {

using Reading = SettingsDisk::Reading;

// The settings file in memory, with the pretend clock and a record of what
// the store asked the interface to show.
class Disk final : public SettingsDisk {
public:
    Reading content = Reading::missing();
    // Contents given up through setAside(), the newest last; the cases read back() for the latest
    // one.
    std::vector<std::string> aside;
    // Counts writes that succeeded. Outside changes and failed writes leave it alone, so a case
    // can prove that the store did not touch the file.
    int writes = 0;
    bool failsToWrite = false;
    // Every change of the file counts here; the stamp is made from it.
    std::int64_t changes = 0;
    // One entry for each call of the interface hook, in order.
    std::vector<Settings> shown;
    PretendClock clock { 1000.0 };

    // Someone changes the file outside the program.
    void put(std::string_view text)
    {
        // Raises `changes` but not `writes`. Even the same text put twice gets a new stamp, which
        // is what the case about an unchanged content with a new time needs.
        content = Reading::data(std::string(text));
        ++changes;
    }

    void remove()
    {
        content = Reading::missing();
        ++changes;
    }

    Reading read() const override { return content; }

    void write(const std::string& bytes) override
    {
        // Thrown before anything is changed: content, counts and stamp stay as they were, like a
        // file that refused to open.
        if (failsToWrite)
            throw std::system_error(EACCES, std::generic_category(), "/nowhere/settings.json");
        content = Reading::data(bytes);
        ++writes;
        ++changes;
    }

    std::vector<std::string> setAside() override
    {
        // Only readable bytes are recorded; a reading that failed or was too large leaves no
        // entry, though the same path is returned.
        if (content.kind == Reading::Kind::data)
            aside.push_back(content.bytes);
        // The file is gone from its place afterwards. If the write that follows fails, the disk
        // therefore reads as missing, which one of the cases expects.
        content = Reading::missing();
        ++changes;
        return { "/pretend/settings.broken.json" };
    }

    std::optional<Stamp> stamp() const override;

    // Parses the present content anew and returns it by value. The helpers below hand out pointers
    // into that value, so a case has to keep it in a local variable for as long as it uses them.
    std::optional<JSONValue> json() const
    {
        if (content.kind != Reading::Kind::data)
            return std::nullopt;
        try {
            return JSONValue::parse(content.bytes);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
};

// The 1970 reference date plus `changes` seconds, and `changes` as the size.
std::optional<SettingsDisk::Stamp> Disk::stamp() const
{
    // A missing file has no stamp. Otherwise the stamp follows the counter: after three changes it
    // says 3 seconds and size 3, whatever the text's real length.
    if (content.kind == Reading::Kind::missing)
        return std::nullopt;
    Stamp stamp;
    stamp.modified = std::chrono::system_clock::time_point(std::chrono::seconds(changes));
    stamp.size = changes;
    return stamp;
}

// The interface hook holds the disk, so the disk outlives the store.
std::unique_ptr<SettingsStore> makeStore(const std::shared_ptr<Disk>& disk, SettingsStore::Report report = {})
{
    // The disk and its clock are passed to the store by dereferencing the shared pointer; the copy
    // captured by the hook is what keeps them alive. Only toldElsewhere() passes a report hook,
    // the other groups leave it empty.
    return std::make_unique<SettingsStore>(
        "/nowhere/settings.json", *disk, disk->clock,
        [disk](const Settings& settings) { disk->shown.push_back(settings); }, std::move(report));
}

// The text of the store's first load problem; none without one.
std::optional<std::string> firstProblemText(const SettingsStore& store)
{
    const std::vector<std::string> texts = store.problemTexts();
    if (texts.empty())
        return std::nullopt;
    return texts.front();
}

// --- The file's tree -------------------------------------------------------------

const JSONValue* member(const JSONValue* value, std::string_view name)
{
    // Null goes in and null comes out, so lookups can be nested without a test at each level; the
    // predicates below then answer false for a path that does not exist.
    return value == nullptr ? nullptr : value->member(name);
}

const JSONValue* element(const JSONValue* value, std::size_t index)
{
    return value == nullptr ? nullptr : value->element(index);
}

// The index counts the entries of the file, including those the store could not read. In the
// sample, the store's assignment 1 is therefore the file's entry 2.
const JSONValue* assignment(const std::optional<JSONValue>& file, std::size_t index)
{
    return file ? element(member(&*file, "assignments"), index) : nullptr;
}

const JSONValue* top(const std::optional<JSONValue>& file, std::string_view name)
{
    return file ? member(&*file, name) : nullptr;
}

// Compares the number as it is written, not its value: 12.0 has to stand in the file as 12 to
// match "12".
bool isNumber(const JSONValue* value, std::string_view written)
{
    return value != nullptr && value->numberText() != nullptr && *value->numberText() == written;
}

bool isText(const JSONValue* value, std::string_view text)
{
    return value != nullptr && value->text() != nullptr && *value->text() == text;
}

// A missing member is not taken for false: with `expected` false, the member has to be there and
// say so.
bool isBool(const JSONValue* value, bool expected)
{
    return value != nullptr && value->boolValue() == expected;
}

// Gives 0 for an empty array, and also for a missing value or one that is not an array.
std::size_t count(const JSONValue* value)
{
    return value != nullptr && value->items() != nullptr ? value->items()->size() : 0;
}

// Compares parsed values, so the indentation of the written file does not matter.
bool equalsJSON(const JSONValue* value, std::string_view text)
{
    return value != nullptr && *value == JSONValue::parse(text);
}

// --- Fixtures -------------------------------------------------------------------

const std::string& sampleFile()
{
    // Three entries, of which the store loads two: the middle one, swipe9-left, is the unreadable
    // one. The member "mine" and the first entry's "extra" are unknown to the program. The line
    // layout matters as well: one case expects an error at a certain line and column, and another
    // cuts entries out by their line ends.
    static const std::string text = [] {
        const std::vector<std::string> lines {
            "{",
            "  \"version\": 1,",
            "  \"mine\": {\"kept\": [1, 2]},",
            "  \"assignments\": [",
            "    {\"id\": \"AAAAAAAA-1111-1111-1111-111111111111\", \"gesture\": \"swipe3-left\", \"shortcut\": "
            "{\"key\": \"[\", \"modifiers\": [\"command\"]}, \"note\": \"Back\", \"extra\": true},",
            "    {\"gesture\": \"swipe9-left\", \"action\": {\"type\": \"key\", \"key\": \"a\"}},",
            "    {\"id\": \"BBBBBBBB-2222-2222-2222-222222222222\", \"gesture\": \"swipe3-down\", \"action\": "
            "{\"type\": \"key\", \"key\": \"w\", \"modifiers\": [\"command\"]}}",
            "  ]",
            "}",
        };
        std::string joined;
        for (std::size_t i = 0; i < lines.size(); ++i)
            joined += (i == 0 ? "" : "\n") + lines[i];
        return joined;
    }();
    return text;
}

// Replaces the first match only and returns the text unchanged if there is none, so a case that
// depends on the replacement has to make sure it happened.
std::string replaced(std::string text, std::string_view what, std::string_view with)
{
    const std::size_t at = text.find(what);
    if (at != std::string::npos)
        text.replace(at, what.size(), with);
    return text;
}

// The unknown members and the unreadable assignment of the sample survive.
bool keepsUnknown(const Disk& disk)
{
    const std::optional<JSONValue> file = disk.json();
    if (!file || !equalsJSON(top(file, "mine"), "{\"kept\": [1, 2]}"))
        return false;
    const JSONValue* items = top(file, "assignments");
    if (items == nullptr || items->items() == nullptr)
        return false;
    // Has to stay equal to the middle entry of sampleFile(); if that entry is changed, this text
    // changes with it.
    const JSONValue unreadable
        = JSONValue::parse("{\"gesture\": \"swipe9-left\", \"action\": {\"type\": \"key\", \"key\": \"a\"}}");
    bool foundUnreadable = false;
    const JSONValue* first = nullptr;
    for (const JSONValue& item : *items->items()) {
        foundUnreadable = foundUnreadable || item == unreadable;
        // Found by its id, not its place, so the check also holds after the entries were put in
        // another order. Its "extra" member must still be true.
        if (first == nullptr && isText(item.member("id"), "AAAAAAAA-1111-1111-1111-111111111111"))
            first = &item;
    }
    return foundUnreadable && first != nullptr && isBool(first->member("extra"), true);
}

// The unreadable-file notice stays on screen for a while.
void noticeShown(SettingsStore& store, Disk& disk, double seconds)
{
    // The order matters: the wait counts from the moment the notice is shown, so the clock moves
    // afterwards. With a readable file only time passes.
    if (store.fileIsBroken())
        store.noteNoticeShown();
    disk.clock.advance(seconds);
}

Stroke samplePoints(int from, int to)
{
    // `to` is not included, so 0 to 64 makes 64 points. Thirds and sevenths have no short decimal
    // form, which lets a case see the rounding in the file.
    Stroke points;
    for (int i = from; i < to; ++i)
        points.push_back(StrokePoint { i / 3.0, i / 7.0 });
    return points;
}

// Plays the part of a window's copy: the change is made on a copy, and the store learns of it when
// the case saves it. A case may take the copy, change the file, and save the older copy
// afterwards.
template <class Change> Settings copyWith(const SettingsStore& store, Change change)
{
    Settings copy = store.settings();
    change(copy);
    return copy;
}

// An index past the end gives false instead of reading outside the list.
bool noteIs(const SettingsStore& store, std::size_t index, std::string_view note)
{
    return index < store.settings().assignments.size() && store.settings().assignments[index].note == note;
}

bool enabledIs(const SettingsStore& store, std::size_t index, bool enabled)
{
    return index < store.settings().assignments.size() && store.settings().assignments[index].enabled == enabled;
}

const std::string brokenLine = "\"version\": 1,";

// Doubles the comma on the second line. Two spaces and the 13 characters of brokenLine fill
// columns 1 to 15, so the extra comma stands in column 16, the place named in the expected
// message.
std::string brokenText()
{
    return replaced(sampleFile(), brokenLine, "\"version\": 1,,");
}

// Reduces assignments to their gestures, so lists can be compared without their ids and other
// fields.
std::vector<std::string> gestureCodes(const std::vector<Assignment>& assignments)
{
    std::vector<std::string> codes;
    for (const Assignment& item : assignments)
        codes.push_back(item.gesture.code());
    return codes;
}

// Each case appends its verdict under the group's prefix; an exception in
// a case fails that case alone.
class Cases {
public:
    // Many bodies capture a group's local variables by reference, and take() is called after the
    // groups have returned. A body therefore has to run inside this call and must not be kept for
    // later.
    void add(const std::string& name, const std::function<bool()>& body) { list_.add("設定の保存: " + name, body); }
    CheckResults take() { return list_.take(); }

private:
    CheckList list_;
};

void creatingAndSaving(Cases& cases)
{
    // Cases 1 and 2.
    auto disk = std::make_shared<Disk>();
    auto store = makeStore(disk);
    cases.add("ファイルが無ければ、最初の設定で今の形のファイルを作る（はじめの案内はまだ）", [&] {
        // The disk starts as missing, so this start creates the file: one write, four assignments,
        // and an introduction still to be done.
        store->start();
        const auto file = disk->json();
        return store->createdOnThisLaunch() && disk->writes == 1 && isNumber(top(file, "version"), "2")
            && count(top(file, "assignments")) == 4 && isBool(top(file, "onboardingDone"), false)
            && store->settings().assignments.size() == 4 && !store->fileIsBroken() && !store->saveError()
            && !firstProblemText(*store);
    });
    cases.add("作ったファイルは Linux "
              "の既定の割り当て（Alt+Left・Alt+Right・Ctrl+W・Ctrl+Shift+R）で、確かめても何も言わない",
        [&] {
            const std::vector<std::string> languages(
                InterfaceLanguage::offered.begin(), InterfaceLanguage::offered.end());
            const SettingsReport report = SettingsReport::of(disk->content, languages);
            // The report's lines are printed on failure only, so that a failed verdict also says
            // what was wrong with the created file.
            if (report.verdict != SettingsReport::Verdict::fine) {
                for (const std::string& line : report.lines)
                    std::cerr << "  the created file: " << line << "\n";
            }
            std::vector<std::string> shown;
            // An assignment without a shortcut adds an empty text, so it shows up as a difference
            // instead of shortening the list.
            for (const Assignment& assignment : store->settings().assignments)
                shown.push_back(assignment.shortcut() ? assignment.shortcut()->display() : std::string());
            return report.verdict == SettingsReport::Verdict::fine
                && shown == std::vector<std::string> { "Alt+Left", "Alt+Right", "Ctrl+W", "Ctrl+Shift+R" };
        });
    cases.add("はじめの案内は、済んだら戻らない（古い写しを持ったウィンドウが保存しても）", [&] {
        store->save(copyWith(*store, [](Settings& s) { s.onboardingDone = true; }));
        // The second copy turns the flag back to false, as a window with older settings would. The
        // flag must stay true while the new pinch distance of the same save is accepted.
        store->save(copyWith(*store, [](Settings& s) {
            s.onboardingDone = false;
            s.tuning.pinchMinMM = 12.0;
        }));
        const auto file = disk->json();
        // Once the introduction is done, the member is expected to be absent from the file, so
        // null is right here where the first case expected false.
        return store->settings().onboardingDone && file && top(file, "onboardingDone") == nullptr
            && isNumber(member(top(file, "tuning"), "pinchMinMM"), "12") && store->settings().tuning.pinchMinMM == 12.0;
    });

    // Cases 3 to 7.
    auto disk2 = std::make_shared<Disk>();
    auto store2 = makeStore(disk2);
    std::int64_t r0 = 0;
    cases.add("読んだファイルの設定を使い、読めなかった割り当ての件数と場所を知らせる", [&] {
        // Put in place before start(), so the store reads the file instead of creating one.
        // Reading must not write: `writes` stays 0 and the interface hook is called once.
        disk2->put(sampleFile());
        store2->start();
        const auto& details = store2->loadDetails();
        return !store2->createdOnThisLaunch() && store2->hasLoadedFile() && store2->settings().assignments.size() == 2
            && disk2->writes == 0 && store2->loadProblems() == std::vector { LoadProblem::kept(1) }
        && firstProblemText(*store2) == tr(TextKey::storeKept, 1) && details.size() == 1
            && details[0].starts_with("assignments[1] is not used") && disk2->shown.size() == 1
            && store2->revision() == 1;
    });
    cases.add("画面で変えて保存しても、知らない項目と読めない割り当てはファイルに残る（知らせも出たまま）", [&] {
        // Remembered for the next cases too: neither this save, nor the poll after it, nor the
        // rounding of points may raise the revision.
        r0 = store2->revision();
        store2->save(copyWith(*store2, [](Settings& s) { s.assignments.at(0).note = "Go back"; }));
        const auto file = disk2->json();
        // The sample says version 1; the save writes 2 but must carry the unknown members and the
        // unreadable entry over.
        return keepsUnknown(*disk2) && disk2->writes == 1 && noteIs(*store2, 0, "Go back")
            && isText(member(assignment(file, 0), "note"), "Go back")
            && store2->loadProblems() == std::vector { LoadProblem::kept(1) } && isNumber(top(file, "version"), "2")
            && !store2->saveError();
    });
    cases.add("ふつうの保存では、ウィンドウを読み直させない（打っている途中の内容を戻さない）",
        [&] { return store2->revision() == r0; });
    // The store's own write changed the stamp, and the poll must not take that for an outside
    // change.
    cases.add("書いた直後の見回りでは読み直さない", [&] { return !store2->poll() && store2->revision() == r0; });
    cases.add("描いた形の点は少ない桁で書くが、それだけではウィンドウを読み直させない", [&] {
        // The file gets rounded points while the window holds full ones. That difference alone
        // must not count as a change the window has to load.
        store2->save(copyWith(*store2, [](Settings& s) {
            Shape shape;
            shape.id = "s1";
            shape.name = "S";
            shape.samples = { samplePoints(0, 64) };
            s.drawing.shapes = { shape };
        }));
        const auto file = disk2->json();
        // Follows drawing, shapes[0], samples[0] to point 1, which is 1/3 and 1/7: 0.333 and 0.143
        // in the file.
        const JSONValue* point
            = element(element(member(element(member(top(file, "drawing"), "shapes"), 0), "samples"), 0), 1);
        const auto& shapes = store2->settings().drawing.shapes;
        return store2->revision() == r0 && equalsJSON(point, "[0.333, 0.143]") && !shapes.empty()
            && !shapes[0].samples.empty() && shapes[0].samples[0].size() == 64;
    });
}

void outsideChanges(Cases& cases)
{
    // Cases 8 and 9.
    auto disk = std::make_shared<Disk>();
    auto store = makeStore(disk);
    std::int64_t r1 = 0;
    cases.add("見回りの前に外でファイルが変わっていても、保存で外の変更を消さない（画面の変更も入る）", [&] {
        disk->put(sampleFile());
        store->start();
        // Taken before the outside change, so this copy still has the note "Back". The save must
        // apply what the window changed, the switch, and not put the old note back over "Outside".
        Settings window = copyWith(*store, [](Settings& s) { s.assignments.at(1).enabled = false; });
        disk->put(replaced(replaced(sampleFile(), "\"note\": \"Back\"", "\"note\": \"Outside\""),
            "\"mine\":", "\"added\": \"outside\", \"mine\":"));
        r1 = store->revision();
        store->save(window);
        const auto file = disk->json();
        // The edited assignment is index 1 in the store but entry 2 in the file, because the
        // unreadable entry stands between.
        return isText(top(file, "added"), "outside") && isText(member(assignment(file, 0), "note"), "Outside")
            && isBool(member(assignment(file, 2), "enabled"), false) && keepsUnknown(*disk)
            && noteIs(*store, 0, "Outside") && enabledIs(*store, 1, false);
    });
    // Here the window does have to load again, since the saved result holds a note and a member it
    // never showed. One save raises the revision by exactly one.
    cases.add(
        "外の変更を取り込んだ保存は、ウィンドウに今の設定を見せ直す", [&] { return store->revision() == r1 + 1; });

    // Case 10.
    cases.add("id の無い割り当ては、外でほかの所が変わった直後に画面で変えても 2 件に増えず、消せば消える", [] {
        // Without its id, the swipe3-down entry has to be recognised by other means. The second
        // text also changes the first entry's note, so the file differs from what the store read
        // when the save comes.
        const std::string textA = replaced(sampleFile(), "\"id\": \"BBBBBBBB-2222-2222-2222-222222222222\", ", "");
        const std::string textB = replaced(textA, "\"note\": \"Back\"", "\"note\": \"Outside\"");

        auto firstDisk = std::make_shared<Disk>();
        auto first = makeStore(firstDisk);
        firstDisk->put(textA);
        first->start();
        firstDisk->put(textB);
        first->save(copyWith(*first, [](Settings& s) { s.assignments.at(1).enabled = false; }));
        // Collects every swipe3-down entry, because the failure to catch is a second one: the
        // switched-off copy added next to the original.
        std::vector<JSONValue> downs;
        const auto firstFile = firstDisk->json();
        if (const JSONValue* items = top(firstFile, "assignments"); items != nullptr && items->items() != nullptr)
            for (const JSONValue& item : *items->items())
                if (isText(item.member("gesture"), "swipe3-down"))
                    downs.push_back(item);

        auto secondDisk = std::make_shared<Disk>();
        auto second = makeStore(secondDisk);
        secondDisk->put(textA);
        second->start();
        secondDisk->put(textB);
        // The same outside change, but the window removes the assignment: it must not come back
        // from the file.
        second->save(copyWith(*second, [](Settings& s) { s.assignments.erase(s.assignments.begin() + 1); }));
        const auto secondFile = secondDisk->json();
        bool secondHasDown = false;
        if (const JSONValue* items = top(secondFile, "assignments"); items != nullptr && items->items() != nullptr)
            for (const JSONValue& item : *items->items())
                secondHasDown = secondHasDown || isText(item.member("gesture"), "swipe3-down");

        // The first condition makes sure that the id was really taken out; replaced() would say
        // nothing if the sample no longer contained that text.
        return textA != sampleFile() && downs.size() == 1 && isBool(downs[0].member("enabled"), false)
            && first->settings().assignments.size() == 2 && secondFile && !secondHasDown
            && second->settings().assignments.size() == 1
            && isText(member(assignment(secondFile, 0), "note"), "Outside");
    });
    // An edit made in place (a switch, a field) over a file whose
    // assignments another program put in another order meanwhile lands on
    // the assignment it was made on, wherever that one stands now; the one
    // now at its old place is left as it was.
    cases.add(
        "外で割り当ての順が変わった後の、その場の変更は、変えた割り当てに入り、元の場所の割り当てには入らない", [] {
            auto disk = std::make_shared<Disk>();
            auto store = makeStore(disk);
            disk->put(sampleFile());
            store->start();
            const std::string first = "    {\"id\": \"AAAAAAAA-1111-1111-1111-111111111111\"";
            const std::string last = "    {\"id\": \"BBBBBBBB-2222-2222-2222-222222222222\"";
            const std::string& text = sampleFile();
            const std::size_t a = text.find(first);
            const std::size_t b = text.find(last);
            const std::size_t end = text.find('\n', b);
            if (!expect(a != std::string::npos && b != std::string::npos && end != std::string::npos, "the sample"))
                return false;
            // Line A ends with its comma and line B, the last entry, has none. Swapping them
            // therefore moves the comma from one to the other, which keeps the text valid JSON and
            // its length the same.
            const std::string lineA = text.substr(a, text.find('\n', a) - a);
            const std::string lineB = text.substr(b, end - b);
            std::string reordered = text;
            // The later line is replaced first, so the offset `a`, found in the unchanged text,
            // still points at the right place. The other order could shift `b`.
            reordered.replace(b, lineB.size(), lineA.substr(0, lineA.size() - 1));
            reordered.replace(a, lineA.size(), lineB + ",");
            // Only the order changed: the same size, the same members.
            if (!expect(reordered.size() == text.size() && reordered != text, "not a reordering of the sample"))
                return false;
            disk->put(reordered);
            // The window shows the second assignment (swipe3-down) and switches it off.
            store->save(copyWith(*store, [](Settings& s) { s.assignments.at(1).enabled = false; }));
            const std::optional<JSONValue> file = disk->json();
            // After the swap the file holds swipe3-down at 0, the unreadable entry at 1 and
            // swipe3-left at 2.
            const JSONValue* down = assignment(file, 0);
            const JSONValue* back = assignment(file, 2);
            // The store's list follows the file's new order too, so the edited assignment, index 1
            // when the window changed it, is now index 0 and the one at index 1 is still on.
            return expect(
                       isText(member(down, "id"), "BBBBBBBB-2222-2222-2222-222222222222"), "the outside order is lost")
                && expect(isBool(member(down, "enabled"), false), "the edited assignment is still on")
                && expect(
                    isText(member(back, "id"), "AAAAAAAA-1111-1111-1111-111111111111"), "the outside order is lost")
                && expect(member(back, "enabled") == nullptr, "the edit landed on the assignment now at its old place")
                && expect(isText(member(back, "note"), "Back") && isBool(member(back, "extra"), true),
                    "the assignment now at its old place changed")
                && expect(keepsUnknown(*disk), "the unknown members are lost") && enabledIs(*store, 1, true)
                && expect(store->settings().assignments.size() == 2
                        && store->settings().assignments.at(0).gesture.code() == "swipe3-down"
                        && !store->settings().assignments.at(0).enabled,
                    "the store does not show the file's order with the edit");
        });
}

void unreadableFiles(Cases& cases)
{
    const std::string broken = brokenText();
    // Still unreadable, but with other bytes, so the store can be seen to tell two broken contents
    // apart.
    const std::string secondBroken = broken + "}";
    const std::string notJSON = "{ not json";

    // Cases 11 to 16.
    auto disk = std::make_shared<Disk>();
    auto store = makeStore(disk);
    Settings window;
    std::int64_t r0 = 0;
    int n = 0;
    cases.add("外で読めなくなったファイルには書かない（画面の変更は当てず、前の設定のまま・知らせを出す）", [&] {
        disk->put(sampleFile());
        store->start();
        disk->put(broken);
        window = copyWith(*store, [](Settings& s) { s.assignments.at(0).enabled = false; });
        r0 = store->revision();
        // The store notices the broken file during the save itself, without a poll before it. The
        // edit is refused, and the raised revision makes the window show the old settings again.
        store->save(window);
        return disk->writes == 0 && disk->content == Reading::data(broken) && disk->aside.empty()
            && store->fileIsBroken() && enabledIs(*store, 0, true) && store->revision() == r0 + 1
            && store->unreadableNotices() == 1
            && store->loadProblems()
            == std::vector { LoadProblem::notJSON("", "line 2, column 16: a name in double quotes is expected here") };
    });
    cases.add("知らせが画面に出て " + std::to_string(static_cast<int>(SettingsStore::noticeWaitSeconds))
            + " 秒たつまでは、続けて変えても書かない（打っている途中で読めないファイルを置き換えない）",
        [&] {
            // Each refused save raises the revision by one: r0 + 1 in the case before, r0 + 2 here
            // and r0 + 3 after the clock has moved.
            store->save(window);
            const bool second
                = disk->writes == 0 && disk->aside.empty() && store->revision() == r0 + 2 && store->fileIsBroken();
            // Just short of the wait; the next cases show that 5.0 seconds are enough.
            noticeShown(*store, *disk, 4.9);
            store->save(window);
            return second && disk->writes == 0 && disk->aside.empty() && store->revision() == r0 + 3
                && disk->content == Reading::data(broken) && enabledIs(*store, 0, true);
        });
    cases.add("ウィンドウを閉じて開き直したら、待ちは開き直してから数え直す（閉じていた時間は数えない）", [&] {
        // Discards the 4.9 seconds already counted. The 60 seconds that follow pass without a
        // notice on screen and must not count, so the save right after the new notice is still
        // refused.
        store->restartNoticeWait();
        disk->clock.advance(60.0);
        store->noteNoticeShown();
        store->save(window);
        const bool verdict = disk->writes == 0 && disk->aside.empty();
        disk->clock.advance(5.0);
        // The full wait has passed now, so this save goes through. Its result is judged by the
        // next case; the verdict here was taken before it.
        store->save(window);
        return verdict;
    });
    cases.add("知らせが出て時間がたった後の変更で、読めないファイルを控えに残してから書く（前に読めた分の知らない項目も"
              "入る）",
        [&] {
            // Looks at the save made at the end of the case before. The broken text cannot be
            // parsed, so the unknown members in the new file must come from the last content that
            // was readable.
            const auto file = disk->json();
            return disk->writes == 1 && disk->aside == std::vector { broken } && !store->fileIsBroken()
                && store->loadProblems() == std::vector { LoadProblem::kept(1) } && keepsUnknown(*disk)
                && isBool(member(assignment(file, 0), "enabled"), false) && enabledIs(*store, 0, false);
        });
    cases.add("読めない中身が別のものに変わったら、知らせも待ちもやり直す", [&] {
        // The notices add up to 3: one from the first case, one for this text appearing again, and
        // one for the second broken text. The 6 seconds waited for the former must not allow
        // replacing the latter, so both later saves are refused.
        disk->put(broken);
        store->save(window);
        noticeShown(*store, *disk, 6.0);
        disk->put(secondBroken);
        // Also read by the next case, which expects exactly one write more.
        n = disk->writes;
        store->save(window);
        store->save(window);
        return disk->writes == n && disk->content == Reading::data(secondBroken) && store->unreadableNotices() == 3
            && store->fileIsBroken();
    });
    cases.add("控えに残した後で書けなかったときも、次の保存で、前に読めた分の知らない項目ごと書く", [&] {
        // The old content is set aside before the write is tried, so the failure leaves no file at
        // all, with the broken text as the newest entry in `aside`. The next save may write at
        // once, as nothing unreadable is left to protect.
        noticeShown(*store, *disk, 6.0);
        disk->failsToWrite = true;
        store->save(window);
        disk->failsToWrite = false;
        const bool first = !disk->aside.empty() && disk->aside.back() == secondBroken
            && disk->content == Reading::missing() && store->saveError().has_value();
        const int before = disk->writes;
        store->save(window);
        return first && before == n && disk->writes == n + 1 && keepsUnknown(*disk) && !store->saveError()
            && !store->fileIsBroken();
    });

    // Cases 17 and 18.
    auto disk2 = std::make_shared<Disk>();
    auto store2 = makeStore(disk2);
    Settings loaded;
    cases.add("起動のときに読めないファイルは、書き換えずに最初の設定で動く", [&] {
        // There are no earlier settings to keep at the first start, so the store runs on the
        // defaults without writing them over the unreadable file.
        disk2->put(notJSON);
        store2->start();
        loaded = store2->settings();
        return store2->fileIsBroken() && !store2->hasLoadedFile() && disk2->writes == 0
            && gestureCodes(loaded.assignments) == gestureCodes(Settings::defaults().assignments)
            && loaded.assignments.size() == 4 && !store2->createdOnThisLaunch();
    });
    cases.add(
        "読めなかったファイルが外で直されていたら、直されたファイルをそのまま読む（最初の設定からの変更は入れない）",
        [&] {
            disk2->put(sampleFile());
            // This edit was made on the defaults, not on the user's file. Once the file can be
            // read again it wins whole: two assignments, a pinch distance of 10.0 instead of 13.0,
            // and a raised revision so the window shows it.
            Settings edit = loaded;
            edit.tuning.pinchMinMM = 13.0;
            edit.assignments.at(0).enabled = false;
            const std::int64_t r2 = store2->revision();
            store2->save(edit);
            return !store2->fileIsBroken() && disk2->aside.empty() && disk2->writes == 0
                && disk2->content == Reading::data(sampleFile()) && store2->settings().assignments.size() == 2
                && store2->settings().tuning.pinchMinMM == 10.0 && store2->hasLoadedFile()
                && store2->revision() == r2 + 1 && store2->loadProblems() == std::vector { LoadProblem::kept(1) };
        });

    // Case 19.
    cases.add("起動から読めないままのファイルは、知らせが出て時間がたった後の変更で、控えに残してから新しく書く", [&] {
        auto disk3 = std::make_shared<Disk>();
        auto store3 = makeStore(disk3);
        disk3->put(notJSON);
        store3->start();
        // The store has never read a file here, so the edit rests on the defaults. When the wait
        // is over, the new file is made from them alone and has four assignments.
        const Settings edit = copyWith(*store3, [](Settings& s) { s.assignments.at(0).enabled = false; });
        store3->save(edit);
        const bool first = disk3->writes == 0 && disk3->aside.empty();
        noticeShown(*store3, *disk3, 5.0);
        store3->save(edit);
        const auto file = disk3->json();
        return first && disk3->aside == std::vector { notJSON } && disk3->writes == 1 && !store3->fileIsBroken()
            && count(top(file, "assignments")) == 4 && isBool(member(assignment(file, 0), "enabled"), false);
    });

    // Cases 20 and 21.
    auto disk4 = std::make_shared<Disk>();
    auto store4 = makeStore(disk4);
    cases.add("書けなかった変更は使い続け、次に書けたときに、その変更も一緒にファイルに入る", [&] {
        disk4->put(sampleFile());
        store4->start();
        disk4->failsToWrite = true;
        // The failed change stays in use in the store while the file still lacks it. The second
        // copy is taken from those settings, so saving "two" has to bring "one" into the file as
        // well.
        store4->save(copyWith(*store4, [](Settings& s) { s.assignments.at(0).note = "one"; }));
        disk4->failsToWrite = false;
        const bool first = store4->saveError().has_value() && noteIs(*store4, 0, "one") && disk4->writes == 0;
        store4->save(copyWith(*store4, [](Settings& s) { s.assignments.at(1).note = "two"; }));
        const auto file = disk4->json();
        return first && !store4->saveError() && isText(member(assignment(file, 0), "note"), "one")
            && isText(member(assignment(file, 2), "note"), "two") && keepsUnknown(*disk4);
    });
    cases.add(
        "書けなかった後で外のファイルを読み直したら、「保存できません」の知らせは消える（使っているのは読んだ設定）",
        [&] {
            disk4->failsToWrite = true;
            store4->save(copyWith(*store4, [](Settings& s) { s.assignments.at(0).note = "three"; }));
            disk4->failsToWrite = false;
            const bool failed = store4->saveError().has_value();
            // The file changes outside after the failure. The poll takes it over, so the unsaved
            // "three" gives way to "Back", and the save error goes because it no longer describes
            // the settings in use.
            disk4->put(sampleFile());
            const bool polled = store4->poll();
            return failed && polled && !store4->saveError() && noteIs(*store4, 0, "Back");
        });
}

void pollingAndLimits(Cases& cases)
{
    const std::string arrayText = "[1, 2]";
    const std::string notAnObject = "the file has to be one object, written between { and }";

    // Cases 22 to 28 and 30.
    auto disk = std::make_shared<Disk>();
    auto store = makeStore(disk);
    std::int64_t r = 0;
    cases.add("中身が同じなら、更新の時刻が変わっても読み直さない", [&] {
        disk->put(sampleFile());
        store->start();
        r = store->revision();
        // Same text, new stamp: the store has to compare the content before it reports a change.
        disk->put(sampleFile());
        return !store->poll() && store->revision() == r;
    });
    cases.add("外で変わったファイルは、見回りで読み直す", [&] {
        disk->put(replaced(sampleFile(), "\"note\": \"Back\"", "\"note\": \"Edited\""));
        const bool polled = store->poll();
        const bool edited = noteIs(*store, 0, "Edited");
        const bool raised = store->revision() == r + 1;
        // The second poll finds nothing new, so one outside change is reported once.
        return polled && edited && raised && !store->poll();
    });
    cases.add("ファイルが消されても動き続け、次の保存で、知らない項目ごと書き戻す", [&] {
        disk->remove();
        // A file that is gone is no reason to load: the poll answers false and the two assignments
        // stay. The save then rebuilds the file from what was last read, including the note
        // "Edited" and the unknown members.
        const bool polled = store->poll();
        const bool kept = store->settings().assignments.size() == 2;
        const bool broken = store->fileIsBroken();
        store->save(copyWith(*store, [](Settings& s) { s.assignments.at(0).enabled = false; }));
        const auto file = disk->json();
        return !polled && kept && !broken && disk->writes == 1 && keepsUnknown(*disk)
            && isText(member(assignment(file, 0), "note"), "Edited")
            && isBool(member(assignment(file, 0), "enabled"), false);
    });
    cases.add("読めない形に変わったファイルは、前の設定のまま使い、読めないと知らせる", [&] {
        // Valid JSON, but an array where the settings need an object. The settings in use stay, so
        // the first assignment is still off.
        disk->put(arrayText);
        return store->poll() && store->fileIsBroken() && enabledIs(*store, 0, false) && store->hasLoadedFile()
            && store->loadProblems().size() == 1;
    });
    cases.add("読めないファイルが消されたら、読めないという知らせを下ろす（前に読めた分の知らせに戻る）", [&] {
        disk->remove();
        // The notice goes down although the poll answers false: the return value speaks of
        // settings loaded, not of notices. The notice about the one unreadable entry comes back.
        return !store->poll() && !store->fileIsBroken() && store->loadProblems() == std::vector { LoadProblem::kept(1) }
        && store->settings().assignments.size() == 2;
    });
    cases.add("読めないファイルを消してから「読み直す」を押しても、読めないという知らせは下りる", [&] {
        disk->put(arrayText);
        store->poll();
        disk->remove();
        // The same outcome by way of reload(); the poll after it has nothing left to do.
        store->reload();
        return !store->fileIsBroken() && store->loadProblems() == std::vector { LoadProblem::kept(1) }
        && !store->poll();
    });
    cases.add("読めるように直されたら、読み直して知らせを消す（JSON だが設定の形でないファイルを「JSON "
              "として読めない」とは言わない）",
        [&] {
            disk->put(arrayText);
            // The reason has to be the shape of the file, given as `other`; the store must not say
            // that the text is not JSON.
            if (!store->poll() || store->loadProblems() != std::vector { LoadProblem::other(notAnObject) })
                return false;
            disk->put(sampleFile());
            return store->poll() && !store->fileIsBroken()
                && store->loadProblems() == std::vector { LoadProblem::kept(1) } && noteIs(*store, 0, "Back");
        });

    // Case 29.
    cases.add("書くと読める大きさ（2 MB）を超えるファイルは書かない（変更は使い続け、保存できないと知らせる）", [] {
        // The canonical form indents every line by its depth, so a few
        // thousand values deep in nested arrays, 50 KB as written here, make
        // more than 2 MB when written.
        const int chain = JSONValue::maxDepth - 4;
        std::string bulk = "{\"bulk\": " + std::string(chain, '[') + "{}";
        // 17,000 values of 3 characters make about 51 KB here. To pass 2,000,000 bytes, each needs
        // about 118 on average in the written file, which the indentation at this depth provides.
        for (int i = 1; i < 17'000; ++i)
            bulk += ",{}";
        bulk += std::string(chain, ']') + ", \"assignments\": []}";
        auto bulkDisk = std::make_shared<Disk>();
        auto bulkStore = makeStore(bulkDisk);
        bulkDisk->put(bulk);
        bulkStore->start();
        bulkStore->save(copyWith(*bulkStore, [](Settings& s) { s.tuning.pinchMinMM = 12.0; }));
        // The first two conditions test the fixture itself: small enough to be read, too large
        // once written. The rest shows that the refused save leaves the file alone and keeps the
        // edit in use.
        return bulk.size() < 2'000'000
            && static_cast<std::int64_t>(JSONValue::parse(bulk).serialized().size()) > SettingsStore::writeLimit
            && bulkStore->hasLoadedFile() && bulkDisk->writes == 0 && bulkDisk->content == Reading::data(bulk)
            && bulkStore->saveError().has_value() && bulkStore->settings().tuning.pinchMinMM == 12.0
            && !bulkStore->fileIsBroken();
    });

    // Case 30, on the store of cases 22 to 28.
    cases.add("開けなかったファイルは、見回りのたびに開き直す（開けるようになれば知らせが消える）", [&] {
        // Set directly, because put() can only store readable data; the counter is then raised by
        // hand so that the stamp changes.
        disk->content = Reading::failed("busy");
        ++disk->changes;
        if (!store->poll() || !store->fileIsBroken()
            || store->loadProblems() != std::vector { LoadProblem::other("busy") })
            return false;
        // The counter is left alone on purpose of the case: the stamp is the same as for the
        // failed reading, and the poll must try again all the same. Only after a good reading does
        // an equal stamp mean that there is nothing to do.
        disk->content = Reading::data(sampleFile());
        return store->poll() && !store->fileIsBroken() && !store->poll();
    });

    // Case 31.
    cases.add("大きすぎるファイルは読まず、知らせが出て時間がたつまでは書かない（その後の変更で置き換える）", [] {
        auto bigDisk = std::make_shared<Disk>();
        auto bigStore = makeStore(bigDisk);
        bigDisk->put(sampleFile());
        bigStore->start();
        // 3,000,000 bytes against a limit of 2,000,000 appear in the notice as 3000 and 2000 KB.
        bigDisk->content = Reading::tooLarge(3'000'000);
        ++bigDisk->changes;
        const Settings edit = copyWith(*bigStore, [](Settings& s) { s.assignments.at(0).enabled = false; });
        bigStore->save(edit);
        const bool first = bigDisk->writes == 0 && bigStore->fileIsBroken()
            && bigStore->loadProblems() == std::vector { LoadProblem::tooLarge(3000, 2000) }
            && enabledIs(*bigStore, 0, true);
        noticeShown(*bigStore, *bigDisk, 5.0);
        bigStore->save(edit);
        const auto file = bigDisk->json();
        // The oversized content was never read, so the unknown members come from the sample loaded
        // at the start.
        return first && bigDisk->writes == 1 && !bigStore->fileIsBroken() && keepsUnknown(*bigDisk)
            && isBool(member(assignment(file, 0), "enabled"), false);
    });

    // Cases 32 and 33.
    auto newDisk = std::make_shared<Disk>();
    auto newStore = makeStore(newDisk);
    cases.add("読めない割り当て・2 通りのキー・新しい版のファイルを、それぞれ知らせる（場所は英語の 1 行ずつ）", [&] {
        // One file with three problems: the first assignment names a key both in "action" and in
        // "shortcut", the second has an action type the program cannot read, and the version is
        // above the 2 that the store writes.
        newDisk->put(
            "{\"version\": 9, \"assignments\": [{\"gesture\": \"tap3\", \"action\": {\"type\": \"key\", \"key\": "
            "\"a\"}, \"shortcut\": {\"key\": \"b\"}}, {\"gesture\": \"tap4\", \"action\": {\"type\": \"later\"}}]}");
        newStore->start();
        const std::vector<std::string> texts = newStore->problemTexts();
        // The problems come in a set order: kept entries, double keys, newer version. Each has one
        // text for the window and one detail line.
        return newStore->loadProblems()
            == std::vector { LoadProblem::kept(1), LoadProblem::twoKeys(1), LoadProblem::newer() }
        && texts.size() == 3 && newStore->loadDetails().size() == 3
            && texts == std::vector { tr(TextKey::storeKept, 1), tr(TextKey::storeTwoKeys, 1), tr(TextKey::storeNewer) }
        && !newStore->fileIsBroken();
    });
    cases.add("新しい版のファイルに保存しても、version を下げず、読めない割り当てを残す", [&] {
        newStore->save(copyWith(*newStore, [](Settings& s) { s.assignments.at(0).enabled = false; }));
        const auto file = newDisk->json();
        // Saving has settled the double key, so that notice is gone. The version stays 9 and the
        // unreadable entry keeps its place and content.
        return isNumber(top(file, "version"), "9")
            && equalsJSON(assignment(file, 1), "{\"gesture\": \"tap4\", \"action\": {\"type\": \"later\"}}")
            && newStore->loadProblems() == std::vector { LoadProblem::kept(1), LoadProblem::newer() };
    });

    // Case 34.
    cases.add("言語とテーマは、読んだとき・保存したときに、使っている設定のものを見せる", [] {
        auto shownDisk = std::make_shared<Disk>();
        auto shownStore = makeStore(shownDisk);
        shownDisk->put("{\"language\": \"de\", \"appearance\": \"dark\"}");
        shownStore->start();
        shownStore->save(copyWith(*shownStore, [](Settings& s) { s.language = "fr"; }));
        std::vector<std::optional<std::string>> languages;
        std::vector<Appearance> appearances;
        // Two entries are expected, one from start() and one from the save. The save changes the
        // language alone, so the dark theme must appear in both.
        for (const Settings& shown : shownDisk->shown) {
            languages.push_back(shown.language);
            appearances.push_back(shown.appearance);
        }
        return languages == std::vector<std::optional<std::string>> { "de", "fr" }
        && appearances == std::vector { Appearance::dark, Appearance::dark };
    });

    // Case 35.
    cases.add("設定ファイルの大きさの上限は 2 MB", [] {
        // Three constants that have to agree although their units differ: maxKB counts thousands
        // of bytes, so 2000 stands for 2,000,000.
        return SettingsDisk::sizeLimit == 2'000'000 && SettingsStore::writeLimit == 2'000'000
            && LoadProblem::maxKB * 1000 == 2'000'000;
    });

    // Case 36: the real disk, reading only.
    cases.add("ファイルでないもの（フォルダ・装置）は開かず、無い場所は「無い」と読む", [] {
        // A device and a folder exist but are not files, so they have to read as failed; reading
        // them as missing would let the store take them for a first start. The random name makes
        // it practically certain that the last path does not exist.
        const Reading device = FileSettingsDisk::readFile("/dev/null");
        const Reading folder = FileSettingsDisk::readFile(std::filesystem::temp_directory_path().string());
        const Reading nowhere = FileSettingsDisk::readFile("/nonexistent-" + UUID::random().text() + "/settings.json");
        return device.kind == Reading::Kind::failed && folder.kind == Reading::Kind::failed
            && nowhere.kind == Reading::Kind::missing;
    });
}

void toldElsewhere(Cases& cases)
{
    cases.add(
        "読めない・保存できない・控えに残したことは、ファイルと理由を添えて別の出口にも伝える（知らせの文はそのまま）",
        [] {
            auto disk = std::make_shared<Disk>();
            std::vector<std::string> told;
            auto store = makeStore(disk, [&told](const std::string& line) { told.push_back(line); });
            disk->put(sampleFile());
            store->start();
            // Taken before the first failure: a good start, even with an unreadable entry in the
            // file, must report nothing.
            const bool quietWhenWell = told.empty();

            disk->failsToWrite = true;
            store->save(copyWith(*store, [](Settings& s) { s.assignments.at(0).note = "one"; }));
            disk->failsToWrite = false;
            // The line is the path, a colon and the same text the window shows. "Permission
            // denied" comes from the EACCES that the disk throws.
            const bool saveTold = told.size() == 1 && told.back().starts_with("/nowhere/settings.json: ")
                && told.back().ends_with(*store->saveError())
                && store->saveError()->find("Permission denied") != std::string::npos;

            disk->put(brokenText());
            store->poll();
            const std::string problem = firstProblemText(*store).value_or("");
            const bool readTold = told.size() == 2 && told.back().starts_with("/nowhere/settings.json: ")
                && !problem.empty() && told.back().ends_with(problem);

            noticeShown(*store, *disk, 6.0);
            store->save(copyWith(*store, [](Settings& s) { s.assignments.at(0).note = "two"; }));
            // The third line names where the old content went, the path that Disk::setAside()
            // returns.
            const bool asideTold = told.size() == 3 && disk->aside.size() == 1
                && told.back().ends_with("kept as /pretend/settings.broken.json");
            // The window learns the place too, until the file is unreadable again.
            const bool asideKnown = store->keptAside() == std::vector<std::string> { "/pretend/settings.broken.json" };
            disk->put(brokenText());
            store->poll();
            // A newly broken file makes the earlier place out of date, so the list has to be empty
            // again; that is why it was compared above, before this change.
            const bool forgotten = store->keptAside().empty();
            return quietWhenWell && saveTold && readTold && asideTold && asideKnown && forgotten;
        });
    // The same failure twice: said both times, and the window (refreshed
    // on the store's change) finds the failure after each.
    cases.add("同じ理由で 2 度続けて保存できなくても、2 度とも別の出口に伝え、窓にも 2 度とも伝わる", [] {
        auto disk = std::make_shared<Disk>();
        std::vector<std::string> told;
        auto store = makeStore(disk, [&told](const std::string& line) { told.push_back(line); });
        disk->put(sampleFile());
        store->start();
        std::vector<std::optional<std::string>> seen;
        QObject::connect(store.get(), &SettingsStore::changed, [&] { seen.push_back(store->saveError()); });
        disk->failsToWrite = true;
        bool each = true;
        for (const char* note : { "one", "two" }) {
            // Emptied for each round, so the second failure has to send its own signal and cannot
            // pass on the entry left by the first.
            seen.clear();
            const std::size_t before = told.size();
            store->save(copyWith(*store, [note](Settings& s) { s.assignments.at(0).note = note; }));
            // `each` stands last, so the checks of the second round still run and print their
            // messages when the first round failed.
            each = expect(store->saveError().has_value(), std::string("no failure after \"") + note + "\"")
                && expectEqual(std::string("lines told after \"") + note + "\"", before + 1, told.size())
                && expect(!seen.empty() && seen.back() == store->saveError(),
                    std::string("the window was not told after \"") + note + "\"")
                && each;
        }
        disk->failsToWrite = false;
        // The path and the reason are the same both times, so the two lines must be equal; a store
        // that dropped repeated lines would have failed the count above.
        return each && expectEqual("the same line twice", told.front(), told.back())
            && expect(told.back().ends_with(*store->saveError()), "the line lacks the reason");
    });
}

} // namespace

CheckResults run()
{
    InterfaceLanguage& language = InterfaceLanguage::shared();
    // The language object is shared by the whole process. The preference is read before the groups
    // run and chosen again after them, so later checks find it as it was. The cases compare
    // notices through tr() and do not depend on one language.
    const std::optional<std::string> preference = language.currentPreference();
    Cases cases;
    creatingAndSaving(cases);
    outsideChanges(cases);
    unreadableFiles(cases);
    pollingAndLimits(cases);
    toldElsewhere(cases);
    language.choose(preference);
    return cases.take();
}

} // namespace quorlin::SettingsStoreCheck
