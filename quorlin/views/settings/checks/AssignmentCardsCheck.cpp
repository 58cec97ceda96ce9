/*
 * Exercises the cards that list one gesture's assignments, first through `CardList` alone and then
 * through real `AssignmentCards` widgets whose labels, switches, focus and Tab order are read
 * back. Both levels work on a `Draft`, an in-memory list reached through a binding, so a case can
 * compare what the cards show with what they wrote. `LongList` puts forty such assignments in a
 * small offscreen scroll area, for the cases about making cards bit by bit. Widget work there is
 * partly queued, so events have to be settled between an action and the reading of its result.
 * `addCases` registers the cases, whose lambdas capture nothing and build their own data.
 */
#include "quorlin/views/settings/checks/AssignmentCardsCheck.hpp"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"
#include "quorlin/views/settings/cards/ActionFields.hpp"
#include "quorlin/views/settings/cards/AssignmentCards.hpp"
#include "quorlin/views/settings/cards/Inspector.hpp"
#include "quorlin/views/settings/cards/Switch.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"

namespace quorlin::AssignmentCardsCheck {

namespace {

using K = TextKey;

// Gives an enabled assignment with a key already set, an empty note and both trailing flags off,
// so a case changes just the property it is about. The id is random: two calls with the same
// gesture give two distinct assignments, which the cases tell apart by id.
Assignment assignmentOf(const Gesture& gesture, AppScope apps = AppScope())
{
    return Assignment(UUID::random(), true, gesture, AssignmentAction(Shortcut("c", { Modifier::command })),
        std::move(apps), "", false, false);
}

// A draft list the checks read and write through a binding, counting writes.
struct Draft {
    // Held by shared pointer because the binding's closures keep their own reference to the same
    // vector. A case can therefore change `draft.list` directly and the cards see it at their next
    // read, and the closures do not depend on the address of the `Draft`. Copying a `Draft` shares
    // the list rather than duplicating it.
    std::shared_ptr<std::vector<Assignment>> list = std::make_shared<std::vector<Assignment>>();
    std::shared_ptr<int> writes = std::make_shared<int>(0);

    Binding<std::vector<Assignment>> binding() const
    {
        // Reading hands out a copy, so editing what was read changes nothing until it is written
        // back through the second closure.
        return { [list = list] { return *list; },
            [list = list, writes = writes](std::vector<Assignment> next) {
                *list = std::move(next);
                // Counts writes that come through the binding. Changes a case makes straight on
                // `draft.list` are not counted, which lets a case set up its data and still expect
                // 0 writes from the cards.
                ++*writes;
            } };
    }
    // Returns null for an id that is not in the list. The pointer points into the vector, so it
    // must be fetched again after anything that adds, removes or writes back assignments; the
    // cases look up their results after the last write, or copy the value at once.
    const Assignment* find(const UUID& id) const
    {
        const auto it = std::find_if(list->begin(), list->end(), [&](const Assignment& a) { return a.id == id; });
        return it == list->end() ? nullptr : &*it;
    }
};

// Stands in for the lookup of application names. It knows one application, and other ids come back
// unchanged.
std::string appName(std::string_view id)
{
    return id == "org.example.Editor" ? "Editor" : std::string(id);
}

// Forty assignments of one gesture, each named by its place, in a scroll area
// of the inspector's width shown offscreen.
struct LongList {
    // Shared by the constructor and `wholeWalk`, so the expected Tab order follows the number of
    // assignments made.
    static constexpr int count = 40;
    Draft draft;
    std::vector<UUID> ids;
    QScrollArea scroll;
    // A plain pointer: the Qt parent chain that starts at `scroll` owns the cards, and they go
    // when the scroll area does.
    AssignmentCards* cards = nullptr;
    // What follows the list, where Tab goes after it.
    QPushButton* after = nullptr;

    // Builds the whole window and settles it, so a case starts with the first cards already made
    // and laid out.
    LongList()
    {
        for (int i = 0; i < count; ++i) {
            Assignment each = assignmentOf(Gesture::tap(3));
            // The note carries the assignment's place in the list. `expectedNotes` compares
            // against this text and `cardPlaces` reads the number back out of it, so the three
            // must keep the same "note N" form.
            each.note = "note " + std::to_string(i);
            // The id is taken before the assignment is moved into the list on the next line.
            ids.push_back(each.id);
            draft.list->push_back(std::move(each));
        }
        // A 41st assignment, of another gesture. It must get no card, so `ids` leaves it out and a
        // complete list still has 40 cards.
        draft.list->push_back(assignmentOf(Gesture::tap(4)));
        AssignmentCards::Inputs inputs;
        inputs.gesture = Gesture::tap(3);
        inputs.assignments = draft.binding();
        cards = new AssignmentCards(std::move(inputs));
        // Has no parent at first; `setWidget` below hands it to the scroll area, which then owns
        // it together with the cards and the button placed in its layout.
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addWidget(cards);
        after = new QPushButton(QStringLiteral("after"));
        column->addWidget(after);
        column->addStretch(1);
        // Lets the content take the width of the view and grow in height with the cards, which is
        // what moves the scroll bar's maximum as more are made.
        scroll.setWidgetResizable(true);
        scroll.setWidget(content);
        // The height is far too small for forty cards. The cases about making cards in parts rely
        // on this: they first require that fewer than forty have been made.
        scroll.resize(320, 600);
        scroll.show();
        settle();
    }

    // Every posted event (a queued fill posts layout requests, which post
    // more) until none is left.
    static void settle()
    {
        // Runs a fixed number of rounds instead of waiting for an empty queue, so widgets that
        // keep posting events to each other cannot hang the checks.
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents();
            // Deferred deletes are asked for by type because an ordinary flush can leave them
            // pending. Until they run, widgets that were replaced would still be found by
            // `findChildren` and be counted as cards.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
    }

    // The cards' note fields, top to bottom.
    std::vector<QLineEdit*> notes() const
    {
        // The accessible name tells the note fields from other line edits in a card. The order in
        // which `findChildren` returns them need not be that on screen, so they are sorted by
        // height within the cards. That needs finished geometry: call this after `settle`,
        // otherwise cards not yet laid out can sort wrongly.
        std::vector<QLineEdit*> fields;
        for (QLineEdit* field : cards->findChildren<QLineEdit*>())
            if (field->accessibleName() == PageParts::text(K::inspectorName))
                fields.push_back(field);
        std::sort(fields.begin(), fields.end(), [this](const QLineEdit* a, const QLineEdit* b) {
            return a->mapTo(cards, QPoint(0, 0)).y() < b->mapTo(cards, QPoint(0, 0)).y();
        });
        return fields;
    }
    std::vector<std::string> noteTexts() const
    {
        std::vector<std::string> texts;
        for (const QLineEdit* field : notes())
            texts.push_back(field->text().toStdString());
        return texts;
    }
    static std::vector<std::string> expectedNotes(std::size_t made)
    {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < made; ++i)
            texts.push_back("note " + std::to_string(i));
        return texts;
    }
    // The card each made card's widgets stand in, by its place in the list
    // as its note tells it (a card just made has no place on screen yet).
    std::map<const QWidget*, int> cardPlaces() const
    {
        std::map<const QWidget*, int> places;
        for (const QLineEdit* field : notes()) {
            const QWidget* holder = field;
            // Climbs to the widget that is a direct child of `cards`. The loop ends because the
            // fields were found among the descendants of `cards`, so the climb must pass through
            // such a child.
            while (holder->parentWidget() != cards)
                holder = holder->parentWidget();
            // Drops the five characters of "note " and reads the rest: "note 12" gives 12. A text
            // without a number there would give 0, so this suits only rigs whose notes are
            // unchanged.
            places[holder] = field->text().mid(5).toInt();
        }
        return places;
    }
    // Where Tab goes from `start`, as the cards' places, -1 for the add
    // button and -2 for what follows the list, each once for a run of
    // widgets in the same place, up to what follows the list.
    std::vector<int> tabWalk(QWidget* start) const
    {
        // A snapshot, good for the whole walk because following the focus chain moves no focus and
        // so makes no new cards. The add button is looked up once as well and is null while cards
        // remain to be made.
        const std::map<const QWidget*, int> places = cardPlaces();
        const auto* add = cards->findChild<QPushButton*>(QStringLiteral("addAssignment"));
        std::vector<int> walk;
        QWidget* each = start;
        // Stops once -2 has been recorded. The large step limit ends the walk even if the chain
        // loops without coming back to `start`.
        for (int step = 0; step < 100000 && (walk.empty() || walk.back() != -2); ++step) {
            // Repeats the conditions under which Tab stops at a widget, since the focus chain also
            // holds labels, containers and disabled controls. Visibility is asked relative to the
            // scroll area, so a card scrolled out of view still counts.
            const bool stop = (each->focusPolicy() & Qt::TabFocus) && !each->focusProxy() && each->isVisibleTo(&scroll)
                && each->isEnabled();
            if (stop) {
                std::optional<int> place;
                if (each == after)
                    place = -2;
                else if (each == add)
                    place = -1;
                // Looks from the widget up through its parents for a known card. The loop is
                // skipped when the place is already set, so the add button and the one after the
                // list keep -1 and -2.
                for (const QWidget* up = each; up && !place; up = up->parentWidget())
                    if (const auto found = places.find(up); found != places.end())
                        place = found->second;
                // A widget outside the list ends the walk as what follows it does.
                if (!place)
                    place = -2;
                // Merges neighbouring stops in one card: stops in cards 3, 3, 3, 4 give 3, 4. A
                // card that Tab returned to later would show up a second time and fail the
                // comparison.
                if (walk.empty() || walk.back() != *place)
                    walk.push_back(*place);
            }
            each = each->nextInFocusChain();
            // Back at the start, the chain has been followed once round; without this a chain that
            // misses the end of the list would be walked again.
            if (each == start)
                break;
        }
        return walk;
    }
    // The expected walk from a given card to what follows the list. `wholeWalk(38)` gives 38, 39,
    // -1, -2.
    static std::vector<int> wholeWalk(int from)
    {
        std::vector<int> walk;
        for (int i = from; i < count; ++i)
            walk.push_back(i);
        walk.push_back(-1);
        walk.push_back(-2);
        return walk;
    }
    void scrollToEnd()
    {
        QScrollBar* bar = scroll.verticalScrollBar();
        // Making cards lengthens the content and so moves the maximum, which is why the bar is
        // sent to its new end again each round. If no more cards come, the loop gives up after 200
        // rounds and the case fails on its own expectation instead of hanging.
        for (int round = 0; round < 200 && !cards->complete(); ++round) {
            bar->setValue(bar->maximum());
            settle();
        }
    }
};

} // namespace

void addCases(CheckList& list)
{
    list.add("割り当ての札: 足した割り当ては オフ・キー待ち・Super+A で、その動きの最後の割り当てのすぐ後ろに入る。"
             "アプリを選んでいればそのアプリだけ、グループならそのグループだけ",
        [] {
            Draft draft;
            // The gesture's assignments stand at places 0 and 2, with a swipe after them at 3. The
            // first addition must take place 3, and the next two 4 and 5, because the one added
            // before is by then the gesture's last; the swipe ends up at 6.
            const Gesture tap = Gesture::tap(3);
            *draft.list = { assignmentOf(tap), assignmentOf(Gesture::tap(4)), assignmentOf(tap),
                assignmentOf(Gesture::swipe(3, SwipeDirection::up)) };
            const CardList cards(tap, draft.binding());
            const UUID everywhere = cards.addAssignment(std::nullopt);
            const UUID inApp = cards.addAssignment(TargetScope::app("org.example.Editor"));
            const UUID inGroup = cards.addAssignment(TargetScope::group("g1"));
            // Looked up after all three additions, since an addition replaces the list's contents
            // and would leave an earlier pointer dangling.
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
        // The same `CardList` has to serve the edit and both listings: it remembers which
        // assignments were touched, and that memory is what keeps the edited one listed.
        const CardList cards(tap, draft.binding());
        const std::optional<TargetScope> editor = TargetScope::app("org.example.Editor");
        // With the editor as target, `elsewhere` is filtered out and `here` remains. After `here`
        // is moved to a third application its scope no longer matches, so the second listing can
        // contain it only because it was edited here.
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
        // Taken right after the removal, which must be one write. The total is compared again at
        // the end and must still be 1, showing that the later `set` did not reach the list.
        const int writes = *draft.writes;
        const Assignment placeholder = cards.cardBinding(one.id).get();
        Assignment edited = placeholder;
        // The value is made different from the placeholder, so the missing write cannot be
        // explained by there being nothing to change.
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
            // Both new assignments wait for a key, so this shows that the earlier one in the shown
            // order is picked, not the latest added.
            const std::optional<Assignment> suggested = cards.needingSuggestions(ids);
            // A copy of the list's entry, edited and written back through the card's binding as a
            // card would do it. The assignment is still waiting for its key afterwards; only its
            // note differs.
            Assignment named = *draft.find(second);
            named.note = "mine";
            cards.cardBinding(second).set(named);
            Assignment blank = *draft.find(first);
            // Blanks and a tab rather than an empty text, to show that a note without visible
            // characters counts as no name and is replaced by the suggestion's label.
            blank.note = " \t ";
            cards.cardBinding(first).set(blank);
            cards.apply(first, Suggestions::Action::closeTab);
            cards.apply(second, Suggestions::Action::closeTab);
            const Assignment* a = draft.find(first);
            const Assignment* b = draft.find(second);
            // Compares the whole assignment, so taking a suggestion must also leave the id,
            // gesture, scope and remaining flags as they were.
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
            // The first group has a name of blanks and the second lists the editor. Together with
            // the id "gone", which is in neither, they cover a group without a usable name, a
            // named group and a group that does not exist.
            const std::vector<AppGroup> groups { { "g1", "  ", {} }, { "g2", "Work", { "org.example.Editor" } } };
            const Gesture tap = Gesture::tap(3);
            Draft draft;
            const Assignment all = assignmentOf(tap);
            const Assignment forEditor
                = assignmentOf(tap, AppScope(AppScope::Mode::only, { "org.example.Editor" }, {}));
            *draft.list = { all };
            const CardList cards(tap, draft.binding());
            const std::optional<TargetScope> editor = TargetScope::app("org.example.Editor");
            // One card is shown at this point, so there is nothing to tell apart and no card may
            // be marked.
            const std::optional<UUID> alone = cards.activeID(cards.shownIDs(editor, groups), editor, groups);
            // Added straight to the shared list; `cards` reads it through the binding at the next
            // call. It goes in after `all`, so marking it shows that the narrower scope wins over
            // the order in the list.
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

    list.add("割り当ての札: 40 枚の札は見える辺りの分だけ作り、下へ送るごとに続きが並びの順に正しい中身で現れ、"
             "最後に足すボタンが来る",
        [] {
            LongList rig;
            const std::vector<UUID> first = rig.cards->madeIDs();
            // Judged and stored before scrolling, because the first cards, their notes and the
            // missing add button can no longer be observed once the list is complete.
            const bool lazy = expect(!first.empty() && first.size() < rig.ids.size(), "not made in part")
                && expect(std::equal(first.begin(), first.end(), rig.ids.begin()), "not the first of the list")
                && expectEqual("the notes shown first", LongList::expectedNotes(first.size()), rig.noteTexts())
                && expect(rig.cards->findChild<QPushButton*>(QStringLiteral("addAssignment")) == nullptr,
                    "the add button stands before the last card");
            rig.scrollToEnd();
            const std::vector<QLineEdit*> fields = rig.notes();
            const auto* add = rig.cards->findChild<QPushButton*>(QStringLiteral("addAssignment"));
            return lazy && expect(rig.cards->madeIDs() == rig.ids, "not every card, in order, after scrolling")
                && expectEqual("the notes after scrolling", LongList::expectedNotes(rig.ids.size()), rig.noteTexts())
                && expect(add != nullptr && !fields.empty()
                        && add->mapTo(rig.cards, QPoint(0, 0)).y() > fields.back()->mapTo(rig.cards, QPoint(0, 0)).y(),
                    "no add button under the last card");
        });

    list.add("割り当ての札: 送って作った札も Tab の順では前の札のすぐ後ろに入り、最後の札・足すボタン・"
             "並びの後ろのものと進む",
        [] {
            LongList rig;
            const std::size_t first = rig.cards->madeIDs().size();
            // Checked first because `first - 1` is used as an index below, and because a list made
            // in one go would have no seam between early and later cards to cross.
            if (!expect(first > 0 && first < rig.ids.size(), "not made in part"))
                return false;
            rig.scrollToEnd();
            const std::vector<QLineEdit*> fields = rig.notes();
            if (!expect(rig.cards->complete() && fields.size() == rig.ids.size(), "not every card after scrolling"))
                return false;
            // From the last card made at first, across every card made on scrolling.
            const int last = static_cast<int>(first) - 1;
            // If 6 cards were made at first, the walk starts in card 5 and must give 5, 6 and so
            // on to 39, then -1 and -2. A later card inserted at the wrong point of the focus
            // chain would appear out of turn.
            return expectEqual("the Tab order from the last card made at first", LongList::wholeWalk(last),
                       rig.tabWalk(fields[first - 1]))
                && expectEqual("the Tab order from the first card", LongList::wholeWalk(0), rig.tabWalk(fields[0]));
        });

    list.add("割り当ての札: 送らずに Tab だけで進んでも、札が続けて作られ、最後に足すボタンに届く", [] {
        LongList rig;
        rig.scroll.activateWindow();
        // Keyboard focus is given only in an active window, and activation arrives through events.
        // The loop waits for it with a limit; the focus check below fails if it did not come.
        for (int round = 0; round < 200 && !rig.scroll.isActiveWindow(); ++round)
            LongList::settle();
        rig.notes().front()->setFocus(Qt::TabFocusReason);
        LongList::settle();
        if (!expect(QApplication::focusWidget() == rig.notes().front(), "the first card's field has no focus"))
            return false;
        const std::size_t first = rig.cards->madeIDs().size();
        std::vector<int> places;
        // The limit keeps a focus that circles among the cards from running forever.
        for (int step = 0; step < 5000; ++step) {
            QWidget* now = QApplication::focusWidget();
            if (!now || now == rig.after)
                break;
            // Read anew at each step, since moving the focus makes further cards and an older map
            // would not know them.
            const std::map<const QWidget*, int> known = rig.cardPlaces();
            for (const QWidget* up = now; up; up = up->parentWidget())
                if (const auto found = known.find(up); found != known.end()) {
                    if (places.empty() || places.back() != found->second)
                        places.push_back(found->second);
                    break;
                }
            if (now == rig.cards->findChild<QPushButton*>(QStringLiteral("addAssignment")))
                places.push_back(-1);
            // Sent to the widget that has the focus, so the real key handling moves it on. The
            // posted events are then delivered, which lets newly queued cards appear before the
            // next Tab looks for its target.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(now, &tab);
            QCoreApplication::sendPostedEvents();
        }
        std::vector<int> expected = LongList::wholeWalk(0);
        // The loop above leaves as soon as the focus is on `after`, before recording it, so the
        // closing -2 is taken off the expected walk.
        expected.pop_back();
        return expect(first < rig.ids.size(), "every card was made at once")
            && expect(rig.cards->complete(), "not every card made by tabbing")
            && expectEqual("the cards and the add button Tab went through", expected, places)
            && expect(QApplication::focusWidget() == rig.after, "Tab did not go on past the list");
    });

    // The view is never scrolled here, so only the focus coming to the last
    // card made can make the next ones.
    list.add("割り当ての札: 最後に作った札にフォーカスが来ると、送らなくても次の札が作られ、足すボタンまで届く", [] {
        LongList rig;
        rig.scroll.activateWindow();
        for (int round = 0; round < 200 && !rig.scroll.isActiveWindow(); ++round)
            LongList::settle();
        const QScrollBar* bar = rig.scroll.verticalScrollBar();
        // Compared with the bar's value at the end: it must not have moved, which rules out
        // scrolling as the cause of the new cards.
        const int top = bar->value();
        std::size_t made = rig.cards->madeIDs().size();
        if (!expect(made > 0 && made < rig.ids.size(), "not made in part"))
            return false;
        bool each = true;
        for (int round = 0; round < 20 && !rig.cards->complete(); ++round) {
            const std::vector<QLineEdit*> fields = rig.notes();
            fields.back()->setFocus(Qt::TabFocusReason);
            LongList::settle();
            const std::size_t now = rig.cards->madeIDs().size();
            // The focus must add one batch of `cardsAtOnce`, cut off at the end of the list: with
            // 38 of 40 made, at most 2 can follow. The comparison stands before `&& each` so that
            // it still runs after an earlier round has failed.
            each = expectEqual("cards after the focus came to card " + std::to_string(made - 1),
                       std::min(made + AssignmentCards::cardsAtOnce, rig.ids.size()), now)
                && each;
            // No growth means that focusing the same last card again would not help, so the
            // remaining rounds are skipped.
            if (now == made)
                break;
            made = now;
        }
        return each && expect(rig.cards->complete(), "not every card made by the focus")
            && expectEqual("the notes", LongList::expectedNotes(rig.ids.size()), rig.noteTexts())
            && expect(rig.cards->findChild<QPushButton*>(QStringLiteral("addAssignment")) != nullptr,
                "no add button after the last card")
            && expectEqual("the view's place", top, bar->value());
    });

    list.add(
        "割り当ての札: 並びを作り直す変更の後も、作ってあった札はみな作られていて、フォーカスは同じ札の欄にある", [] {
            LongList rig;
            rig.scroll.activateWindow();
            for (int round = 0; round < 200 && !rig.scroll.isActiveWindow(); ++round)
                LongList::settle();
            // Some cards made by scrolling, not all.
            QScrollBar* bar = rig.scroll.verticalScrollBar();
            bar->setValue(bar->maximum());
            LongList::settle();
            const std::vector<UUID> made = rig.cards->madeIDs();
            if (!expect(made.size() > 3 && !rig.cards->complete(), "not made in part after one scroll"))
                return false;
            // The third card from the end of those made: with 12 made, place 9. It is not the last
            // one, because focus coming there would itself make more cards. The size check above
            // keeps the subtraction from going below zero.
            const std::size_t place = made.size() - 3;
            rig.notes()[place]->setFocus(Qt::TabFocusReason);
            LongList::settle();
            if (!expect(QApplication::focusWidget() == rig.notes()[place], "the card's field has no focus"))
                return false;
            // A new assignment of the gesture changes the list of cards: it is drawn anew.
            rig.draft.list->push_back(assignmentOf(Gesture::tap(3)));
            rig.cards->refresh();
            LongList::settle();
            const std::vector<UUID> after = rig.cards->madeIDs();
            // Fetched again after the redraw, since the old field pointers may belong to widgets
            // that were replaced. The focus is therefore matched by place and by note, not by
            // comparing with the earlier pointer.
            const std::vector<QLineEdit*> fields = rig.notes();
            const auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return expect(after.size() >= made.size() && std::equal(made.begin(), made.end(), after.begin()),
                       "cards made before are gone")
                && expect(focused != nullptr && place < fields.size() && focused == fields[place],
                    "the focus left the card it was in")
                && expectEqual("the focused field", "note " + std::to_string(place),
                    focused ? focused->text().toStdString() : std::string());
        });

    list.add("割り当ての札: 1 つの割り当てが変わると、その札だけが描き直され、ほかの札は同じ部品のまま触られない", [] {
        LongList rig;
        // Kept as pointers on purpose: finding the very same fields and switches after `refresh`
        // is what shows that the cards were updated in place and not rebuilt.
        const std::vector<QLineEdit*> before = rig.notes();
        const QList<Switch*> switches = rig.cards->findChildren<Switch*>(QStringLiteral("enabled"));
        if (!expect(before.size() > 5, "too few cards made"))
            return false;
        // A field left showing something else: only a redraw of its card
        // puts the note back.
        before[5]->setText(QStringLiteral("left alone"));
        Assignment third = (*rig.draft.list)[3];
        third.note = "changed";
        rig.cards->list().cardBinding(third.id).set(third);
        rig.cards->refresh();
        const bool one = expect(rig.notes() == before, "the cards' fields were made again")
            && expect(rig.cards->findChildren<Switch*>(QStringLiteral("enabled")) == switches,
                "the cards' switches were made again")
            && expectEqual("the changed card", std::string("changed"), before[3]->text().toStdString())
            && expectEqual("an unchanged card", std::string("left alone"), before[5]->text().toStdString());
        // This copy still has "note 5", because setting the field's text did not change the draft.
        // Switching the assignment off gives card 5 a reason to be redrawn, and the redraw must
        // bring back both the note and the switch's state.
        Assignment sixth = (*rig.draft.list)[5];
        sixth.enabled = false;
        rig.cards->list().cardBinding(sixth.id).set(sixth);
        rig.cards->refresh();
        return one && expectEqual("the card changed next", std::string("note 5"), before[5]->text().toStdString())
            && expect(!switches[5]->isChecked(), "its switch still on");
    });

    list.add("割り当ての札: 「触れている間」のクリックを止めるスイッチは、ファイルで入でも切で押せず、Linux では"
             "クリックが届くと一行で言い、ファイルの値はそのまま",
        [] {
            // Both stored values are tried, since the switch has to look the same for either. With
            // `true` it shows off while the list keeps `true`, so the display is not simply the
            // stored value.
            for (const bool written : { true, false }) {
                Draft draft;
                Assignment hold = assignmentOf(Gesture::hold(5));
                hold.blocksClicks = written;
                *draft.list = { hold };
                AssignmentCards::Inputs inputs;
                inputs.gesture = Gesture::hold(5);
                inputs.assignments = draft.binding();
                AssignmentCards cards(std::move(inputs));
                cards.refresh();
                Switch* clicks = cards.findChild<Switch*>(QStringLiteral("holdClicks"));
                if (!expect(clicks != nullptr, "the hold's card has no clicks switch"))
                    return false;
                // Clicked before anything is checked: a disabled switch ignores the click, so the
                // flag must be as written and the write count 0 afterwards.
                clicks->click();
                const SettingsRow* row = nullptr;
                // The row is found by climbing from the switch to its nearest `SettingsRow`, so
                // the case does not depend on how many containers lie between them.
                for (QWidget* up = clicks->parentWidget(); up != nullptr && row == nullptr; up = up->parentWidget())
                    row = qobject_cast<const SettingsRow*>(up);
                if (!expect(!clicks->isEnabled() && !clicks->isChecked(), "the switch is not shown off and disabled")
                    || !expect(row != nullptr && row->detailView() != nullptr, "the switch's row has no line")
                    || !expectEqual(
                        "the row's line", tr(K::assignHoldClicksLinux), row->detailView()->text().toStdString())
                    || !expectEqual("the file's flag", written, draft.list->front().blocksClicks)
                    || !expectEqual("writes", 0, *draft.writes))
                    return false;
            }
            return true;
        });

    list.add("割り当ての札: 「次だけ」にアプリが無いと、設定の検査と同じく、どのアプリでも働かないと札が言い、"
             "アプリを足すと消える",
        [] {
            Draft draft;
            *draft.list = { assignmentOf(Gesture::tap(3), AppScope(AppScope::Mode::only, {}, {})) };
            AssignmentCards::Inputs inputs;
            inputs.gesture = Gesture::tap(3);
            inputs.assignments = draft.binding();
            // A bare widget takes the place of the application chips, as this case looks only at
            // the line about the scope.
            inputs.appChips = [](Binding<Assignment>, const std::vector<AppGroup>&) { return new QWidget; };
            AssignmentCards cards(std::move(inputs));
            cards.refresh();
            const QLabel* nowhere = cards.findChild<QLabel*>(QStringLiteral("scopeWorksNowhere"));
            // Visibility is asked relative to `cards`, which is not shown on screen here; a plain
            // visibility test would be false whatever the card decided.
            if (!expect(nowhere != nullptr, "the card has no line for an empty “Only in”")
                || !expect(nowhere->isVisibleTo(&cards), "an empty “Only in” is not said")
                || !expectEqual("the line", tr(K::scopeWorksNowhere), nowhere->text().toStdString()))
                return false;
            // Changed directly in the list, which tells the cards nothing, so `refresh` has to
            // follow. The label found before is asked again, so the line must be hidden on the
            // same widget.
            draft.list->front().apps.bundleIDs = { "org.example.Mail" };
            cards.refresh();
            return expect(!nowhere->isVisibleTo(&cards), "the line stays once an app is chosen");
        });

    list.add("割り当ての札: Linux で動かない動作（ショートカットの実行）は新しく選べず、持っている札と地図の言葉は"
             "ここでは動かないと言う",
        [] {
            Draft draft;
            Assignment run = assignmentOf(Gesture::tap(3));
            run.action = AssignmentAction(ShortcutRun { "Start Focus" });
            Assignment key = assignmentOf(Gesture::tap(4));
            *draft.list = { run };
            AssignmentCards::Inputs inputs;
            inputs.gesture = Gesture::tap(3);
            inputs.assignments = draft.binding();
            AssignmentCards cards(std::move(inputs));
            cards.refresh();
            // Set as soon as one visible label contains the words, wherever in the card it stands.
            // Hidden labels are passed over, so a line that is built but not shown does not count.
            bool said = false;
            for (const QLabel* line : cards.findChildren<QLabel*>())
                said |= line->isVisibleTo(&cards) && line->text().contains(PageParts::q(tr(K::doesNotOnLinux)));
            const std::string spot = spotSummary(run, {});
            // The map's words are tested in both directions: the shortcut run must carry the
            // remark and an ordinary key must not, so a remark put on everything would fail.
            if (!expect(said, "the card does not say the shortcut run does not run here")
                || !expect(spot.find(tr(K::mapNotOnLinux)) != std::string::npos, "the map says «" + spot + "»")
                || !expect(spotSummary(key, {}).find(tr(K::mapNotOnLinux)) == std::string::npos,
                    "a key is said not to run here")
                || !expect(!runsHere(AssignmentAction::Kind::runShortcut) && runsHere(AssignmentAction::Kind::key),
                    "what runs here"))
                return false;
            // A key's card offers every kind that runs here, and not the shortcut run.
            Draft keys;
            *keys.list = { key };
            AssignmentCards::Inputs keyInputs;
            keyInputs.gesture = Gesture::tap(4);
            keyInputs.assignments = keys.binding();
            AssignmentCards keyCards(std::move(keyInputs));
            keyCards.refresh();
            bool offered = false;
            // Looks through every menu of the card for the shortcut run's label, since the menus
            // are not told apart by name here.
            for (const QMenu* menu : keyCards.findChildren<QMenu*>())
                for (const QAction* action : menu->actions())
                    offered |= action->text() == PageParts::q(label(AssignmentAction::Kind::runShortcut));
            return expect(!offered, "running a shortcut is offered for a key's card");
        });

    list.add("調べる欄: 感度はスワイプに 1 つ、端のスワイプに 2 つ（端・スワイプ）、タップには無い。"
             "タップは同じ指の数のダブルタップがあるとき（オフでも）だけ待つ",
        [] {
            Assignment off = assignmentOf(Gesture::doubleTap(2));
            off.enabled = false;
            // The double tap for 2 is switched off and the one for 4 is on. So `tap(2)` must wait
            // though its double tap is off, `tap(3)` has no counterpart, and `hold(2)` shares the
            // number but is not a tap.
            const std::vector<Assignment> assignments { off, assignmentOf(Gesture::doubleTap(4)) };
            // The lists are compared as whole vectors, so order counts too: for an edge swipe the
            // edge knob comes before the swipe knob.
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
