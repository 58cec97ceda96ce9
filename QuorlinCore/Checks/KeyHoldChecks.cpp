/*
 * Drives the key-hold logic through scripted presses, reports and releases with hand-picked times,
 * so the results don't depend on a real clock. A small model supplies what the hold template asks
 * of settings: an assignment's key, whether it is active, and which assignment its gesture
 * resolves to in an application. Each check builds fresh holds, begins one, applies one or more
 * changes and compares the returned steps, since those steps are how the logic says what to press
 * or let go. The time limits come first, then replacement and the reasons, then changes of
 * settings, front application and groups.
 */
#include "QuorlinCore/Checks/KeyHoldChecks.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"

namespace quorlin::SelfTest {

namespace {

// Just enough of an assignment for the hold's decisions.
struct StandInAssignment {
    // Held and listed assignments are compared as whole values, so the id alone does not make two
    // of them the same.
    int id = 0;
    bool enabled = true;
    // While this is set the assignment counts as inactive, even when it is enabled.
    bool needsKey = false;
    std::string gesture;
    // A key action's key; none stands for any other action.
    std::optional<Shortcut> key;
    // Has no part in resolving, but takes part in equality, so editing it is enough to end a hold
    // in the settings check.
    std::string note;
    // Empty: every application.
    std::vector<std::string> onlyApps;
    // Ids of groups, looked up in the group list passed at the time. An id that is missing from
    // that list matches no application.
    std::vector<std::string> groups;

    // Compares all the fields. The checks rely on this: a changed key, note or application list
    // must make the resolved assignment differ from the held one.
    friend bool operator==(const StandInAssignment&, const StandInAssignment&) = default;
};

struct StandInGroup {
    std::string id;
    std::vector<std::string> apps;
};

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The policy type BasicKeyHold is instantiated with. The two aliases and the four static functions
// are the interface it is given here, so a changed signature has to be matched in the template.
struct StandInModel {
    using Assignment = StandInAssignment;
    using AppGroup = StandInGroup;

    static std::optional<Shortcut> shortcut(const Assignment& assignment) { return assignment.key; }
    static bool isActive(const Assignment& assignment) { return assignment.enabled && !assignment.needsKey; }
    static bool namesGroups(const Assignment& assignment) { return !assignment.groups.empty(); }

    // An assignment naming the application (directly or through a listed
    // group) comes first, then one for every application.
    static std::optional<Assignment> resolveAgain(const Assignment& held, const std::optional<std::string>& app,
        const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups)
    {
        // With no known front application nothing is named, so the first pass finds nothing and
        // the search falls through to the assignments for every application.
        const auto names = [&](const Assignment& assignment) {
            if (!app)
                return false;
            if (contains(assignment.onlyApps, *app))
                return true;
            for (const auto& group : groups) {
                // Both must hold: the assignment lists the group, and the group as it stands now
                // contains the application. Editing a group can therefore change the result while
                // the assignments stay the same.
                if (contains(assignment.groups, group.id) && contains(group.apps, *app))
                    return true;
            }
            return false;
        };
        // The id and key are left out on purpose of the match: an edited assignment or a different
        // one with the same gesture may be returned, and comparing it with the held one shows the
        // change.
        const auto candidate
            = [&](const Assignment& assignment) { return isActive(assignment) && assignment.gesture == held.gesture; };
        // Two passes are needed so that list order cannot let a general assignment win over one
        // that names the application. Within a pass the first match wins.
        for (const auto& assignment : assignments) {
            if (candidate(assignment) && names(assignment))
                return assignment;
        }
        for (const auto& assignment : assignments) {
            // A restricted assignment that did not match above must not serve as the fallback, so
            // both lists have to be empty.
            if (candidate(assignment) && assignment.onlyApps.empty() && assignment.groups.empty())
                return assignment;
        }
        return std::nullopt;
    }
};

using Hold = BasicKeyHold<StandInModel>;

// Plays the program's own application identifier in the front-application checks.
const std::string ownApp = "app.example.own";

// The usual held assignment, for every application. The initialisers are positional (id, enabled,
// needsKey, gesture, key, note, onlyApps, groups), so a new field in the middle would shift the
// values in all of these helpers.
StandInAssignment holdTalk()
{
    return { 1, true, false, "hold5", Shortcut("leftoption"), "talk", {}, {} };
}

// Differs in gesture and key from the usual one, so a replacement can be told apart in both the
// release and the press.
StandInAssignment holdF5()
{
    return { 2, true, false, "hold4", Shortcut("f5"), "", {}, {} };
}

// An unrelated assignment with another gesture, placed ahead of the interesting one to show that
// it is passed over.
StandInAssignment tapA()
{
    return { 3, true, false, "tap3", Shortcut("a"), "", {}, {} };
}

// Same gesture and key as the usual assignment but limited to one application, so a difference in
// outcome comes from the limit.
StandInAssignment safariHold()
{
    return { 4, true, false, "hold5", Shortcut("leftoption"), "", { "com.apple.Safari" }, {} };
}

// Competes for the same gesture in one application with another key. There it must win over the
// assignment for every application.
StandInAssignment finderCommand()
{
    return { 5, true, false, "hold5", Shortcut("leftcommand"), "", { "com.apple.finder" }, {} };
}

bool near(double a, double b)
{
    // Differences such as 103.2 - 100 are not exact in binary, so measured times are compared with
    // a margin.
    return std::fabs(a - b) < 1e-6;
}

// The release when the steps are exactly one release.
std::optional<KeyHoldBase::Released> onlyRelease(const KeyHoldBase::Steps& steps)
{
    // No steps, a lone press, or a release followed by anything else all give none, so a caller
    // also proves that nothing extra was returned.
    if (steps.size() != 1)
        return std::nullopt;
    if (const auto* released = std::get_if<KeyHoldBase::Released>(&steps.front()))
        return *released;
    return std::nullopt;
}

std::optional<HoldEnd> firstReason(const KeyHoldBase::Steps& steps)
{
    // Skips presses, so a caller that cares about the order of release and press has to look at
    // the positions itself.
    for (const auto& step : steps) {
        if (const auto* released = std::get_if<KeyHoldBase::Released>(&step))
            return released->reason;
    }
    return std::nullopt;
}

// The reason the key was let go after the change, or none while it is still held.
template <class Change> std::optional<HoldEnd> reasonAfter(const StandInAssignment& holding, Change change)
{
    // The hold begins at time 0 and the callers apply their change at 1, far from both time
    // limits, so a release can be put down to the change.
    Hold hold;
    hold.begin(holding, 0);
    const auto steps = change(hold);
    if (hold.isHolding())
        return std::nullopt;
    return firstReason(steps);
}

} // namespace

CheckResults keyHoldChecks()
{
    CheckList list;

    list.add("キーを押したまま（判断）: キーの割り当てでなければ何も押さず、何も持たない", [] {
        Hold hold;
        StandInAssignment text = holdTalk();
        // Without a key there is nothing to press, so begin must return no steps and leave no
        // deadline, and a later end must not release a key that never went down.
        text.key.reset();
        return hold.begin(text, 0).empty() && !hold.isHolding() && !hold.deadline()
            && hold.end(HoldEnd::lifted, 1).empty() && hold.limits == KeyHoldBase::Limits {}
        && hold.limits.maxSeconds == 300 && hold.limits.silenceSeconds == 10;
    });

    list.add(
        "キーを押したまま（判断）: 押した時刻から離した時刻まで、最後の知らせから離すまでの間も静かな間に数える", [] {
            Hold hold;
            const auto pressed = hold.begin(holdTalk(), 100);
            if (pressed != KeyHoldBase::Steps { KeyHoldBase::Press { Shortcut("leftoption") } })
                return false;
            hold.heard(100.5);
            // Checking at 103 is 2.5 s after the last report and must neither release nor count as
            // a report, so lastHeard stays 100.5.
            if (!hold.check(103).empty() || !hold.held || hold.held->lastHeard != 100.5)
                return false;
            // Held from 100 to 103.2 gives 3.2 s. The quiet spells are 0.5 s before the report and
            // 2.7 s after it, so the last one, closed by the release, is the longest.
            const auto released = onlyRelease(hold.end(HoldEnd::lifted, 103.2));
            return released && released->shortcut == Shortcut("leftoption") && released->reason == HoldEnd::lifted
                && near(released->seconds, 3.2) && near(released->longestQuiet, 2.7) && !hold.isHolding()
                && hold.end(HoldEnd::lifted, 104).empty() && hold.check(500).empty() && !hold.deadline();
        });

    list.add("キーを押したまま（判断）: 時間切れはちょうど 300 秒で、期限の時刻に調べれば必ず離す", [] {
        Hold hold;
        hold.begin(holdTalk(), 0);
        // A report each second keeps the silence limit away, so the last check in the loop, at
        // 299.5, shows that the time limit does not act early.
        for (int i = 1; i < 300; ++i) {
            hold.heard(i);
            if (!hold.check(i + 0.5).empty())
                return false;
        }
        hold.heard(300);
        const auto released = onlyRelease(hold.check(300));
        if (!released || released->reason != HoldEnd::timeLimit || hold.isHolding())
            return false;
        // An uptime whose sum is not exact in binary still releases at its own deadline.
        Hold late;
        late.begin(holdTalk(), 1000.1);
        // Reports every 9 s run up to about 1297.1, which puts the silence deadline near 1307.1
        // and leaves the time limit at 1300.1 as the earlier one.
        for (double t = 1009.1; t < 1300; t += 9)
            late.heard(t);
        const auto deadline = late.deadline();
        return deadline && *late.deadline() == 1000.1 + 300 && late.check(*deadline - 0.001).empty()
            && firstReason(late.check(*deadline)) == HoldEnd::timeLimit;
    });

    list.add("キーを押したまま（判断）: 知らせが 10 秒途切れたら離し、両方なら時間切れが先", [] {
        Hold quiet;
        quiet.begin(holdTalk(), 0);
        quiet.heard(5);
        // The last report at 5 plus 10 s gives 15. A check at 14.9 keeps the key down, and one at
        // exactly 15 lets it go.
        if (quiet.deadline() != 15.0 || !quiet.check(14.9).empty() || firstReason(quiet.check(15)) != HoldEnd::silence)
            return false;
        Hold steady;
        steady.begin(holdTalk(), 0);
        for (double t = 9; t <= 90; t += 9) {
            steady.heard(t);
            if (!steady.check(t + 0.5).empty())
                return false;
        }
        Hold both;
        both.begin(holdTalk(), 0);
        // Silence falls due at 290 and the time limit at 300. A late check at 301 finds both
        // passed and must report the time limit, although silence came due first.
        both.heard(280);
        return steady.isHolding() && firstReason(both.check(301)) == HoldEnd::timeLimit;
    });

    list.add("キーを押したまま（判断）: 前の時刻の知らせは最後の時刻を戻さず、静かな間も増やさない", [] {
        Hold hold;
        hold.begin(holdTalk(), 10);
        hold.heard(14);
        // The report stamped 12 arrives after the one stamped 14. Taking it would move the last
        // time back and make the next quiet spell look longer, so 14 and the spell of 4 s must
        // stay.
        hold.heard(12);
        if (!hold.held || hold.held->lastHeard != 14 || hold.held->longestQuiet != 4)
            return false;
        const auto released = onlyRelease(hold.end(HoldEnd::paused, 9));
        // A clock reading before the press gives no negative time.
        return released && released->seconds == 0 && released->longestQuiet == 4;
    });

    list.add("キーを押したまま（判断）: 次を押す前に前を離し、押せなかったときは何も持たない", [] {
        Hold hold;
        hold.begin(holdTalk(), 0);
        const auto steps = hold.begin(holdF5(), 1);
        // The release has to be the first step, or two keys would be down at once. Its position is
        // tested directly because firstReason looks past presses.
        if (steps.size() != 2 || firstReason(steps) != HoldEnd::replaced
            || !std::holds_alternative<KeyHoldBase::Released>(steps[0])
            || steps[1] != KeyHoldBase::Step { KeyHoldBase::Press { Shortcut("f5") } } || !hold.held
            || hold.held->assignment != holdF5() || hold.held->since != 1)
            return false;
        const auto* released = std::get_if<KeyHoldBase::Released>(&steps[0]);
        Hold failed;
        failed.begin(holdTalk(), 0);
        // A press that failed leaves no key down, so the hold is dropped without a release and the
        // later end has nothing to return.
        failed.pressFailed();
        return released->shortcut == Shortcut("leftoption") && released->seconds == 1 && !failed.isHolding()
            && failed.end(HoldEnd::quitting, 1).empty();
    });

    list.add("キーを押したまま（判断）: 離す理由は 11 通りで、どの理由でも離すのは 1 回", [] {
        const std::vector<std::string_view> names { "lifted", "timeLimit", "silence", "paused", "tryMode",
            "assignmentChanged", "appChanged", "permissionLost", "touchesUnknown", "quitting", "replaced" };
        const auto reasons = allCases<HoldEnd>();
        // The spelling is matched exactly: a capital letter or a space makes the text unknown.
        if (reasons.size() != names.size() || fromString<HoldEnd>("Lifted") || fromString<HoldEnd>("time limit"))
            return false;
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (toString(reasons[i]) != names[i] || fromString<HoldEnd>(names[i]) != reasons[i])
                return false;
            Hold hold;
            hold.begin(holdTalk(), 0);
            const auto released = onlyRelease(hold.end(reasons[i], 2));
            // The second end with the same reason must return nothing, or the key would get two
            // releases for one press.
            if (!released || released->reason != reasons[i] || hold.isHolding() || !hold.end(reasons[i], 3).empty())
                return false;
        }
        return true;
    });

    list.add("キーを押したまま（判断）: 設定が変わったら、同じ割り当てがそのまま使えるときだけ押し続ける", [] {
        const auto after = [](std::vector<StandInAssignment> assignments) {
            // A result of none means the key is still held, which is why the accepted lists below
            // are tested as false.
            return reasonAfter(holdTalk(), [&](Hold& hold) { return hold.settingsChanged(assignments, 1); });
        };
        auto off = holdTalk();
        off.enabled = false;
        auto renamed = holdTalk();
        renamed.note = "speak";
        auto otherKey = holdTalk();
        otherKey.key = Shortcut("rightoption");
        auto waiting = holdTalk();
        waiting.needsKey = true;
        auto safariOnly = holdTalk();
        safariOnly.onlyApps = { "com.apple.Safari" };
        // Neither an unrelated entry ahead of it nor a duplicate of the same assignment disturbs
        // the hold.
        if (after({ tapA(), holdTalk() }) || after({ holdTalk(), holdTalk() }))
            return false;
        // Two of these are inactive, one has only a new note, one another key and one a narrower
        // reach. Each keeps id 1, so the same id is not enough to stay held.
        for (const auto& changed : { off, renamed, otherKey, waiting, safariOnly }) {
            if (after({ tapA(), changed }) != HoldEnd::assignmentChanged)
                return false;
        }
        return after({ tapA() }) == HoldEnd::assignmentChanged && after({}) == HoldEnd::assignmentChanged;
    });

    list.add("キーを押したまま（判断）: "
             "前面のアプリが変わったら、同じ割り当てが効くときだけ押し続け、自分のウィンドウでは離す",
        [] {
            const auto after = [](const StandInAssignment& holding, std::vector<StandInAssignment> assignments,
                                   std::optional<std::string> app) {
                return reasonAfter(
                    holding, [&](Hold& hold) { return hold.frontAppChanged(app, ownApp, assignments, {}, 1); });
            };
            // Each row pairs the result with what is expected, none meaning still held. In the
            // last row both assignments fit, but the one naming the application resolves first and
            // differs from the held one, so the key is let go.
            const std::vector<std::pair<std::optional<HoldEnd>, std::optional<HoldEnd>>> results {
                { after(holdTalk(), { holdTalk() }, "com.apple.Safari"), std::nullopt },
                { after(holdTalk(), { holdTalk() }, std::nullopt), std::nullopt },
                { after(holdTalk(), { holdTalk() }, ownApp), HoldEnd::appChanged },
                { after(safariHold(), { safariHold() }, "com.apple.Safari"), std::nullopt },
                { after(safariHold(), { safariHold() }, "com.google.Chrome"), HoldEnd::appChanged },
                { after(safariHold(), { safariHold() }, std::nullopt), HoldEnd::appChanged },
                { after(holdTalk(), { holdTalk(), finderCommand() }, "com.apple.finder"), HoldEnd::appChanged },
            };
            for (const auto& [got, expected] : eachRow(results)) {
                if (got != expected)
                    return false;
            }
            // Without knowing our own identifier, our window is judged like any other app.
            return !reasonAfter(holdTalk(),
                [](Hold& hold) { return hold.frontAppChanged(ownApp, std::nullopt, { holdTalk() }, {}, 1); });
        });

    list.add("キーを押したまま（判断）: グループが変わっても、グループを名指ししない割り当ては離さない", [] {
        auto web = holdTalk();
        web.groups = { "web" };
        const std::vector<StandInGroup> withSafari { { "web", { "com.apple.Safari" } } };
        const std::vector<StandInGroup> withoutSafari { { "web", { "com.google.Chrome" } } };
        const auto after = [](const StandInAssignment& holding, std::vector<StandInAssignment> assignments,
                               std::vector<StandInGroup> groups) {
            return reasonAfter(holding, [&](Hold& hold) {
                return hold.groupsChanged(std::string("com.apple.Safari"), assignments, groups, 1);
            });
        };
        // The first case stays held although the new list lacks its assignment, since a hold that
        // names no group is left alone here. The last one ends although its group still fits,
        // because an assignment naming the application directly comes earlier in the list.
        return !after(holdTalk(), { safariHold() }, withoutSafari) && !after(web, { web }, withSafari)
            && after(web, { web }, withoutSafari) == HoldEnd::assignmentChanged
            && after(web, { safariHold(), web }, withSafari) == HoldEnd::assignmentChanged;
    });

    return list.take();
}

} // namespace quorlin::SelfTest
