/*
 * Builds the settings window's self-checks and returns their results: where the touchpad map puts
 * its spots, how the editor, draft and target strip react to edits, whether repaints leave stale
 * pixels, and what the key recorder and key lists accept. Each group function appends named cases
 * to one CheckList; a case passes when its chain of expectations gives true. PretendStore notes
 * what WindowModel saves, and PretendClock is moved by hand. WindowModel decides on a save in a
 * queued event, so draft cases call runTurn before counting saves. Picture cases call settle
 * before comparing.
 */
#include "quorlin/views/settings/checks/SettingsWindowCheck.hpp"

#include "quorlin/text/Localization.hpp"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <linux/input-event-codes.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/settings/MapLayout.hpp"
#include "quorlin/settings/RecorderLogic.hpp"
#include "quorlin/settings/WindowModel.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/ActionFields.hpp"
#include "quorlin/views/settings/cards/KeyListFields.hpp"
#include "quorlin/views/settings/checks/AssignmentCardsCheck.hpp"
#include "quorlin/views/settings/checks/PretendWindowEngine.hpp"
#include "quorlin/views/settings/checks/WindowPiecesCases.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"
#include "quorlin/views/settings/window/ChoicePill.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"

namespace quorlin::SettingsWindowCheck {

namespace {

using Kind = AssignmentAction::Kind;

bool sameRect(const MapRect& a, const MapRect& b)
{
    // The layout is computed in floating point, so each side may differ by less than 0.01. A pad
    // off by half a point still fails.
    return std::abs(a.x - b.x) < 0.01 && std::abs(a.y - b.y) < 0.01 && std::abs(a.width - b.width) < 0.01
        && std::abs(a.height - b.height) < 0.01;
}

std::string describe(const MapRect& r)
{
    // std::to_string writes six decimals, 40.5 as 40.500000, so a difference just over the
    // tolerance can be seen in the message.
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + ", "
        + std::to_string(r.height) + ")";
}

bool expectRect(std::string_view what, const MapRect& expected, const MapRect& got)
{
    // The message is put together before expect runs, so both rectangles are formatted even when
    // they match.
    return expect(
        sameRect(expected, got), std::string(what) + ": expected " + describe(expected) + ", got " + describe(got));
}

// Gives a switched-on assignment with a fresh random id, so two made for the same gesture remain
// different assignments. Command-A stands in as the action where a case cares only about the
// gesture.
Assignment assignmentOf(
    Gesture gesture, AssignmentAction action = AssignmentAction(Shortcut("a", { Modifier::command })))
{
    return Assignment(UUID::random(), true, std::move(gesture), std::move(action), AppScope(), "", false, false);
}

std::vector<std::string> codes(const std::vector<MapLayout::Spot>& spots)
{
    // Keeps the order of the spots, so one comparison of the result covers their number, their
    // identity and their order.
    std::vector<std::string> list;
    for (const MapLayout::Spot& spot : spots)
        list.push_back(spot.gesture.code());
    return list;
}

void mapCases(CheckList& list)
{
    list.add("地図の並び: 1 本指は端から 4 つ、角のタップ 4 つだけで、段はない", [] {
        // One finger has edge and corner spots but none in the grid, which is why the row count
        // must be 0 although there are eight spots.
        const auto spots = MapLayout::spots(1);
        return expectEqual("codes",
                   std::vector<std::string> { "edge1-left", "edge1-right", "edge1-top", "edge1-bottom",
                       "corner-topLeft", "corner-topRight", "corner-bottomLeft", "corner-bottomRight" },
                   codes(spots))
            && expectEqual("rows", 0, MapLayout::rowCount(spots));
    });
    list.add("地図の並び: 2 本指は 16 で、指先のタップは 4 段目、端から 4 つで終わり、長押しはない", [] {
        const auto spots = MapLayout::spots(2);
        // Stays true while each tip tap sits in row 3, the fourth row as rows count from 0. The
        // get_if test comes before std::get because std::get throws when the place is not a Grid.
        bool tipRow = true;
        for (const auto& spot : spots)
            if (spot.gesture.kind() == Gesture::Kind::tipTap)
                tipRow = tipRow && std::get_if<MapLayout::Grid>(&spot.place)
                    && std::get<MapLayout::Grid>(spot.place).row == 3;
        return expectEqual("count", std::size_t { 16 }, spots.size()) && expect(tipRow, "a tip tap is not in row 3")
            && expectEqual("last", std::string("edge2-bottom"), spots.back().gesture.code())
            && expectEqual("rows", 4, MapLayout::rowCount(spots));
    });
    list.add("地図の並び: 5 本指は 11 で最後が長押し、0 本と 6 本は 10 で 3 段", [] {
        // The hold is the eleventh spot of five fingers and fills a wide row 3 below rows 0 to 2.
        // Counts of 0 and 6 must still give a usable map, with ten spots in three rows.
        const auto five = MapLayout::spots(5);
        return expectEqual("five", std::size_t { 11 }, five.size())
            && expect(
                five.back().gesture == Gesture::hold(5) && five.back().place == MapLayout::Place(MapLayout::Wide { 3 }),
                "the last spot of five fingers is not the hold in the wide row 3")
            && expectEqual("zero", std::size_t { 10 }, MapLayout::spots(0).size())
            && expectEqual("six", std::size_t { 10 }, MapLayout::spots(6).size())
            && expectEqual("rows of six", 3, MapLayout::rowCount(MapLayout::spots(6)));
    });
    list.add("地図の板: 633×560 の平らな板は (12, 40.5, 609, 435)、傾けると 0.96 倍、小さすぎる所では 300 幅", [] {
        // Worked for 633 × 560: the width less 24 is 609, and 609 / 1.4 gives the height 435. The
        // pad's centre lies 22 above the middle of the area, 280 − 22 = 258, so y is 258 − 217.5 =
        // 40.5. Tilting multiplies both sides by 0.96.
        const MapRect tilted = MapLayout::padRect({ 633, 560 }, { 20, 0 });
        // An area of 100 × 100 still gets a pad 300 wide, which reaches past both sides of it. The
        // centre follows the same rule as for a large area: 50 across and 50 − 22 = 28 down.
        const MapRect tiny = MapLayout::padRect({ 100, 100 }, MapAngle::flat());
        return expectRect("flat", { 12, 40.5, 609, 435 }, MapLayout::padRect({ 633, 560 }, MapAngle::flat()))
            && expect(std::abs(tilted.width - 584.64) < 0.001 && std::abs(tilted.height - 417.6) < 0.001,
                "the tilted pad is not 584.64 × 417.6")
            && expect(std::abs(tiny.width - 300) < 0.001 && std::abs(tiny.height - 300 / 1.4) < 0.001
                    && std::abs(tiny.midX() - 50) < 0.001 && std::abs(tiny.midY() - 28) < 0.001,
                "a tiny area does not get a centred 300-wide pad");
    });
    list.add("地図の板: 幅に余裕のある低い地図では、傾けた板が高さの 1.6 倍までの幅で平たくなる", [] {
        // Here the height is the limit: 392 × 0.96 = 376.32. The width 640 − 24 = 616 is under 392
        // × 1.6 = 627.2, so all of it is used, and 616 × 0.96 = 591.36.
        const MapRect low = MapLayout::padRect({ 640, 460 }, { 20, 0 });
        // With 1000 points of width the 1.6 limit decides: 392 × 1.6 × 0.96 = 602.112. The rest of
        // the width stays empty beside the pad.
        const MapRect wide = MapLayout::padRect({ 1000, 460 }, { 20, 0 });
        // A map this narrow has to keep the ordinary 1.4 proportion, so its pad must come out
        // under 560 wide and not be flattened.
        const MapRect narrow = MapLayout::padRect({ 580, 460 }, { 20, 0 });
        return expect(std::abs(low.x - 24.32) < 0.001 && std::abs(low.y - 19.84) < 0.001
                       && std::abs(low.width - 591.36) < 0.001 && std::abs(low.height - 376.32) < 0.001,
                   "the low pad is not 591.36 × 376.32, centred above the band")
            && expect(std::abs(wide.width - 602.112) < 0.001 && std::abs(wide.height - 376.32) < 0.001,
                "the low pad of a wide map is not 1.6 times as wide as high")
            && expect(narrow.width < 560 && std::abs(narrow.height - narrow.width / 1.4) < 0.001,
                "a map too narrow for the side swipes got a flattened pad");
    });
    list.add("地図の枠: 2 本指の上の端は左上の角に、1 本指では上の真ん中、4 段は中心から ±111", [] {
        // The flat pad of the 633 × 560 case, with its centre at (316.5, 258). The frames below
        // are all worked from it.
        const MapRect pad { 12, 40.5, 609, 435 };
        // Rows are 48 high, and four of them with gaps of 10 take 4 × 48 + 3 × 10 = 222, half of
        // which is the 111 above and below the centre. Row 0 thus starts at 147 and row 3 ends at
        // 369.
        const MapRect firstRow = MapLayout::frame(MapLayout::Grid { 0, 0 }, 4, 3, pad);
        const MapRect lastRow = MapLayout::frame(MapLayout::Wide { 3 }, 4, 3, pad);
        // The top edge's place depends on the finger count: with two fingers it shares the
        // top-left corner's frame, with one it is 150 wide, centred and 12 below the pad's top.
        // The last check passes 7 as the column and must still land in the right one, 5 past the
        // centre.
        return expectRect("edge top, two fingers",
                   MapLayout::frame(MapLayout::Corner { PadCorner::topLeft }, 4, 2, pad),
                   MapLayout::frame(MapLayout::Edge { PadEdge::top }, 4, 2, pad))
            && expectRect("edge top, one finger", { pad.midX() - 75, pad.minY() + 12, 150, 50 },
                MapLayout::frame(MapLayout::Edge { PadEdge::top }, 4, 1, pad))
            && expect(std::abs(firstRow.minY() - (pad.midY() - 111)) < 0.001, "row 0 does not start at midY − 111")
            && expect(std::abs(lastRow.maxY() - (pad.midY() + 111)) < 0.001, "row 3 does not end at midY + 111")
            && expectRect("right column", { pad.midX() + 5, firstRow.y, 140, 48 },
                MapLayout::frame(MapLayout::Grid { 0, 7 }, 4, 3, pad));
    });
    list.add("地図の最初: 割り当てが無ければ左へのスワイプ、あればマップの順で最初のもの", [] {
        // Runs firstGesture on a three-finger map and gives back the code, which reads better in a
        // failure than a gesture would.
        const auto first
            = [](std::vector<Assignment> assignments) { return MapLayout::firstGesture(3, assignments).code(); };
        // In the third check the tap comes first in the list, yet the downward swipe must win: the
        // order of the map's spots decides, not the order of the assignments. With no assignments
        // the map's own first spot is taken, swipe3-left for three fingers and edge1-left for one.
        return expectEqual("none", std::string("swipe3-left"), first({}))
            && expectEqual("rotate", std::string("rotate3-right"),
                first({ assignmentOf(Gesture::rotate(3, RotateDirection::right)) }))
            && expectEqual("spot order", std::string("swipe3-down"),
                first({ assignmentOf(Gesture::tap(3)), assignmentOf(Gesture::swipe(3, SwipeDirection::down)) }))
            && expectEqual("one finger", std::string("edge1-left"), MapLayout::firstGesture(1, {}).code());
    });
}

// The editor over an assignment in a box, the writes counted.
struct Boxed {
    // Held by shared pointer because the binding inside fields keeps its own copies of both
    // pointers. box and writes must stay declared before fields: members are initialised in that
    // order, and the binding copies them while fields is built.
    std::shared_ptr<Assignment> box;
    std::shared_ptr<int> writes = std::make_shared<int>(0);
    ActionFields fields;

    // Reading through the binding gives a copy of the boxed assignment, and writing replaces it
    // whole. A case looks at the box afterwards to see what the editor wrote.
    explicit Boxed(Assignment start)
        : box(std::make_shared<Assignment>(std::move(start)))
        , fields(Binding<Assignment> { [b = box] { return *b; },
              [b = box, w = writes](Assignment next) {
                  *b = std::move(next);
                  // Counts a write even if the value is the same as before, so a case can tell
                  // "wrote the same thing" from "wrote nothing".
                  ++*w;
              } })
    {
    }
};

void editorCases(CheckList& list)
{
    // One change of the editor: the state it starts from, the kind chosen or a recorded key, and
    // the two flags that must result.
    struct Row {
        std::string name;
        Kind from;
        bool needsKey;
        bool enabled;
        // The kind chosen, or none for a recorded key.
        std::optional<Kind> to;
        bool needsKeyAfter;
        bool enabledAfter;
    };
    // Choosing the key kind from another kind switches the assignment off until a key is recorded.
    // Leaving that wait, by a recorded key or another kind, switches it on again. An assignment
    // that was off without waiting stays off, since the editor did not switch it off. Choosing the
    // current kind changes neither flag.
    const std::vector<Row> rows {
        { "key from another kind", Kind::text, false, true, Kind::key, true, false },
        { "another kind while waiting for a key", Kind::key, true, false, Kind::text, false, true },
        { "another kind, not waiting", Kind::text, false, false, Kind::openURL, false, false },
        { "a key recorded while waiting", Kind::key, true, false, std::nullopt, false, true },
        { "a key recorded, not waiting", Kind::key, false, false, std::nullopt, false, false },
        { "the same kind again", Kind::key, true, false, Kind::key, true, false },
    };
    list.add("動きの編集: 種類とキーの記録で「キー待ち」と「オン」が表のとおりに変わる", [&] {
        bool passed = true;
        for (const Row& row : eachRow(rows)) {
            // Starts with an empty action of the row's kind, then sets the two flags directly, so
            // rows can begin in states that no earlier step has to produce.
            Assignment start = assignmentOf(Gesture::tap(3), AssignmentAction::empty(row.from));
            start.needsKey = row.needsKey;
            start.enabled = row.enabled;
            const Boxed boxed(start);
            if (row.to)
                boxed.fields.setKind(*row.to);
            else
                boxed.fields.keyRecorded();
            // The earlier result stands last in the chain, so a failed row does not keep the
            // following rows from being checked.
            passed = expectEqual("needsKey", row.needsKeyAfter, boxed.box->needsKey)
                && expectEqual("enabled", row.enabledAfter, boxed.box->enabled) && passed;
            // Rows that keep the kind or record a key are left out, as they switch to no new kind
            // whose action should be empty.
            if (row.to && *row.to != row.from)
                passed = expect(boxed.box->action == AssignmentAction::empty(*row.to), "the new kind is not empty")
                    && passed;
        }
        return passed;
    });
    list.add("動きの編集: 選び直した種類は値を持ち越さず、今の種類なら何も書かない", [] {
        // The method is type and not paste, so the case can see that both the text and the method
        // are dropped: after going to a link and back, the action is an empty text with the method
        // paste.
        const Boxed boxed(assignmentOf(Gesture::tap(3), TextAction { "hello", TextAction::Method::type }));
        boxed.fields.setKind(Kind::text);
        // Read before the next two switches, which do write and would raise the count.
        const int unchanged = *boxed.writes;
        boxed.fields.setKind(Kind::openURL);
        boxed.fields.setKind(Kind::text);
        return expectEqual("writes for the same kind", 0, unchanged)
            && expect(boxed.box->action == AssignmentAction(TextAction { "", TextAction::Method::paste }),
                "the text came back after switching kinds");
    });
    list.add("動きの編集: 見える文字の判定（空・空白・結合文字だけは見えない）", [] {
        // Visible does not mean that ink appears: the zero-width space counts as visible text,
        // while an accent without a letter to sit on does not.
        return expect(!hasVisibleText(""), "empty") && expect(!hasVisibleText(" \t "), "blanks")
            && expect(!hasVisibleText("\u0301"), "a lone combining accent") && expect(hasVisibleText("a"), "a letter")
            && expect(hasVisibleText("\u200B"), "a zero-width space");
    });
    list.add("動きの編集: ファイルの道筋は ~ で縮め、長すぎるものや制御文字を含むものは取らない", [] {
        // The home folder must match up to a slash: /home/ann/notes.txt becomes ~/notes.txt, but
        // /home/annex/x only begins with the same letters and is kept as it is. "/tmp/" and 1020
        // letters make 1025 units, which is too long.
        const std::string home = "/home/ann";
        return expectEqual("home", std::optional<std::string>("~/notes.txt"), keptFilePath("/home/ann/notes.txt", home))
            && expectEqual("other", std::optional<std::string>("/home/annex/x"), keptFilePath("/home/annex/x", home))
            && expect(!keptFilePath("/tmp/" + std::string(1020, 'a'), home), "a 1025-unit path was taken")
            && expect(!keptFilePath("/tmp/a\nb", home), "a path with a line feed was taken");
    });
}

// A store that counts its saves; its revision moves only when a case says.
struct PretendStore {
    // The link's functions point back at this object, so it must outlive the model that uses them.
    // The cases declare the store first, which makes it the last to be destroyed.
    Settings settings;
    std::int64_t revision = 1;
    std::vector<std::pair<Settings, Settings>> saves; // edited, before

    WindowStore link()
    {
        // settings is handed out by reference, so a case that changes the field changes what the
        // model reads next. Saving leaves revision alone; a case that plays an outside change has
        // to raise it itself.
        return { [this]() -> const Settings& { return settings; }, [this] { return revision; },
            [this](const Settings& edited, const Settings& before) {
                // Noted before settings is replaced, so the pair keeps the old value even if
                // before refers to this store's own settings.
                saves.emplace_back(edited, before);
                settings = edited;
            } };
    }
};

// The loop turns once for the model: its queued decision runs.
void runTurn(WindowModel& model)
{
    // Delivers events posted to this model and to no other object. Until it is called, an edit has
    // reached the draft but not the store.
    QCoreApplication::sendPostedEvents(&model);
}

void draftCases(CheckList& list)
{
    list.add(
        "設定の窓の横の列: 「形」の行は、使われている形の割り当ての数を見せ、変わればそれに従い、無ければ出さない", [] {
            PretendStore store;
            // A second assignment on shape b, switched off. The row must then show 2, for a and
            // the switched-on b, and count neither this one nor the taps and the swipe.
            Assignment off = assignmentOf(Gesture::shape("b"));
            off.enabled = false;
            store.settings.assignments = { assignmentOf(Gesture::shape("a")), assignmentOf(Gesture::shape("b")), off,
                assignmentOf(Gesture::tap(3)), assignmentOf(Gesture::tap(4)),
                assignmentOf(Gesture::swipe(3, SwipeDirection::up)) };
            PretendClock clock(100);
            // The window owns the engine, but the engine only links to the store above. The case
            // can thus go through a whole window while the settings stay in its own hands.
            SettingsWindow window(std::make_unique<PretendWindowEngine>(store.link()), clock);
            window.refresh();
            // Reads the count beside the Shapes row, or says in words which piece was not found,
            // so a failed comparison tells a hidden count from a missing one.
            const auto shown = [&window]() -> std::string {
                // The section buttons share one object name, so the right one is picked by its
                // accessible name in the current language.
                for (const QWidget* button : window.findChildren<QWidget*>(QStringLiteral("sidebarSection"))) {
                    if (button->accessibleName() != QString::fromStdString(tr(TextKey::navShapes)))
                        continue;
                    // The label is looked for under the button's parent, so the row has to keep
                    // button and count together in one widget.
                    const auto* count = button->parentWidget()->findChild<QLabel*>(QStringLiteral("sidebarCount"));
                    if (count == nullptr)
                        return "no count";
                    // The window is not shown in this case, so isVisible would be false for
                    // everything in it. isVisibleTo answers whether the label would show once its
                    // row does.
                    return count->isVisibleTo(button->parentWidget()) ? count->text().toStdString() : "hidden";
                }
                return "no Shapes row";
            };
            // Kept as text now, because the edits below change the same label.
            const std::string two = shown();
            Settings more = window.model().draft();
            more.assignments.push_back(assignmentOf(Gesture::shape("c")));
            window.model().edit(more);
            window.refresh();
            const std::string three = shown();
            Settings none = window.model().draft();
            // Takes out the switched-off shape too. With none left the count must be hidden, not
            // shown as 0.
            std::erase_if(
                none.assignments, [](const Assignment& a) { return a.gesture.kind() == Gesture::Kind::shape; });
            window.model().edit(none);
            window.refresh();
            return expectEqual("two shapes on, one off", std::string("2"), two)
                && expectEqual("one added", std::string("3"), three)
                && expectEqual("none", std::string("hidden"), shown());
        });
    list.add("設定の窓の下書き: 続けた書き換えは、まとめて 1 度だけ、窓が前に見せていた設定から数えて保存する", [] {
        PretendStore store;
        PretendClock clock(100);
        WindowModel model(store.link(), clock);
        const Settings before = store.settings;
        const Binding<std::vector<Assignment>> assignments = model.assignmentsBinding();
        // A copy of the draft's list. Nothing reaches the model until it is set, so the two calls
        // below are two separate edits within one turn of the loop.
        std::vector<Assignment> list = assignments.get();
        list.push_back(assignmentOf(Gesture::tap(3)));
        assignments.set(list);
        list.back().note = "two";
        assignments.set(list);
        // Taken before the queue runs, to prove that setting the binding does not save at once.
        const std::size_t savedBeforeRun = store.saves.size();
        runTurn(model);
        // The check for exactly one save comes before the ones that call front(), since front() on
        // an empty list is undefined. The pair must run from the first settings straight to the
        // newest draft, with no trace of the state between the two edits.
        return expectEqual("saves before the queue runs", std::size_t { 0 }, savedBeforeRun)
            && expectEqual("saves", std::size_t { 1 }, store.saves.size())
            && expect(store.saves.front().first == model.draft(), "the save is not the newest draft")
            && expect(store.saves.front().second == before, "the save is not counted from what the window showed")
            && expect(model.sync().shown == model.draft(), "the window does not remember what it saved");
    });
    list.add("設定の窓の下書き: 店の中身に戻した書き換えは保存しない", [] {
        PretendStore store;
        PretendClock clock(100);
        WindowModel model(store.link(), clock);
        Settings edited = model.draft();
        edited.assignments.push_back(assignmentOf(Gesture::tap(4)));
        model.edit(edited);
        // Puts the draft back before the queued decision runs. The decision must compare the draft
        // with the store at that time, not remember that an edit took place.
        model.edit(store.settings);
        runTurn(model);
        return expectEqual("saves", std::size_t { 0 }, store.saves.size());
    });
    list.add(
        "設定の窓の下書き: ファイルが外で変わっていたら書き換えを捨てて店の中身を見せ、その次の書き換えは保存する", [] {
            PretendStore store;
            PretendClock clock(100);
            WindowModel model(store.link(), clock);
            // These two lines play a change from outside: new contents and a new revision, while
            // the model still shows revision 1.
            store.settings.assignments.push_back(assignmentOf(Gesture::swipe(3, SwipeDirection::up)));
            store.revision = 2;
            // Built on the old draft, so it has the four-finger tap but not the new swipe. Saving
            // it would wipe the swipe from the store, which is why the model has to drop it.
            Settings edited = model.draft();
            edited.assignments.push_back(assignmentOf(Gesture::tap(4)));
            model.edit(edited);
            runTurn(model);
            // Both parts matter: the draft must show the store's contents, and the model must have
            // taken over revision 2, or it would drop the next edit as well.
            const bool showsStore = model.draft() == store.settings && model.sync().revision == 2;
            const std::size_t dropped = store.saves.size();
            // Starts from the refreshed draft, so this edit is based on what the store holds and
            // must be saved once.
            Settings next = model.draft();
            next.assignments.push_back(assignmentOf(Gesture::tap(5)));
            model.edit(next);
            runTurn(model);
            return expect(showsStore, "the window does not show the store's settings")
                && expectEqual("saves of the dropped edit", std::size_t { 0 }, dropped)
                && expectEqual("saves after", std::size_t { 1 }, store.saves.size());
        });
    list.add("設定の窓の下書き: 1 秒あとに認識した動きも、それから 1.2 秒光る", [] {
        PretendStore store;
        PretendClock clock(100);
        WindowModel model(store.link(), clock);
        // The tap at 100 would go dark at 101.2 and the one at 101 at 102.2. At 102.0 the second
        // must still be lit, so the first one's end may not clear it; at 102.3 nothing may be lit.
        model.recognised(Gesture::tap(3));
        clock.advance(1.0);
        model.recognised(Gesture::tap(4));
        clock.advance(1.0);
        const bool stillLit = model.flash() == std::optional<Gesture>(Gesture::tap(4));
        clock.advance(0.3);
        return expect(stillLit, "the second highlight was cut short") && expect(!model.flash(), "the highlight stays");
    });
    list.add("設定の窓の下書き: 指の数を変えても、その地図にある動きなら選んだまま", [] {
        PretendStore store;
        store.settings.assignments.push_back(assignmentOf(Gesture::rotate(4, RotateDirection::right)));
        PretendClock clock(100);
        WindowModel model(store.link(), clock);
        // A three-finger swipe has no place on the four-finger map, so the change to 4 must choose
        // anew, and takes the one spot there with an assignment.
        model.setSelected(Gesture::swipe(3, SwipeDirection::up));
        model.setFingers(4);
        const Gesture afterFour = model.selected();
        // A corner tap belongs to the one-finger map, so capturing it moves the count from 4 to 1.
        // That move must not reset the selection to the map's first spot, edge1-left.
        model.captured(Gesture::cornerTap(PadCorner::topRight));
        return expectEqual("after four", std::string("rotate4-right"), afterFour.code())
            && expectEqual("fingers after a corner tap", 1, model.fingers())
            && expectEqual(
                "selected after a corner tap", Gesture::cornerTap(PadCorner::topRight).code(), model.selected().code());
    });
}

void targetAppsCases(CheckList& list)
{
    // Each step edits the draft or the window state; the strip's list must
    // then be what the assignments and the added applications give.
    struct Step {
        const char* what;
        std::function<void(WindowModel&)> edit;
    };
    // Makes a step that changes one assignment in a copy of the draft and hands the copy back.
    // Index and change are captured by value because the step outlives this call.
    const auto editAssignment = [](std::size_t index, std::function<void(Assignment&)> change) {
        return [index, change](WindowModel& model) {
            Settings edited = model.draft();
            change(edited.assignments[index]);
            model.edit(std::move(edited));
        };
    };
    // The steps build on each other in one model. The third and the seventh switch the first
    // assignment's scope to all and back, and its removal must stay last, as the steps before it
    // find assignments by index.
    const std::vector<Step> steps {
        { "a switched assignment", editAssignment(0, [](Assignment& a) { a.enabled = !a.enabled; }) },
        { "an app added to a scope",
            editAssignment(1, [](Assignment& a) { a.apps.bundleIDs.push_back("org.example.Added"); }) },
        { "a scope made \"all\"", editAssignment(0, [](Assignment& a) { a.apps.mode = AppScope::Mode::all; }) },
        { "an app taken out of a scope",
            editAssignment(1, [](Assignment& a) { a.apps.bundleIDs.erase(a.apps.bundleIDs.begin()); }) },
        { "an app added by hand", [](WindowModel& model) { model.setExtraApps({ "org.example.ByHand" }); } },
        { "a chosen app", [](WindowModel& model) { model.setScope(TargetScope::app("org.example.Chosen")); } },
        { "a scope made \"only\" again", editAssignment(0, [](Assignment& a) { a.apps.mode = AppScope::Mode::only; }) },
        { "an assignment removed",
            [](WindowModel& model) {
                Settings edited = model.draft();
                edited.assignments.erase(edited.assignments.begin());
                model.edit(std::move(edited));
            } },
    };
    list.add("設定の窓の対象の列: 割り当ての範囲、手で足したアプリ、選んだアプリが変わるたびに列がそれに従い、"
             "スイッチだけの変更では同じ列のまま",
        [steps] {
            PretendStore store;
            // The two scopes share the Editor, one as "only" and one as "except", so the list also
            // has to cope with an application named twice.
            Assignment first = assignmentOf(Gesture::tap(3));
            first.apps = AppScope(AppScope::Mode::only, { "org.example.Mail", "org.example.Editor" }, {});
            Assignment second = assignmentOf(Gesture::tap(4));
            second.apps = AppScope(AppScope::Mode::except, { "org.example.Editor", "org.example.Notes" }, {});
            store.settings.assignments = { first, second };
            PretendClock clock(100);
            WindowModel model(store.link(), clock);
            // Works the list out afresh from the draft at each call, to be held against the one
            // the model gives. A chosen application joins the ones added by hand; other scopes add
            // nothing.
            const auto expected = [&model] {
                std::vector<std::string> extra = model.extraApps();
                if (model.scope() && model.scope()->kind == TargetScope::Kind::app)
                    extra.push_back(model.scope()->id);
                return TargetAppList::apps(model.draft().assignments, extra);
            };
            // Asked for once before any step, so that a list kept from this moment would show up
            // as stale after the next change.
            const std::vector<std::string> before = model.targetApps();
            bool all = expectEqual("at first", expected(), before);
            for (const Step& step : steps) {
                step.edit(model);
                all = expectEqual(std::string("after ") + step.what, expected(), model.targetApps()) && all;
            }
            return all;
        });
}

// Lets the posted events and the paints they bring run.
void settle()
{
    // Handling one event can post others, as a new layout brings a resize and then a paint, so one
    // pass is not enough. The fixed number of rounds ends the wait even if a widget keeps asking
    // for updates.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// What the window shows now, after the paints of its parts that asked to
// be drawn again, and the window drawn anew as a whole: a part that leaves
// stale pixels makes the two differ.
QImage shownPicture(QWidget& window)
{
    // Reads the pixels on the screen and asks no widget to paint. Both pictures are turned into
    // the same format, so comparing them compares colours and not how they are stored.
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

QImage freshPicture(QWidget& window)
{
    // grab has the window and its children paint everything into a new pixmap, so nothing left
    // over from earlier paints can get in.
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void mapDrawingCases(CheckList& list)
{
    // The map's state, which each step changes before the map is refreshed.
    struct MapState {
        // The steps reach assignments by index, so their order counts: two are there at the start,
        // and steps add the rest at the end.
        std::vector<Assignment> assignments;
        int fingers = 3;
        Gesture selected = Gesture::swipe(3, SwipeDirection::left);
        std::optional<Gesture> flash;
    };
    struct Step {
        const char* what;
        std::function<void(MapState&)> change;
    };
    // Index 3 in "the four-finger tap switched off" is the tap(4) pushed by the fourth step, after
    // the second assignment on a spot took index 2. A step that adds an assignment before it would
    // shift that index.
    const std::vector<Step> steps {
        { "a shown assignment switched off", [](MapState& s) { s.assignments[0].enabled = false; } },
        { "another shortcut", [](MapState& s) { s.assignments[1].setShortcut(Shortcut("b", { Modifier::control })); } },
        { "a second assignment on a spot",
            [](MapState& s) { s.assignments.push_back(assignmentOf(Gesture::swipe(3, SwipeDirection::up))); } },
        { "an assignment of another finger count",
            [](MapState& s) { s.assignments.push_back(assignmentOf(Gesture::tap(4))); } },
        { "another spot selected", [](MapState& s) { s.selected = Gesture::tap(3); } },
        { "a spot lit", [](MapState& s) { s.flash = Gesture::swipe(3, SwipeDirection::up); } },
        { "a free spot taken", [](MapState& s) { s.assignments.push_back(assignmentOf(Gesture::doubleTap(3))); } },
        { "four fingers", [](MapState& s) { s.fingers = 4; } },
        { "the four-finger tap switched off", [](MapState& s) { s.assignments[3].enabled = false; } },
        { "one finger", [](MapState& s) { s.fingers = 1; } },
        { "another language", [](MapState&) { InterfaceLanguage::shared().choose("de"); } },
        // A text that takes more lines makes its spot taller, which moves the
        // rows around it, widens them or makes the pad taller: German's
        // two-finger map is the most crowded.
        { "two fingers", [](MapState& s) { s.fingers = 2; } },
        { "long links on the two-finger spots",
            [](MapState& s) {
                // Gives each of the sixteen two-finger spots a long link, so many texts need more
                // lines at once and their spots push against each other.
                for (const MapLayout::Spot& spot : MapLayout::spots(2))
                    s.assignments.push_back(assignmentOf(spot.gesture,
                        AssignmentAction(LinkTarget { "https://gemeinde-verwaltung-nachbarschaft.buergerdienste-"
                                                      "terminvergabe-online.stadtwerke-kundenportal.example.org/" })));
            } },
    };
    list.add(
        "地図: 割り当て・選択・光り・指の数を変えて描き直したあと画面に残る絵は、全部を描き直した絵と同じ", [steps] {
            // The language a step chooses goes back when the check ends.
            struct KeptLanguage {
                // Read when the guard is made, before any step runs. The destructor puts it back
                // however the case is left, so later cases do not run in German.
                std::optional<std::string> preference = InterfaceLanguage::shared().currentPreference();
                ~KeptLanguage() { InterfaceLanguage::shared().choose(preference); }
            } keptLanguage;
            // Shared with the map's input functions, so a step can change the state and the map
            // reads the new values at its next refresh.
            auto state = std::make_shared<MapState>();
            state->assignments = { assignmentOf(Gesture::swipe(3, SwipeDirection::left)),
                assignmentOf(Gesture::swipe(3, SwipeDirection::up)) };
            PadMap::Inputs inputs;
            inputs.fingers = [state] { return state->fingers; };
            // The return type has to be written out: without it the lambda would return a copy of
            // the list instead of a reference to the one in state.
            inputs.assignments = [state]() -> const std::vector<Assignment>& { return state->assignments; };
            inputs.selected = [state] { return state->selected; };
            inputs.flash = [state] { return state->flash; };
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            // The layout gives the map to the window, which deletes it at the end of the case.
            auto* map = new PadMap(inputs);
            map->followsPointer = false;
            column->addWidget(map);
            window.resize(700, 620);
            window.show();
            map->refresh();
            settle();
            const auto onScreen = [&window] { return shownPicture(window); };
            const auto drawnAnew = [&window] { return freshPicture(window); };
            // Two empty images count as equal, so the null test is needed; without it a screen
            // that cannot be read would pass.
            bool all = expect(!onScreen().isNull() && onScreen() == drawnAnew(), "at first");
            // Set once a step alters the screen. If the picture stayed the same throughout, the
            // comparisons would prove nothing. Not each step has to alter it: an assignment for
            // four fingers need not show on the three-finger map.
            bool changed = false;
            for (const Step& step : steps) {
                const QImage before = onScreen();
                step.change(*state);
                map->refresh();
                settle();
                // Taken before the window is drawn anew, so it holds what the ordinary refresh
                // left on the screen.
                const QImage after = onScreen();
                changed = changed || after != before;
                all = expect(after == drawnAnew(), std::string("after ") + step.what) && all;
            }
            return expect(changed, "no step changed the picture") && all;
        });
    list.add("地図: 何も変えずに二度描くと二度目は文字を折り直さず、文字か大きさが変わると折り直す", [] {
        auto state = std::make_shared<MapState>();
        state->assignments = { assignmentOf(Gesture::swipe(3, SwipeDirection::left)), assignmentOf(Gesture::tap(3)) };
        PadMap::Inputs inputs;
        inputs.fingers = [state] { return state->fingers; };
        inputs.assignments = [state]() -> const std::vector<Assignment>& { return state->assignments; };
        inputs.selected = [state] { return state->selected; };
        inputs.flash = [state] { return state->flash; };
        PadMap map(inputs);
        map.followsPointer = false;
        map.resize(700, 560);
        // Each grab paints the whole map once.
        const auto paint = [&map] { return !map.grab().isNull(); };
        bool all = expect(paint(), "the map did not paint");
        // textsBroken is a running total, so the cases below look at how far it moves from one
        // paint to the next and not at its value.
        const std::size_t first = map.textsBroken();
        paint();
        const std::size_t again = map.textsBroken();
        // There is no refresh between this change and the paint, so the paint itself has to notice
        // that the text is a different one.
        state->assignments[1].setShortcut(Shortcut("b", { Modifier::control }));
        paint();
        const std::size_t otherText = map.textsBroken();
        // A new size changes the room for each text, so lines broken for 700 × 560 may not be used
        // again.
        map.resize(640, 520);
        paint();
        const std::size_t otherSize = map.textsBroken();
        return expect(first > 0, "the first paint broke no text")
            && expectEqual("texts broken by a paint with nothing changed", std::size_t { 0 }, again - first)
            && expect(otherText > again, "a changed text was not broken")
            && expect(otherSize > otherText, "a new size broke no text") && all;
    });
}

void choicePillCases(CheckList& list)
{
    list.add("指の数の札: 言葉・数・選ばれたかが変わると、画面の札も全部を描き直した絵と同じになる", [] {
        QWidget window;
        auto* row = new QHBoxLayout(&window);
        auto* pill = new ChoicePill(3);
        row->addWidget(pill);
        row->addStretch(1);
        window.resize(300, 60);
        window.show();
        const auto onScreen = [&window] { return shownPicture(window); };
        const auto drawnAnew = [&window] { return freshPicture(window); };
        struct Step {
            const char* what;
            QString word;
            int assigned;
            bool on;
        };
        // Each step starts from the pill the last one left, and they change the count, the choice
        // and the word in turn. The repeated step checks that showing the same values again leaves
        // the picture right.
        const std::vector<Step> steps { { "at first", QStringLiteral("3 fingers"), 2, false },
            { "the same again", QStringLiteral("3 fingers"), 2, false },
            { "another count", QStringLiteral("3 fingers"), 12, false },
            { "chosen", QStringLiteral("3 fingers"), 12, true }, { "no count", QStringLiteral("3 fingers"), 0, true },
            { "another word", QStringLiteral("3 Finger"), 0, false } };
        bool all = true;
        for (const Step& step : steps) {
            pill->display(step.word, step.assigned, step.on);
            settle();
            // One dot for each of the three fingers, two spaces and the word, then two more spaces
            // and the count if it is at least 1: "•••  3 fingers  12", but "•••  3 fingers" for 0.
            const QString expected = QString(3, QChar(0x2022)) + QStringLiteral("  ") + step.word
                + (step.assigned >= 1 ? QStringLiteral("  %1").arg(step.assigned) : QString());
            all = expectEqual(std::string("text, ") + step.what, expected.toStdString(), pill->text().toStdString())
                && expectEqual(std::string("chosen, ") + step.what, step.on, pill->isChecked())
                && expect(onScreen() == drawnAnew(), std::string("the picture, ") + step.what) && all;
        }
        // A click checks the button itself; the next display puts it back.
        pill->click();
        // The values are those of the last step, so only the click's check mark has to be undone.
        // A display that returned early on unchanged values would leave the pill chosen.
        pill->display(QStringLiteral("3 Finger"), 0, false);
        settle();
        return expect(!pill->isChecked(), "a clicked pill stays chosen")
            && expect(onScreen() == drawnAnew(), "the picture after a click") && all;
    });
    // The dots are drawn as discs, whatever width a font gives "•": a CJK
    // font makes it almost a whole sign wide, which the pill never draws.
    list.add("指の数の札: 点検は描いた点と言葉と数を測る。求めた幅では欠けず、狭めると欠けたと言う", [] {
        struct Row {
            const char* what;
            int fingers;
            const char* word;
            int assigned;
        };
        const std::vector<Row> rows { { "two fingers, no count", 2, "2 指", 0 },
            { "four fingers with a count", 4, "4 指", 4 }, { "five fingers with a count", 5, "5 指", 4 } };
        // Keeps the faults that begin with "cut:" or "outside:"; rfind from position 0 tests the
        // beginning alone. Other kinds of fault do not bear on the pill's width.
        const auto cuts = [](QWidget& window) {
            std::vector<std::string> found;
            for (const std::string& fault : LookAudit::faults(window))
                if (fault.rfind("cut:", 0) == 0 || fault.rfind("outside:", 0) == 0)
                    found.push_back(fault);
            return found;
        };
        bool all = true;
        for (const Row& row : rows) {
            QFont font = Theme::bodyFont();
            font.setFamilies({ QStringLiteral("Noto Sans CJK SC") });
            QWidget window;
            auto* line = new QHBoxLayout(&window);
            auto* pill = new ChoicePill(row.fingers);
            pill->setFont(font);
            pill->display(QString::fromUtf8(row.word), row.assigned, false);
            line->addWidget(pill);
            line->addStretch(1);
            window.resize(300, 60);
            window.show();
            settle();
            const std::vector<std::string> asked = cuts(window);
            // The message is built even when the check passes, so front() may be called only if a
            // fault was found.
            all = expect(asked.empty(),
                      std::string(row.what) + ", at the width it asks: " + (asked.empty() ? "" : asked.front()))
                && all;
            // The other half of the proof: with 8 px less than the pill asks for, the audit has to
            // report something. Otherwise its silence at the full width would mean little.
            pill->setFixedWidth(pill->sizeHint().width() - 8);
            settle();
            const std::vector<std::string> squeezed = cuts(window);
            all = expect(!squeezed.empty(), std::string(row.what) + ", 8 px narrower: nothing named cut") && all;
        }
        return all;
    });
}

void recorderCases(CheckList& list)
{
    // Names a key by its code if the table has it, and otherwise by the characters it typed, if
    // they make a valid key. Esc and the right Shift arrive without characters and so depend on
    // the table.
    const RecorderLogic::KeyNamer namer
        = [](int code, const std::optional<std::string>& characters) -> std::optional<std::string> {
        for (const auto& [name, namedCode] : KeyCodes::named())
            if (namedCode == code)
                return name;
        if (characters && Shortcut::isValidKey(Shortcut(*characters).key))
            return Shortcut(*characters).key;
        // Neither the code nor the characters gave a name, so the recorder gets no key to record.
        return std::nullopt;
    };
    using Event = RecorderLogic::KeyEvent;
    using Kind = RecorderLogic::Outcome::Kind;
    struct Row {
        std::string name;
        std::vector<Event> events;
        Kind kind;
        std::optional<Shortcut> shortcut;
    };
    // A modifier alone is recorded when it is let go, so the first row needs a release; the
    // combinations are complete once their last key goes down. Esc cancels only on its own: with
    // Shift held it is recorded like another key.
    const std::vector<Row> rows {
        { "right Shift alone", { { true, KEY_RIGHTSHIFT, {} }, { false, KEY_RIGHTSHIFT, {} } }, Kind::recorded,
            Shortcut("rightshift") },
        { "Shift-A", { { true, KEY_LEFTSHIFT, {} }, { true, KEY_A, "a" } }, Kind::recorded,
            Shortcut("a", { Modifier::shift }, 0) },
        { "Ctrl-Shift-K", { { true, KEY_LEFTCTRL, {} }, { true, KEY_LEFTSHIFT, {} }, { true, KEY_K, "k" } },
            Kind::recorded, Shortcut("k", { Modifier::control, Modifier::shift }, 40) },
        { "Super-C", { { true, KEY_LEFTMETA, {} }, { true, KEY_C, "c" } }, Kind::recorded,
            Shortcut("c", { Modifier::command }, 8) },
        { "Esc", { { true, KEY_ESC, {} } }, Kind::cancelled, std::nullopt },
        { "Shift-Esc", { { true, KEY_LEFTSHIFT, {} }, { true, KEY_ESC, {} } }, Kind::recorded,
            Shortcut("escape", { Modifier::shift }, 53) },
    };
    list.add("キーの記録: 1 つだけ押した修飾キー、組み合わせ、Esc（取り消し）と Shift-Esc", [&] {
        bool passed = true;
        for (const Row& row : eachRow(rows)) {
            RecorderLogic logic(namer);
            RecorderLogic::Outcome outcome;
            for (const Event& event : row.events) {
                // Events after the deciding one are not handed over, so the outcome compared below
                // is the one that ended the recording.
                outcome = logic.handle(event);
                if (outcome.kind != Kind::goOn)
                    break;
            }
            passed = expect(outcome.kind == row.kind, "the recording did not end as expected")
                && expect(outcome.shortcut == row.shortcut,
                    "recorded " + (outcome.shortcut ? outcome.shortcut->key : std::string("nothing")))
                && passed;
        }
        return passed;
    });
    list.add("キーの記録: Shift を押したまま A を打って離しても、Shift だけの記録にはならない", [&] {
        RecorderLogic logic(namer);
        logic.handle({ true, KEY_LEFTSHIFT, {} });
        // This key comes without characters, so the namer cannot fall back on them. Shift-A must
        // still be recorded after it.
        logic.handle({ true, KEY_F24 + 1, {} });
        const RecorderLogic::Outcome typed = logic.handle({ true, KEY_A, "a" });
        // In the table a lone right Shift is recorded on release. Here A was typed in between, so
        // the same kind of release must report goOn.
        const RecorderLogic::Outcome released = logic.handle({ false, KEY_LEFTSHIFT, {} });
        return expect(typed.kind == Kind::recorded, "Shift-A was not recorded")
            && expect(released.kind == Kind::goOn, "releasing Shift after A counted as a lone Shift");
    });
}

void keyListCases(CheckList& list)
{
    struct Row {
        std::string name;
        std::vector<int> otherWaits;
        double typed;
        int expected;
    };
    // A wait is kept between 1 and 5000 ms, and within what the other waits leave of 10000: beside
    // 7000 ms, 6 s becomes 3000. With no room left the lower limit wins and gives 1. 1.2345 s is
    // 1234.5 ms and rounds up to 1235. 1e300 has to be limited before it becomes an integer, as
    // that conversion is undefined out of range.
    const std::vector<Row> rows {
        { "6 s", {}, 6, 5000 },
        { "6 s beside 7 s of waits", { 5000, 2000 }, 6, 3000 },
        { "0 s", {}, 0, 1 },
        { "negative", {}, -3, 1 },
        { "0.0005 s", {}, 0.0005, 1 },
        { "1.2345 s", {}, 1.2345, 1235 },
        { "no room left", { 5000, 5000 }, 2, 1 },
        { "too large for an integer", {}, 1e300, 5000 },
    };
    list.add("キーの連続: 打った待ち時間は 1 ms から 5000 ms、ほかの待ちと合わせて 10000 ms まで", [&] {
        bool passed = true;
        for (const Row& row : eachRow(rows)) {
            auto box = std::make_shared<KeySequence>();
            for (const int wait : row.otherWaits)
                box->steps.push_back(KeySequence::Step::wait(wait));
            // The edited wait starts at 300 ms, which must not count against its own room: beside
            // 5000 and 2000 the answer is 3000, not 2700.
            box->steps.push_back(KeySequence::Step::wait(300));
            const KeyListFields fields({ [box] { return *box; }, [box](KeySequence next) { *box = std::move(next); } });
            fields.setWait(box->steps.size() - 1, row.typed);
            // waitMS gives an optional, so the comparison also fails if the step is no longer a
            // wait.
            passed = expectEqual("wait", std::optional<int>(row.expected), box->steps.back().waitMS()) && passed;
        }
        return passed;
    });
    list.add("キーの連続: 20 段では足せず、待ちは 300 ms の余地があるときだけ足せる", [] {
        auto box = std::make_shared<KeySequence>();
        const KeyListFields fields({ [box] { return *box; }, [box](KeySequence next) { *box = std::move(next); } });
        box->steps.assign(19, KeySequence::Step::press(Shortcut("a")));
        // Read while there are 19 steps; the append below brings the list to its limit of 20.
        const bool nineteen = fields.offersKey() && fields.offersWait();
        fields.append(KeySequence::Step::press(Shortcut("b")));
        // Called although no wait is offered any more. The list must refuse it by itself, so the
        // size has to stay at 20.
        fields.addWait();
        const bool twenty = !fields.offersKey() && !fields.offersWait() && box->steps.size() == 20;
        // 9800 ms leave 200, less than the 300 ms a new wait starts with. The 9700 ms further down
        // leave exactly 300, which must be enough.
        box->steps = { KeySequence::Step::wait(5000), KeySequence::Step::wait(4800) };
        const bool nineEight = !fields.offersWait();
        box->steps = { KeySequence::Step::wait(5000), KeySequence::Step::wait(4700) };
        return expect(nineteen, "19 steps offer no additions") && expect(twenty, "20 steps still take additions")
            && expect(nineEight, "9800 ms of waits offer a wait")
            && expect(fields.offersWait(), "9700 ms offer no wait");
    });
}

} // namespace

CheckResults run()
{
    // The groups add their cases to this list in the order of the calls. A new group has to be
    // called before take() hands the results over, or its cases are not part of them.
    CheckList list;
    mapCases(list);
    editorCases(list);
    draftCases(list);
    targetAppsCases(list);
    mapDrawingCases(list);
    choicePillCases(list);
    recorderCases(list);
    keyListCases(list);
    appCases(list);
    bannerCases(list);
    macUsesCases(list);
    suggestionCases(list);
    pictureCases(list);
    AssignmentCardsCheck::addCases(list);
    return list.take();
}

} // namespace quorlin::SettingsWindowCheck
