// The key held while a hold lasts: one press at the start, one release at
// the end whatever the reason, the time and silence limits that keep a key
// from getting stuck, and the settings and front-application changes that
// let it go. Every operation gets its time from the check.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "QuorlinCore/Checks/HeldKeyChecks.hpp"
#include "QuorlinCore/SelfTest/HoldCases.hpp"
#include "QuorlinCore/Settings/SettingsKeyHold.hpp"

namespace quorlin::SelfTest {

namespace {

// Stands for the program's own identifier in frontAppChanged. The row below that puts this same
// text in front expects the key to be let go.
const std::string ownApp = "app.example.own";

// Makes an enabled assignment with a new random id on every call. A check that needs the same
// assignment twice therefore keeps one in a variable and copies it, since two calls give two
// different ones.
Assignment fixture(const Gesture& gesture, std::string_view key, AppScope apps, std::string note)
{
    return Assignment(UUID::random(), true, gesture, Shortcut(key), std::move(apps), std::move(note), false, false);
}

// The usual hold of these checks: a modifier key alone, with the default scope, which the rows
// below expect to work in Safari and with no front application.
Assignment holdTalk()
{
    return fixture(Gesture::hold(5), "leftoption", AppScope(), "talk");
}

Assignment holdF5()
{
    return fixture(Gesture::hold(4), "f5", AppScope(), "");
}

// Not a hold at all; it fills a settings list in which the held assignment is missing, or sits
// beside it as an unrelated entry.
Assignment tapA()
{
    return fixture(Gesture::tap(3), "a", AppScope(), "");
}

Assignment safariHold()
{
    return fixture(Gesture::hold(5), "leftoption", AppScope(AppScope::Mode::only, { "com.apple.Safari" }, {}), "");
}

// Has the same gesture as holdTalk() but another key and only Finder as its target, so that in
// Finder it takes the gesture over from the general hold.
Assignment finderCommand()
{
    return fixture(Gesture::hold(5), "leftcommand", AppScope(AppScope::Mode::only, { "com.apple.finder" }, {}), "");
}

// Times are differences of doubles, so 103.2 - 100 need not equal 3.2 exactly; a millionth of a
// second is allowed either way.
bool near(double a, double b)
{
    return std::abs(a - b) <= 0.000001;
}

// The release when the steps are exactly one release.
std::optional<KeyHold::Released> onlyRelease(const KeyHold::Steps& steps)
{
    if (steps.size() != 1)
        return std::nullopt;
    if (const auto* released = std::get_if<KeyHold::Released>(&steps.front()))
        return *released;
    return std::nullopt;
}

// Skips presses, so it also works on the steps of a replacement, where a release and a press come
// together. No release gives an empty result.
std::optional<HoldEnd> firstReleaseReason(const KeyHold::Steps& steps)
{
    for (const auto& step : steps) {
        if (const auto* released = std::get_if<KeyHold::Released>(&step))
            return released->reason;
    }
    return std::nullopt;
}

} // namespace

bool releasesOnce(HoldEnd reason, const Assignment& holding)
{
    KeyHold hold;
    hold.begin(holding, 0);
    const auto released = onlyRelease(hold.end(reason, 2));
    // The second end comes a second later and must give no steps, which shows that the first one
    // cleared the hold. isHolding() is asked before it, so it tells the state left by the first
    // end alone.
    return released && released->reason == reason && !hold.isHolding() && hold.end(reason, 3).empty();
}

// An empty result means the key is still held; otherwise it is the reason of the first release
// that the new settings caused.
std::optional<HoldEnd> reasonAfterSettings(const std::vector<Assignment>& assignments, const Assignment& holding)
{
    KeyHold hold;
    hold.begin(holding, 0);
    const auto steps = hold.settingsChanged(assignments, 1);
    if (hold.isHolding())
        return std::nullopt;
    return firstReleaseReason(steps);
}

// Reads like reasonAfterSettings, but for a change of the front application. An empty `frontApp`
// means that no application is known to be in front.
std::optional<HoldEnd> reasonAfterAppChange(
    const Assignment& holding, const std::vector<Assignment>& assignments, const std::optional<std::string>& frontApp)
{
    KeyHold hold;
    hold.begin(holding, 0);
    const auto steps = hold.frontAppChanged(frontApp, ownApp, assignments, {}, 1);
    if (hold.isHolding())
        return std::nullopt;
    return firstReleaseReason(steps);
}

// These results are part of the hold group in CoreChecks.cpp, which gives its total as a fixed 38,
// so adding or removing a check here changes that number.
CheckResults heldKeyChecks()
{
    CheckList list;

    list.add("押したまま: 始めに 1 回押し、指が離れたら 1 回離す（もう一度離しても何も出さない）", [] {
        const Assignment talk = holdTalk();
        KeyHold hold;
        const auto pressed = hold.begin(talk, 100);
        if (pressed != KeyHold::Steps { KeyHold::Press { Shortcut("leftoption") } })
            return false;
        hold.heard(100.5);
        if (!hold.check(103).empty())
            return false;
        const auto released = onlyRelease(hold.end(HoldEnd::lifted, 103.2));
        // Held from 100 to 103.2 gives 3.2 seconds. The longest quiet runs from the word at 100.5
        // to the end, 2.7 seconds, and the check at 103 does not interrupt it, because only
        // heard() counts as a sign of life.
        return released && released->shortcut == Shortcut("leftoption") && released->reason == HoldEnd::lifted
            && near(released->seconds, 3.2) && near(released->longestQuiet, 2.7) && !hold.isHolding()
            && hold.end(HoldEnd::lifted, 104).empty() && hold.check(500).empty() && !hold.deadline();
    });

    list.add("押したまま: 5 分続いたら、指が置かれたままでも離す", [] {
        KeyHold hold;
        hold.begin(holdTalk(), 0);
        // A word every second keeps the silence limit away, so only the five minutes can end the
        // hold. The last check in the loop is at 299.5 and must still give nothing.
        for (int i = 1; i <= 299; ++i) {
            hold.heard(i);
            if (!hold.check(i + 0.5).empty())
                return false;
        }
        // Heard at the very moment of the check, so no silence can be the cause: the limit takes
        // effect at exactly 300 seconds.
        hold.heard(300);
        const auto released = onlyRelease(hold.check(300));
        return released && released->reason == HoldEnd::timeLimit && !hold.isHolding();
    });

    list.add("押したまま: トラックパッドからの知らせが 10 秒途切れたら離す（届いている間は離さない）", [] {
        KeyHold quiet;
        quiet.begin(holdTalk(), 0);
        quiet.heard(5);
        const auto deadline = quiet.deadline();
        // The last word at 5 plus ten seconds gives the deadline 15. The key is still held at 14.9
        // and let go at exactly 15.
        if (deadline != 15.0 || !quiet.check(14.9).empty() || firstReleaseReason(quiet.check(15)) != HoldEnd::silence
            || quiet.isHolding())
            return false;
        KeyHold steady;
        steady.begin(holdTalk(), 0);
        // Gaps of nine seconds stay just under the limit, and 90 seconds in all show that silence
        // is counted from the last word, not from the start.
        for (int t = 9; t <= 90; t += 9) {
            steady.heard(t);
            if (!steady.check(t + 0.5).empty())
                return false;
        }
        return steady.isHolding();
    });

    list.add("押したまま: 押したままのキーは 1 つだけ（次を押す前に前を離す）。押せなかったときは何も持たない", [] {
        const Assignment f5 = holdF5();
        KeyHold hold;
        hold.begin(holdTalk(), 0);
        // The second begin returns two steps whose order matters: the old key's release first,
        // then the new key's press, so two keys are never down together.
        const auto steps = hold.begin(f5, 1);
        if (steps.size() != 2 || firstReleaseReason(steps) != HoldEnd::replaced
            || steps.back() != KeyHold::Step { KeyHold::Press { Shortcut("f5") } } || !hold.held
            || !(hold.held->assignment == f5))
            return false;
        KeyHold failed;
        failed.begin(holdTalk(), 0);
        // begin() has already taken the hold when the press turns out to have failed. The hold is
        // dropped without a release, as no key went down, and a later end gives no steps.
        failed.pressFailed();
        return !failed.isHolding() && failed.end(HoldEnd::quitting, 1).empty();
    });

    list.add("押したまま: "
             "どの理由（離れた・時間切れ・途切れ・一時停止・試しモード・割り当ての変更・アプリの切り替え・許可・スリー"
             "プやロック・終了）でも、離すのは 1 回で、あとに何も残らない",
        [] {
            const std::vector<HoldEnd> reasons { HoldEnd::lifted, HoldEnd::timeLimit, HoldEnd::silence, HoldEnd::paused,
                HoldEnd::tryMode, HoldEnd::assignmentChanged, HoldEnd::appChanged, HoldEnd::permissionLost,
                HoldEnd::touchesUnknown, HoldEnd::quitting, HoldEnd::replaced };
            const Assignment talk = holdTalk();
            // The list is kept by hand: a new HoldEnd value is tested only once it is added above
            // and the 11 is raised.
            return reasons.size() == 11 && std::all_of(reasons.begin(), reasons.end(), [&talk](HoldEnd reason) {
                return releasesOnce(reason, talk);
            });
        });

    list.add("押したまま: "
             "設定を読み直して、その割り当てが消えた・オフになった・キーや対象アプリが変わったら離す（そのままなら離さ"
             "ない）",
        [] {
            const Assignment talk = holdTalk();
            // Each variant is a copy of `talk`, so it keeps the same id and differs in one respect
            // only.
            Assignment off = talk;
            off.enabled = false;
            Assignment otherKey = talk;
            otherKey.setShortcut(Shortcut("rightoption"));
            Assignment safariOnly = talk;
            safariOnly.apps = AppScope(AppScope::Mode::only, { "com.apple.Safari" }, {});
            Assignment waiting = talk;
            waiting.needsKey = true;
            // The unchanged assignment is still in the list, so the hold must go on, whatever else
            // is listed beside it.
            if (reasonAfterSettings({ tapA(), talk }, talk))
                return false;
            const std::vector<std::vector<Assignment>> changed {
                { tapA() },
                {},
                { off },
                { otherKey },
                { safariOnly },
                { waiting },
            };
            return std::all_of(changed.begin(), changed.end(), [&talk](const std::vector<Assignment>& assignments) {
                return reasonAfterSettings(assignments, talk) == HoldEnd::assignmentChanged;
            });
        });

    list.add("押したまま: "
             "前面のアプリが変わったら、その割り当てが効かないアプリ・別の割り当てが先に効くアプリ・自分のウィンドウで"
             "は離す",
        [] {
            const Assignment talk = holdTalk();
            const Assignment safari = safariHold();
            const Assignment finder = finderCommand();
            struct Row {
                // A reference, so the assignments above have to outlive the rows; the lists beside
                // it hold copies.
                const Assignment& holding;
                std::vector<Assignment> assignments;
                std::optional<std::string> frontApp;
                std::optional<HoldEnd> expected;
            };
            // An empty last column means the key stays down. With no known front application the
            // general hold goes on, but the Safari-only one ends. In the last row `talk` still
            // applies in Finder and comes first in the list, yet it is let go because the Finder
            // assignment has precedence there.
            const std::vector<Row> rows {
                { talk, { talk }, "com.apple.Safari", std::nullopt },
                { talk, { talk }, std::nullopt, std::nullopt },
                { talk, { talk }, ownApp, HoldEnd::appChanged },
                { safari, { safari }, "com.apple.Safari", std::nullopt },
                { safari, { safari }, "com.google.Chrome", HoldEnd::appChanged },
                { safari, { safari }, std::nullopt, HoldEnd::appChanged },
                { talk, { talk, finder }, "com.apple.finder", HoldEnd::appChanged },
            };
            return std::all_of(rows.begin(), rows.end(), [](const Row& row) {
                return reasonAfterAppChange(row.holding, row.assignments, row.frontApp) == row.expected;
            });
        });

    return list.take();
}

} // namespace quorlin::SelfTest
