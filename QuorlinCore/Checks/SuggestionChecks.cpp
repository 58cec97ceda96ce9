/*
 * Checks which keyboard actions are suggested for a gesture, on hand-made inputs. A gesture goes
 * to picks(), which gives actions with a reason; shortcut() turns an action into keys; offers()
 * takes the edited assignment, the whole list and the app groups, then marks the picks whose keys
 * are taken and moves them back, with covering() telling which assignments count for that. Each
 * case is a title and a lambda that captures nothing and returns true on success, collected in a
 * CheckList. The helpers build gestures, scopes and assignments; the sample list of gestures is
 * shared between cases.
 */
#include "QuorlinCore/Checks/SuggestionChecks.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Approvals/Suggestions.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin::SelfTest {

namespace {

using Suggestions::Action;
using Suggestions::Pick;
using Suggestions::Reason;

// The one app of the scope case in suggestionChecks(), used on both sides so that the two
// assignments meet in the same app.
constexpr std::string_view safari = "com.apple.Safari";

// Throws on a code that names no gesture, so a mistyped fixture stops with the code in the message
// instead of passing for a gesture without suggestions.
Gesture gestureOf(std::string_view code)
{
    const auto gesture = Gesture::fromCode(code);
    if (!gesture)
        throw std::invalid_argument("not a gesture code: " + std::string(code));
    return *gesture;
}

// Every variant of every finger count of every kind but shapes, then one
// drawn shape. Holds have no suggestions and so add nothing here.
const std::vector<Gesture>& sampleGestures()
{
    // Built once, on the first call, and then only read; callers keep references to it, so it must
    // stay unchanged.
    static const std::vector<Gesture> gestures = [] {
        std::vector<Gesture> list;
        for (const auto kind : allCases<Gesture::Kind>()) {
            // A shape is told by its name and not by fingers and a variant word, so it cannot come
            // out of the loops below.
            if (kind == Gesture::Kind::shape || kind == Gesture::Kind::hold)
                continue;
            const FingerRange range = fingerRange(kind);
            const auto words = variants(kind);
            // The highest count is part of the range: a range from 2 to 5 gives four rounds.
            for (int fingers = range.lowest; fingers <= range.highest; ++fingers) {
                // A kind without variant words still adds one gesture for each finger count; the
                // inner loop alone would add none and drop the kind from the samples.
                if (words.empty()) {
                    list.push_back(Gesture::make(kind, fingers, std::nullopt));
                    continue;
                }
                for (const auto word : words)
                    list.push_back(Gesture::make(kind, fingers, word));
            }
        }
        // One name is enough here, since the rule checks below show that three different shape
        // names get the same picks.
        list.push_back(Gesture::shape("triangle"));
        return list;
    }();
    return gestures;
}

// The modifier names, each once and sorted, then the key.
std::string keyText(const Shortcut& shortcut)
{
    // The set sorts the names and drops repeats, so the same modifiers in another order give the
    // same text. The key number is left out, so two shortcuts that differ only there also count as
    // the same keys.
    std::set<std::string_view> names;
    for (const Modifier modifier : shortcut.modifiers)
        names.insert(toString(modifier));
    std::string text;
    for (const auto name : names)
        text += std::string(name) + "+";
    return text + shortcut.key;
}

// Looks at the action alone: the same action under two different reasons is still a repeat.
bool hasRepeat(const std::vector<Pick>& picks)
{
    std::set<Action> seen;
    for (const auto& pick : picks) {
        // The second member of what insert returns is false when the action was already in the
        // set.
        if (!seen.insert(pick.action).second)
            return true;
    }
    return false;
}

AppScope everywhere()
{
    return AppScope(AppScope::Mode::all, {}, {});
}

// The groups may be left out. With an empty app list as well, the scope names no app at all, which
// one of the rule cases uses on purpose.
AppScope onlyIn(std::vector<std::string> apps, std::vector<std::string> groups = {})
{
    return AppScope(AppScope::Mode::only, std::move(apps), std::move(groups));
}

// The reverse of onlyIn: the lists name where the assignment does not apply.
AppScope exceptIn(std::vector<std::string> apps, std::vector<std::string> groups = {})
{
    return AppScope(AppScope::Mode::except, std::move(apps), std::move(groups));
}

// A new assignment with a fresh id, an empty note and clicks not held back.
Assignment made(bool enabled, std::string_view gesture, AssignmentAction action, AppScope scope, bool needsKey = false)
{
    // The last two arguments are the wait for a key and the holding back of clicks; they are both
    // plain bools, so swapping them would still compile.
    return Assignment(
        UUID::random(), enabled, gestureOf(gesture), std::move(action), std::move(scope), "", needsKey, false);
}

// An assignment waiting for its key, the kind the settings window makes offers for.
Assignment waiting(std::string_view gesture, AppScope scope)
{
    // Switched off and still without its key, so it cannot count as a user of its own keys. The
    // plain "a" it carries matches none of the shortcuts in the action table below.
    return made(false, gesture, Shortcut("a"), std::move(scope), true);
}

// The keys suggested for closeTab, but with a key number, which the suggested shortcuts do not
// carry. Cases that expect a match with closeTab therefore also rely on the number being ignored.
Shortcut controlW()
{
    return Shortcut("w", { Modifier::control }, 13);
}

// Needs the same assignments in the same order, with none left over. It is a function because a
// braced list can be passed as an argument but cannot stand on the right of ==.
bool coversExactly(const std::vector<Assignment>& covering, const std::vector<Assignment>& expected)
{
    return covering == expected;
}

// Returns a copy, so the result outlives a temporary list of offers, as in the case that passes
// the result of offers() straight in. It is empty when the gesture does not offer the action, so
// callers test it before reading usedBy.
std::optional<Suggestions::Offer> offerOf(const std::vector<Suggestions::Offer>& offers, Action action)
{
    const auto found = std::find_if(offers.begin(), offers.end(),
        [action](const Suggestions::Offer& offer) { return offer.pick.action == action; });
    if (found == offers.end())
        return std::nullopt;
    return *found;
}

} // namespace

CheckResults suggestionChecks()
{
    CheckList list;

    list.add("おすすめ: キーの組み合わせが重ならない", [] {
        std::set<std::string> texts;
        const auto actions = allCases<Action>();
        for (const Action action : actions)
            texts.insert(keyText(Suggestions::shortcut(action)));
        // Two actions with the same keys would leave 25 texts for 26 actions. The fixed 26 makes
        // the case fail when an action is added or removed, so that the expectations here get
        // looked at again.
        return actions.size() == 26 && texts.size() == actions.size();
    });

    list.add("おすすめ: アプリを終了する Ctrl+Q は勧めない", [] {
        const Shortcut quit("q", { Modifier::control });
        const auto actions = allCases<Action>();
        // Compares through sameKeys, the same test the other cases rely on, so another spelling of
        // Ctrl+Q would be found too.
        return std::none_of(actions.begin(), actions.end(),
            [&quit](Action action) { return Suggestions::sameKeys(Suggestions::shortcut(action), quit); });
    });

    // The title shows the number of samples, so the sample list is already built while this case
    // is being added, before its lambda needs it.
    list.add("おすすめ: どのジェスチャーにも 3〜5 つあり、同じものは並ばない（" + decimal(sampleGestures().size())
            + " 通り）",
        [] {
            const auto& gestures = sampleGestures();
            return std::all_of(gestures.begin(), gestures.end(), [](const Gesture& gesture) {
                const auto picks = Suggestions::picks(gesture);
                return picks.size() >= 3 && picks.size() <= 5 && !hasRepeat(picks);
            });
        });

    // Collects what the samples use in two sets. A set holds no more members than there are
    // actions or reasons, so equal sizes mean that none is left unused.
    list.add("おすすめ: どの操作もどの理由も、どこかのジェスチャーで使われる（使わない言葉を残さない）", [] {
        std::set<Action> actions;
        std::set<Reason> reasons;
        for (const auto& gesture : sampleGestures()) {
            for (const auto& pick : Suggestions::picks(gesture)) {
                actions.insert(pick.action);
                reasons.insert(pick.reason);
            }
        }
        // With one reason unused the set would hold 19. The fixed 20 also catches a reason that is
        // dropped from the list and from the picks together, which the comparison with allReasons
        // would miss.
        return actions.size() == allCases<Action>().size() && reasons.size() == Suggestions::allReasons.size()
            && reasons.size() == 20;
    });

    list.add("おすすめ: 下へはタブを閉じる、5 本指の下へはしまう、置いて右をタップは次のタブが先頭で定番", [] {
        for (const auto code : { "swipe2-down", "swipe3-down", "swipe4-down" }) {
            const auto picks = Suggestions::picks(gestureOf(code));
            // The empty test has to come first, because front() on an empty vector is undefined.
            // The true at the end of the expected pick marks it as the customary one.
            if (picks.empty() || picks.front() != Pick(Action::closeTab, Reason::downCloses, true))
                return false;
        }
        // Five fingers are kept out of the loop because the same direction leads to another action
        // with another reason here.
        const auto five = Suggestions::picks(gestureOf("swipe5-down"));
        if (five.empty() || five.front() != Pick(Action::minimize, Reason::downStows, true))
            return false;
        const auto tipRight = Suggestions::picks(gestureOf("tipTap-right"));
        return !tipRight.empty() && tipRight.front() == Pick(Action::nextTab, Reason::besideFinger, true);
    });

    list.add(
        "おすすめ: ほかのジェスチャーで使っているキー（記録したものも）は、そのジェスチャーの印を付けて最後に回す", [] {
            // Sends the keys of closeTab, which is the first pick for swipe3-down, so that pick
            // has to move from the first place to the last.
            const Assignment a1 = made(true, "tap4", controlW(), everywhere());
            const Assignment a2 = waiting("swipe3-down", everywhere());
            // The edited assignment is passed twice, as the one to make offers for and as a member
            // of the whole list.
            const auto offers = Suggestions::offers(a2, { a1, a2 }, {});
            const auto picks = Suggestions::picks(gestureOf("swipe3-down"));
            // Marking may reorder the picks but not drop any. The empty test also guards back()
            // and end() - 1 further down.
            if (offers.empty() || offers.size() != picks.size())
                return false;
            const auto& last = offers.back();
            // An empty usedBy is unequal to any gesture, so a last offer without a mark fails here
            // as well.
            if (last.pick != Pick(Action::closeTab, Reason::downCloses, true) || last.usedBy != gestureOf("tap4"))
                return false;
            // The range stops before the last offer, the one that is allowed a mark.
            const bool othersFree = std::all_of(
                offers.begin(), offers.end() - 1, [](const Suggestions::Offer& offer) { return !offer.usedBy; });
            // Besides the offers, the order in which modifiers are written must not make two
            // shortcuts different.
            return othersFree
                && Suggestions::sameKeys(Shortcut("tab", { Modifier::shift, Modifier::control }),
                    Shortcut("tab", { Modifier::control, Modifier::shift }));
        });

    list.add("おすすめ: ほかのアプリだけで使っているキーは使用中にしない（同じアプリ用なら使用中）", [] {
        const Assignment b1 = made(true, "tap4", controlW(), onlyIn({ std::string(safari) }));
        const Assignment b2 = waiting("swipe3-down", everywhere());
        const Assignment b3 = waiting("swipe3-down", onlyIn({ std::string(safari) }));
        // b2 works in all apps while b1 sends its keys in one only, so b1 does not reach
        // everywhere b2 does and leaves the keys free.
        if (!Suggestions::covering({ b1, b2 }, b2, {}).empty())
            return false;
        // Now both are limited to the same app, so b1 is active wherever b3 would be and takes the
        // keys.
        const auto found = Suggestions::covering({ b1, b3 }, b3, {});
        return found.size() == 1 && found.front().shortcut() == b1.shortcut() && b1.shortcut() == controlW();
    });

    return list.take();
}

CheckResults suggestionRuleChecks()
{
    CheckList list;

    list.add(
        "おすすめの操作の表: GNOME と KDE のショートカット（タブは Ctrl、戻る・進むは Alt と矢印、ロックは Super+L）",
        [] {
            // The expected texts are written out by hand and compared with display(), so a change
            // to a key, to a modifier or to the way they are shown turns up here.
            const std::vector<std::pair<Action, std::string_view>> rows {
                { Action::closeTab, "Ctrl+W" },
                { Action::reopenTab, "Ctrl+Shift+T" },
                { Action::newTab, "Ctrl+T" },
                { Action::nextTab, "Ctrl+Page Down" },
                { Action::previousTab, "Ctrl+Page Up" },
                { Action::back, "Alt+Left" },
                { Action::forward, "Alt+Right" },
                { Action::reload, "Ctrl+R" },
                { Action::addressBar, "Ctrl+L" },
                { Action::top, "Ctrl+Home" },
                { Action::bottom, "Ctrl+End" },
                { Action::copy, "Ctrl+C" },
                { Action::paste, "Ctrl+V" },
                { Action::undo, "Ctrl+Z" },
                { Action::redo, "Ctrl+Shift+Z" },
                { Action::minimize, "Super+H" },
                { Action::hide, "Super+D" },
                { Action::fullScreen, "F11" },
                { Action::missionControl, "Super+S" },
                { Action::appWindows, "Super+`" },
                { Action::spaceLeft, "Ctrl+Alt+Left" },
                { Action::spaceRight, "Ctrl+Alt+Right" },
                { Action::spotlight, "Alt+F2" },
                { Action::screenshot, "Super+Shift+S" },
                { Action::confirm, "Return" },
                { Action::lockScreen, "Super+L" },
            };
            // An action without a row would go unnoticed in the loop, which walks the rows and not
            // the actions; the count catches it.
            if (rows.size() != allCases<Action>().size())
                return false;
            bool same = true;
            // Goes on after a mismatch, so that one run prints all wrong rows to the error stream
            // and not just the first.
            for (const auto& [action, shown] : rows) {
                const std::string display = Suggestions::shortcut(action).display();
                if (display != shown) {
                    std::cerr << "  " << toString(action) << " shows \"" << display << "\", expected \"" << shown
                              << "\"\n";
                    same = false;
                }
            }
            return same;
        });

    list.add(
        "おすすめ: 4 本指のタップは新しいタブ、次に修飾なしの return で確定。3 本指のタップは新しいタブが定番", [] {
            const auto four = Suggestions::picks(gestureOf("tap4"));
            const auto three = Suggestions::picks(gestureOf("tap3"));
            const Shortcut confirm = Suggestions::shortcut(Action::confirm);
            // The size test stands before the two index reads, and && stops at the first false, so
            // a shorter list fails without being read past its end.
            return four.size() >= 2 && four[0] == Pick(Action::newTab, Reason::tapOpens)
                && four[1] == Pick(Action::confirm, Reason::withoutKeyboard) && confirm.key == "return"
                && confirm.modifiers.empty() && !three.empty()
                && three.front() == Pick(Action::newTab, Reason::tapOpens, true);
        });

    list.add("おすすめ: 「触れている間」には何も勧めず、図形はどの名前でも同じ 4 つ", [] {
        for (const auto code : { "hold3", "hold4", "hold5" }) {
            const Assignment hold = waiting(code, everywhere());
            // Sends the keys of closeTab everywhere, yet there must be nothing to mark: without
            // picks there are no offers, whatever else is assigned.
            const Assignment other = made(true, "tap2", controlW(), everywhere());
            if (!Suggestions::picks(gestureOf(code)).empty() || !Suggestions::offers(hold, { other, hold }, {}).empty())
                return false;
        }
        // The whole vector is compared, so the order and the reasons count as well as the four
        // actions.
        const std::vector<Pick> shapes {
            { Action::newTab, Reason::popular },
            { Action::reopenTab, Reason::popular },
            { Action::spotlight, Reason::popular },
            { Action::screenshot, Reason::popular },
        };
        // The names go straight to Gesture::shape and not through a text code, so "Z-2" can bring
        // its capital and its hyphen along.
        for (const auto id : { "triangle", "circle", "Z-2" }) {
            if (Suggestions::picks(Gesture::shape(id)) != shapes)
                return false;
        }
        return true;
    });

    list.add("おすすめ: ショートカットは小文字のキー、control・option・shift・command の順の修飾、キーの番号なし", [] {
        const auto actions = allCases<Action>();
        return std::all_of(actions.begin(), actions.end(), [](Action action) {
            const Shortcut shortcut = Suggestions::shortcut(action);
            // Building a new Shortcut from the key, or ordering the modifiers again, must change
            // nothing; that shows the suggested ones are already in the form those two produce.
            return !shortcut.keyCode && Shortcut::isValidKey(shortcut.key) && Shortcut(shortcut.key).key == shortcut.key
                && Shortcut::orderedModifiers(shortcut.modifiers) == shortcut.modifiers;
        });
    });

    list.add("おすすめ: 同じキーは大文字でも修飾の順が違っても同じ。修飾が違えば別、キーの番号は見ない", [] {
        // The capital is written into the field after construction, so that nothing the
        // constructor does to the key can take it away.
        Shortcut capital("w", { Modifier::control });
        capital.key = "W";
        Shortcut shiftThenControl("z", {});
        // Shift stands here twice and before control, and still has to match redo, which is
        // Ctrl+Shift+Z. Undo is Ctrl+Z, so losing shift along with its repeat would make the last
        // comparison with undo fail.
        shiftThenControl.modifiers = { Modifier::shift, Modifier::control, Modifier::shift };
        return Suggestions::sameKeys(capital, Suggestions::shortcut(Action::closeTab))
            && Suggestions::sameKeys(shiftThenControl, Suggestions::shortcut(Action::redo))
            && !Suggestions::sameKeys(shiftThenControl, Suggestions::shortcut(Action::undo))
            && !Suggestions::sameKeys(Shortcut("up", { Modifier::control }), Shortcut("up", { Modifier::command }))
            && Suggestions::sameKeys(Shortcut("c", { Modifier::command }, 8), Shortcut("c", { Modifier::command }, 9))
            && !Suggestions::sameKeys(Shortcut("c", { Modifier::command }), Shortcut("v", { Modifier::command }));
    });

    // Takes the odd spellings through offers(), where the case above asked sameKeys directly.
    list.add("おすすめ: 大文字で書いたキー・Shift+Ctrl の順の修飾で送る割り当ても使用中に数える", [] {
        Shortcut capital("w", { Modifier::control });
        capital.key = "W";
        Shortcut redo("z", {});
        redo.modifiers = { Modifier::shift, Modifier::control };
        const Assignment close = made(true, "tap4", capital, everywhere());
        const Assignment again = made(true, "tap5", redo, everywhere());
        // Two gestures are edited in turn because each brings one of the actions needed: redo
        // comes from swipe2-right and closeTab from swipe2-down. If either were no longer offered
        // there, the case would fail.
        const Assignment edited = waiting("swipe2-right", everywhere());
        const auto offers = Suggestions::offers(edited, { close, again, edited }, {});
        const auto redoOffer = offerOf(offers, Action::redo);
        const Assignment down = waiting("swipe2-down", everywhere());
        const auto closeOffer = offerOf(Suggestions::offers(down, { close, again, down }, {}), Action::closeTab);
        return redoOffer && redoOffer->usedBy == gestureOf("tap5") && closeOffer
            && closeOffer->usedBy == gestureOf("tap4");
    });

    list.add("おすすめ: 切ってある・キー待ち・中身が空の割り当ては、使用中にせず覆いもしない", [] {
        // Six assignments that send nothing, each for another reason: switched off, waiting for a
        // key, no steps, a wait as the only step, an empty text and an empty link.
        const Assignment off = made(false, "tap4", controlW(), everywhere());
        const Assignment keyPending = made(true, "tap5", controlW(), everywhere(), true);
        const Assignment noSteps = made(true, "doubleTap2", KeySequence {}, everywhere());
        const Assignment waitOnly
            = made(true, "doubleTap3", KeySequence { { KeySequence::Step::wait(100) } }, everywhere());
        const Assignment noText = made(true, "doubleTap4", TextAction {}, everywhere());
        const Assignment noLink = made(true, "doubleTap5", LinkTarget {}, everywhere());
        // Complete and active everywhere, so it covers the edited assignment; but it types text
        // and sends no shortcut, so it marks no suggestion.
        const Assignment filledText = made(true, "tap3", TextAction { "hello" }, everywhere());
        const Assignment edited = waiting("swipe3-down", everywhere());
        const std::vector all { off, keyPending, noSteps, waitOnly, noText, noLink, filledText, edited };
        const auto closeOffer = offerOf(Suggestions::offers(edited, all, {}), Action::closeTab);
        return Suggestions::covering(all, edited, {}) == std::vector { filledText } && closeOffer
            && !closeOffer->usedBy;
    });

    list.add("おすすめ: 使用中の印は覆う割り当てのうち最初のもの。印の付いたものは元の順のまま後ろへ", [] {
        // The first two send the same keys, and the mark must name tap4 because it comes earlier
        // in the list. The third takes the keys suggested for hide.
        const Assignment first = made(true, "tap4", Shortcut("w", { Modifier::control }), everywhere());
        const Assignment second = made(true, "tap5", Shortcut("w", { Modifier::control }), everywhere());
        const Assignment hide = made(true, "pinch2-open", Shortcut("d", { Modifier::command }), everywhere());
        const Assignment edited = waiting("swipe3-down", everywhere());
        const auto offers = Suggestions::offers(edited, { edited, first, second, hide }, {});
        // The three free actions keep the places 0 to 2. closeTab and hide carry marks and follow
        // at 3 and 4, in the order they had before.
        const std::vector<Action> order { Action::minimize, Action::bottom, Action::appWindows, Action::closeTab,
            Action::hide };
        if (offers.size() != order.size())
            return false;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (offers[i].pick.action != order[i])
                return false;
        }
        return !offers[0].usedBy && !offers[1].usedBy && !offers[2].usedBy && offers[3].usedBy == gestureOf("tap4")
            && offers[4].usedBy == gestureOf("pinch2-open");
    });

    list.add("おすすめ: アプリ X だけの割り当てを覆うのは、X を含む・X を含むグループ・X を除かないもの", [] {
        const std::string x = "org.example.x";
        const std::string y = "org.example.y";
        // "with-x" lists y before x, so finding x must not depend on its place in the group. No
        // group has the id "missing".
        const std::vector<AppGroup> groups {
            AppGroup { "with-x", "With X", { y, x } },
            AppGroup { "only-y", "Only Y", { y } },
        };
        const Assignment edited = waiting("swipe3-down", onlyIn({ x }));
        // The scope given to the candidate, and whether it then covers an assignment for x alone.
        struct Row {
            AppScope scope;
            bool covers;
        };
        // A group id without a group counts against covering in both modes: leaving out y alone
        // still covers x, but leaving out y and "missing" does not.
        const std::vector<Row> rows {
            { everywhere(), true },
            { onlyIn({ x, y }), true },
            { onlyIn({ y }), false },
            { onlyIn({}, { "with-x" }), true },
            { onlyIn({}, { "only-y" }), false },
            { onlyIn({}, { "missing" }), false },
            { exceptIn({ y }), true },
            { exceptIn({}, { "only-y" }), true },
            { exceptIn({ x }), false },
            { exceptIn({}, { "with-x" }), false },
            { exceptIn({ y }, { "missing" }), false },
        };
        for (const auto& row : eachRow(rows)) {
            const Assignment candidate = made(true, "tap4", controlW(), row.scope);
            // The edited assignment is in the list too but is not counted, so the size is 1 or 0
            // by the candidate alone.
            if (Suggestions::covering({ candidate, edited }, edited, groups).size() != (row.covers ? 1U : 0U))
                return false;
        }
        // The edited assignment never covers itself, whatever its state.
        const Assignment active = made(true, "swipe3-down", controlW(), onlyIn({ x }));
        return Suggestions::covering({ active }, active, groups).empty();
    });

    list.add("おすすめ: グループで選んだアプリは、そのアプリを含む割り当てに覆われる", [] {
        const std::string x = "org.example.x";
        const std::string y = "org.example.y";
        const std::vector<AppGroup> groups { AppGroup { "pair", "Pair", { x, y } } };
        // Reaches x and y through the group. An assignment for x alone covers only half of that,
        // so only the one naming both apps may be found.
        const Assignment edited = waiting("swipe3-down", onlyIn({}, { "pair" }));
        const Assignment both = made(true, "tap4", controlW(), onlyIn({ y, x }));
        const Assignment oneOfThem = made(true, "tap5", controlW(), onlyIn({ x }));
        // Without the group list, "pair" leads to no apps, and then even the assignment that names
        // both apps does not cover.
        return Suggestions::covering({ both, oneOfThem, edited }, edited, groups) == std::vector { both }
        && Suggestions::covering({ both, oneOfThem, edited }, edited, {}).empty();
    });

    list.add("おすすめ: すべてのアプリ・一部を除く・アプリの無い割り当てを覆うのは、すべてのアプリのものだけ", [] {
        const std::string x = "org.example.x";
        const std::string y = "org.example.y";
        const Assignment all = made(true, "tap2", controlW(), everywhere());
        const Assignment onlyX = made(true, "tap3", controlW(), onlyIn({ x, y }));
        // Has the same scope as the second one in the loop below and still must not cover it.
        const Assignment exceptY = made(true, "tap4", controlW(), exceptIn({ y }));
        // These four have no definite list of apps to compare: all, all but one, none named, and a
        // group that is not there. For each of them only an assignment for all apps covers.
        for (const AppScope& scope : { everywhere(), exceptIn({ y }), onlyIn({}), onlyIn({}, { "missing" }) }) {
            const Assignment edited = waiting("swipe3-down", scope);
            if (!coversExactly(Suggestions::covering({ onlyX, all, exceptY, edited }, edited, {}), { all }))
                return false;
        }
        return true;
    });

    list.add("おすすめ: 操作は 26 の名前で読めて、ほかの文字は読まない。どの届く範囲も使われる", [] {
        std::set<Suggestions::Reach> reaches;
        for (const Action action : allCases<Action>()) {
            // An action must come back from its own name as the same action; two actions sharing a
            // name could not both pass.
            if (fromString<Action>(toString(action)) != action)
                return false;
            reaches.insert(Suggestions::reach(action));
        }
        // Names are matched with their case, so "CloseTab" is refused, and so is the empty string.
        // Equal sizes of the two sets of reaches mean that none is unused.
        return allCases<Action>().size() == 26 && !fromString<Action>("CloseTab") && !fromString<Action>("")
            && reaches.size() == Suggestions::allReaches.size()
            && Suggestions::reach(Action::closeTab) == Suggestions::Reach::tabs
            && Suggestions::reach(Action::back) == Suggestions::Reach::pages
            && Suggestions::reach(Action::reload) == Suggestions::Reach::browsers
            && Suggestions::reach(Action::top) == Suggestions::Reach::documents
            && Suggestions::reach(Action::confirm) == Suggestions::Reach::everywhere
            && Suggestions::reach(Action::lockScreen) == Suggestions::Reach::system;
    });

    return list.take();
}

} // namespace quorlin::SelfTest
