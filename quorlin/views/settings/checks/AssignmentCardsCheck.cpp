#include "quorlin/views/settings/checks/AssignmentCardsCheck.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/settings/cards/AssignmentCards.hpp"
#include "quorlin/views/settings/cards/Inspector.hpp"

namespace quorlin::AssignmentCardsCheck {

namespace {

using K = TextKey;

Assignment assignmentOf(const Gesture& gesture, AppScope apps = AppScope())
{
    return Assignment(UUID::random(), true, gesture, AssignmentAction(Shortcut("c", { Modifier::command })),
        std::move(apps), "", false, false);
}

// A draft list the checks read and write through a binding, counting writes.
struct Draft {
    std::shared_ptr<std::vector<Assignment>> list = std::make_shared<std::vector<Assignment>>();
    std::shared_ptr<int> writes = std::make_shared<int>(0);

    Binding<std::vector<Assignment>> binding() const
    {
        return { [list = list] { return *list; },
            [list = list, writes = writes](std::vector<Assignment> next) {
                *list = std::move(next);
                ++*writes;
            } };
    }
    const Assignment* find(const UUID& id) const
    {
        const auto it = std::find_if(list->begin(), list->end(), [&](const Assignment& a) { return a.id == id; });
        return it == list->end() ? nullptr : &*it;
    }
};

std::string appName(std::string_view id)
{
    return id == "org.example.Editor" ? "Editor" : std::string(id);
}

} // namespace

void addCases(CheckList& list)
{
    list.add("割り当ての札: 足した割り当ては オフ・キー待ち・Super+A で、その動きの最後の割り当てのすぐ後ろに入る。"
             "アプリを選んでいればそのアプリだけ、グループならそのグループだけ",
        [] {
            Draft draft;
            const Gesture tap = Gesture::tap(3);
            *draft.list = { assignmentOf(tap), assignmentOf(Gesture::tap(4)), assignmentOf(tap),
                assignmentOf(Gesture::swipe(3, SwipeDirection::up)) };
            const CardList cards(tap, draft.binding());
            const UUID everywhere = cards.addAssignment(std::nullopt);
            const UUID inApp = cards.addAssignment(TargetScope::app("org.example.Editor"));
            const UUID inGroup = cards.addAssignment(TargetScope::group("g1"));
            const Assignment* made = draft.find(everywhere);
            if (!expect(made != nullptr, "the new assignment is not in the list"))
                return false;
            const std::vector<UUID> order { (*draft.list)[3].id, (*draft.list)[4].id, (*draft.list)[5].id };
            const Assignment* app = draft.find(inApp);
            const Assignment* group = draft.find(inGroup);
            return expect(!made->enabled, "switched on") && expect(made->needsKey, "not waiting for its key")
                && expect(made->action == AssignmentAction(Shortcut("a", { Modifier::command })), "not Super+A")
                && expect(made->apps == AppScope(), "not for all applications") && expect(made->note.empty(), "note")
                && expect(!made->blocksClicks, "holds back clicks")
                && expect(order == std::vector<UUID> { everywhere, inApp, inGroup },
                    "not placed after the gesture's last assignment")
                && expect(app->apps == AppScope(AppScope::Mode::only, { "org.example.Editor" }, {}),
                    "not only in the selected application")
                && expect(group->apps == AppScope(AppScope::Mode::only, {}, { "g1" }), "not only in the group")
                && expect(cards.touched().size() == 3, "the added ones are not remembered");
        });

    list.add("割り当ての札: 選んだアプリに効かない割り当ては出さないが、ここで足したり書き換えたものは出し続ける", [] {
        Draft draft;
        const Gesture tap = Gesture::tap(3);
        const Assignment elsewhere = assignmentOf(tap, AppScope(AppScope::Mode::only, { "org.example.Other" }, {}));
        const Assignment here = assignmentOf(tap, AppScope(AppScope::Mode::only, { "org.example.Editor" }, {}));
        *draft.list = { elsewhere, here };
        const CardList cards(tap, draft.binding());
        const std::optional<TargetScope> editor = TargetScope::app("org.example.Editor");
        const std::vector<UUID> before = cards.shownIDs(editor, {});
        // Moved to another application through its card: still listed.
        Assignment moved = cards.cardBinding(here.id).get();
        moved.apps.bundleIDs = { "org.example.Third" };
        cards.cardBinding(here.id).set(moved);
        const std::vector<UUID> after = cards.shownIDs(editor, {});
        return expect(before == std::vector<UUID> { here.id }, "the other application's assignment is listed")
            && expect(after == std::vector<UUID> { here.id }, "the edited assignment left the list")
            && expect(cards.shownIDs(std::nullopt, {}).size() == 2, "without a target not all are listed");
    });

    list.add("割り当ての札: 消えた割り当ての札は仮の値を見せ、書いても何も変わらない。消すとすぐ消える", [] {
        Draft draft;
        const Gesture tap = Gesture::tap(3);
        const Assignment one = assignmentOf(tap);
        *draft.list = { one };
        const CardList cards(tap, draft.binding());
        cards.remove(one.id);
        const int writes = *draft.writes;
        const Assignment placeholder = cards.cardBinding(one.id).get();
        Assignment edited = placeholder;
        edited.note = "x";
        cards.cardBinding(one.id).set(edited);
        return expect(draft.list->empty(), "not removed") && expectEqual("writes after removing", 1, writes)
            && expectEqual("writes to a vanished card", 1, *draft.writes)
            && expect(placeholder.action == AssignmentAction(Shortcut("a")) && placeholder.enabled
                    && !placeholder.needsKey && placeholder.gesture == tap,
                "the placeholder");
    });

    list.add("割り当ての札: 2 つ続けて足すと、勧めは並びで先の 1 つにだけ出る。勧めを取ると、空白だけの名前は"
             "勧めの名前になり、キー待ちが外れてオンになる（名前があれば残す）",
        [] {
            Draft draft;
            const Gesture tap = Gesture::tap(3);
            const CardList cards(tap, draft.binding());
            const UUID first = cards.addAssignment(std::nullopt);
            const UUID second = cards.addAssignment(std::nullopt);
            const std::vector<UUID> ids = cards.shownIDs(std::nullopt, {});
            const std::optional<Assignment> suggested = cards.needingSuggestions(ids);
            Assignment named = *draft.find(second);
            named.note = "mine";
            cards.cardBinding(second).set(named);
            Assignment blank = *draft.find(first);
            blank.note = " \t ";
            cards.cardBinding(first).set(blank);
            cards.apply(first, Suggestions::Action::closeTab);
            cards.apply(second, Suggestions::Action::closeTab);
            const Assignment* a = draft.find(first);
            const Assignment* b = draft.find(second);
            const Assignment expected(first, true, tap,
                AssignmentAction(Suggestions::shortcut(Suggestions::Action::closeTab)), AppScope(),
                label(Suggestions::Action::closeTab), false, false);
            return expect(suggested && suggested->id == first, "the suggestions are not the first one's")
                && expect(*a == expected, "the blank-named assignment after taking a suggestion")
                && expectEqual("kept note", std::string("mine"), b->note)
                && expect(!cards.needingSuggestions(cards.shownIDs(std::nullopt, {})), "still suggesting");
        });

    list.add("割り当ての札: 足すボタンの名前（割り当てなし・アプリを選んだとき・グループが無い・名前が空）と、"
             "2 つ以上見せるときだけ使われる方に印",
        [] {
            const std::vector<AppGroup> groups { { "g1", "  ", {} }, { "g2", "Work", { "org.example.Editor" } } };
            const Gesture tap = Gesture::tap(3);
            Draft draft;
            const Assignment all = assignmentOf(tap);
            const Assignment forEditor
                = assignmentOf(tap, AppScope(AppScope::Mode::only, { "org.example.Editor" }, {}));
            *draft.list = { all };
            const CardList cards(tap, draft.binding());
            const std::optional<TargetScope> editor = TargetScope::app("org.example.Editor");
            const std::optional<UUID> alone = cards.activeID(cards.shownIDs(editor, groups), editor, groups);
            draft.list->push_back(forEditor);
            const std::optional<UUID> two = cards.activeID(cards.shownIDs(editor, groups), editor, groups);
            const std::optional<UUID> noTarget
                = cards.activeID(cards.shownIDs(std::nullopt, groups), std::nullopt, groups);
            return expectEqual(
                       "no target", tr(K::inspectorAssign), CardList::addTitle(false, std::nullopt, groups, appName))
                && expectEqual("an application", tr(K::inspectorAssignFor, std::string("Editor")),
                    CardList::addTitle(false, editor, groups, appName))
                && expectEqual("a missing group", tr(K::inspectorAssignFor, tr(K::groupsMissing)),
                    CardList::addTitle(false, TargetScope::group("gone"), groups, appName))
                && expectEqual("a group without a visible name", tr(K::inspectorAssignFor, tr(K::groupsUnnamed)),
                    CardList::addTitle(false, TargetScope::group("g1"), groups, appName))
                && expectEqual("a named group", std::string("Work"),
                    CardList::scopeName(TargetScope::group("g2"), groups, appName))
                && expectEqual(
                    "with cards", tr(K::inspectorAddAnother), CardList::addTitle(true, editor, groups, appName))
                && expect(!alone, "one card is marked") && expect(!noTarget, "marked without a target")
                && expect(two == std::optional<UUID>(forEditor.id), "the application's own assignment is not marked");
        });

    list.add("調べる欄: 感度はスワイプに 1 つ、端のスワイプに 2 つ（端・スワイプ）、タップには無い。"
             "タップは同じ指の数のダブルタップがあるとき（オフでも）だけ待つ",
        [] {
            Assignment off = assignmentOf(Gesture::doubleTap(2));
            off.enabled = false;
            const std::vector<Assignment> assignments { off, assignmentOf(Gesture::doubleTap(4)) };
            return expect(inspectorKnobs(Gesture::Kind::swipe) == std::vector<Knob::Kind> { Knob::Kind::swipe },
                       "swipe knobs")
                && expect(inspectorKnobs(Gesture::Kind::edgeSwipe)
                        == std::vector<Knob::Kind> { Knob::Kind::edge, Knob::Kind::swipe },
                    "edge swipe knobs")
                && expect(inspectorKnobs(Gesture::Kind::tap).empty(), "tap knobs")
                && expect(inspectorKnobs(Gesture::Kind::hold).empty(), "hold knobs")
                && expect(tapWaitsForDoubleTap(Gesture::tap(2), assignments), "tap(2) does not wait")
                && expect(!tapWaitsForDoubleTap(Gesture::tap(3), assignments), "tap(3) waits")
                && expect(!tapWaitsForDoubleTap(Gesture::hold(2), assignments), "a hold waits");
        });
}

} // namespace quorlin::AssignmentCardsCheck
