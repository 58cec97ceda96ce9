// The settings model's own rules beyond the listed cases: equality, scopes
// and groups, the JSON form's edges, resolution's precedence, what the
// recognizer is told, the file reader's ids, notes and texts, the target
// scopes and the key hold bound to the settings.
#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "QuorlinCore/Checks/SettingsRuleChecks.hpp"
#include "QuorlinCore/Settings/AssignmentResolver.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "QuorlinCore/Settings/SettingsKeyHold.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"

namespace quorlin::SelfTest {

namespace {

using Mode = AppScope::Mode;
using Texts = std::vector<std::string>;
using Note = SettingsFile::Note;

const std::string safari = "com.apple.Safari";
const std::string chrome = "com.google.Chrome";
const std::string notes = "com.apple.Notes";

std::optional<Settings> decoded(std::string_view text)
{
    try {
        return Settings::decode(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<SettingsFile> fileOf(std::string_view text)
{
    try {
        return SettingsFile::read(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The reason text of the error reading the text throws; empty when it reads.
std::string readingReason(std::string_view text)
{
    try {
        (void)SettingsFile::read(text);
    } catch (const std::exception& error) {
        return SettingsFile::reason(error);
    }
    return {};
}

Gesture gesture(std::string_view code)
{
    return *Gesture::fromCode(code);
}

// A shortcut and a text action both convert to AssignmentAction. Each call draws a new id, so a
// comparison with == tells which of two otherwise equal assignments was chosen.
Assignment assignment(std::string_view code, AssignmentAction action, AppScope apps = {})
{
    return Assignment(UUID::random(), true, gesture(code), std::move(action), std::move(apps), "", false, false);
}

AppScope only(Texts apps, Texts groups = {})
{
    return AppScope(Mode::only, std::move(apps), std::move(groups));
}

AppScope except(Texts apps, Texts groups = {})
{
    return AppScope(Mode::except, std::move(apps), std::move(groups));
}

bool endsWith(std::string_view text, std::string_view end)
{
    // The length is tested first; for a shorter text the subtraction would wrap round and substr
    // would throw.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The written top-level member, or nullptr.
const JSONValue* written(const Settings& settings, std::string_view name, std::optional<JSONValue>& keep)
{
    // The returned pointer points into keep, so keep has to outlive its use, and a second call
    // with the same keep invalidates the first pointer. Members of two different settings
    // therefore need a keep each.
    try {
        keep = JSONValue::parse(settings.encoded());
    } catch (const std::exception&) {
        return nullptr;
    }
    return keep->member(name);
}

bool isNumber(const JSONValue* value, std::string_view text)
{
    return value != nullptr && value->numberText() != nullptr && *value->numberText() == text;
}

// "{"assignments":[" + the items joined with "," + "]}"
std::string assignmentsText(const std::vector<std::string>& items)
{
    std::string text = R"({"assignments":[)";
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0 ? "" : ",") + items[i];
    return text + "]}";
}

std::string quotedList(std::size_t count, const std::string& stem)
{
    // A count of 3 and the stem g give ["g0","g1","g2"]. The numbering keeps the ids distinct, so
    // a limit is reached by count and not hidden by duplicates.
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? "\"" : ",\"") + stem + std::to_string(i) + "\"";
    return text + "]";
}

} // namespace

CheckResults settingsModelChecks()
{
    CheckList list;

    list.add("設定の決まり: 版と読めなかった数は比べず、id が違えば別の割り当て", [] {
        // b is a copy and shares the ids of a; only the versions and the skipped count are
        // changed, and they must not affect equality. Two separate calls to defaults() would
        // already differ by id.
        Settings a = Settings::defaults();
        Settings b = a;
        a.version = 2;
        b.version = 5;
        b.skippedAssignments = 3;
        Assignment first = a.assignments.front();
        Assignment other = first;
        other.id = UUID::random();
        return a == b && !(first == other);
    });

    list.add("設定の決まり: 範囲の決まり（このアプリだけ・すべて・除く・無いグループ）", [] {
        const std::vector<AppGroup> noGroups;
        // The group list is empty, so gone exists nowhere. Naming nothing allows nothing; all
        // ignores the names beside it; except with a missing group allows nothing, as what to
        // leave out is unknown; only with a missing group still allows the app it names directly.
        const AppScope nowhere = only({});
        const AppScope everywhere(Mode::all, { notes }, { "gone" });
        const AppScope exceptGone = except({}, { "gone" });
        const AppScope onlyGone = only({ safari }, { "gone" });
        return !nowhere.allows(safari, noGroups) && !nowhere.allows(std::nullopt, noGroups)
            && everywhere.allows(safari, noGroups) && everywhere.allows(std::nullopt, noGroups)
            && !exceptGone.allows(safari, noGroups) && !exceptGone.allows(std::nullopt, noGroups)
            && onlyGone.allows(safari, noGroups) && !onlyGone.allows(chrome, noGroups);
    });

    list.add("設定の決まり: 名指しするアプリと無いグループは 1 回ずつ、名指しした順", [] {
        // Safari is named directly and again through web, and apps() lists it once, ahead of
        // Chrome. Without the group list Chrome is not found, because only the group leads to it.
        // Of a, b, a the group b exists, though empty, and the repeated a is reported once.
        const std::vector<AppGroup> groups = { { "web", "Web", { safari, chrome } }, { "b", "B", {} } };
        const AppScope scope = only({ safari }, { "web" });
        return scope.apps(groups) == Texts { safari, chrome } && scope.names(chrome, groups) && !scope.names(chrome)
            && only({}, { "a", "b", "a" }).missingGroups(groups) == Texts { "a" };
    });

    list.add("設定の決まり: グループの id と言語の記号の形", [] {
        const std::string fortyLetters = std::string(39, 'a') + "-";
        const std::string fresh = AppGroup::newID();
        // A new id is g and eight lower-case hexadecimal digits, 9 characters in all. The size is
        // tested before the first character and begin() + 1 are used, which an empty text does not
        // have.
        const bool freshIsPlain = fresh.size() == 9 && fresh[0] == 'g'
            && std::all_of(fresh.begin() + 1, fresh.end(),
                [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
        return AppGroup::isValidID(fortyLetters) && !AppGroup::isValidID(fortyLetters + "a")
            && !AppGroup::isValidID("bad id!") && !AppGroup::isValidID("a_b") && !AppGroup::isValidID("")
            && freshIsPlain && AppGroup::isValidID(fresh) && Settings::languageCode("zh-Hans") == "zh-Hans"
            && Settings::languageCode("fr") == "fr" && !Settings::languageCode("") && !Settings::languageCode("de de")
            && !Settings::languageCode(std::string(36, 'a')) && !Settings::languageCode(std::nullopt);
    });

    list.add("設定の決まり: キーを書くとキーの割り当てになり、無しを書いても変わらない", [] {
        Assignment text = assignment("tap3", TextAction { "hi", TextAction::Method::paste });
        const AssignmentAction before = text.action;
        // An empty optional is no request to clear the action: the text stays. A real shortcut
        // then replaces the text action as a whole and changes its kind to key.
        text.setShortcut(std::nullopt);
        if (!(text.action == before) || text.shortcut())
            return false;
        text.setShortcut(Shortcut("k", { Modifier::command }));
        return text.action.kind() == AssignmentAction::Kind::key
            && text.shortcut() == Shortcut("k", { Modifier::command });
    });

    list.add("設定の決まり: 空の物は版 1 の既定の設定で、書くと版 2・既定の項目は書かず・グループは空の並び", [] {
        const auto empty = decoded("{}");
        if (!empty || empty->version != 1 || !(*empty == Settings(Tuning(), {})) || empty->skippedAssignments != 0)
            return false;
        std::optional<JSONValue> tree;
        // This call fills tree, so it must come before the line that looks up appGroups.
        const JSONValue* version = written(*empty, "version", tree);
        const JSONValue* groups = tree ? tree->member("appGroups") : nullptr;
        // isNumber stands first because it is true only for a version that was found, which
        // implies that tree holds a value; the dereferences after it rely on that. Language,
        // appearance and the first-run item are left out at their defaults, while the empty group
        // list is written.
        return isNumber(version, "2") && tree->member("language") == nullptr && tree->member("appearance") == nullptr
            && tree->member("onboardingDone") == nullptr && groups != nullptr && groups->items() != nullptr
            && groups->items()->empty();
    });

    list.add("設定の決まり: 新しい版は書いても残り、古い版は 2 で書く", [] {
        // Version 5 is above the 2 written otherwise and is kept, so the file still counts as
        // newer when it is read again; version 1 is raised to 2.
        const auto five = decoded(R"({"version":5})");
        const auto one = decoded(R"({"version":1})");
        std::optional<JSONValue> keepFive;
        std::optional<JSONValue> keepOne;
        return five && one && isNumber(written(*five, "version", keepFive), "5")
            && isNumber(written(*one, "version", keepOne), "2");
    });

    list.add("設定の決まり: action と shortcut の両方があれば action・「触れている間」にはキーだけ", [] {
        // Three assignments, two read: the first takes the key of action, a, and not the b of
        // shortcut; the text action on hold4 is skipped; tap4 shows that reading goes on after it.
        const auto both = decoded(
            assignmentsText({ R"({"gesture":"tap3","action":{"type":"key","key":"a"},"shortcut":{"key":"b"}})",
                R"({"gesture":"hold4","action":{"type":"text","text":"x"}})",
                R"({"gesture":"tap4","shortcut":{"key":"c"}})" }));
        if (!both || both->assignments.size() != 2 || both->skippedAssignments != 1
            || both->assignments[0].shortcut() != Shortcut("a"))
            return false;
        const auto file = fileOf(assignmentsText({ R"({"gesture":"hold4","action":{"type":"text","text":"x"}})" }));
        return file && file->details().size() == 1
            && endsWith(file->details()[0], "action: " + AssignmentMessages::holdTakesKey());
    });

    list.add("設定の決まり: 範囲の読み方（mode が無ければすべて・グループは 100 まで）", [] {
        // A missing mode means all, and the ids beside it are kept though they have no effect.
        // Mode only without lists allows nothing. 100 groups are read, and 101 cost the whole
        // assignment, not just the extra group.
        const auto scopes = decoded(assignmentsText({
            R"({"gesture":"tap3","shortcut":{"key":"a"},"apps":{"mode":"only"}})",
            R"({"gesture":"tap4","shortcut":{"key":"a"},"apps":{"bundleIDs":["com.apple.Safari"]}})",
            R"({"gesture":"tap5","shortcut":{"key":"a"},"apps":{"mode":"only","groups":)" + quotedList(100, "g") + "}}",
            R"({"gesture":"tap2","shortcut":{"key":"a"},"apps":{"mode":"only","groups":)" + quotedList(101, "g") + "}}",
        }));
        if (!scopes || scopes->assignments.size() != 3 || scopes->skippedAssignments != 1)
            return false;
        const auto& read = scopes->assignments;
        const auto file
            = fileOf(assignmentsText({ R"({"gesture":"tap2","shortcut":{"key":"a"},"apps":{"mode":"only","groups":)"
                + quotedList(101, "g") + "}}" }));
        return read[0].apps == only({}) && read[1].apps == AppScope(Mode::all, { safari }, {})
            && read[2].apps.groups.size() == 100 && file && file->details().size() == 1
            && endsWith(file->details()[0], "apps.groups: more than 100 groups");
    });

    list.add("設定の決まり: グループの読み方（読めないもの・同じ id・長い名前・101 個目は落とす）", [] {
        // Four of these five groups are dropped: no id, an id of the wrong form, bundleIDs that is
        // a text and not a list, and a second group with an id already taken. The 150 letters of
        // the remaining name are cut to 100.
        std::string groups = R"([{"name":"no id"},{"id":"bad id!"},{"id":"s","bundleIDs":"com.apple.Safari"},)"
                             R"({"id":"browsers","name":")"
            + std::string(150, 'n') + R"(","bundleIDs":["com.apple.Safari"]},{"id":"browsers","name":"second"})";
        for (int i = 0; i < 101; ++i)
            groups += R"(,{"id":"x)" + std::to_string(i) + R"("})";
        const auto settings = decoded(R"({"appGroups":)" + groups + "]}");
        // The limit counts groups that were kept: browsers takes one place and x0 to x98 take 99,
        // which makes 100; x99 and x100 are dropped.
        if (!settings || settings->appGroups.size() != 100)
            return false;
        const AppGroup& first = settings->appGroups.front();
        return first.id == "browsers" && first.name == std::string(100, 'n') && first.bundleIDs == Texts { safari }
        && settings->appGroups[1].id == "x0" && settings->appGroups.back().id == "x98";
    });

    list.add("設定の決まり: needsKey・blockClicks は true の時だけ書き、blocksClicks は知らない名前", [] {
        const auto read = decoded(assignmentsText({
            R"({"gesture":"hold5","shortcut":{"key":"a"},"needsKey":true,"blockClicks":true})",
            R"({"gesture":"hold4","shortcut":{"key":"a"},"blocksClicks":true})",
        }));
        if (!read || read->assignments.size() != 2)
            return false;
        const Assignment& on = read->assignments[0];
        const Assignment& off = read->assignments[1];
        const JSONValue onTree = on.toJSON();
        const JSONValue offTree = off.toJSON();
        const JSONValue* apps = offTree.member("apps");
        // A flag that is false is not written, and neither is an empty group list, so apps has two
        // members. The null tests have to stay ahead of the dereferences they guard.
        return on.needsKey && on.blocksClicks && on.holdsClicksBack() && !off.needsKey && !off.blocksClicks
            && onTree.member("needsKey") != nullptr && onTree.member("blockClicks") != nullptr
            && offTree.member("needsKey") == nullptr && offTree.member("blockClicks") == nullptr && apps != nullptr
            && apps->members() != nullptr && apps->members()->size() == 2 && apps->member("groups") == nullptr;
    });

    list.add(
        "設定の決まり: 割り当ての順（グループより直接・除くとすべては並び順・グループの id は大文字と小文字を区別）",
        [] {
            // The two ids differ only in case and their members do not overlap, so matching
            // without regard to case would show in the last two comparisons.
            const std::vector<AppGroup> groups
                = { { "web", "Web", { safari, chrome } }, { "Web", "Other", { notes } } };
            const Shortcut a("a");
            const Shortcut b("b");
            const Gesture tap3 = gesture("tap3");
            const Assignment throughGroup = assignment("tap3", a, only({}, { "web" }));
            const Assignment direct = assignment("tap3", b, only({ safari }));
            const Assignment exceptNotes = assignment("tap3", a, except({ notes }));
            const Assignment everywhere = assignment("tap3", b);
            const Assignment upperCase = assignment("tap3", a, only({}, { "Web" }));
            using AssignmentResolver::resolve;
            // In Safari throughGroup stands first, yet direct wins, since naming the app outranks
            // reaching it through a group. Chrome is reached only through web. except and all have
            // equal rank, so the first in the list wins in Safari, and Notes, left out by the
            // first, falls to the second.
            return resolve(tap3, safari, { throughGroup, direct }, groups) == direct
                && resolve(tap3, chrome, { throughGroup, direct }, groups) == throughGroup
                && resolve(tap3, safari, { exceptNotes, everywhere }, groups) == exceptNotes
                && resolve(tap3, notes, { exceptNotes, everywhere }, groups) == everywhere
                && !resolve(tap3, safari, { upperCase }, groups)
                && resolve(tap3, notes, { upperCase }, groups) == upperCase;
        });

    list.add(
        "設定の決まり: 前面のアプリが分からなければ「このアプリだけ」は効かず、使っていない割り当ては選ばない", [] {
            const Gesture tap3 = gesture("tap3");
            // With the app in front unknown, only cannot match and does not apply, while except
            // does apply, as the app is not known to be one of those left out.
            const Assignment onlySafari = assignment("tap3", Shortcut("a"), only({ safari }));
            const Assignment exceptNotes = assignment("tap3", Shortcut("b"), except({ notes }));
            Assignment off = assignment("tap3", Shortcut("c"));
            off.enabled = false;
            Assignment waiting = assignment("tap3", Shortcut("d"));
            waiting.needsKey = true;
            // An empty text has nothing to send, so this assignment is passed over like one that
            // is off or waits for its key.
            const Assignment emptyText = assignment("tap3", TextAction { "", TextAction::Method::paste });
            using AssignmentResolver::resolve;
            return !resolve(tap3, std::nullopt, { onlySafari }, {})
                && resolve(tap3, std::nullopt, { onlySafari, exceptNotes }, {}) == exceptNotes
                && !resolve(tap3, std::nullopt, { off, waiting, emptyText }, {})
                && !resolve(tap3, safari, { off, waiting, emptyText }, {});
        });

    list.add("設定の決まり: 見分けに伝える本数と種類（使っている割り当てと描き始めの合図から）", [] {
        Settings settings(Tuning(), { assignment("doubleTap3", Shortcut("a")) });
        if (settings.doubleTapFingers() != std::set<std::int64_t> { 3 })
            return false;
        // The start signal for drawing counts as well: no assignment uses doubleTap4, yet the set
        // grows from 3 to 3 and 4.
        settings.drawing.trigger = DrawTrigger { DrawTrigger::Mode::afterGesture, gesture("doubleTap4") };
        if (settings.doubleTapFingers() != std::set<std::int64_t> { 3, 4 })
            return false;
        Assignment rotate = assignment("rotate2-right", Shortcut("r"));
        // Switched off before it is copied into kinds, so rotate must not appear among the extra
        // kinds; the swipe does not count as extra either, which leaves pinch alone.
        rotate.enabled = false;
        const Settings kinds(
            Tuning(), { assignment("pinch2-open", Shortcut("p")), assignment("swipe3-up", Shortcut("u")), rotate });
        Assignment hold = assignment("hold4", Shortcut("h"), only({ safari }));
        // holds has its own copy, taken while the hold was on; switching it off afterwards affects
        // only offHolds. The hold is limited to Safari and its 4 still counts, because these sets
        // do not ask which app is in front.
        const Settings holds(Tuning(), { hold });
        hold.enabled = false;
        const Settings offHolds(Tuning(), { hold });
        const Settings scrolls(Tuning(),
            { assignment("tap2", Shortcut("a")), assignment("tap3", Shortcut("b")),
                assignment("corner-topLeft", Shortcut("c")) });
        const RecognizerConfig config = kinds.recognizerConfig();
        return kinds.extraKinds() == std::set<std::string> { "pinch" }
        && holds.holdFingers() == std::set<std::int64_t> { 4 } && offHolds.holdFingers().empty()
            && scrolls.scrollBlockFingers() == std::set<std::int64_t> { 3 }
        && config.extraKinds == std::set<std::string> { "pinch" }
        && config.waitForDoubleTapFingers == std::set<std::int64_t> {} && config.holdStillMM == 5;
    });

    list.add("設定の決まり: 履歴に残さないのは、割り当ての無い 2 本指のスワイプだけ", [] {
        // The second argument says whether the gesture has an assignment. It decides for the
        // two-finger swipe; a three-finger swipe and a two-finger tap are kept even without one.
        return !GestureHistory::keeps(gesture("swipe2-left"), false)
            && GestureHistory::keeps(gesture("swipe2-left"), true)
            && GestureHistory::keeps(gesture("swipe3-left"), false) && GestureHistory::keeps(gesture("tap2"), false);
    });

    list.add("設定ファイルの読み方: 中身から作る id は決まった計算（abc の例）", [] {
        // Fixed values, because ids made from the content must come out equal on every reading, or
        // an assignment without a written id would change its identity. The last argument changes
        // the id, so the same content gives different ids for 0 and 1.
        const auto [first, second] = SettingsFile::contentHashes("abc");
        return first == 0xe71fa2190541574bULL && second == 0x7bab84f7414251acULL
            && SettingsFile::stableID(first, second, 0).text() == "42E4F4CA-FDAC-8EAB-93B7-B3E38CBC3F2C"
            && SettingsFile::stableID(first, second, 1).text() == "23EA2DC1-F2BD-848A-B2B2-7AEC97AB894D";
    });

    list.add("設定ファイルの読み方: 物でない・2001 件のファイルは読まず、理由を言う（2000 件は読む）", [] {
        std::vector<std::string> items(2000, R"({"gesture":"tap3","shortcut":{"key":"a"}})");
        // 2000 equal items are all read, so repeats are not merged. This reading comes before the
        // extra item is added, which puts the list one past the limit.
        const auto thousands = fileOf(assignmentsText(items));
        items.push_back(items.front());
        bool tooMany = false;
        try {
            (void)SettingsFile::read(assignmentsText(items));
        } catch (const SettingsFile::ReadError& error) {
            tooMany = error == SettingsFile::ReadError::tooManyAssignments(2001);
        }
        return readingReason("[]") == "the file has to be one object, written between { and }" && thousands
            && thousands->settings().assignments.size() == 2000 && tooMany
            && readingReason(assignmentsText(items)) == "\"assignments\" has 2001 items; more than 2000 are not read";
    });

    list.add("設定ファイルの読み方: 物でない割り当て・gesture の無い・数の gesture は、場所と理由を言って木に残す", [] {
        // The second repeats the first one's id, so it is read with a derived
        // one; unreadable, it keeps the id it was written with.
        const std::string text = assignmentsText(
            { R"({"id":"6F1B5C1E-0000-4000-8000-000000000001","gesture":"tap3","shortcut":{"key":"a"}})",
                R"({"id":"6F1B5C1E-0000-4000-8000-000000000001","shortcut":{"key":"a"}})",
                R"({"gesture":3,"shortcut":{"key":"a"}})", "5" });
        const auto file = fileOf(text);
        // One of four items is usable. kept(3) and three details cover the others in file order:
        // index 1 has no gesture, index 2 has a number for it and index 3 is no object.
        if (!file || file->notes() != std::vector<Note> { Note::kept(3) } || file->details().size() != 3)
            return false;
        const JSONValue* kept = file->tree().member("assignments")->element(3);
        // readIndices ties the settings to the tree: the single assignment read stands at position
        // 0. The unread items are not touched, so index 1 keeps its repeated id and index 2,
        // written without one, gets none.
        return endsWith(file->details()[0], "\"gesture\" is missing")
            && endsWith(file->details()[1], "\"gesture\" has the wrong kind of value")
            && file->details()[2] == "assignments[3] is not used (it stays in the file as it is): it is not an object"
            && kept != nullptr && isNumber(kept, "5") && file->readIndices() == std::vector<std::size_t> { 0 }
        && file->tree().member("assignments")->element(0)->member("id") != nullptr
            && file->tree().member("assignments")->element(1)->member("id") != nullptr
            && *file->tree().member("assignments")->element(1)->member("id")->text()
            == "6F1B5C1E-0000-4000-8000-000000000001"
            && file->tree().member("assignments")->element(2)->member("id") == nullptr;
    });

    list.add("設定ファイルの読み方: 小文字の id も使い、木には書かれたまま残す", [] {
        const std::string lower = "abcdef01-2345-6789-abcd-ef0123456789";
        const auto file
            = fileOf(assignmentsText({ R"({"id":")" + lower + R"(","gesture":"tap3","shortcut":{"key":"a"}})" }));
        if (!file || file->settings().assignments.size() != 1)
            return false;
        // UUID::text() gives capitals, so the same id has two spellings: the settings use the
        // normal form and the tree keeps the letters as written.
        const JSONValue* id = file->tree().member("assignments")->element(0)->member("id");
        return file->settings().assignments[0].id.text() == "ABCDEF01-2345-6789-ABCD-EF0123456789" && id != nullptr
            && id->text() != nullptr && *id->text() == lower;
    });

    list.add("設定ファイルの読み方: 新しい版と、無いグループを名指しする範囲を言う", [] {
        // 2.5 counts as newer although its integer part is 2. The note carries that integer part,
        // while the detail repeats the version as written.
        const auto newer = fileOf(R"({"version": 2.5})");
        // All three name a missing group, but two are reported. With only, the apps of that group
        // are lost; with except, the assignment works nowhere; with all, the group has no effect.
        const auto missing = fileOf(assignmentsText({
            R"({"gesture":"tap3","shortcut":{"key":"a"},"apps":{"mode":"only","groups":["gone"]}})",
            R"({"gesture":"tap4","shortcut":{"key":"a"},"apps":{"mode":"except","groups":["gone"]}})",
            R"({"gesture":"tap5","shortcut":{"key":"a"},"apps":{"mode":"all","groups":["gone"]}})",
        }));
        return newer && newer->notes() == std::vector<Note> { Note::newer(2) } && newer->details().size() == 1
            && newer->details()[0].find("\"version\" is 2.5, from a newer Quorlin") == 0 && missing
            && missing->notes() == std::vector<Note> { Note::missingGroups(2) } && missing->details().size() == 2
            && endsWith(missing->details()[0], "it does not work in the apps of that group")
            && missing->details()[0].find("assignments[0].apps: there is no group with the id \"gone\"") == 0
            && endsWith(missing->details()[1], "it works in no app (what to leave out is not known)")
            && fileOf(R"({"version": "3"})")->notes().empty() && fileOf(R"({"version": 2})")->notes().empty();
    });

    list.add("設定ファイルの読み方: 2 より大きい版は、どう書いても新しい版（整数の部分、10 の 15 乗まで）", [] {
        const auto noteOf = [](std::string_view version) {
            const auto file = fileOf(R"({"version": )" + std::string(version) + "}");
            // kept(-1) matches none of the expected lists, the empty one included, so an
            // unreadable text cannot pass as a version without a note.
            return file ? file->notes() : std::vector<Note> { Note::kept(-1) };
        };
        const std::vector<Note> none;
        // The number in a note stops at 10 to the 15th power. 1e300, 1e999, which no double can
        // hold, and a number of 30 digits all end there, while 1e1 gives 10. -1e999 and 1e-999 are
        // not above 2 and give no note.
        constexpr std::int64_t cap = 1'000'000'000'000'000;
        return noteOf("3.0") == std::vector<Note> { Note::newer(3) }
        && noteOf("1e1") == std::vector<Note> { Note::newer(10) }
        && noteOf("20261115") == std::vector<Note> { Note::newer(20261115) }
        && noteOf("1e300") == std::vector<Note> { Note::newer(cap) }
        && noteOf("1e999") == std::vector<Note> { Note::newer(cap) }
        && noteOf("123456789012345678901234567890") == std::vector<Note> { Note::newer(cap) } && noteOf("2.0") == none
            && noteOf("-1e999") == none && noteOf("1e-999") == none && noteOf("null") == none;
    });

    list.add("設定ファイルの読み方: 知らせは 20 行まで、残りは数だけ言う", [] {
        // 25 items that are no objects give 20 detail lines and one line for the remaining 5, so
        // 21 in all with the last at index 20. The note still carries the full 25.
        const auto file = fileOf(assignmentsText(std::vector<std::string>(25, "5")));
        return file && file->notes() == std::vector<Note> { Note::kept(25) } && file->details().size() == 21
            && file->details()[20] == "… and 5 more";
    });

    list.add("設定ファイルの読み方: 見えない文字は ? にし、長い行は 240 文字で切る", [] {
        const std::string exact(240, 'x');
        const std::string cut = SettingsFile::plain(std::string(241, 'y'));
        // The text is a raw string, so the backslashes reach the JSON parser, which turns them
        // into a tab and a line break inside the group id. The detail must show a ? for each.
        const auto file = fileOf(assignmentsText(
            { R"({"gesture":"tap3","shortcut":{"key":"a"},"apps":{"mode":"only","groups":["a\tb\nc"]}})" }));
        // One ? replaces one character and not one byte: the line separator, the zero-width space
        // and the private-use character take three bytes each in UTF-8.
        return SettingsFile::plain("a\tb\u2028c\u200Bd\xEE\x80\x80") == "a?b?c?d?"
            && SettingsFile::plain("日本語") == "日本語" && SettingsFile::plain(exact) == exact
            && cut == std::string(240, 'y') + "…" && file && file->details().size() == 1
            && file->details()[0].find("\"a?b?c\"") != std::string::npos;
    });

    list.add("設定ファイルの読み方: 知らせの順は kept・twoKeys・missingGroups・newer", [] {
        // One file raises all four notes: the 5 is no object, the second item has both action and
        // shortcut, the third names a missing group, and version 3 is newer. The notes do not
        // follow the file, where the version stands first.
        const auto file
            = fileOf(R"({"version":3,"assignments":[5,)"
                     R"({"gesture":"tap3","action":{"type":"key","key":"a"},"shortcut":{"key":"b"}},)"
                     R"({"gesture":"tap4","shortcut":{"key":"a"},"apps":{"mode":"only","groups":["gone"]}}]})");
        return file
            && file->notes()
            == std::vector<Note> { Note::kept(1), Note::twoKeys(1), Note::missingGroups(1), Note::newer(3) };
    });

    list.add("設定の決まり: グループを選んだときの見え方と選び方", [] {
        const std::vector<AppGroup> groups = { { "web", "Web", { safari, chrome } } };
        const TargetScope web = TargetScope::group("web");
        const Gesture tap3 = gesture("tap3");
        const Assignment everywhere = assignment("tap3", Shortcut("a"));
        const Assignment forWeb = assignment("tap3", Shortcut("b"), only({}, { "web" }));
        // Safari is a member of web, so leaving it out hides the assignment for the whole group,
        // even though Chrome is still served; leaving out Notes does not concern web.
        const Assignment leavesSafari = assignment("tap3", Shortcut("c"), except({ safari }));
        const Assignment leavesNotes = assignment("tap3", Shortcut("d"), except({ notes }));
        Assignment off = forWeb;
        off.enabled = false;
        // The group's own assignment is picked although the one for every app stands first; once
        // it is off, the general one takes over. The group id is compared exactly, so the target
        // Web does not show an assignment for web.
        return web.pick(tap3, { everywhere, forWeb }, groups) == forWeb
            && web.pick(tap3, { off, everywhere }, groups) == everywhere && !web.shows(leavesSafari, groups)
            && web.shows(leavesNotes, groups) && web.shows(everywhere, groups)
            && !TargetScope::group("Web").shows(forWeb, groups) && TargetScope::app(chrome).shows(forWeb, groups)
            && !TargetScope::app(safari).shows(assignment("tap3", Shortcut("e"), except({}, { "gone" })), groups)
            && web.newScope() == only({}, { "web" }) && TargetScope::app(safari).newScope() == only({ safari });
    });

    list.add("設定の決まり: 新しいグループの名前と、対象の割り当ての比べ方", [] {
        const std::vector<AppGroup> groups = { { "a", "New", {} }, { "b", "New 2", {} } };
        const auto numbered = [](int number) { return "New " + std::to_string(number); };
        const Assignment first = assignment("tap3", TextAction { "one", TextAction::Method::paste });
        Assignment sameButText = first;
        // The copies keep the id, so just the action differs. Two text actions match even with
        // another text and method, whereas two shortcuts on the key a with the codes 0 and 1 do
        // not.
        sameButText.action = TextAction { "two", TextAction::Method::type };
        const Assignment key = assignment("tap3", Shortcut("a", {}, 0));
        Assignment otherCode = key;
        otherCode.action = Shortcut("a", {}, 1);
        return TargetAppList::newGroupName("New", numbered, groups) == "New 3"
            && TargetAppList::newGroupName("Other", numbered, groups) == "Other"
            && TargetAppList::nameFromIdentifier("a.b") == "a.b" && TargetAppList::nameFromIdentifier("").empty()
            && TargetAppList::matches(first, sameButText) && !TargetAppList::matches(key, otherCode);
    });

    list.add("設定の決まり: 押したままのキーは、同じ割り当てがそのアプリで効く間だけ押し続ける", [] {
        const Assignment safariHold = assignment("hold5", Shortcut("leftoption"), only({ safari }));
        const std::vector<Assignment> assignments = { safariHold };
        KeyHold hold;
        hold.begin(safariHold, 0);
        // Safari is in the scope of the held assignment, so the key stays down and no step is
        // returned. Chrome is outside it, and that change must release the key.
        const bool staysInSafari = hold.frontAppChanged(safari, std::nullopt, assignments, {}, 1).empty();
        const auto steps = hold.frontAppChanged(chrome, std::nullopt, assignments, {}, 2);
        // The count is tested before front() is used, which needs a list that is not empty; a step
        // of another kind gives a null pointer and fails the case.
        const auto* released = steps.size() == 1 ? std::get_if<KeyHold::Released>(&steps.front()) : nullptr;
        return staysInSafari && released != nullptr && released->reason == HoldEnd::appChanged && !hold.isHolding();
    });

    return list.take();
}

} // namespace quorlin::SelfTest
