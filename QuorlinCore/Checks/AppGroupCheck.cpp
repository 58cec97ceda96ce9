/*
 * Checks how application groups behave when settings are read and saved, when an assignment is
 * chosen for an application, when answers are remembered and while a key is held. Four sets of
 * checks, gathered by run() under one prefix, build settings as JSON text or as values, pass them
 * through the reader, merge, resolver, approvals or key hold, and compare the outcome with fixed
 * answers. Resolution and approval checks each share one read-only rig of prepared assignments,
 * and checks that change approvals work on copies or new objects. Shared files and rigs are built
 * before the checks that use them.
 */
#include "QuorlinCore/Checks/AppGroupCheck.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <variant>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Approvals/Approvals.hpp"
#include "QuorlinCore/Approvals/Suggestions.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Settings/AssignmentResolver.hpp"
#include "QuorlinCore/Settings/SettingsHints.hpp"
#include "QuorlinCore/Settings/SettingsKeyHold.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"
#include "QuorlinCore/Settings/SettingsReport.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"

namespace quorlin {

namespace {

// The terms an approval was tied to before application groups existed:
// gesture, action and the scope without "groups". An assignment that names no
// group must still give exactly this text, or every earlier answer would be
// asked again.
struct OldScope {
    AppScope::Mode mode = AppScope::Mode::all;
    std::vector<std::string> bundleIDs;

    JSONValue toJSON() const
    {
        JSONValue::Array apps;
        for (const std::string& app : bundleIDs)
            apps.push_back(JSONValue::string(app));
        return JSONValue::object({
            { "mode", JSONValue::string(std::string(toString(mode))) },
            { "bundleIDs", JSONValue::array(std::move(apps)) },
        });
    }
};

// A check fills this in by hand, serializes it and compares the text with what Approvals::terms
// gives today. The comparison is on text, so names and values must match to the letter.
struct OldTerms {
    // The JSON names, in the order the first release wrote them.
    enum class CodingKey { gesture, action, apps };

    Gesture gesture;
    AssignmentAction action;
    OldScope apps;

    JSONValue toJSON() const;
};

} // namespace

// This specialization has to come before OldTerms::toJSON is defined, because that function uses
// the table through allCases and toString. It also has to sit outside the unnamed namespace, which
// is why that namespace is closed above and opened again below.
template <> struct EnumNames<OldTerms::CodingKey> {
    // The size is written by hand and must follow the enum. With fewer rows than the size, the
    // rest would be filled with value-initialized pairs, that is, a second gesture with an empty
    // name.
    static constexpr std::array<std::pair<OldTerms::CodingKey, std::string_view>, 3> table { {
        { OldTerms::CodingKey::gesture, "gesture" },
        { OldTerms::CodingKey::action, "action" },
        { OldTerms::CodingKey::apps, "apps" },
    } };
};

namespace {

JSONValue OldTerms::toJSON() const
{
    JSONValue::Object members;
    for (const CodingKey key : allCases<CodingKey>()) {
        const std::string name(toString(key));
        // There is no default branch, so a compiler that warns about unhandled enumerators can
        // point here when CodingKey grows.
        switch (key) {
        case CodingKey::gesture:
            members.insert_or_assign(name, gesture.toJSON());
            break;
        case CodingKey::action:
            members.insert_or_assign(name, action.toJSON());
            break;
        case CodingKey::apps:
            members.insert_or_assign(name, apps.toJSON());
            break;
        }
    }
    return JSONValue::object(std::move(members));
}

} // namespace

namespace AppGroupCheck {

namespace {

const std::string prefix = "アプリのグループ: ";

const std::string safari = "com.apple.Safari";
const std::string chrome = "com.google.Chrome";
const std::string notes = "com.apple.Notes";
const std::string terminal = "com.apple.Terminal";
const std::string arc = "company.thebrowser.Browser";

// Stands for settings in which every group has been deleted or none was made, so an id such as
// "browsers" is not found.
const std::vector<AppGroup> noGroups;

AppGroup group(std::string id, std::string name, std::vector<std::string> apps)
{
    return AppGroup { std::move(id), std::move(name), std::move(apps) };
}

// A new value is returned each time, so a check can put it in its own settings and edit it there
// without touching another check.
AppGroup browsers()
{
    return group("browsers", "Browsers", { safari, chrome });
}

// The same group as browsers(), as file text. The first reading check compares the two with ==, so
// id, name and the order of the applications must be changed in both together.
const std::string browsersJSON
    = R"({"id":"browsers","name":"Browsers","bundleIDs":["com.apple.Safari","com.google.Chrome"]})";

Gesture gesture(std::string_view code)
{
    // value() throws std::bad_optional_access for an unknown code. When a rig is being built, that
    // exception is caught in the function that builds it.
    return Gesture::fromCode(code).value();
}

AppScope scope(AppScope::Mode mode, std::vector<std::string> apps, std::vector<std::string> groups)
{
    return AppScope(mode, std::move(apps), std::move(groups));
}

// A new random id, switched on, no note, no flags.
Assignment fresh(std::string_view code, AssignmentAction action, AppScope apps)
{
    return Assignment(UUID::random(), true, gesture(code), std::move(action), std::move(apps), "", false, false);
}

// The copy keeps the id of the original unless change replaces it. Used as the "before" and
// "after" of a window change, the two are therefore one assignment that was edited, not one
// removed and another added.
Assignment derived(const Assignment& from, const std::function<void(Assignment&)>& change)
{
    Assignment copy = from;
    change(copy);
    return copy;
}

std::vector<std::string> hintsOf(const SettingsFile& file)
{
    return SettingsHints::hints(file, std::nullopt);
}

// The whole line must be equal. This is used where the exact wording is part of what is checked,
// and hasLineStarting where the end of the line is left open.
bool hasLine(const std::vector<std::string>& lines, std::string_view line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool hasLineStarting(const std::vector<std::string>& lines, std::string_view start)
{
    // substr from position 0 does not throw on a line shorter than start. It gives the shorter
    // text, which then compares as different.
    return std::any_of(lines.begin(), lines.end(),
        [start](const std::string& line) { return std::string_view(line).substr(0, start.size()) == start; });
}

SettingsReport::Verdict verdictOf(const SettingsFile& file)
{
    // The tree is written out as text and that text is read again, so the verdict is for what a
    // reader of the saved file would see, not for the object in memory.
    return SettingsReport::report(file.tree().serialized(), std::nullopt).verdict;
}

// Null and a value without members both give an empty set. Comparing the result with an expected
// set of names then fails without a separate test for null.
std::set<std::string> memberNames(const JSONValue* value)
{
    std::set<std::string> names;
    if (value != nullptr && value->members() != nullptr) {
        for (const auto& member : *value->members())
            names.insert(member.first);
    }
    return names;
}

const JSONValue* firstAssignment(const SettingsFile& file)
{
    const JSONValue* assignments = file.tree().member("assignments");
    return assignments != nullptr ? assignments->element(0) : nullptr;
}

// Counts what is in the file's tree, including entries the reader does not use. Set against the
// size of settings().appGroups, it shows that an unreadable entry was kept.
std::size_t elementCount(const JSONValue* value)
{
    return value != nullptr && value->items() != nullptr ? value->items()->size() : 0;
}

std::vector<std::string> groupIDs(const Settings& settings)
{
    std::vector<std::string> ids;
    for (const AppGroup& g : settings.appGroups)
        ids.push_back(g.id);
    return ids;
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts) {
        // The comma goes in front of each part after the first. The test looks at the text so far
        // and not at an index, so an empty first part would get no comma after it; callers here
        // pass JSON elements or plain ids, which are not empty.
        if (!text.empty())
            text += ',';
        text += part;
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// Shared helpers

std::optional<SettingsFile> settingsFile(std::string_view fromJSON)
{
    // This goes through SettingsFile::read, which takes the text itself. Text it refuses by
    // throwing becomes nullopt, and a check then fails on an ordinary condition.
    try {
        return SettingsFile::read(fromJSON);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Settings settings(std::vector<Assignment> assignments, std::vector<AppGroup> groups)
{
    Settings result(Tuning(), std::move(assignments));
    // The constructor used here takes tuning and assignments, so the groups are set afterwards.
    // Tuning is left at its defaults.
    result.appGroups = std::move(groups);
    return result;
}

// Null has two meanings here: no assignment was picked, or the one picked does not send a key. The
// resolution checks use key assignments, so for them null means that nothing was picked.
std::optional<std::string> pickedKey(const Gesture& gesture, const std::optional<std::string>& app,
    const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups)
{
    const std::optional<Assignment> picked = AssignmentResolver::resolve(gesture, app, assignments, groups);
    if (!picked)
        return std::nullopt;
    const std::optional<Shortcut> key = picked->shortcut();
    if (!key)
        return std::nullopt;
    return key->key;
}

// ---------------------------------------------------------------------------
// Reading, messages and old files

CheckResults readingChecks()
{
    CheckList list;

    list.add("グループと、グループを名指しした割り当てを読む", [] {
        const auto file = settingsFile(R"({"appGroups":[)" + browsersJSON
            + R"(],"assignments":[)"
              R"({"gesture":"swipe3-up","action":{"type":"key","key":"t","modifiers":["command"]},)"
              R"("apps":{"mode":"only","groups":["browsers"]}}]})");
        if (!file || file->settings().assignments.empty())
            return false;
        const AppScope& apps = file->settings().assignments.front().apps;
        // "bundleIDs" is absent from the file's "apps" and must read as an empty list. The group
        // exists, so there is no note and the verdict is fine.
        return file->settings().appGroups == std::vector<AppGroup> { browsers() } && apps.mode == AppScope::Mode::only
            && apps.bundleIDs.empty() && apps.groups == std::vector<std::string> { "browsers" } && file->notes().empty()
            && verdictOf(*file) == SettingsReport::Verdict::fine;
    });

    list.add("グループを名指ししない割り当ての「apps」は、グループより前と同じ形で書く（「groups」を書かない）", [] {
        const JSONValue plain = scope(AppScope::Mode::only, { safari }, {}).toJSON();
        const JSONValue withGroup = scope(AppScope::Mode::except, {}, { "browsers" }).toJSON();
        const JSONValue* groups = withGroup.member("groups");
        // The first half looks at the exact set of names, so an empty "groups" written for the
        // plain scope would fail. The second half shows that the name does appear once there is a
        // group to write.
        return memberNames(&plain) == std::set<std::string> { "mode", "bundleIDs" } && groups != nullptr
            && *groups == JSONValue::array({ JSONValue::string("browsers") });
    });

    list.add("「appGroups」は、空でもいつも書く（ウィンドウが最後のグループを消したとき、リストごと消さないため）", [] {
        const JSONValue tree = Settings(Tuning(), {}).toJSON();
        const JSONValue* groups = tree.member("appGroups");
        // The list must be there and be empty. A missing "appGroups" and an empty one are
        // different results, so both are tested.
        return groups != nullptr && groups->items() != nullptr && groups->items()->empty();
    });

    list.add("読めないグループ（id が無い・形の違う id・アプリが並びでない）は使わず、同じ id の 2 つ目も使わない。"
             "ファイルには残り、確かめのコマンドが場所つきで言う",
        [] {
            // The six entries, by position: no id, an id with a space and "!", a good group with
            // an unknown name in it, the same id again, applications given as a string, and a
            // group without "bundleIDs". Positions 2 and 5 are usable; the last is merely empty.
            const auto file = settingsFile(
                R"({"appGroups":[{"name":"No id","bundleIDs":["com.apple.Safari"]},{"id":"bad id!","bundleIDs":[]},)"
                R"({"id":"browsers","name":"Browsers","bundleIDs":["com.apple.Safari","com.google.Chrome"],"color":"blue"},)"
                R"({"id":"browsers","name":"Second","bundleIDs":["com.apple.Terminal"]},)"
                R"({"id":"list","bundleIDs":"com.apple.Safari"},{"id":"empty","name":"Empty"}],"assignments":[]})");
            if (!file)
                return false;
            const std::vector<std::string> hints = hintsOf(*file);
            // The hints count positions in the file and not in the settings. "empty" is the second
            // group in use but is reported as appGroups[5], so a person can find it in the file.
            return groupIDs(file->settings()) == std::vector<std::string> { "browsers", "empty" }
            && file->settings().appGroups.front().name == "Browsers"
                && elementCount(file->tree().member("appGroups")) == 6
                && hasLineStarting(hints, "appGroups[0]: it is not used")
                && hasLineStarting(hints, "appGroups[1]: it is not used")
                && hasLineStarting(hints, "appGroups[3]: it is not used: an earlier group has the same")
                && hasLineStarting(hints, "appGroups[4]: it is not used")
                && hasLine(
                    hints, "appGroups[2]: \"color\" is not a name Quorlin knows (it stays in the file and is not used)")
                && hasLineStarting(hints, "appGroups[5]: it has no apps");
        });

    list.add("「appGroups」が並びでないファイルも読め、グループは無いものとして扱い、確かめのコマンドが言う", [] {
        // An object where the list should be does not make the whole file unreadable. It gives
        // zero groups and one hint with this exact wording.
        const auto file = settingsFile(R"({"appGroups":{"id":"x"},"assignments":[]})");
        return file && file->settings().appGroups.empty()
            && hasLine(hintsOf(*file), "\"appGroups\" is not a list: no group is used");
    });

    list.add("グループは " + decimal(AppGroup::most) + " 個まで使う（それより後はファイルに残し、使わない）", [] {
        std::vector<std::string> groups;
        // The loop runs up to and including the limit, so it makes one group more than is used.
        // The ids start at g0, so the last group in use is the limit minus one, and the one
        // refused stands at the position equal to the limit.
        for (std::size_t i = 0; i <= AppGroup::most; ++i)
            groups.push_back(R"({"id":"g)" + decimal(i) + R"(","bundleIDs":["com.apple.Safari"]})");
        const auto file = settingsFile(R"({"appGroups":[)" + joined(groups) + "]}");
        return file && file->settings().appGroups.size() == AppGroup::most
            && file->settings().appGroups.back().id == "g" + decimal(AppGroup::most - 1)
            && hasLineStarting(
                hintsOf(*file), "appGroups[" + decimal(AppGroup::most) + "]: it is not used: there are more than");
    });

    // A file from before groups existed.
    const auto before = settingsFile(
        R"({"version":2,"assignments":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","gesture":"tap3",)"
        R"("action":{"type":"key","key":"a"},"shortcut":{"key":"a"},"apps":{"mode":"only","bundleIDs":["com.apple.Safari"]},)"
        R"("note":""}]})");
    // The two checks below both need this file. If it cannot be read, a single failure is recorded
    // in their place. The file is a local of the whole function, so the references the lambdas
    // take to it hold for as long as list is used.
    if (!before || before->settings().assignments.empty()) {
        list.record("グループより前のファイルが読める", false);
    } else {
        list.add(
            "グループより前のファイルはそのまま読め、グループに触れない保存では「appGroups」も「groups」も足さない",
            [&before] {
                Settings edit = before->settings();
                edit.assignments.front().note = "renamed";
                const SettingsFile saved = SettingsMerge::applying(*before, before->settings(), edit);
                const JSONValue* first = firstAssignment(saved);
                // Settings::toJSON writes "appGroups" even when it is empty, so its absence here
                // shows that the merge adds what changed and does not write the settings out
                // afresh. The scope likewise keeps its two old names.
                return before->settings().appGroups.empty() && before->notes().empty()
                    && saved.tree().member("appGroups") == nullptr && first != nullptr
                    && memberNames(first->member("apps")) == std::set<std::string> { "mode", "bundleIDs" }
                && !saved.settings().assignments.empty() && saved.settings().assignments.front().note == "renamed";
            });
        list.add(
            "ウィンドウでグループを作って割り当てに付けると、ファイルに「appGroups」と、その割り当ての「groups」が入る",
            [&before] {
                Settings edit = before->settings();
                // The group and the scope that names it go into the same save. Reading the result
                // back then finds the group, and no note about a missing one appears.
                edit.appGroups = { browsers() };
                edit.assignments.front().apps = scope(AppScope::Mode::only, {}, { "browsers" });
                const SettingsFile saved = SettingsMerge::applying(*before, before->settings(), edit);
                return saved.settings().appGroups == std::vector<AppGroup> { browsers() }
                && !saved.settings().assignments.empty()
                    && saved.settings().assignments.front().apps == scope(AppScope::Mode::only, {}, { "browsers" })
                    && saved.notes().empty();
            });
    }

    // A file with groups, one of them unreadable.
    const std::string editors = R"({"id":"editors","name":"Editors","bundleIDs":["com.apple.Notes"]})";
    // Three entries, of which two are usable. The third has no id, so the window cannot show it,
    // and the checks below follow what a save does with it.
    const auto shown = settingsFile(
        R"({"appGroups":[)" + browsersJSON + "," + editors + R"(,{"name":"unreadable"}],"assignments":[]})");
    if (!shown || shown->settings().appGroups.empty()) {
        list.record("グループのあるファイルが読める", false);
    } else {
        list.add("ウィンドウでグループの名前を変え、同じ間にファイルの外でアプリを足したら、両方が残る（読めないグルー"
                 "プも残る）",
            [&shown, &editors] {
                Settings edit = shown->settings();
                edit.appGroups.front().name = "Web";
                // What is on disk has moved on since the window read the file: the first group has
                // gained a third application while its name is unchanged. The unreadable entry is
                // still there.
                const auto disk = settingsFile(
                    R"({"appGroups":[{"id":"browsers","name":"Browsers","bundleIDs":["com.apple.Safari","com.google.Chrome",)"
                    R"("company.thebrowser.Browser"]},)"
                    + editors + R"(,{"name":"unreadable"}],"assignments":[]})");
                if (!disk)
                    return false;
                // There are three sides: the disk, what the window was shown and what it made of
                // it. The window changed the name and the disk changed the applications, so no
                // field was changed by both, and the result is "Web" with all three applications.
                const SettingsFile saved = SettingsMerge::applying(*disk, shown->settings(), edit);
                return saved.settings().appGroups.size() == 2
                    && saved.settings().appGroups.front() == group("browsers", "Web", { safari, chrome, arc })
                    && elementCount(saved.tree().member("appGroups")) == 3;
            });
        list.add("ウィンドウでグループを全部消しても、読めないグループはファイルに残る（「appGroups」ごとは消さない）",
            [&shown] {
                Settings edit = shown->settings();
                edit.appGroups.clear();
                const SettingsFile saved = SettingsMerge::applying(*shown, shown->settings(), edit);
                // Both usable groups go and the third entry stays as it was. Comparing the whole
                // list shows that nothing else is left and that the list itself was not removed.
                const JSONValue* groups = saved.tree().member("appGroups");
                return saved.settings().appGroups.empty() && groups != nullptr
                    && *groups
                    == JSONValue::array({ JSONValue::object({ { "name", JSONValue::string("unreadable") } }) });
            });
    }

    // The scope names one application and one group and has an unknown name inside "apps", so the
    // check can tell a removal of "groups" from a rewrite of the whole object.
    const auto named = settingsFile(
        R"({"appGroups":[{"id":"browsers","name":"Browsers","bundleIDs":["com.apple.Safari"]}],)"
        R"("assignments":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","gesture":"tap3","action":{"type":"key","key":"a"},)"
        R"("apps":{"mode":"only","bundleIDs":["com.apple.Notes"],"groups":["browsers"],"future":1}}]})");
    if (!named || named->settings().assignments.empty()) {
        list.record("グループを名指しした割り当てのファイルが読める", false);
    } else {
        list.add("ウィンドウで割り当てからグループを外すと「groups」が消え、この版の知らない「apps」の中の項目は残る",
            [&named] {
                Settings edit = named->settings();
                edit.assignments.front().apps = scope(AppScope::Mode::only, { notes }, {});
                const SettingsFile saved = SettingsMerge::applying(*named, named->settings(), edit);
                const JSONValue* first = firstAssignment(saved);
                const JSONValue* apps = first != nullptr ? first->member("apps") : nullptr;
                const JSONValue* future = apps != nullptr ? apps->member("future") : nullptr;
                // "groups" must be gone altogether, not left as an empty list, while "future"
                // keeps its number. Reading the file back then gives a scope without groups.
                return apps != nullptr && apps->members() != nullptr && apps->member("groups") == nullptr
                    && future != nullptr && future->numberText() != nullptr && *future->numberText() == "1"
                    && !saved.settings().assignments.empty()
                    && saved.settings().assignments.front().apps.groups.empty();
            });
    }

    list.add("見つからないグループを名指しした割り当ては、知らせと、確かめのコマンドの場所つきの行になる"
             "（「すべてのアプリ」の残りものは数えない）",
        [] {
            // The same missing id is named in each of the three modes. In "only" and "except" it
            // changes where the assignment works, so those two are counted; in "all" the list has
            // no effect.
            const auto file = settingsFile(
                R"({"appGroups":[],"assignments":[)"
                R"({"gesture":"tap3","action":{"type":"key","key":"a"},"apps":{"mode":"only","bundleIDs":["com.apple.Notes"],"groups":["gone"]}},)"
                R"({"gesture":"tap4","action":{"type":"key","key":"b"},"apps":{"mode":"except","groups":["gone"]}},)"
                R"({"gesture":"tap5","action":{"type":"key","key":"c"},"apps":{"mode":"all","groups":["gone"]}}]})");
            if (!file)
                return false;
            // The reader itself tells of a missing group, in the detail
            // lines of its note; the checker prints them with the hints.
            std::vector<std::string> hints = file->details();
            const std::vector<std::string> more = hintsOf(*file);
            hints.insert(hints.end(), more.begin(), more.end());
            // The note has the count 2 although three assignments name the id, and all three still
            // load. A missing group costs an assignment its effect in some applications, not its
            // place in the settings.
            return file->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::missingGroups(2) }
            && file->settings().assignments.size() == 3
                && hasLine(hints,
                    "assignments[0].apps: there is no group with the id \"gone\" under \"appGroups\", "
                    "so it does not work in the apps of that group")
                && hasLine(hints,
                    "assignments[1].apps: there is no group with the id \"gone\" under \"appGroups\", "
                    "so it works in no app (what to leave out is not known)")
                && !hasLineStarting(hints, "assignments[2]") && verdictOf(*file) == SettingsReport::Verdict::notes;
        });

    list.add("空のグループだけを名指しした「指定したアプリだけ」は、どのアプリでも効かないと確かめのコマンドが言う", [] {
        const auto file = settingsFile(
            R"({"appGroups":[{"id":"empty","name":"Empty","bundleIDs":[]}],)"
            R"("assignments":[{"gesture":"tap3","action":{"type":"key","key":"a"},"apps":{"mode":"only","groups":["empty"]}}]})");
        // The group exists, so this is not a missing group and notes() stays empty. The hint comes
        // from working out that the scope adds up to no application at all.
        return file && file->notes().empty()
            && hasLine(hintsOf(*file),
                "assignments[0].apps: \"mode\" is \"only\" and the groups it names have no apps, "
                "so this works in no app");
    });

    list.add("グループのアプリが " + decimal(AppGroup::mostApps) + " 個を超えるグループ・"
            + decimal(AppScope::mostGroups)
            + " 個を超えるグループを名指しする割り当ては、読まずにファイルに残す（細工したファイルで、ジェスチャーのた"
              "びに遅くならない）",
        [] {
            std::vector<std::string> apps;
            // One application more than the limit. The group must then be refused whole, not cut
            // down to the limit, because a shortened list would work in other places than the file
            // says.
            for (std::size_t i = 0; i <= AppGroup::mostApps; ++i)
                apps.push_back("\"app." + decimal(i) + "\"");
            const auto big = settingsFile(R"({"appGroups":[{"id":"big","bundleIDs":[)" + joined(apps) + "]}]}");
            const bool groupPart = big && big->settings().appGroups.empty()
                && hasLineStarting(hintsOf(*big), "appGroups[0]: it is not used");

            std::vector<std::string> ids;
            // One id more than the limit. None of these ids is defined as a group, yet the
            // expected note is a kept entry and not missing groups: the assignment is refused
            // before its groups are looked up.
            for (std::size_t i = 0; i <= AppScope::mostGroups; ++i)
                ids.push_back("\"g" + decimal(i) + "\"");
            const auto many = settingsFile(R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"a"},)"
                                           R"("apps":{"mode":"only","groups":[)"
                + joined(ids) + "]}}]}");
            const bool scopePart = many && many->settings().assignments.empty()
                && many->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::kept(1) };
            return groupPart && scopePart;
        });

    // The two ids differ in letter case alone. Anything that read them as identifiers of the UUID
    // form would take them for one group.
    const std::string upperID = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const std::string lowerID = "6f9619ff-8b86-d011-b42d-00c04fc964ff";
    const auto upperShown = settingsFile(R"({"appGroups":[{"id":")" + upperID
        + R"(","name":"Upper","bundleIDs":["com.apple.Safari"]}],"assignments":[]})");
    if (!upperShown || upperShown->settings().appGroups.empty()) {
        list.record("識別子の形の id のグループが読める", false);
    } else {
        list.add("グループの id "
                 "は大文字と小文字を別のものとして照らす（識別子の形でも）。同じグループのアプリを両方で変えたら、"
                 "ウィンドウの並びが丸ごと使われる",
            [&upperShown, &upperID, &lowerID] {
                Settings edit = upperShown->settings();
                edit.appGroups.front().bundleIDs = { safari, notes };
                // On disk a new group with the lower-case id stands before the known one, and the
                // known one has gained an application. A merge that ignored letter case would
                // apply the window's edit to the first group.
                const auto disk = settingsFile(R"({"appGroups":[{"id":")" + lowerID
                    + R"(","name":"Lower","bundleIDs":["com.apple.Terminal"]},{"id":")" + upperID
                    + R"(","name":"Upper","bundleIDs":["com.apple.Safari","com.google.Chrome"]}],"assignments":[]})");
                if (!disk)
                    return false;
                const SettingsFile saved = SettingsMerge::applying(*disk, upperShown->settings(), edit);
                const std::vector<AppGroup>& groups = saved.settings().appGroups;
                // The window's list was safari and notes, the disk's safari and chrome, and the
                // window was shown safari alone. Both changed the same list, so the window's is
                // taken and chrome is dropped. The lower-case group is untouched and keeps its
                // place.
                return groupIDs(saved.settings()) == std::vector<std::string> { lowerID, upperID }
                && groups.front().bundleIDs == std::vector<std::string> { terminal }
                && groups.back().bundleIDs == std::vector<std::string> { safari, notes };
            });
    }

    list.add("「groups」が並びでない割り当ては、読めない割り当てとして使わずに残す（別のアプリで効かせない）", [] {
        const auto file = settingsFile(R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"a"},)"
                                       R"("apps":{"mode":"only","groups":"browsers"}}]})");
        // If the string were read as "no groups", the scope would mean something else than the
        // file says. The whole assignment is therefore left out of the settings and counted as one
        // kept entry.
        return file && file->settings().assignments.empty()
            && file->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::kept(1) };
    });

    return list.take();
}

// ---------------------------------------------------------------------------
// Resolution order

namespace {

// Gesture and modifier are the same for every assignment made here, so which one is picked depends
// on scope, order and the enabled flag. The letter is the label by which a check recognises the
// winner.
Assignment keyOn(std::string_view key, AppScope apps)
{
    return fresh("swipe3-up", Shortcut(key, { Modifier::command }), std::move(apps));
}

// The rig is filled by member initializers, which run in the order of declaration and can throw on
// an unknown gesture code. Two assignments have the letter x, so a check must not put both in one
// list if it looks at the letter alone.
struct Resolution {
    Gesture swipe = gesture("swipe3-up");
    std::vector<AppGroup> groups { browsers() };
    // This group is not in groups above. An assignment that names "webs" finds its group when a
    // check passes a list that includes it.
    AppGroup webs = group("webs", "Webs", { chrome });

    Assignment forAll = keyOn("a", {});
    Assignment forGroup = keyOn("g", scope(AppScope::Mode::only, {}, { "browsers" }));
    Assignment forSafari = keyOn("s", scope(AppScope::Mode::only, { safari }, {}));
    Assignment forWebs = keyOn("w", scope(AppScope::Mode::only, {}, { "webs" }));
    Assignment forBoth = keyOn("b", scope(AppScope::Mode::only, { safari }, { "browsers" }));
    Assignment exceptGroup = keyOn("e", scope(AppScope::Mode::except, {}, { "browsers" }));
    Assignment groupOff = derived(
        keyOn("g", scope(AppScope::Mode::only, {}, { "browsers" })), [](Assignment& a) { a.enabled = false; });
    // A real application beside a missing group, so a check can see that the loss of the group
    // does not take the application with it.
    Assignment notesAndGone = keyOn("o", scope(AppScope::Mode::only, { notes }, { "gone" }));
    Assignment exceptGone = keyOn("x", scope(AppScope::Mode::except, { terminal }, { "gone" }));
    // The scope is for all applications but still has a list of groups, as can be left over from
    // another mode. Here the id is also missing.
    Assignment allGone = keyOn("l", scope(AppScope::Mode::all, {}, { "gone" }));
    Assignment exceptNotes = keyOn("n", scope(AppScope::Mode::except, { notes }, {}));
    Assignment exceptSafari = keyOn("x", scope(AppScope::Mode::except, { safari }, {}));
    Assignment allBrowsers = keyOn("t", scope(AppScope::Mode::all, {}, { "browsers" }));

    std::optional<std::string> picks(const std::optional<std::string>& app, const std::vector<Assignment>& list,
        const std::vector<AppGroup>& in) const
    {
        return pickedKey(swipe, app, list, in);
    }
    // The shorter form uses the rig's own list, which has just the "browsers" group. Checks that
    // need other groups pass them in the longer form.
    std::optional<std::string> picks(const std::optional<std::string>& app, const std::vector<Assignment>& list) const
    {
        return picks(app, list, groups);
    }
};

// The case in which the application in front is not known.
const std::optional<std::string> noApp;

std::optional<std::string> key(std::string_view name)
{
    return std::string(name);
}

} // namespace

CheckResults resolutionChecks()
{
    CheckList list;
    std::optional<Resolution> built;
    try {
        built.emplace();
    } catch (const std::exception&) {
        // Each check then fails on its own.
    }
    // If building the rig failed, value() throws std::bad_optional_access inside the check that
    // asks for it and not here. The checks take rig and built by reference, and both live as long
    // as list does.
    const auto rig = [&built]() -> const Resolution& { return built.value(); };

    list.add("決め方: アプリを名指しした割り当て → グループで名指しした割り当て → "
             "すべてのアプリの割り当て（並びの順にかかわらず）",
        [&] {
            const Resolution& r = rig();
            // The weakest assignment comes first, so picking by list order alone would give "a"
            // everywhere. safari fits all three and gets "s", chrome fits two and gets "g", and
            // notes fits one and gets "a". The later lists repeat this in other orders.
            const std::vector<Assignment> mixed { r.forAll, r.forGroup, r.forSafari };
            const std::optional<Assignment> inSafari = AssignmentResolver::resolve(r.swipe, safari, mixed, r.groups);
            const std::optional<Shortcut> safariKey = inSafari ? inSafari->shortcut() : std::nullopt;
            return safariKey && safariKey->key == "s" && r.picks(chrome, mixed) == key("g")
                && r.picks(notes, mixed) == key("a")
                && r.picks(chrome, { r.forAll, r.forSafari, r.forGroup }) == key("g")
                && r.picks(safari, { r.forSafari, r.forGroup, r.forAll }) == key("s");
        });

    list.add("決め方: 同じ段の中では、並びの最初", [&] {
        const Resolution& r = rig();
        const std::vector<AppGroup> both { browsers(), r.webs };
        // chrome is in both groups, so the two assignments stand on the same level. Swapping them
        // in the list swaps the answer, which shows that the order of the groups does not decide.
        return r.picks(chrome, { r.forWebs, r.forGroup }, both) == key("w")
            && r.picks(chrome, { r.forGroup, r.forWebs }, both) == key("g");
    });

    list.add("決め方: アプリとグループの両方で名指ししていれば、アプリを名指ししたものとして扱う", [&] {
        const Resolution& r = rig();
        // forBoth stands second. In safari it still wins, because it names that application
        // itself. In chrome it applies through the group alone, the same as forGroup, so the first
        // in the list wins and the answer is "g".
        return r.picks(safari, { r.forGroup, r.forBoth }) == key("b")
            && r.picks(chrome, { r.forGroup, r.forBoth }) == key("g");
    });

    list.add("決め方: 「指定したアプリ以外」でグループを名指しすると、グループのアプリでは効かず、ほかのアプリでは効く",
        [&] {
            const Resolution& r = rig();
            // With no known application the "except" scope still works, since there is nothing to
            // say that a left-out application is in front.
            return !r.picks(safari, { r.exceptGroup }) && !r.picks(chrome, { r.exceptGroup })
                && r.picks(notes, { r.exceptGroup }) == key("e") && r.picks(noApp, { r.exceptGroup }) == key("e");
        });

    list.add("決め方: オフの割り当て・前面のアプリが分からないときのグループの割り当ては使わない", [&] {
        const Resolution& r = rig();
        // groupOff would fit chrome if it were enabled. For forGroup the case is the reverse of
        // "except": an unknown application cannot be shown to be in the group, so nothing is
        // picked.
        return !r.picks(chrome, { r.groupOff }) && !r.picks(noApp, { r.forGroup });
    });

    list.add(
        "見つからないグループ: 「指定したアプリだけ」はそのグループの分だけ効かない（ほかに名指ししたアプリでは効く）",
        [&] {
            const Resolution& r = rig();
            // The missing id gives nothing for safari, while notes is named directly and still
            // works. missingGroups names the id that could not be found.
            return r.picks(notes, { r.notesAndGone }) == key("o") && !r.picks(safari, { r.notesAndGone })
                && r.notesAndGone.apps.missingGroups(r.groups) == std::vector<std::string> { "gone" };
        });

    list.add("見つからないグループ: 「指定したアプリ以外」は、どのアプリでも効かない（何を除くか分からない）。"
             "「すべてのアプリ」の残りものは効きに関わらない",
        [&] {
            const Resolution& r = rig();
            // exceptGone also lists terminal, but that does not help: with part of the list
            // unknown, even an unknown application gets nothing. For a group that exists, the same
            // question gave "e".
            return !r.picks(notes, { r.exceptGone }) && !r.picks(safari, { r.exceptGone })
                && !r.picks(noApp, { r.exceptGone }) && r.picks(notes, { r.allGone }) == key("l")
                && r.picks(noApp, { r.allGone }) == key("l");
        });

    list.add("グループを名指しした割り当ては、グループのアプリが今どうなっているかで効く（グループを変えると効く所が変"
             "わる）",
        [&] {
            const Resolution& r = rig();
            const std::optional<Assignment> moved
                = AssignmentResolver::resolve(r.swipe, arc, { r.forGroup }, { group("browsers", "B", { arc }) });
            // The assignment itself is equal before and after, because the scope stores the
            // group's id and not its applications. Which applications that means is looked up in
            // the groups passed with each call.
            return moved && *moved == r.forGroup && !r.picks(arc, { r.forGroup });
        });

    list.add("グループのアプリの並びは、名指ししたアプリと重ねずに 1 回ずつ", [&] {
        const Resolution& r = rig();
        // The directly named applications come first, chrome and notes. The group then offers
        // safari and chrome, of which safari is new. Naming the group twice adds nothing.
        return scope(AppScope::Mode::only, { chrome, notes }, { "browsers", "browsers" }).apps(r.groups)
            == std::vector<std::string> { chrome, notes, safari };
    });

    list.add(
        "対象アプリでグループを選ぶ: そのグループの割り当てと、すべてのアプリ向け（グループを除いていないもの）を見せ、"
        "グループのものを先に選ぶ",
        [&] {
            const Resolution& r = rig();
            const TargetScope target = TargetScope::group("browsers");
            const auto shows = [&](const Assignment& a) { return target.shows(a, r.groups); };
            const auto picks = [&](const std::vector<Assignment>& in) { return target.pick(r.swipe, in, r.groups); };
            // exceptNotes is shown because notes is not in the group, so it works in every
            // application of it. forSafari is hidden because it reaches just one of them. In the
            // pick, forGroup wins although forAll comes first in the list.
            return shows(r.forGroup) && shows(r.forAll) && shows(r.exceptNotes) && !shows(r.forSafari)
                && !shows(r.exceptGroup) && !shows(r.forWebs) && picks({ r.forAll, r.forGroup }) == r.forGroup
                && picks({ r.forAll, r.forSafari }) == r.forAll && picks({ r.exceptNotes }) == r.exceptNotes;
        });

    list.add("対象アプリでグループを選ぶ: グループのアプリを 1 "
             "つでも除く「指定したアプリ以外」は、そのグループの割り当てとして見せない",
        [&] {
            const Resolution& r = rig();
            const TargetScope target = TargetScope::group("browsers");
            // exceptSafari still works in chrome, which is half the group, but it does not hold
            // for the group as a whole. The pick passes over it and takes forAll, although it is
            // first in the list.
            return !target.shows(r.exceptSafari, r.groups)
                && target.pick(r.swipe, { r.exceptSafari, r.forAll }, r.groups) == r.forAll;
        });

    list.add("対象アプリでグループを選んで足した割り当ては、そのグループだけに効く。アプリを選んで足したものは、そのア"
             "プリだけ",
        [&] {
            const Resolution& r = rig();
            const std::optional<Assignment> fired
                = AssignmentResolver::resolve(r.swipe, chrome, { r.forAll, r.forGroup }, r.groups);
            // What is added while a group is the target names the group and not a copy of its
            // applications, so it follows later changes to the group. The last part shows that
            // such an assignment does win in one of those applications.
            return TargetScope::group("browsers").newScope() == scope(AppScope::Mode::only, {}, { "browsers" })
                && TargetScope::app(safari).newScope() == scope(AppScope::Mode::only, { safari }, {}) && fired
                && *fired == r.forGroup;
        });

    list.add("グループを使っている割り当てと、見つからないグループを使っている割り当てを数える（「すべてのアプリ」の残"
             "りものは数えない）",
        [&] {
            const Resolution& r = rig();
            // Three of the five count for "browsers": forGroup, forBoth and exceptGroup. forAll
            // names no group and allBrowsers has mode "all". Of the four in the second call,
            // notesAndGone and exceptGone count, while allGone is again left out by its mode.
            return TargetAppList::usesOfGroup(
                       "browsers", { r.forGroup, r.forBoth, r.exceptGroup, r.forAll, r.allBrowsers })
                == 3
                && TargetAppList::namingMissingGroups({ r.notesAndGone, r.exceptGone, r.allGone, r.forGroup }, r.groups)
                == 2;
        });

    list.add("新しいグループの名前は、使われていない名前（「新しいグループ 2」…）", [] {
        // The caller supplies the wording for numbered names. The plain name is tried first and
        // numbering starts at 2, so with "New" and "New 2" taken the answer is "New 3".
        const auto numbered = [](int number) { return "New " + std::to_string(number); };
        const std::vector<AppGroup> taken { group(AppGroup::newID(), "New", {}),
            group(AppGroup::newID(), "New 2", {}) };
        return TargetAppList::newGroupName("New", numbered, {}) == "New"
            && TargetAppList::newGroupName("New", numbered, taken) == "New 3";
    });

    list.add("新しいグループの id は、読める形（英数字と「-」）で毎回違う", [] {
        const std::string first = AppGroup::newID();
        const std::string second = AppGroup::newID();
        return AppGroup::isValidID(first) && second != first;
    });

    return list.take();
}

// ---------------------------------------------------------------------------
// Approvals with groups

namespace {

// Members are initialized in the order written, and many build on earlier ones: toBrowsers and ls
// have to come before the assignments that use them, also inside the lambdas that read them
// through this. Moving a member up can make it read one that does not exist yet.
struct ApprovalRig {
    AppGroup browsersGroup = browsers();
    // This group and the three below have the same id as browsersGroup. They are not different
    // groups but the same one in other states: more applications, fewer, another name, and another
    // order.
    AppGroup wide = group("browsers", "Browsers", { safari, chrome, terminal });
    AppGroup narrow = group("browsers", "Browsers", { safari });
    AppGroup web = group("browsers", "Web", { safari, chrome });
    // The order is reversed and safari appears twice, yet as a set of applications it is the same
    // as browsersGroup.
    AppGroup reordered = group("browsers", "Browsers", { chrome, safari, safari });

    AppScope toBrowsers = scope(AppScope::Mode::only, {}, { "browsers" });
    TextAction ls { "ls\n", TextAction::Method::paste };

    // Names an application and no group, so it is the one whose terms must equal the old form.
    Assignment listText = fresh("tap4", ls, scope(AppScope::Mode::only, { terminal }, {}));
    Assignment groupText = fresh("tap3", ls, toBrowsers);
    // No answer is given for this one anywhere in the rig. In the checks it stands for an
    // assignment that came in from outside and has not been confirmed.
    Assignment groupLink = fresh("tap5", LinkTarget { "https://example.com" }, toBrowsers);
    Assignment notesGroupLink
        = derived(groupLink, [](Assignment& a) { a.apps = scope(AppScope::Mode::only, { notes }, { "browsers" }); });
    Assignment groupLinkChanged
        = derived(groupLink, [](Assignment& a) { a.action = LinkTarget { "https://example.org" }; });
    // The first of three states of one assignment: a disabled place that still waits for its key.
    // The next two members turn it into an empty text action and then give it text, all with the
    // same id.
    Assignment groupKeyPlaceholder
        = derived(fresh("tap2", Shortcut("a", { Modifier::command }), toBrowsers), [](Assignment& a) {
              a.enabled = false;
              a.needsKey = true;
          });
    Assignment groupPlaceholderText = derived(groupKeyPlaceholder, [](Assignment& a) {
        a.action = TextAction { "", TextAction::Method::paste };
        a.enabled = true;
        a.needsKey = false;
    });
    Assignment placeholderList = derived(groupPlaceholderText, [this](Assignment& a) { a.action = ls; });
    // The start of another chain with one id: a key for all applications, then the same key for
    // the group, then a text action in its place.
    Assignment allKey = fresh("tap2", Shortcut("k", { Modifier::command }), AppScope());
    Assignment groupKey = derived(allKey, [this](Assignment& a) { a.apps = toBrowsers; });
    Assignment groupKeyText = derived(groupKey, [this](Assignment& a) { a.action = ls; });
    Assignment safariText = fresh("tap3", ls, scope(AppScope::Mode::only, { safari }, {}));
    // The application is kept and the group is added. Whether that reaches anywhere new depends on
    // what the group holds: nothing new with narrow, chrome with browsersGroup.
    Assignment safariGroupText
        = derived(safariText, [](Assignment& a) { a.apps = scope(AppScope::Mode::only, { safari }, { "browsers" }); });
    Assignment groupPwd = derived(groupText, [](Assignment& a) {
        a.action = TextAction { "pwd\n", TextAction::Method::paste };
    });
    Assignment allGroupText = fresh("tap3", ls, scope(AppScope::Mode::all, {}, { "browsers" }));

    Approvals answered;

    // The constructor body runs after every member is initialized, so the answer can be given for
    // finished values. It is tied to groupText with the group as it is in browsersGroup; checks
    // copy answered before they change it.
    ApprovalRig() { answered.agree(groupText, { browsersGroup }); }
};

// The first two pairs are the settings before and after the window's edit. inUse is for the case
// where the saved settings differ from what the window produced, because the file changed outside
// at the same time.
void windowChange(Approvals& set, std::vector<Assignment> from, std::vector<AppGroup> fromGroups,
    std::vector<Assignment> to, std::vector<AppGroup> toGroups, std::optional<Settings> inUse = std::nullopt)
{
    // An absent inUse is passed as a null pointer. Otherwise the pointer is to this function's own
    // parameter, which lives until the call is over.
    set.windowChanged(settings(std::move(from), std::move(fromGroups)), settings(std::move(to), std::move(toGroups)),
        inUse ? &*inUse : nullptr);
}

} // namespace

CheckResults approvalChecks()
{
    CheckList list;
    std::optional<ApprovalRig> built;
    try {
        built.emplace();
    } catch (const std::exception&) {
        // Each check then fails on its own.
    }
    const auto rig = [&built]() -> const ApprovalRig& { return built.value(); };

    list.add("確かめの答え: "
             "グループを名指ししない割り当ては、グループより前と同じ中身で覚える（前に「使う」と答えたものは、そのまま"
             "使える）",
        [&] {
            const ApprovalRig& r = rig();
            // Gesture, action and application are those of listText, put together without
            // AppScope. The same text must come out with a group list and with none, since the
            // assignment names no group.
            const OldTerms old { gesture("tap4"), r.listText.action, OldScope { AppScope::Mode::only, { terminal } } };
            const std::string oldText = old.toJSON().serialized();
            return Approvals::terms(r.listText, { r.browsersGroup }) == oldText
                && Approvals::terms(r.listText, noGroups) == oldText;
        });

    list.add("確かめの答え: 名指しするグループのアプリが外で変わったら（足す・消える）、もう一度たずねる。"
             "並びと名前が変わっただけなら、そのまま使う",
        [&] {
            const ApprovalRig& r = rig();
            const Approvals& a = r.answered;
            // The answer was given for safari and chrome. One more application, one fewer or no
            // group at all must not be covered. A new name, another order or a repeated
            // application leaves the same set and is covered.
            return a.covers(r.groupText, { r.browsersGroup }) && !a.covers(r.groupText, { r.wide })
                && !a.covers(r.groupText, noGroups) && a.covers(r.groupText, { r.reordered })
                && a.covers(r.groupText, { r.web }) && !a.covers(r.groupText, { r.narrow });
        });

    list.add("確かめの答え: 名指しするグループを替えたら、同じアプリでも、もう一度たずねる", [&] {
        const ApprovalRig& r = rig();
        const Assignment webs = derived(r.groupText, [](Assignment& a) { a.apps.groups = { "webs" }; });
        // The other group has the same applications and even the same name, so the id is the one
        // thing that can make the difference.
        return !r.answered.covers(webs, { r.browsersGroup, group("webs", "Browsers", { safari, chrome }) });
    });

    list.add(
        "確かめの答え: ウィンドウでグループにアプリを足したら（効く所が広がる）、使ってよいと決まっていた割り当ても、"
        "もう一度たずねる。外で足された割り当ては使ってよいことにならない",
        [&] {
            const ApprovalRig& r = rig();
            Approvals set = r.answered;
            // The assignments are the same before and after; what the window changed is the group,
            // which gains terminal. groupText had an answer and groupLink had none.
            windowChange(
                set, { r.groupText, r.groupLink }, { r.browsersGroup }, { r.groupText, r.groupLink }, { r.wide });
            // The old answer is kept for the old state of the group and is not stretched to the
            // new one. groupLink must not gain an answer for either state just because the window
            // was used.
            return !set.covers(r.groupText, { r.wide }) && set.covers(r.groupText, { r.browsersGroup })
                && !set.covers(r.groupLink, { r.wide }) && !set.covers(r.groupLink, { r.browsersGroup });
        });

    list.add("確かめの答え: "
             "ウィンドウでグループからアプリを外したら（効く所が狭まるだけ）、使ってよいと決まっていた割り当ては"
             "そのまま使える。外で足された割り当ては使ってよいことにならない",
        [&] {
            const ApprovalRig& r = rig();
            Approvals set = r.answered;
            // The same edit in the other direction: chrome leaves the group. The set of
            // applications that was agreed to contains the one that is left, so the answer can
            // move along. groupLink had nothing to move.
            windowChange(
                set, { r.groupText, r.groupLink }, { r.browsersGroup }, { r.groupText, r.groupLink }, { r.narrow });
            return set.covers(r.groupText, { r.narrow }) && !set.covers(r.groupLink, { r.narrow });
        });

    list.add("確かめの答え: "
             "ウィンドウでグループを消しても、割り当ての答えは消えたグループの形に移る（効く所は狭くなるだけ）。"
             "外の割り当ては使ってよいことにならない",
        [&] {
            const ApprovalRig& r = rig();
            Approvals set = r.answered;
            // With the group gone, an "only" scope that names it works nowhere. That is narrower
            // than what was agreed to, so the answer moves to the terms without the group.
            windowChange(set, { r.groupText, r.groupLink }, { r.browsersGroup }, { r.groupText, r.groupLink }, {});
            return set.covers(r.groupText, noGroups) && !set.covers(r.groupLink, noGroups);
        });

    list.add("確かめの答え: "
             "ウィンドウの変更と同じ保存で、グループのアプリが外でも変わったら（広がっても狭まっても）、答えにしない",
        [&] {
            const ApprovalRig& r = rig();
            Approvals widened = r.answered;
            // Seen from the window alone this is just a new name, which would let the answer move
            // along. The settings in use, however, have another set of applications, which the
            // person at the window was not shown.
            windowChange(widened, { r.groupText }, { r.browsersGroup }, { r.groupText }, { r.web },
                settings({ r.groupText }, { r.wide }));
            Approvals narrowed = r.answered;
            windowChange(narrowed, { r.groupText }, { r.browsersGroup }, { r.groupText }, { r.web },
                settings({ r.groupText }, { r.narrow }));
            // In both directions the new state is not covered and the earlier answer stays as it
            // was. Narrowing alone would have been accepted from the window, but here it came from
            // outside.
            return !widened.covers(r.groupText, { r.wide }) && widened.covers(r.groupText, { r.browsersGroup })
                && !narrowed.covers(r.groupText, { r.narrow }) && narrowed.covers(r.groupText, { r.browsersGroup });
        });

    list.add("確かめの答え: "
             "グループを名指しした割り当ては、ウィンドウで作っても・することを書き換えても・グループを付けても、"
             "使ってよいことにならない（初めて使うときに、グループの中のアプリを全部見せてたずねる）",
        [&] {
            const ApprovalRig& r = rig();
            const std::vector<AppGroup> in { r.browsersGroup };
            // All three start from empty approvals: one attaches a further application, one
            // creates the assignment and one replaces the link. With no earlier answer there is
            // nothing to carry over, and the edit must not count as one.
            Approvals attached;
            windowChange(attached, { r.groupLink }, in, { r.notesGroupLink }, in);
            Approvals made;
            windowChange(made, {}, in, { r.groupText }, in);
            Approvals rewritten;
            windowChange(rewritten, { r.groupLink }, in, { r.groupLinkChanged }, in);
            return !attached.covers(r.notesGroupLink, in) && !made.covers(r.groupText, in) && made.agreed().empty()
                && !rewritten.covers(r.groupLinkChanged, in) && rewritten.agreed().empty();
        });

    list.add(
        "確かめの答え: "
        "グループを名指ししたキーの割り当て（ウィンドウで足した、キーを待つ置き場も）を、ウィンドウでほかの種類にして"
        "中身を書いても、使ってよいことにならない（キーに答えは要らないが、それは答えではない）",
        [&] {
            const ApprovalRig& r = rig();
            const std::vector<AppGroup> in { r.browsersGroup };
            Approvals placeholder;
            // The steps must run in this order on the same object, because each starts from the
            // state the last one left. If the key stage or the empty text were noted as agreed,
            // the final text would inherit that.
            windowChange(placeholder, {}, in, { r.groupKeyPlaceholder }, in);
            windowChange(placeholder, { r.groupKeyPlaceholder }, in, { r.groupPlaceholderText }, in);
            windowChange(placeholder, { r.groupPlaceholderText }, in, { r.placeholderList }, in);
            Approvals key;
            // This starts from a key for all applications, which names no group at first. Neither
            // narrowing it to the group nor turning it into text may leave an answer behind.
            windowChange(key, { r.allKey }, in, { r.groupKey }, in);
            windowChange(key, { r.groupKey }, in, { r.groupKeyText }, in);
            return !placeholder.covers(r.placeholderList, in) && placeholder.agreed().empty()
                && !key.covers(r.groupKeyText, in) && key.agreed().empty();
        });

    list.add(
        "確かめの答え: 使ってよいと決まっていた割り当てにウィンドウでグループを付けたとき・することを書き換えたときは、"
        "効く所が広がらなければそのまま使え、広がればたずねる",
        [&] {
            const ApprovalRig& r = rig();
            Approvals base;
            // The answer is for safari alone. With narrow, the added group holds just safari, so
            // the reach stays the same. With browsersGroup it brings in chrome, and the answer
            // must not follow.
            base.agree(r.safariText, noGroups);
            Approvals narrowCopy = base;
            windowChange(narrowCopy, { r.safariText }, { r.narrow }, { r.safariGroupText }, { r.narrow });
            Approvals browsersCopy = base;
            windowChange(
                browsersCopy, { r.safariText }, { r.browsersGroup }, { r.safariGroupText }, { r.browsersGroup });
            // Here the action changes and the scope does not. In contrast to the check with empty
            // approvals, there is an earlier answer, so the rewritten text keeps it.
            Approvals rewritten = r.answered;
            windowChange(rewritten, { r.groupText }, { r.browsersGroup }, { r.groupPwd }, { r.browsersGroup });
            return narrowCopy.covers(r.safariGroupText, { r.narrow })
                && !browsersCopy.covers(r.safariGroupText, { r.browsersGroup })
                && rewritten.covers(r.groupPwd, { r.browsersGroup });
        });

    list.add("確かめの答え: "
             "「すべてのアプリ」に残ったグループの中身は、覚える中身に入れない（外で変わっても、たずね直さない）",
        [&] {
            const ApprovalRig& r = rig();
            const std::string inBrowsers = Approvals::terms(r.allGroupText, { r.browsersGroup });
            // The terms must be the same text with two applications, with three and with no such
            // group. The test for empty text keeps the comparison from succeeding on nothing.
            return !inBrowsers.empty() && inBrowsers == Approvals::terms(r.allGroupText, { r.wide })
                && Approvals::terms(r.allGroupText, noGroups) == inBrowsers;
        });

    list.add("広がるかの見分け: だけ→だけ（足すと広がる・外すと狭まる）、だけ→以外・すべて（広がる）、"
             "以外→以外（除くものを減らすと広がる）、どこでも効かない形（無いグループの「以外」・空の「だけ」）は何より"
             "も狭い",
        [&] {
            const ApprovalRig& r = rig();
            using Mode = AppScope::Mode;
            // One question for Approvals::widens with its expected answer. Each side has its own
            // groups, since a scope can widen while its text stays the same.
            struct Row {
                AppScope from;
                std::vector<AppGroup> fromGroups;
                AppScope to;
                std::vector<AppGroup> toGroups;
                bool widens;
            };
            // A change widens when some application is reached afterwards that was not reached
            // before. From all except notes to notes alone is therefore true, though one
            // application is far fewer than before. In the last row the group gains terminal, and
            // because it is a list of exceptions the scope becomes narrower.
            const std::vector<Row> rows {
                { scope(Mode::only, { safari }, {}), {}, scope(Mode::only, { safari, chrome }, {}), {}, true },
                { scope(Mode::only, { safari, chrome }, {}), {}, scope(Mode::only, { safari }, {}), {}, false },
                { scope(Mode::only, { safari }, {}), {}, scope(Mode::except, { notes }, {}), {}, true },
                { scope(Mode::only, { safari }, {}), {}, scope(Mode::all, {}, {}), {}, true },
                { scope(Mode::except, { notes, terminal }, {}), {}, scope(Mode::except, { notes }, {}), {}, true },
                { scope(Mode::except, { notes }, {}), {}, scope(Mode::except, { notes, terminal }, {}), {}, false },
                { scope(Mode::except, { notes }, {}), {}, scope(Mode::only, { safari }, {}), {}, false },
                { scope(Mode::except, { notes }, {}), {}, scope(Mode::only, { notes }, {}), {}, true },
                { scope(Mode::all, {}, {}), {}, scope(Mode::except, { notes }, {}), {}, false },
                { scope(Mode::only, { safari }, {}), {}, scope(Mode::only, {}, {}), {}, false },
                { scope(Mode::only, {}, {}), {}, scope(Mode::only, { safari }, {}), {}, true },
                { scope(Mode::only, { safari }, {}), {}, scope(Mode::except, {}, { "gone" }), {}, false },
                { r.toBrowsers, { r.browsersGroup }, r.toBrowsers, { r.wide }, true },
                { scope(Mode::except, {}, { "browsers" }), { r.browsersGroup }, scope(Mode::except, {}, { "browsers" }),
                    { r.wide }, false },
            };
            // The count must be changed together with the table. It makes a dropped row show up,
            // which all_of alone would not, as it is true even for an empty range.
            return rows.size() == 14 && std::all_of(rows.begin(), rows.end(), [](const Row& row) {
                return Approvals::widens(row.from, row.fromGroups, row.to, row.toGroups) == row.widens;
            });
        });

    list.add("確かめの答え: 名指ししていないグループを変えても、答えは変わらない", [&] {
        const ApprovalRig& r = rig();
        Approvals set = r.answered;
        windowChange(set, { r.groupText }, { r.browsersGroup, group("x", "X", {}) }, { r.groupText },
            { r.browsersGroup, group("x", "X", { terminal }) });
        // The groups do differ before and after: "x" gains terminal. The whole object is compared,
        // so an extra or altered answer would be noticed too, not just a lost one.
        return set == r.answered;
    });

    return list.take();
}

// ---------------------------------------------------------------------------
// Holds, suggestions and names from the file

namespace {

bool hasRelease(const KeyHold::Steps& steps)
{
    // A step is a variant, so this asks which kind it is and leaves the other contents of the step
    // aside.
    return std::any_of(steps.begin(), steps.end(),
        [](const KeyHold::Step& step) { return std::holds_alternative<KeyHold::Released>(step); });
}

} // namespace

CheckResults holdChecks()
{
    CheckList list;

    list.add("触れている間: グループが変わって前面のアプリがグループから外れたら、キーを離す"
             "（外れなければ押したまま。グループを名指ししない割り当ては関わらない）",
        [] {
            const Assignment groupHold
                = fresh("hold5", Shortcut("leftoption"), scope(AppScope::Mode::only, {}, { "browsers" }));
            const Assignment allHold = fresh("hold5", Shortcut("leftoption"), AppScope());
            const std::optional<std::string> front = safari;

            KeyHold hold;
            // The next three calls act on this same hold, so their order matters. The one that
            // releases the key has to come last, because after it there is nothing held for
            // another call to test.
            hold.begin(groupHold, 0);
            const bool same = hold.groupsChanged(front, { groupHold }, { browsers() }, 1).empty();
            // The name changes and chrome leaves the group, but safari, which is in front, stays.
            // That is a real change to the group and must still produce no steps.
            const bool renamed
                = hold.groupsChanged(front, { groupHold }, { group("browsers", "Web", { safari }) }, 1).empty()
                && hold.isHolding();
            // Now safari is the one missing. The returned steps must include a release, and the
            // hold must know it has ended, or the key would stay down or be released twice.
            const bool left
                = hasRelease(hold.groupsChanged(front, { groupHold }, { group("browsers", "B", { chrome }) }, 2))
                && !hold.isHolding();

            KeyHold other;
            other.begin(allHold, 0);
            // All groups are taken away, which must not matter to an assignment that names none.
            const bool untouched = other.groupsChanged(front, { allHold }, {}, 1).empty() && other.isHolding();
            return same && renamed && left && untouched;
        });

    list.add("おすすめ: グループで同じキーを使っている割り当ても、そのグループのアプリでは「使用中」に数える", [] {
        const Shortcut commandW("w", { Modifier::command });
        // All three assignments use the same key. safari is in the group and notes is not, so the
        // first comparison finds groupW and the second finds nothing. The assignment asked about
        // is in both lists and must not be reported as covering itself.
        const Assignment groupW = fresh("tap3", commandW, scope(AppScope::Mode::only, {}, { "browsers" }));
        const Assignment safariW = derived(fresh("tap4", commandW, scope(AppScope::Mode::only, { safari }, {})),
            [](Assignment& a) { a.needsKey = true; });
        const Assignment notesW = derived(fresh("tap4", commandW, scope(AppScope::Mode::only, { notes }, {})),
            [](Assignment& a) { a.needsKey = true; });
        const std::vector<AppGroup> in { browsers() };
        return Suggestions::covering({ groupW, safariW }, safariW, in) == std::vector<Assignment> { groupW }
        && Suggestions::covering({ groupW, notesW }, notesW, in).empty();
    });

    list.add(
        "ファイルから来る名前: 空白の連続は 1 つ、線を引く文字は「-」、見えない文字は見える印、改行は印、長さは切る"
        "（確かめのダイアログに偽の区切り線を引けない）",
        [] {
            // Eight letters, sixty spaces and then eight line-drawing characters: shown as it is,
            // the name could push a false dividing line into a dialog. The tail adds a no-break
            // space, a blank Braille pattern, a zero-width space and a line break.
            std::string name = "Browsers" + std::string(60, ' ');
            for (int i = 0; i < 8; ++i)
                name += "\u2500";
            name += "\u00A0\u2800\u200Bx\ny";
            const std::string label = ActionWords::label(name, 40);
            const std::string longLabel = ActionWords::label(std::string(50, 'a'), 40);
            const std::string ellipsis = "…";
            // The upper bound is 41 and not 40, which leaves room for the mark of a shortened name
            // after forty characters. It is counted in graphemes, because one visible character
            // can take several bytes.
            return label.find("\u2500") == std::string::npos && label.find("  ") == std::string::npos
                && label.find('\n') == std::string::npos && label.find("\u27E8U+200B\u27E9") != std::string::npos
                && label.find("↩") != std::string::npos && Unicode::graphemeCount(label) <= 41
                && ActionWords::label("Web", 40) == "Web" && longLabel.size() >= ellipsis.size()
                && longLabel.compare(longLabel.size() - ellipsis.size(), ellipsis.size(), ellipsis) == 0;
        });

    return list.take();
}

// ---------------------------------------------------------------------------
// The group

CheckResults run()
{
    CheckList list;
    // The check functions are handed over without being called here, each with its own title and
    // the shared prefix.
    list.appendGroup("読み書き", readingChecks, prefix);
    list.appendGroup("決め方", resolutionChecks, prefix);
    list.appendGroup("確かめの答え", approvalChecks, prefix);
    list.appendGroup("触れている間とおすすめ", holdChecks, prefix);
    return list.take();
}

} // namespace AppGroupCheck

} // namespace quorlin
