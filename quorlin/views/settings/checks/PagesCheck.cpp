/*
 * Drives the settings pages' widgets and the logic behind them with pretend clocks, names and
 * windows, and compares what they hold or show with expected values. run() passes one CheckList
 * through the case functions and takes the results at the end. The cases of the target row rest on
 * StripRig: its fields are the state, a TargetStrip reads and writes them through bindings, and a
 * TargetApps row is built on that strip's inputs. Rows and pages are filled and laid out by posted
 * events, so settle() has to run between a change and a measurement.
 */
#include "quorlin/views/settings/checks/PagesCheck.hpp"
#include "quorlin/views/settings/checks/PagesCheckPages.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGraphicsEffect>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/FrontWindow.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/pretend/PretendAppNames.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendFrontWindow.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/ActionEditor.hpp"
#include "quorlin/views/settings/cards/AppChips.hpp"
#include "quorlin/views/settings/cards/ApprovalPrompt.hpp"
#include "quorlin/views/settings/cards/FlowLayout.hpp"
#include "quorlin/views/settings/cards/GroupEditor.hpp"
#include "quorlin/views/settings/cards/MeterLogic.hpp"
#include "quorlin/views/settings/cards/Switch.hpp"
#include "quorlin/views/settings/cards/ThresholdMeter.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "quorlin/views/settings/map/TargetStrip.hpp"
#include "quorlin/views/settings/pages/PageParts.hpp"
#include "quorlin/views/settings/window/SettingsView.hpp"

namespace quorlin::PagesCheck {

namespace {

using K = TextKey;
using Mode = AppScope::Mode;

// Makes an enabled assignment in which only the gesture and the scope vary; the action is a fixed
// Command-A shortcut. The id is random, so two calls with the same arguments give two distinct
// assignments.
Assignment scoped(Gesture gesture, AppScope apps)
{
    return Assignment(UUID::random(), true, std::move(gesture), AssignmentAction(Shortcut("a", { Modifier::command })),
        std::move(apps), "", false, false);
}

// The window's side of a strip: its state in plain fields.
struct StripRig {
    // Starts at 10 and moves only when a case calls advance, so the delay before a group's editor
    // opens can be stepped through exactly.
    PretendClock clock { 10 };
    std::optional<TargetScope> scope;
    std::vector<std::string> extraApps;
    std::vector<AppGroup> groups;
    std::vector<Assignment> assignments;
    // A log of the ids the strip asked to remove. Nothing is taken out of assignments, so a case
    // can see the request apart from its effect.
    std::vector<std::string> removed;
    // Holds the list that inputs.apps returns by reference; a local in that lambda would be gone
    // before the caller read it.
    std::vector<std::string> apps;
    // Declared last and so destroyed first, while the clock and the fields that its inputs point
    // to still exist.
    std::unique_ptr<TargetStrip> strip;

    // The lambdas below keep `this`, so a rig has to stay where it was built: moved elsewhere, its
    // strip would still read the old place.
    StripRig()
    {
        TargetStrip::Inputs inputs;
        inputs.scope = { [this] { return scope; }, [this](std::optional<TargetScope> next) { scope = next; } };
        inputs.extraApps
            = { [this] { return extraApps; }, [this](std::vector<std::string> next) { extraApps = next; } };
        inputs.groups = { [this] { return groups; }, [this](std::vector<AppGroup> next) { groups = next; } };
        // Works the list out anew on each call and overwrites the member, so a reference from an
        // earlier call shows the later contents. A chosen application is added to the extras,
        // which keeps it in the row even when no assignment names it.
        inputs.apps = [this]() -> const std::vector<std::string>& {
            std::vector<std::string> extra = extraApps;
            if (scope && scope->kind == TargetScope::Kind::app)
                extra.push_back(scope->id);
            apps = TargetAppList::apps(assignments, extra);
            return apps;
        };
        inputs.assignments = [this] { return assignments; };
        inputs.remove = [this](const std::string& bundleID) { removed.push_back(bundleID); };
        strip = std::make_unique<TargetStrip>(std::move(inputs), clock);
    }
};

// These cases talk to TargetStrip directly, without a widget: they call its methods and then read
// the rig's fields and the strip's own answers.
void stripCases(CheckList& checks)
{
    checks.add("対象の列: 列にないアプリを足すと手で足したアプリに加わって選ばれ、列にあるアプリは選ぶだけ", [] {
        StripRig rig;
        rig.assignments = { scoped(Gesture::tap(3), AppScope(Mode::only, { "org.example.Editor" }, {})) };
        rig.strip->add("org.example.Mail");
        const bool added = expectEqual("extra apps", std::vector<std::string> { "org.example.Mail" }, rig.extraApps)
            && expect(rig.strip->appIsOn("org.example.Mail"), "the added app is not selected");
        // Both are in the list by now, Editor through the assignment and Mail through the first
        // call. The extras must stay as they are, and Mail is selected because it was added last.
        rig.strip->add("org.example.Editor");
        rig.strip->add("org.example.Mail");
        return added
            && expectEqual(
                "extra apps after adding listed ones", std::vector<std::string> { "org.example.Mail" }, rig.extraApps)
            && expect(rig.strip->appIsOn("org.example.Mail") && !rig.strip->allIsOn(), "the selection");
    });

    checks.add("対象の列: 無いアプリを外すとき、名指す割り当てが 0 ならすぐ外し、2 つなら 2 と出して聞く", [] {
        StripRig rig;
        // Runs at once, while the rig still has no assignments, so nothing names the application.
        // The strip must pass it to remove directly and leave no candidate waiting.
        const bool atOnce = [&] {
            rig.strip->removeMissing("org.example.Gone");
            return expectEqual("removed", std::vector<std::string> { "org.example.Gone" }, rig.removed)
                && expect(!rig.strip->removalCandidate(), "asked although nothing names it");
        }();
        rig.removed.clear();
        // Three assignments name the application but the count must be 2: the "only" and the
        // "except" scope are counted, the "all" scope is not.
        rig.assignments = {
            scoped(Gesture::tap(3), AppScope(Mode::only, { "org.example.Gone" }, {})),
            scoped(Gesture::tap(4), AppScope(Mode::except, { "org.example.Gone", "org.example.Mail" }, {})),
            // An "all" scope's names are left-overs: they do not count.
            scoped(Gesture::tap(2), AppScope(Mode::all, { "org.example.Gone" }, {})),
        };
        rig.strip->removeMissing("org.example.Gone");
        const bool asks = expect(rig.removed.empty(), "removed without asking")
            && expectEqual("candidate", std::optional<std::string>("org.example.Gone"), rig.strip->removalCandidate())
            && expectEqual("uses in the message", std::size_t { 2 }, rig.strip->candidateUses());
        // Cancelling must leave both the log and the candidate empty. The question is then asked
        // again from the start, so the single entry expected at the end can come only from
        // confirmRemoval.
        rig.strip->cancelRemoval();
        const bool cancelled = expect(rig.removed.empty() && !rig.strip->removalCandidate(), "cancel removed it");
        rig.strip->removeMissing("org.example.Gone");
        rig.strip->confirmRemoval();
        return atOnce && asks && cancelled
            && expectEqual("removed after the answer", std::vector<std::string> { "org.example.Gone" }, rig.removed)
            && expect(!rig.strip->removalCandidate(), "the candidate stays");
    });

    checks.add("対象の列: 新しいグループは空いている名前（2 から番号）と g と 16 進 8 桁の id で、選ばれ、"
               "0.25 秒後に編集が開く。その間にほかを選ぶと開かない",
        [] {
            StripRig rig;
            // The plain name and number 2 are both taken by the groups below, so the next free
            // name is number 3.
            const std::string plain = tr(K::groupsNewName);
            const std::string second = tr(K::groupsNumberedName, std::int64_t { 2 });
            rig.groups = { AppGroup { "g1", plain, {} }, AppGroup { "g2", second, {} } };
            rig.strip->newGroup();
            // Without a third group, back() would be one of the two that were there before, and
            // the checks below would describe the wrong one.
            if (!expectEqual("groups", std::size_t { 3 }, rig.groups.size()))
                return false;
            // A copy, since a write through the binding replaces the whole vector and would leave
            // a reference dangling.
            const AppGroup made = rig.groups.back();
            const bool named = expectEqual("name", tr(K::groupsNumberedName, std::int64_t { 3 }), made.name)
                && expect(std::regex_match(made.id, std::regex("g[0-9a-f]{8}")), "id " + made.id)
                && expect(made.bundleIDs.empty(), "the group has apps")
                && expect(rig.strip->groupIsOn(made.id), "the new group is not selected")
                && expectEqual("opening", std::optional<std::string>(made.id), rig.strip->opening())
                && expect(!rig.strip->editing(), "the editor opened at once");
            // The two steps lie on either side of the delay: 0.2 s is too early, and a further
            // 0.06 s makes 0.26 s, just past the 0.25 s.
            rig.clock.advance(0.2);
            const bool notYet = expect(!rig.strip->editing(), "the editor opened before 0.25 s");
            rig.clock.advance(0.06);
            const bool opened = expectEqual("editing", std::optional<std::string>(made.id), rig.strip->editing())
                && expect(!rig.strip->opening(), "still opening");

            // A fresh rig with no groups, which also shows that the first group gets the plain
            // name without a number. Another choice is made before the clock moves, and a whole
            // second afterwards must open nothing.
            StripRig other;
            other.strip->newGroup();
            other.strip->selectAll();
            other.clock.advance(1);
            return named && notYet && opened && expectEqual("the first name", plain, other.groups.front().name)
                && expect(!other.strip->editing() && !other.strip->opening(), "opened after another choice");
        });

    checks.add(
        "対象の列: 100 個目のグループまで作れ、それからは作れない。消したグループが選ばれていれば「すべて」に戻る", [] {
            StripRig rig;
            // 99 groups leave room for exactly one more, so canAddGroup must be true before
            // newGroup and false after it.
            for (int i = 0; i < 99; ++i)
                rig.groups.push_back(AppGroup { "g" + std::to_string(i), "G" + std::to_string(i), {} });
            const bool room = expect(rig.strip->canAddGroup(), "the 100th cannot be made");
            rig.strip->newGroup();
            // The id is copied out before deleteGroup changes the vector it came from.
            const std::string made = rig.groups.back().id;
            const bool full = expectEqual("groups", std::size_t { 100 }, rig.groups.size())
                && expect(!rig.strip->canAddGroup(), "a 101st can be made");
            // The group just made is the selected target, so deleting it exercises both the return
            // to "all" and the end of the pending editor.
            rig.strip->deleteGroup(made);
            return room && full && expectEqual("groups after delete", std::size_t { 99 }, rig.groups.size())
                && expect(rig.strip->allIsOn(), "the deleted group stays the target")
                && expect(!rig.strip->editing(), "the editor stays open");
        });

    checks.add(
        "対象の列: グループへのつなぎは作ったときの id で読み書きし、無くなったグループは空で読み、書いても何もしない",
        [] {
            StripRig rig;
            rig.groups = { AppGroup { "g1", "Web", { "org.example.Browser" } }, AppGroup { "g2", "Mail", {} } };
            // Kept from before the write on purpose. The value written carries the id "other", yet
            // it must land on the group the binding was made for, the second one, and leave the
            // first alone.
            const Binding<AppGroup> binding = rig.strip->binding("g2");
            binding.set(AppGroup { "other", "Post", { "org.example.Mail" } });
            const bool written = expectEqual("name", std::string("Post"), rig.groups[1].name)
                && expectEqual("first group", std::string("Web"), rig.groups[0].name);
            // With g2 gone, a read must give an empty group that still bears the id g2, and a
            // write must not bring the group back: one group stays.
            rig.groups.erase(rig.groups.begin() + 1);
            const AppGroup gone = rig.strip->binding("g2").get();
            rig.strip->binding("g2").set(AppGroup { "g2", "Back", {} });
            return written && expectEqual("gone id", std::string("g2"), gone.id)
                && expect(gone.name.empty() && gone.bundleIDs.empty(), "a gone group reads with content")
                && expectEqual("groups", std::size_t { 1 }, rig.groups.size());
        });
}

// Every posted event (a queued fill posts layout requests, which post
// more) until none is left.
void settle()
{
    // Handling one event may post the next, hence several passes. A case that waits for a longer
    // chain, such as a row filled by scrolling, calls this again in a loop with a limit of its
    // own.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The made items of a row in its order, by where they stand.
std::vector<std::string> madeItems(const TargetApps& strip)
{
    std::vector<std::pair<int, std::string>> items;
    for (const QWidget* item : strip.widget()->findChildren<QWidget*>()) {
        // Pills are told apart by the beginning of their object names. The buttons for "all" and
        // for adding have other names and are left out, which the counts in the cases below allow
        // for.
        const QString name = item->objectName();
        // Measured against the row's inner widget, not the visible part, so the scroll position
        // does not alter x.
        if (name.startsWith(QStringLiteral("app-")) || name.startsWith(QStringLiteral("group-")))
            items.emplace_back(item->mapTo(strip.widget(), QPoint(0, 0)).x(), name.toStdString());
    }
    // Orders by x first; the name decides only between items at the same x.
    std::sort(items.begin(), items.end());
    std::vector<std::string> names;
    for (const auto& item : items)
        names.push_back(item.second);
    return names;
}

// Checks that TargetApps makes its pills in batches. One row is wide enough to need no scrolling
// and must complete itself; the other is long and must go on as it is scrolled.
void longRowCases(CheckList& checks)
{
    checks.add(
        "対象の列: 短い名前の 40 個のアプリが送らずに収まる広い列は、見せたあと全部の札と最後にグループを作る", [] {
            StripRig rig;
            PretendAppNames names;
            std::vector<std::string> expected;
            for (int i = 0; i < 40; ++i) {
                // Numbers from 10 to 49 have two digits each, so sorting the ids as text and as
                // numbers gives the same order.
                const std::string id = "org.example.App" + std::to_string(10 + i);
                names.names[id] = "A" + std::to_string(i);
                rig.assignments.push_back(scoped(Gesture::tap(3), AppScope(Mode::only, { id }, {})));
            }
            // The expected order is taken from the strip's own list, so the case checks what the
            // row does with that order and not how the order comes about.
            for (const std::string& id : rig.strip->inputs().apps())
                expected.push_back("app-" + id);
            expected.push_back("group-g1");
            rig.groups = { AppGroup { "g1", "Work", {} } };
            PretendClock clock;
            TargetApps strip(rig.strip->inputs(), clock, AppLookup::table(names));
            // Far wider than forty short pills need. The scroll range must then be 0, so no
            // scrolling can prompt the later batches and the row has to make them unasked.
            strip.resize(8000, 40);
            strip.show();
            settle();
            // Guards the case itself: expected holds 40 pills and the group, 41 in all. If
            // pillsAtOnce were raised to 40, 41 > 41 would fail here and show that one batch now
            // suffices.
            return expect(expected.size() > TargetApps::pillsAtOnce + 1, "too few applications to need a second batch")
                && expectEqual("the row's scroll range", 0, strip.horizontalScrollBar()->maximum())
                && expectEqual("the row after it is shown", expected, madeItems(strip));
        });

    checks.add("対象の列: 300 個のアプリの列は見える辺りの札だけ作り、選んだアプリの札は初めから作る。"
               "端へ送るごとに続きが並びの順に現れ、最後にグループが来る",
        [] {
            StripRig rig;
            for (int i = 0; i < 300; ++i)
                rig.assignments.push_back(scoped(
                    Gesture::tap(3), AppScope(Mode::only, { "org.example.App" + std::to_string(1000 + i) }, {})));
            rig.groups = { AppGroup { "g1", "Work", {} } };
            // Application 250 of 300 counting from 0, far outside a row 600 wide, so its pill can
            // be there at the start only because it is the chosen one.
            rig.scope = TargetScope::app("org.example.App1250");
            PretendClock clock;
            PretendAppNames names;
            TargetApps strip(rig.strip->inputs(), clock, AppLookup::table(names));
            strip.resize(600, 40);
            strip.show();
            settle();
            const auto made = [&strip] { return madeItems(strip); };
            std::vector<std::string> expected;
            for (const std::string& id : rig.strip->inputs().apps())
                expected.push_back("app-" + id);
            // Taken before any scrolling; it is the proof that the row holds back pills it does
            // not need yet.
            const std::vector<std::string> first = made();
            const bool lazy = expect(first.size() < expected.size(), "every pill was made at once")
                && expect(std::find(first.begin(), first.end(), "app-org.example.App1250") != first.end(),
                    "the chosen application's pill was not made");
            QScrollBar* bar = strip.horizontalScrollBar();
            // New pills lengthen the row, so its maximum has to be read anew each round. The group
            // is not in expected yet, hence the + 1. The limit of 200 rounds ends the loop when a
            // row stops growing too early.
            for (int round = 0; round < 200 && made().size() < expected.size() + 1; ++round) {
                bar->setValue(bar->maximum());
                settle();
            }
            // Added only now, because the loop above counted the applications alone. The final
            // comparison covers the order as well as the number.
            expected.push_back("group-g1");
            return lazy && expectEqual("the row after scrolling to its end", expected, made());
        });
}

// Pills made late are created after the add button, so their place in the Tab order does not
// follow from the order of creation. This case walks the focus chain to check it.
void longRowTabCases(CheckList& checks)
{
    checks.add("対象の列: 送って作った札も Tab の順では前の札のすぐ後ろ、グループの後に足すボタンが来る", [] {
        StripRig rig;
        for (int i = 0; i < 100; ++i)
            rig.assignments.push_back(
                scoped(Gesture::tap(3), AppScope(Mode::only, { "org.example.App" + std::to_string(1000 + i) }, {})));
        rig.groups = { AppGroup { "g1", "Work", {} } };
        PretendClock clock;
        PretendAppNames names;
        // In a window with something after the row, where Tab goes after it.
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        // The layout gives the row to the window, which deletes it. The rig, the clock and the
        // names are declared before the window and so outlast it.
        auto* made = new TargetApps(rig.strip->inputs(), clock, AppLookup::table(names));
        TargetApps& strip = *made;
        column->addWidget(made);
        auto* after = new QPushButton(QStringLiteral("after"));
        after->setObjectName(QStringLiteral("after"));
        column->addWidget(after);
        window.resize(600, 120);
        window.show();
        settle();
        // Unlike madeItems, this list includes the buttons at both ends: "all", 100 applications,
        // the group and the add button make 103.
        std::vector<std::string> expected { "targetAll" };
        for (const std::string& id : rig.strip->inputs().apps())
            expected.push_back("app-" + id);
        expected.push_back("group-g1");
        expected.push_back("targetAdd");
        // The 2 are the "all" and the add button, which madeItems does not return: a complete row
        // has 101 items there, and fewer must be present at first.
        const bool lazy = expect(madeItems(strip).size() < expected.size() - 2, "every pill was made at once");
        QScrollBar* bar = strip.horizontalScrollBar();
        for (int round = 0; round < 200 && madeItems(strip).size() < expected.size() - 2; ++round) {
            bar->setValue(bar->maximum());
            settle();
        }
        // The pills' and the add button's names in Tab order, from the first.
        std::vector<std::string> walk;
        QWidget* start = strip.widget()->findChild<QWidget*>(QStringLiteral("targetAll"));
        QWidget* each = start;
        // The chain normally comes back to its start; the step limit ends the walk should it run
        // in a ring that leaves the start out.
        for (int step = 0; each && step < 100000; ++step) {
            // The focus chain also holds widgets that Tab skips. Those without Tab focus are
            // passed over, as are those that hand their focus to a proxy, which would be counted
            // twice.
            if ((each->focusPolicy() & Qt::TabFocus) && !each->focusProxy()) {
                QString name = each->objectName();
                // In a group's pill the part that takes the focus is a child, so the name is read
                // from its parent.
                if (each->parentWidget() && each->parentWidget()->objectName().startsWith(QStringLiteral("group-")))
                    name = each->parentWidget()->objectName();
                // The button behind the row is recorded as well. If Tab reached it before the add
                // button, it would stand in the walk and the comparison would fail.
                if (name == QStringLiteral("targetAll") || name == QStringLiteral("targetAdd")
                    || name == QStringLiteral("after") || name.startsWith(QStringLiteral("app-"))
                    || name.startsWith(QStringLiteral("group-")))
                    walk.push_back(name.toStdString());
            }
            // Tested after the name is recorded, so the add button is the last entry and what
            // follows it in the window is not walked.
            if (each->objectName() == QStringLiteral("targetAdd"))
                break;
            each = each->nextInFocusChain();
            if (each == start)
                break;
        }
        return lazy && expectEqual("the row's Tab order", expected, walk);
    });
}

// Looks at the pills of applications that the name table does not know, then at the signs at the
// row's two ends while it is scrolled from start to end.
void missingAppsCases(CheckList& checks)
{
    checks.add("対象の列: 入っていないアプリの札はどれも同じ印で、外すボタンは札の中にあり、"
               "続きがある端には印が出て押すとそちらへ送る",
        [] {
            PretendAppNames names;
            names.names["org.example.Mail"] = "Mail";
            StripRig rig;
            // One known application, two unknown ids of different form, and below them thirty more
            // that make the row overflow a window 420 wide.
            std::vector<std::string> ids { "org.example.Mail", "gone-app", "org.example.Gone" };
            for (int i = 0; i < 30; ++i)
                ids.push_back("org.example.More" + std::to_string(i));
            rig.assignments = { scoped(Gesture::tap(3), AppScope(Mode::only, ids, {})) };
            PretendClock clock;
            QWidget holder;
            auto* column = new QVBoxLayout(&holder);
            auto* made = new TargetApps(rig.strip->inputs(), clock, AppLookup::table(names));
            column->addWidget(made);
            TargetApps& strip = *made;
            holder.resize(420, 60);
            holder.show();
            settle();
            // Looks the pill up on each call instead of keeping a pointer, as the row may replace
            // its pills.
            const auto pill = [&strip](const std::string& id) {
                return strip.widget()->findChild<Pill*>(QString::fromStdString("app-" + id));
            };
            bool marked = true;
            for (const std::string& id : { std::string("gone-app"), std::string("org.example.Gone") }) {
                Pill* each = pill(id);
                QWidget* remove = each ? each->trailing() : nullptr;
                // The && chain tests the pointers before using them, so a pill that is missing
                // fails the check instead of crashing it. The remove button's geometry is in its
                // parent's coordinates, which makes it comparable with the pill's own rect.
                marked = expect(each != nullptr && remove != nullptr
                                 && remove->objectName() == QStringLiteral("removeMissing")
                                 && each->rect().contains(remove->geometry())
                                 && each->label()->graphicsEffect() == nullptr,
                             "the pill of " + id + " does not hold its remove button, or is dimmed as a whole")
                    && marked;
            }
            Pill* mail = pill("org.example.Mail");
            marked = expect(mail != nullptr && mail->trailing() == nullptr, "the installed app has a remove button")
                && marked;

            QScrollBar* bar = strip.horizontalScrollBar();
            // The range must be above 0 first: in a row that fits, neither sign would have
            // anything to announce.
            const bool atStart
                = expect(bar->maximum() > 0 && strip.startEdge()->isHidden() && strip.endEdge()->isVisible(),
                    "at the row's start: the end's sign shown " + std::to_string(strip.endEdge()->isVisible())
                        + ", the start's " + std::to_string(strip.startEdge()->isVisible()));
            // Kept so that the click below is judged by the movement it causes, not by a fixed
            // distance.
            const int before = bar->value();
            strip.endEdge()->click();
            settle();
            const bool paged = expect(bar->value() > before && strip.startEdge()->isVisible(),
                "the end's sign did not scroll the row, or the start's sign stayed hidden");
            // Goes to the very end directly, since one click on the sign need not reach it.
            bar->setValue(bar->maximum());
            settle();
            const bool atEnd = expect(strip.endEdge()->isHidden(), "at the row's end its sign is still shown");
            return marked && atStart && paged && atEnd;
        });
}

// Follows one row through changes of its assignments and of the installed applications. Each step
// builds on the state left by the step before, so their order matters.
void rowFollowsScopesCases(CheckList& checks)
{
    checks.add("対象の列: 割り当ての範囲のアプリが変わると札がそれに従い（同じ名前のアプリは一つの札）、"
               "スイッチだけの変更では札を作り直さない",
        [] {
            PretendAppNames names;
            names.names["org.example.Mail"] = "Mail";
            names.names["org.example.Editor"] = "Editor";
            // Shares its display name with the entry above, which is what makes the row join the
            // two ids in one pill.
            names.names["org.example.Writer"] = "Editor";
            StripRig rig;
            rig.assignments = { scoped(Gesture::tap(3), AppScope(Mode::only, { "org.example.Mail" }, {})),
                scoped(Gesture::tap(4), AppScope(Mode::only, { "org.example.Editor" }, {})) };
            PretendClock clock;
            // In a window, as the settings window holds it.
            QWidget holder;
            auto* column = new QVBoxLayout(&holder);
            auto* made = new TargetApps(rig.strip->inputs(), clock, AppLookup::table(names));
            column->addWidget(made);
            TargetApps& strip = *made;
            holder.resize(800, 60);
            holder.show();
            settle();
            const auto pill
                = [&strip](const char* name) { return strip.widget()->findChild<QWidget*>(QString::fromUtf8(name)); };
            // The pills made before are deleted later; until then they are still children.
            const auto items = [&strip] {
                // deleteLater posts an event of this type, and asking for it by name runs the
                // deletions now. Otherwise replaced pills would still be found and counted.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return madeItems(strip);
            };
            // Kept to compare by address: after the switch the row must hold this same widget, not
            // a new one that looks alike.
            QWidget* const mail = pill("app-org.example.Mail");
            // Changes the assignment but not its scope, so the row's list of applications is the
            // same as before.
            rig.assignments[0].enabled = false;
            strip.refresh();
            settle();
            const bool kept
                = expect(mail != nullptr && pill("app-org.example.Mail") == mail, "a switch made the pills again");
            rig.assignments[1].apps.bundleIDs.push_back("org.example.Notes");
            strip.refresh();
            settle();
            const bool added = expectEqual("after an app added to a scope",
                std::vector<std::string> { "app-org.example.Mail", "app-org.example.Editor", "app-org.example.Notes" },
                items());
            // Put into the first assignment, so Writer comes before Editor in the list. The joined
            // pill then bears Writer's id, and its tooltip names Writer first and Editor second.
            rig.assignments[0].apps.bundleIDs.push_back("org.example.Writer");
            strip.refresh();
            settle();
            QWidget* const editor = pill("app-org.example.Writer");
            const bool named = expectEqual("after an app of the same name",
                                   std::vector<std::string> {
                                       "app-org.example.Mail", "app-org.example.Writer", "app-org.example.Notes" },
                                   items())
                && expect(editor && editor->findChild<QWidget*>()
                        && editor->toolTip() == QStringLiteral("org.example.Writer, org.example.Editor"),
                    "the pill of the name does not hold both ids");
            // Takes Mail out of the first scope. Editor is still named by the second assignment,
            // so the joined pill stays and only Mail's disappears.
            rig.assignments[0].apps.bundleIDs = { "org.example.Writer" };
            strip.refresh();
            settle();
            const bool removed = expectEqual("after an app taken out of a scope",
                std::vector<std::string> { "app-org.example.Writer", "app-org.example.Notes" }, items());

            // Installed while another window had the focus: the row says so
            // once its window is active again.
            QWidget elsewhere;
            elsewhere.resize(100, 40);
            elsewhere.show();
            elsewhere.activateWindow();
            settle();
            // The text is copied before the change, because the pill it comes from may be deleted
            // when the row is rebuilt.
            const QString missing
                = pill("app-org.example.Notes") ? pill("app-org.example.Notes")->toolTip() : QString();
            // The table is the same one the lookup reads, so filling it in is the installation. No
            // refresh is called: the row must notice when its window becomes active.
            names.names["org.example.Notes"] = "Notizen";
            holder.activateWindow();
            // The window system decides when a window becomes active, so the case waits for it, up
            // to 200 rounds. The check below names the missing activation on its own, apart from a
            // stale pill.
            for (int round = 0; round < 200 && !strip.isActiveWindow(); ++round)
                settle();
            settle();
            QWidget* const notes = pill("app-org.example.Notes");
            // A known application's tooltip is its bare id. Comparing it with the earlier text as
            // well proves that the tooltip really changed.
            const bool installed = expect(strip.isActiveWindow(), "the row's window was not activated")
                && expect(notes != nullptr && notes->toolTip() == QStringLiteral("org.example.Notes")
                        && notes->toolTip() != missing,
                    "the pill of an app installed meanwhile still says: "
                        + (notes ? notes->toolTip() : QString()).toStdString());
            return kept && added && named && removed && installed;
        });
}

// Reads tooltips from both places that show ids, the row and the chips, and looks for the visible
// form of an id that contains control characters.
void idCases(CheckList& checks)
{
    checks.add(
        "対象の列とチップ: 設定ファイルから来たアプリの識別子は、ヒントでも向きを変える印や改行を見える形にして出す",
        [] {
            // U+202E turns the direction of the text after it and \n breaks the line. Either could
            // make an id look like something else in a tooltip.
            const std::string raw = "org.example.Mail\u202E\nx";
            const std::string shown = ActionWords::oneLine(raw);
            PretendAppNames names;
            names.names["org.example.Editor"] = "Editor";
            StripRig rig;
            rig.assignments = { scoped(Gesture::tap(3), AppScope(Mode::only, { raw, "org.example.Editor" }, {})) };
            PretendClock clock;
            TargetApps strip(rig.strip->inputs(), clock, AppLookup::table(names));
            // Shared by the binding's two lambdas, so a write through one is seen by the other for
            // as long as either exists.
            auto ids = std::make_shared<std::vector<std::string>>(std::vector<std::string> { raw });
            AppChips chips({ [ids] { return *ids; }, [ids](std::vector<std::string> next) { *ids = next; } },
                std::nullopt, {}, Mode::only, AppLookup::table(names));
            std::vector<std::string> tips;
            // Searches the whole widget tree, so the tooltip of an inner part counts as much as
            // that of the pill itself.
            for (const QWidget* widget : strip.findChildren<QWidget*>())
                if (!widget->toolTip().isEmpty())
                    tips.push_back(widget->toolTip().toStdString());
            for (const QWidget* widget : chips.findChildren<QWidget*>())
                if (!widget->toolTip().isEmpty())
                    tips.push_back(widget->toolTip().toStdString());
            const auto holds = [&](const std::string& piece) {
                return std::any_of(tips.begin(), tips.end(),
                    [&](const std::string& tip) { return tip.find(piece) != std::string::npos; });
            };
            // The first two expectations prove that the tooltips were found at all; without them
            // the third would also hold for an empty list.
            return expect(holds(tr(K::mapMissingApp, shown)), "no missing-app tooltip with the shown identifier")
                && expect(holds("org.example.Editor"), "no tooltip of the installed app")
                && expect(!holds("\u202E") && !holds("\n"), "an identifier is in a tooltip raw");
        });
}

// Two ids with one display name must act as a single chip, in what it shows and in what its remove
// button does.
void oneChipPerAppCases(CheckList& checks)
{
    checks.add("割り当てのチップ: 一つのアプリの複数の識別子は一つのチップで、ヒントに全部、外すと全部外れる", [] {
        PretendAppNames names;
        names.names["firefox-esr.desktop"] = "Firefox";
        names.names["org.mozilla.firefox.desktop"] = "Firefox";
        names.names["org.example.Editor"] = "Editor";
        // The two ids of one application are set apart by another. The chip must take the place of
        // the first of them, so the chips read that name and then Editor.
        auto ids = std::make_shared<std::vector<std::string>>(
            std::vector<std::string> { "firefox-esr.desktop", "org.example.Editor", "org.mozilla.firefox.desktop" });
        AppChips chips({ [ids] { return *ids; }, [ids](std::vector<std::string> next) { *ids = next; } }, std::nullopt,
            {}, Mode::only, AppLookup::table(names));
        std::vector<std::string> shown;
        QWidget* firefox = nullptr;
        for (QWidget* chip : chips.findChildren<QWidget*>(QStringLiteral("appChip"))) {
            shown.push_back(chip->accessibleName().toStdString());
            if (chip->accessibleName() == QStringLiteral("Firefox"))
                firefox = chip;
        }
        // Also stops when the chip was not found, since the steps below use the pointer.
        if (!expectEqual("chips", std::vector<std::string> { "Firefox", "Editor" }, shown) || firefox == nullptr)
            return false;
        const bool tip = expectEqual("the tooltip", std::string("firefox-esr.desktop, org.mozilla.firefox.desktop"),
            firefox->toolTip().toStdString());
        auto* remove = firefox->findChild<QToolButton*>(QStringLiteral("chipRemove"));
        if (!expect(remove != nullptr, "no remove button"))
            return false;
        // One click must take out both ids, at positions 0 and 2, and leave the one between them
        // in the bound list.
        remove->click();
        return tip && expectEqual("left", std::vector<std::string> { "org.example.Editor" }, *ids);
    });
}

// Covers the default alternatives in three places: the chips, the row of the map, and the spots on
// the pad. One AppLookup serves each case, so the places are judged against the same installed
// applications.
void defaultAlternativesCases(CheckList& checks)
{
    checks.add("既定の割り当ての代わりのアプリ: 入っていないものは警告なしに一つの注記へ畳まれ、"
               "入っているものと利用者が選んで消えたものだけが名前で並ぶ。選んでいるものは畳まない",
        [] {
            PretendAppNames names;
            names.names["firefox-esr"] = "Firefox ESR";
            names.names["org.gnome.Nautilus"] = "Files";
            // The default browsers and file managers, plus one id that belongs to neither list and
            // is not installed. That last one counts as the user's own choice and must keep its
            // name.
            std::vector<std::string> ids(Settings::defaultBrowsers.begin(), Settings::defaultBrowsers.end());
            ids.insert(ids.end(), Settings::defaultFileManagers.begin(), Settings::defaultFileManagers.end());
            ids.push_back("org.example.Gone");
            // Of the default alternatives two are installed and six are left to fold. This number,
            // the names below and the 5 and 6 for the row depend on the default lists and must be
            // changed along with them.
            const std::string folded = trCount(K::mapNotInstalled, 6);
            const std::string foldedNames
                = tr(K::mapNotInstalledList, "Firefox, Chromium, Google Chrome, Dolphin, Thunar, Nemo");
            const AppLookup lookup = AppLookup::table(names);
            const std::string gone = lookup.displayName("org.example.Gone");
            bool sound = true;

            auto list = std::make_shared<std::vector<std::string>>(ids);
            AppChips chips({ [list] { return *list; }, [list](std::vector<std::string> next) { *list = next; } },
                std::nullopt, {}, Mode::only, lookup);
            // Three chips must remain out of the whole list: the two installed ones and the one
            // chosen by the user.
            std::vector<std::string> shown;
            for (QWidget* chip : chips.findChildren<QWidget*>(QStringLiteral("appChip")))
                shown.push_back(chip->accessibleName().toStdString());
            sound = expectEqual("the chips", std::vector<std::string> { "Firefox ESR", "Files", gone }, shown) && sound;
            // May be null when no note was made; the checks below test it before they read it.
            QLabel* note = chips.findChild<QLabel*>(QStringLiteral("notInstalled"));
            // The names are many: their tip wraps.
            sound = expect(note != nullptr && note->text().toStdString() == folded
                            && note->accessibleDescription().toStdString() == foldedNames
                            && Qt::mightBeRichText(note->toolTip())
                            && note->toolTip().contains(QString::fromStdString(foldedNames).toHtmlEscaped()),
                        "the chips' note: "
                            + (note ? note->text().toStdString() + " / " + note->toolTip().toStdString()
                                    : std::string("none")))
                && sound;
            // A keyboard unfolds the names too.
            if (note) {
                // Sent straight to the note, so the case does not depend on which widget has the
                // keyboard focus.
                QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
                QCoreApplication::sendEvent(note, &space);
                // The unfolded menu is looked for among the note's children, and its names must
                // match the note's accessible description word for word.
                QMenu* unfolded = note->findChild<QMenu*>();
                const QLabel* unfoldedNames = unfolded ? unfolded->findChild<QLabel*>() : nullptr;
                sound = expect(unfoldedNames != nullptr && unfoldedNames->text().toStdString() == foldedNames
                                && unfoldedNames->wordWrap(),
                            "the note's names on Space: "
                                + (unfoldedNames ? unfoldedNames->text().toStdString() : std::string("none")))
                    && sound;
                // An open menu is a popup; it is closed here so that it does not linger over the
                // checks that follow.
                if (unfolded)
                    unfolded->close();
            }

            // The row of the map, with nothing chosen and with one of the
            // alternatives chosen: that one keeps its pill.
            for (const std::optional<TargetScope>& scope :
                { std::optional<TargetScope>(), std::optional<TargetScope>(TargetScope::app("chromium")) }) {
                StripRig rig;
                rig.scope = scope;
                rig.assignments = { scoped(Gesture::tap(3), AppScope(Mode::only, ids, {})) };
                PretendClock clock;
                TargetApps strip(rig.strip->inputs(), clock, lookup);
                settle();
                std::vector<std::string> pills;
                // Takes the pills in the order the widget tree gives them; the row is not shown
                // here, so positions are not consulted.
                for (const Pill* pill : strip.widget()->findChildren<Pill*>())
                    if (pill->objectName().startsWith(QStringLiteral("app-")))
                        pills.push_back(pill->objectName().mid(4).toStdString());
                std::vector<std::string> wanted { "firefox-esr", "org.gnome.Nautilus", "org.example.Gone" };
                // The chosen alternative gets a pill of its own at index 1, between the installed
                // browser and the file manager, where the id list has it.
                if (scope)
                    wanted.insert(wanted.begin() + 1, "chromium");
                sound = expectEqual("the row's pills", wanted, pills) && sound;
                const QLabel* rowNote = strip.widget()->findChild<QLabel*>(QStringLiteral("notInstalled"));
                // Choosing one of the six takes it out of the note, so 5 remain and nothing is
                // both folded and shown.
                const std::string rowFolded = trCount(K::mapNotInstalled, scope ? 5 : 6);
                sound = expect(rowNote != nullptr && rowNote->text().toStdString() == rowFolded,
                            "the row's note: " + (rowNote ? rowNote->text().toStdString() : std::string("none")))
                    && sound;
            }
            return sound;
        });

    checks.add("既定の割り当ての代わりのアプリ: "
               "どれも入っていないアプリ「だけ」の割り当ては地図の点で薄く「アプリ未インストール」。"
               "入っているものか、利用者が選んで消えたもの、グループ、除外、すべてのアプリでは普段どおり",
        [] {
            PretendAppNames names;
            names.names["org.gnome.Nautilus"] = "Files";
            const AppLookup lookup = AppLookup::table(names);
            const std::vector<std::string> browsers(Settings::defaultBrowsers.begin(), Settings::defaultBrowsers.end());
            // The same browsers with one installed application behind them: a single one that is
            // present is enough to make the assignment reach something.
            std::vector<std::string> withFiles = browsers;
            withFiles.push_back("org.gnome.Nautilus");
            struct Case {
                const char* what;
                AppScope scope;
                bool nowhere;
            };
            // Only the first row may answer true. Each of the others alters one thing: an
            // installed member, an id outside the defaults, a group, the "except" mode, and the
            // scope for every application.
            const std::vector<Case> cases {
                { "only the browsers, none installed", AppScope(Mode::only, browsers, {}), true },
                { "and an installed file manager", AppScope(Mode::only, withFiles, {}), false },
                { "one the user chose, gone", AppScope(Mode::only, { "org.example.Gone" }, {}), false },
                { "the browsers and a group", AppScope(Mode::only, browsers, { "group" }), false },
                { "all but the browsers", AppScope(Mode::except, browsers, {}), false },
                { "every application", AppScope(), false },
            };
            bool sound = true;
            for (const Case& each : cases)
                sound = expect(lookup.reachesNoApp(each.scope) == each.nowhere,
                            std::string("reaches no app: ") + each.what)
                    && sound;

            const std::vector<Assignment> assignments { scoped(Gesture::tap(3), AppScope(Mode::only, browsers, {})),
                scoped(Gesture::swipe(3, SwipeDirection::left), AppScope(Mode::only, withFiles, {})) };
            PadMap::Inputs inputs;
            inputs.fingers = [] { return 3; };
            // Returns a reference to the local vector, which is declared before the map and so
            // outlives it.
            inputs.assignments = [&assignments]() -> const std::vector<Assignment>& { return assignments; };
            // A two-finger gesture does not belong to the three-finger page, so neither of the
            // spots examined is the selected one and their tones are not affected by selection.
            inputs.selected = [] { return Gesture::tap(2); };
            inputs.reachesNoApp
                = [&lookup](const Assignment& assignment) { return lookup.reachesNoApp(assignment.apps); };
            const PadMap map(inputs);
            const QString nowhere = QString::fromStdString(tr(K::mapNoAppInstalled));
            // The looks are plain data, so the map is judged without being drawn. Spots other than
            // the two with assignments are passed over.
            for (const PadMap::SpotLook& look : map.looks()) {
                if (look.gesture == Gesture::tap(3))
                    sound = expect(
                                look.dimmed && look.second == nowhere && look.tone == PadMap::SpotLook::Tone::secondary,
                                "the spot of the browsers: " + look.second.toStdString())
                        && sound;
                else if (look.gesture == Gesture::swipe(3, SwipeDirection::left))
                    sound
                        = expect(!look.dimmed && look.second != nowhere && look.tone == PadMap::SpotLook::Tone::primary,
                              "the spot with Files: " + look.second.toStdString())
                        && sound;
            }
            return sound;
        });
}

// Checks the functions that put group names and application lists into sentences, above all at
// their limits, then the group editor that applies one of those limits.
void groupTextCases(CheckList& checks)
{
    checks.add(
        "グループの言葉: appNamesText は 12 個なら全部の名前を並べ、13 個なら 12 個と「ほか 1」、空ならアプリなし", [] {
            PretendAppNames names;
            std::vector<std::string> ids;
            std::vector<std::string> shown;
            for (int i = 1; i <= 13; ++i) {
                const std::string id = "org.example.App" + std::to_string(i);
                names.names[id] = "App " + std::to_string(i);
                ids.push_back(id);
                shown.push_back("App " + std::to_string(i));
            }
            const auto name = [&names](std::string_view id) { return appDisplayName(id, names); };
            // The first twelve are the longest list that is written out in full; the thirteenth is
            // the first to turn into a count.
            const std::vector<std::string> twelve(ids.begin(), ids.begin() + 12);
            const std::vector<std::string> twelveNames(shown.begin(), shown.begin() + 12);
            // The 13 ids are expected as twelve names and a remainder of 1. The direct searches
            // for "App 12" and "App 13" do not rely on the same wording functions as the expected
            // texts. An id that is not in the table is shown by its last part, Writer.
            return expectEqual("12", namesText(twelveNames, 0), appNamesText(twelve, name))
                && expect(appNamesText(twelve, name).find("App 12") != std::string::npos, "the 12th is not named")
                && expectEqual(
                    "13", tr(K::scopeAndMore, namesText(twelveNames, 0), std::int64_t { 1 }), appNamesText(ids, name))
                && expect(appNamesText(ids, name).find("App 13") == std::string::npos, "the 13th is named")
                && expectEqual("none", tr(K::groupsEmpty), appNamesText({}, name))
                && expectEqual("not installed", std::string("Writer"), appNamesText({ "org.example.Writer" }, name));
        });

    checks.add("グループの言葉: 41 文字の名前は文の中で 40 文字と「…」になり、空の名前は名前のないグループ。"
               "打った名前は 100 文字まで",
        [] {
            const std::string name41(41, 'x');
            const std::string cut = std::string(40, 'x') + "…";
            // Each "e" with its combining accent is one character to the reader but two code
            // points and three bytes. Keeping 100 of the 150 leaves 300 bytes, so a cut counted in
            // bytes or code points would give another result.
            std::string typed;
            for (int i = 0; i < 150; ++i)
                typed += "e\u0301";
            std::string kept;
            for (int i = 0; i < 100; ++i)
                kept += "e\u0301";
            // Two limits are at work: 40 characters and an ellipsis where a name is displayed, 100
            // characters where a typed name is kept. A name made only of spaces counts as unnamed,
            // as an empty one does.
            return expectEqual("spoken", tr(K::groupsSpoken, cut), groupSpokenName(name41))
                && expectEqual("delete title", tr(K::groupsDeleteTitle, cut), groupDeleteTitle(name41))
                && expectEqual("shown", cut, groupShownName(name41))
                && expectEqual("unnamed spoken", tr(K::groupsUnnamed), groupSpokenName(""))
                && expectEqual("unnamed title", tr(K::groupsDeleteTitleUnnamed), groupDeleteTitle("  "))
                && expectEqual("kept name", kept, keptGroupName(typed))
                && expectEqual("a short name", std::string("Web"), keptGroupName("Web"));
        });

    checks.add(
        "グループの編集: 名前の欄に 150 文字を打つと 100 文字だけがグループの名前になり、削除の確かめは使う数で変わる",
        [] {
            // Shared between the binding's lambdas and this case, which reads the stored name and
            // resets it between the steps.
            auto box = std::make_shared<AppGroup>(AppGroup { "g1", "Web", {} });
            const Binding<AppGroup> group { [box] { return *box; }, [box](AppGroup next) { *box = std::move(next); } };
            PretendAppNames names;
            std::vector<std::string> messages;
            int deleted = 0;
            const auto editorWith = [&](std::size_t uses) {
                auto editor = std::make_unique<GroupEditor>(
                    group, uses, [&] { ++deleted; }, AppLookup::table(names));
                // Replaces the question to the user: it records the title and message and answers
                // yes at once, so no dialog waits for a click.
                editor->confirm = [&](QWidget*, const std::string& title, const std::string& message,
                                      const std::string&, const std::string&) {
                    messages.push_back(title + " / " + message);
                    return true;
                };
                return editor;
            };
            auto editor = editorWith(0);
            editor->setName(std::string(150, 'n'));
            // Looks at the group behind the binding, not at the text field: the shortened name has
            // to be what is stored.
            const bool cut = expectEqual("stored", std::string(100, 'n'), box->name);
            // The long name would itself be shortened in the title, so a short one is put back
            // before the messages are compared.
            box->name = "Web";
            editor->askToDelete();
            // This editor lives only to the end of the statement. That suffices, because confirm
            // answers before askToDelete returns. With the editor before it, deleted reaches 2.
            editorWith(3)->askToDelete();
            return cut && expectEqual("deleted", 2, deleted)
                && expectEqual("messages",
                    std::vector<std::string> {
                        tr(K::groupsDeleteTitle, std::string("Web")) + " / " + tr(K::groupsDeleteUnused),
                        tr(K::groupsDeleteTitle, std::string("Web")) + " / "
                            + tr(K::groupsDeleteMessage, std::int64_t { 3 }),
                    },
                    messages);
        });
}

// Worked examples for Flow::arrange, which takes child sizes, a gap and an optional width and
// returns the frames and the total size without any widget.
void flowCases(CheckList& checks)
{
    checks.add("並べ方: 幅 100 に 60・30・50 を間 6 で並べると、1 段目が 60 と 30（幅 96）、50 は 6 下の 2 段目。"
               "段より低い子は段の真ん中",
        [] {
            // 60 + 6 + 30 = 96 fits into 100, and 50 more with its gap would make 152, so the
            // third child wraps. The first row is 24 high, which puts the child of height 20 at y
            // = 2. The second row starts at 24 + 6 = 30 and ends at 50. The width reported is the
            // 96 used, not the 100 offered.
            const Flow::Arrangement placed = Flow::arrange({ { 60, 20 }, { 30, 24 }, { 50, 20 } }, 6, 100.0);
            return expectEqual("size", Flow::Size { 96, 50 }, placed.size)
                && expectEqual("first", Flow::Frame { 0, 2, 60, 20 }, placed.frames.at(0))
                && expectEqual("second", Flow::Frame { 66, 0, 30, 24 }, placed.frames.at(1))
                && expectEqual("third", Flow::Frame { 0, 30, 50, 20 }, placed.frames.at(2));
        });

    checks.add("並べ方: 幅より広い子は 1 段にひとりで全部の幅のまま。幅が無ければ 1 段。子が無ければ 0", [] {
        // 150 does not fit beside 40 and gets a row alone, at y = 10 + 6 = 16; the next child
        // follows at 32, for a height of 42. The frame keeps its 150, while the total width is
        // held to the 100 available.
        const Flow::Arrangement wide = Flow::arrange({ { 40, 10 }, { 150, 10 }, { 20, 10 } }, 6, 100.0);
        // Without a width nothing wraps: 60 + 6 + 30 + 6 + 50 = 152 wide and as high as the
        // tallest child, 24.
        const Flow::Arrangement open = Flow::arrange({ { 60, 20 }, { 30, 24 }, { 50, 20 } }, 6, std::nullopt);
        return expectEqual("wide size", Flow::Size { 100, 42 }, wide.size)
            && expectEqual("wide child", Flow::Frame { 0, 16, 150, 10 }, wide.frames.at(1))
            && expectEqual("after it", Flow::Frame { 0, 32, 20, 10 }, wide.frames.at(2))
            && expectEqual("one row", Flow::Size { 152, 24 }, open.size)
            && expectEqual("none", Flow::Size { 0, 0 }, Flow::arrange({}, 6, 100.0).size);
    });
}

// Compares the column of a short page with that of a long one at the same window size, so that the
// scroll bar is the difference between the two.
void steadyColumnCases(CheckList& checks)
{
    checks.add(
        "ページの列: 広い窓ではスクロールバーが出ても列は動かず、狭い窓では列の左端が残り右がバーの分だけ縮む", [] {
            bool sound = true;
            // 1100 has room for the column at its reading width beside a scroll bar; at 600 the
            // column has to give way.
            for (const int width : { 1100, 600 }) {
                std::vector<QRect> columns;
                // One row needs no scroll bar in a page 400 high and sixty do. Their columns land
                // in columns[0] and columns[1], and the comparisons below depend on that order.
                for (const int rows : { 1, 60 }) {
                    QVBoxLayout* column = nullptr;
                    // scrollingPage sets the pointer `column` while it builds the page. The page
                    // has no parent here, so the unique_ptr has to delete it.
                    std::unique_ptr<QScrollArea> page(PageParts::scrollingPage(column));
                    for (int row = 0; row < rows; ++row)
                        column->addWidget(new QLabel(QStringLiteral("row")));
                    page->resize(width, 400);
                    page->show();
                    settle();
                    const QWidget* shown = page->findChild<QWidget*>(QStringLiteral("pageColumn"));
                    // Brought into the page's coordinates, since a left edge relative to the
                    // scrolled content would hide a shift of that content.
                    columns.push_back(QRect(shown->mapTo(page.get(), QPoint()), shown->size()));
                    if (rows > 1)
                        sound = expect(page->verticalScrollBar()->isVisible(), "the long page shows no scroll bar")
                            && sound;
                }
                const std::string at = " at " + std::to_string(width) + ": " + std::to_string(columns[0].left()) + "–"
                    + std::to_string(columns[0].right()) + " and " + std::to_string(columns[1].left()) + "–"
                    + std::to_string(columns[1].right());
                // Holds at both window sizes; the widths are judged separately below.
                sound = expect(columns[0].left() == columns[1].left(), "the column moved" + at) && sound;
                // With room to spare both columns must have exactly the reading width. In the
                // narrow window the long page's column must be narrower, as its bar takes space on
                // the right.
                if (width == 1100)
                    sound = expect(columns[0].width() == PageParts::readingWidth
                                    && columns[1].width() == columns[0].width(),
                                "not at the reading width" + at)
                        && sound;
                else
                    sound = expect(columns[1].width() < columns[0].width(),
                                "the narrow column does not fill its room" + at)
                        && sound;
            }
            return sound;
        });
}

// Describes a meter shown since contact 4 that now reads contact 5, with three fingers still down.
// The touch is thus newer than the meter and its reading counts; cases change single fields from
// there.
Meter::Inputs meterInputs(Knob knob, double value, std::optional<Gesture> gesture)
{
    Meter::Inputs inputs;
    inputs.knob = std::move(knob);
    inputs.value = value;
    inputs.gesture = std::move(gesture);
    inputs.since = 4;
    inputs.reading.contact = 5;
    inputs.reading.fingers = 3;
    inputs.reading.inContact = true;
    return inputs;
}

// Three parts: the arithmetic of the handle and the bar, a table of readings with the status line
// each must give, and real meters on a real Engine that counts them.
void meterCases(CheckList& checks)
{
    checks.add("メーター: つまみは刻みに合わせて範囲の中に収まる。半分で 25、端の外は範囲の端", [] {
        const Knob& swipe = Knob::swipe;
        // The expected swipe values fit a track that runs from 0 to 50 and a value held between 8
        // and 40. On 200 units, 100 gives 25, 67 gives 16.75 and snaps to 17, and 260 would be 65
        // but stops at 40. The bar is not held to 8 and 40, only to the track's ends. The reset
        // button is hidden at 15.4 and appears at 15.5.
        return expectEqual("half", 25.0, Meter::valueAt(swipe, 100, 200))
            && expectEqual("left of the track", 8.0, Meter::valueAt(swipe, -30, 200))
            && expectEqual("right of the track", 40.0, Meter::valueAt(swipe, 260, 200))
            && expectEqual("snapped", 17.0, Meter::valueAt(swipe, 67, 200))
            && expectEqual("double tap step", 0.45, Meter::snapped(Knob::doubleTap, 0.4371))
            && expectEqual("rotate step", 30.0, Meter::snapped(Knob::rotate, 28))
            && expectEqual("shape three decimals", 0.83, Meter::snapped(Knob::shape, 0.8312))
            && expectEqual("up", 16.0, Meter::adjusted(swipe, 15, true))
            && expectEqual("down at the end", 8.0, Meter::adjusted(swipe, 8, false))
            && expectEqual("bar past the scale", 200.0, Meter::position(swipe, 70, 200))
            && expectEqual("bar below the scale", 0.0, Meter::position(swipe, -3, 200))
            && expect(!Meter::showsReset(swipe, 15.4) && Meter::showsReset(swipe, 15.5), "the reset button")
            && expect(!Meter::showsReset(Knob::doubleTap, 0.42), "reset within half a step");
    });

    // One line of the table: what the meter is told, and the text and tone it must answer with.
    struct Row {
        std::string name;
        Meter::Inputs inputs;
        Meter::Status expected;
    };
    using Tone = Meter::Status::Tone;
    const auto swipe3 = Gesture::swipe(3, SwipeDirection::left);
    // Takes the inputs by value and returns the changed copy, so one base can serve several rows.
    const auto reading = [](Meter::Inputs inputs, double moveMM) {
        inputs.reading.moveMM = moveMM;
        return inputs;
    };
    Meter::Inputs fresh = meterInputs(Knob::swipe, 15, swipe3);
    // Equal to the contact of the reading: that touch was already under way when the meter was
    // shown, so it must not be judged and the invitation to try appears.
    fresh.since = 5;
    // 20 mm against a threshold of 15 with the fingers lifted. As long as they are down the
    // gesture may still fire; after that, a distance that was reached without firing deserves the
    // orange text.
    Meter::Inputs lifted = reading(meterInputs(Knob::swipe, 15, swipe3), 20);
    lifted.reading.inContact = false;
    Meter::Inputs fired = reading(meterInputs(Knob::swipe, 15, swipe3), 20);
    // The swipe that fired went up while the meter is for one to the left. It is in the same
    // contact and still counts, since the direction does not matter for the distance.
    fired.lastFired = Engine::FiredInContact { 5, Gesture::swipe(3, SwipeDirection::up) };
    Meter::Inputs firedEarlier = lifted;
    // Contact 4 is not the contact being read, so this firing says nothing about the present
    // attempt and the result equals that of nothing fired.
    firedEarlier.lastFired = Engine::FiredInContact { 4, swipe3 };
    // For the edge the value is a maximum: 9 read against 6 allowed is a miss by 3 in the other
    // direction than for a swipe.
    Meter::Inputs edge = meterInputs(Knob::edge, 6, Gesture::edgeSwipe(3, PadEdge::left));
    edge.reading.edgeMM = 9;
    // Three fingers are read where the gesture takes two, and the distance of 1 also falls short
    // of 10. The wrong number of fingers must be the one reported.
    Meter::Inputs fingers = reading(meterInputs(Knob::pinch, 10, Gesture::pinch(2, PinchDirection::open)), 1);
    Meter::Inputs shape = meterInputs(Knob::shape, 0.8, std::nullopt);
    shape.shapeScore = 0.85;
    // 0.85 is above the 0.8 asked for, yet the drawing was not matched; the score alone must not
    // be reported as a success.
    shape.shapeMatched = false;
    Meter::Inputs shapeMatched = shape;
    shapeMatched.shapeMatched = true;
    const std::string twenty = valueText(Knob::Kind::swipe, 20);
    // In the row just under the threshold, 14.6 lacks 0.4 of 15, and the text must say 1 and not
    // 0, as a miss by nothing would make no sense.
    std::vector<Row> rows {
        { "shown during an older contact", fresh, { tr(K::meterTryIt), Tone::secondary } },
        { "reached, fingers down", reading(meterInputs(Knob::swipe, 15, swipe3), 20),
            { tr(K::meterReached, twenty), Tone::secondary } },
        { "reached, lifted, nothing fired", lifted, { reachedButNotText(Knob::Kind::swipe, twenty), Tone::orange } },
        { "fired in this contact, any direction", fired, { tr(K::meterFired, twenty), Tone::green } },
        { "fired in an earlier contact", firedEarlier, { reachedButNotText(Knob::Kind::swipe, twenty), Tone::orange } },
        { "a maximum overshot by 3", edge, { missText(Knob::Kind::edge, 3), Tone::secondary } },
        { "a minimum short by less than a step", reading(meterInputs(Knob::swipe, 15, swipe3), 14.6),
            { missText(Knob::Kind::swipe, 1), Tone::secondary } },
        { "three fingers for a two-finger gesture", fingers,
            { tr(K::meterWrongFingers, trCount(K::fingersCount, 3), trCount(K::fingersCount, 2)), Tone::orange } },
        { "a drawing above the score, not matched", shape,
            { reachedButNotText(Knob::Kind::shape, valueText(Knob::Kind::shape, 0.85)), Tone::orange } },
        { "a drawing matched", shapeMatched, { tr(K::meterFired, valueText(Knob::Kind::shape, 0.85)), Tone::green } },
        { "no drawing tried", meterInputs(Knob::shape, 0.8, std::nullopt), { tr(K::meterTryIt), Tone::secondary } },
    };
    // The case takes its own copy of the table, since rows is local to this function.
    checks.add("メーター: 状態の行は、読みが無ければ試す案内、指の数違い、出た、足りない、届いたが出ない、届いた の順",
        [rows] {
            for (const Row& row : eachRow(rows)) {
                const Meter::Status got = Meter::status(row.inputs);
                if (!expectEqual("text", row.expected.text, got.text)
                    || !expect(row.expected.tone == got.tone, "the tone"))
                    return false;
            }
            return true;
        });

    checks.add("メーター: 開いている間エンジンに数えられ、閉じると数えられなくなる。図形のメーターは数えない", [] {
        PretendClock clock(100);
        auto file = std::make_shared<std::optional<std::string>>();
        // The engine's parts here are quiet: keys posted go nowhere, the settings file is a string
        // in memory, and the time stays at 100.
        Engine engine(
            EngineRig::quietParts([](const KeySender::Posted&) {}, [] { return true; }, file, [] { return 100.0; }),
            clock);
        // The meter's view of the engine, as the program has it.
        class View final : public MeterEngine {
        public:
            explicit View(Engine& engine)
                : engine_(engine)
            {
            }
            MotionReading reading() const override { return engine_.reading(); }
            std::optional<Engine::FiredInContact> lastFired() const override { return engine_.lastFired(); }
            // A meter reports its own beginning and end through these two calls, and the engine's
            // count is only right when each shown is matched by one gone.
            void shown() override { engine_.meterShown(); }
            void gone() override { engine_.meterGone(); }
            void follow(QObject* context, std::function<void()> changed) override
            {
                // The context object ends the connection when it is destroyed, so a meter that was
                // closed is not called by a later change of the engine.
                QObject::connect(&engine_, &Engine::changed, context, std::move(changed));
            }

        private:
            Engine& engine_;
        };
        // Despite its name this binding keeps what is written to it: the handle moves it to 16
        // further down and get() must return that.
        auto value = Binding<double>::constant(15);
        auto first = std::make_unique<ThresholdMeter>(
            std::make_unique<View>(engine), Knob::swipe, value, Gesture::swipe(3, SwipeDirection::up));
        auto second = std::make_unique<ThresholdMeter>(
            std::make_unique<View>(engine), Knob::edge, value, Gesture::edgeSwipe(1, PadEdge::top));
        // No gesture, but a score and a match: the meter of a drawing, which the engine is not to
        // count.
        auto shape = std::make_unique<ThresholdMeter>(
            std::make_unique<View>(engine), Knob::shape, value, std::nullopt, 0.9, true);
        // Three meters exist and two are counted. The first one shows the invitation, since no
        // touch has come since it was opened.
        const bool counted = expectEqual("open meters", 2, engine.meters())
            && expectEqual("fresh meter", tr(K::meterTryIt), Meter::status(first->inputs()).text);
        first->track()->adjust(true);
        const bool adjusted = expectEqual("adjusted", 16.0, value.get());
        // Closed explicitly, because the count has to fall back to 0 while the engine is still
        // there to be asked.
        first.reset();
        second.reset();
        shape.reset();
        return counted && adjusted && expectEqual("after closing", 0, engine.meters());
    });
}

// ---------------------------------------------------------------------------
// The approval prompt

Assignment textAssignment(std::string text, AppScope apps)
{
    // Uses the paste method, so the approval text has a line for the method besides the one for
    // the length.
    return Assignment(UUID::random(), true, Gesture::tap(3),
        AssignmentAction(TextAction { std::move(text), TextAction::Method::paste }), std::move(apps), "", false, false);
}

// The detail text's lines above the rule.
std::vector<std::string> summary(const std::string& details)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = details.find('\n', start);
        const std::string line = details.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The rule is compared as a whole line and is itself left out of the result.
        if (line == approvalRule)
            return lines;
        lines.push_back(line);
        // Reached when there is no rule at all: every line, including the last without a line
        // break, is returned, and the comparison with the expected lines then shows the surplus.
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

// Builds the line that approvalDetails is expected to write, from the same display name lookup.
// The result therefore agrees whether or not an application of that id is installed on the machine
// running the checks.
std::string appLine(std::string_view indent, const std::string& bundleID)
{
    return std::string(indent) + appDisplayName(bundleID) + " (" + ActionWords::oneLine(bundleID) + ")";
}

// First the text that the question shows, compared line by line, then the course of the question
// itself with a pretend front window and a real Engine.
void approvalCases(CheckList& checks)
{
    struct Row {
        std::string name;
        Assignment assignment;
        std::vector<AppGroup> groups;
        std::vector<std::string> expected;
    };
    const AppGroup three { "g3", "Office", { "org.example.Writer", "org.example.Sheets", "org.example.Slides" } };
    // A name of spaces only: the table must fall back to the group's id, as a blank title would
    // tell the user nothing.
    const AppGroup blank { "gblank", "   ", { "org.example.Writer" } };
    // Has a name but no applications, so its entry must be followed by the line that says it is
    // empty.
    const AppGroup empty { "gempty", "Empty", {} };
    const std::string methodAndLength = tr(K::methodPaste);
    // "a\r\nb" counts as 3 characters on 2 lines, since CR LF is one break. A scope for every
    // application lists neither its left-over names nor its group. A group named twice is listed
    // once, while an application named twice appears twice. A missing group is worded differently
    // for "only" and for "except".
    const std::vector<Row> rows {
        { "a CR LF counts one character", textAssignment("a\r\nb", AppScope()), {},
            { tr(K::doesText), tr(K::methodPaste), tr(K::approveLength, std::int64_t { 3 }, std::int64_t { 2 }),
                tr(K::scopeModeAll) } },
        { "every application: the kind and the scope only",
            scoped(Gesture::tap(3), AppScope(Mode::all, { "org.example.Left" }, { "g3" })), { three },
            { label(AssignmentAction::Kind::key), tr(K::scopeModeAll) } },
        { "two applications and a group of three",
            scoped(Gesture::tap(3), AppScope(Mode::only, { "org.example.Mail", "org.example.Notes" }, { "g3" })),
            { three },
            { label(AssignmentAction::Kind::key), tr(K::scopeModeOnly), appLine("  ", "org.example.Mail"),
                appLine("  ", "org.example.Notes"), "  " + tr(K::approveGroup, std::string("Office")),
                appLine("    ", "org.example.Writer"), appLine("    ", "org.example.Sheets"),
                appLine("    ", "org.example.Slides") } },
        { "a group twice once, an application twice twice",
            scoped(Gesture::tap(3),
                AppScope(Mode::only, { "org.example.Mail", "org.example.Mail" }, { "gempty", "gempty" })),
            { empty },
            { label(AssignmentAction::Kind::key), tr(K::scopeModeOnly), appLine("  ", "org.example.Mail"),
                appLine("  ", "org.example.Mail"), "  " + tr(K::approveGroup, std::string("Empty")),
                "    " + tr(K::groupsEmpty) } },
        { "a blank name by its id, a missing group in an except scope",
            scoped(Gesture::tap(3), AppScope(Mode::except, {}, { "gblank", "gone" })), { blank },
            { label(AssignmentAction::Kind::key), tr(K::scopeModeExcept),
                "  " + tr(K::approveGroup, std::string("gblank")), appLine("    ", "org.example.Writer"),
                "  " + tr(K::approveMissingGroupExcept, std::string("gone")) } },
        { "a missing group in an only scope", scoped(Gesture::tap(3), AppScope(Mode::only, {}, { "gone" })), {},
            { label(AssignmentAction::Kind::key), tr(K::scopeModeOnly),
                "  " + tr(K::approveMissingGroupOnly, std::string("gone")) } },
    };
    checks.add(
        "確かめの表: 種類・送り方と長さ・効かせる場所・アプリとグループの行が、決まった順と字下げで並ぶ", [rows] {
            for (const Row& row : eachRow(rows)) {
                const std::string details = approvalDetails(row.assignment, row.groups);
                // After the lines above the rule, the rule and the complete text of the action
                // must follow directly, so a summary that is right cannot hide an action that was
                // cut short.
                if (!expectEqual("lines above the rule", row.expected, summary(details))
                    || !expect(details.find(std::string(approvalRule) + "\n"
                                   + approvalText(
                                       row.assignment.action, [](std::string_view id) { return appDisplayName(id); }))
                            != std::string::npos,
                        "the rule and the whole action do not follow"))
                    return false;
            }
            return true;
        });

    checks.add(
        "確かめ: 開いている間に来た次の確かめは出さずに取り下げ、答えは 1 つだけエンジンへ。前にあった窓に戻すのは、"
        "まだあって自分の窓でないときだけ",
        [] {
            PretendClock clock(100);
            auto file = std::make_shared<std::optional<std::string>>();
            Engine engine(
                EngineRig::quietParts([](const KeySender::Posted&) {}, [] { return true; }, file, [] { return 100.0; }),
                clock);
            const Assignment first = textAssignment("hello", AppScope());
            const Assignment second = textAssignment("again", AppScope());
            // Both assignments are enabled in the engine's settings, so an answer shows as a
            // change of `enabled`, and a dropped question as none.
            EngineRig::useSettings(engine, EngineRig::settingsWith({ first, second }));
            // The prompt's view of the engine, as the program has it.
            class Answers final : public ApprovalEngine {
            public:
                explicit Answers(Engine& engine)
                    : engine_(engine)
                {
                }
                std::vector<Shape> shapes() const override { return engine_.store().settings().drawing.shapes; }
                // Passes the answer through to the engine, whose settings the case then reads.
                // dropped goes to another method, as withdrawing a question is not an answer.
                void answered(const Assignment& assignment, const std::vector<AppGroup>& groups, bool use) override
                {
                    engine_.approvalAnswered(assignment, groups, use);
                }
                void dropped(const UUID& id) override { engine_.approvalDropped(id); }

            private:
                Engine& engine_;
            } answers(engine);
            std::vector<std::string> shownButtons;
            PretendFrontWindow front;
            // The window in front before the question, which also exists; it is the one that
            // should be activated again afterwards.
            front.front = 0x4200007;
            front.existing = { 0x4200007 };
            ApprovalPrompt prompt(front);
            // Only this one id counts as the program's own window. The last step puts it in front.
            prompt.isOwnWindow = [](FrontWindow::WindowID id) { return id == 0x1000001; };
            bool droppedInside = false;
            // Takes the place of showing the dialog: it runs while the question counts as open,
            // reads the buttons and returns the answer, here false for "don't use".
            prompt.run = [&](ApprovalDialog& dialog) {
                shownButtons
                    = { dialog.dontUseButton()->text().toStdString(), dialog.useButton()->text().toStdString() };
                // A second firing while the first question is open.
                ApprovalPrompt(front).ask(second, {}, answers);
                // A separate ApprovalPrompt asked the second question, so the refusal has to rest
                // on state common to them. showing() must still be true for the first, and the
                // engine must no longer wait for the second.
                droppedInside = ApprovalPrompt::showing() && !engine.asking().contains(second.id);
                return false;
            };
            prompt.ask(first, {}, answers);
            // The first assignment must be switched off by its answer and the second still on,
            // since its question was dropped without one. The former front window is activated
            // exactly once.
            const bool answered = expect(droppedInside, "the second question was not dropped")
                && expectEqual(
                    "buttons", std::vector<std::string> { tr(K::approveDontUse), tr(K::approveUse) }, shownButtons)
                && expect(!ApprovalPrompt::showing(), "still showing")
                && expectEqual("given back", std::vector<FrontWindow::WindowID> { 0x4200007 }, front.activated)
                && expect(!engine.store().settings().assignments.front().enabled, "don't use left it on")
                && expect(engine.store().settings().assignments.back().enabled, "the dropped one was answered");
            front.activated.clear();
            prompt.run = [](ApprovalDialog&) { return true; };
            // The window in front is still reported under its old id but no longer exists, so
            // there is nothing to go back to.
            front.existing.clear();
            prompt.ask(second, {}, answers);
            const bool gone = expect(front.activated.empty(), "a window that is gone was activated");
            // Now the window exists but belongs to the program itself, and it must not be
            // activated either.
            front.front = 0x1000001;
            front.existing = { 0x1000001 };
            prompt.ask(second, {}, answers);
            // Both later questions were answered with "use", so the second assignment must still
            // be enabled at the end.
            return answered && gone && expect(front.activated.empty(), "its own window was activated")
                && expect(engine.store().settings().assignments.back().enabled, "use switched it off");
        });
}

// How much a switch stands out from the card it lies on: the sum over its
// pixels of how far each is from the card's colour.
double standsOut(QAbstractButton& control, bool dark)
{
    // The palette decides the colours and sizeHint the area, so both are set before the picture is
    // made. The sum grows with the area, which makes results comparable only between controls of
    // the same size.
    control.setPalette(Theme::lookPalette(dark));
    control.resize(control.sizeHint());
    const QColor card = Theme::cardFill.in(dark);
    QImage picture(control.size(), QImage::Format_ARGB32);
    // Filled with the card's colour first: pixels the control does not paint then differ by 0 and
    // add nothing.
    picture.fill(card);
    // With DrawChildren alone the widget's own window background is not drawn; it would otherwise
    // cover the card and count as part of the switch.
    control.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor seen = picture.pixelColor(x, y);
            // Adds the differences of the three channels: a pixel that is off by 0.1 in each adds
            // 0.3, and a control that paints nothing gives 0.
            sum += std::abs(seen.redF() - card.redF()) + std::abs(seen.greenF() - card.greenF())
                + std::abs(seen.blueF() - card.blueF());
        }
    return sum;
}

// Measures both kinds of switch, PageSwitch and Switch, by what they paint on a card instead of by
// the colours they are given.
void switchCases(CheckList& checks)
{
    checks.add(
        "スイッチ: 使えないスイッチは、明るい見た目でも暗い見た目でも、使える切りのスイッチより薄く描かれる", [] {
            bool fainter = true;
            for (const bool dark : { false, true }) {
                // Each pair is of one class and switched off; being enabled is the difference that
                // the measurement is after.
                PageSwitch pageOff(QStringLiteral("off")), pageUnusable(QStringLiteral("unusable"));
                Switch cardOff, cardUnusable;
                for (QAbstractButton* unusable :
                    std::initializer_list<QAbstractButton*> { &pageUnusable, &cardUnusable })
                    unusable->setEnabled(false);
                const std::string look = dark ? "dark: " : "light: ";
                const double page = standsOut(pageOff, dark), pageFaint = standsOut(pageUnusable, dark);
                const double card = standsOut(cardOff, dark), cardFaint = standsOut(cardUnusable, dark);
                // The lower bound matters as much as the upper: a switch that is not drawn at all
                // would also be fainter, but must not pass. expect stands before `&& fainter`, so
                // the dark look is measured even when the light one failed.
                fainter = expect(pageFaint > 0 && pageFaint < page,
                              look + "the unusable page switch stands out " + std::to_string(pageFaint)
                                  + ", the off one " + std::to_string(page))
                    && expect(cardFaint > 0 && cardFaint < card,
                        look + "the unusable card switch stands out " + std::to_string(cardFaint) + ", the off one "
                            + std::to_string(card))
                    && fainter;
            }
            return fainter;
        });
}

} // namespace

// The order of the calls is the order in which the cases enter the list. take() has to come after
// the last of them, PagesCheckPages::add, for its cases to be among the results.
CheckResults run()
{
    CheckList checks;
    stripCases(checks);
    longRowCases(checks);
    longRowTabCases(checks);
    rowFollowsScopesCases(checks);
    missingAppsCases(checks);
    idCases(checks);
    oneChipPerAppCases(checks);
    defaultAlternativesCases(checks);
    groupTextCases(checks);
    flowCases(checks);
    steadyColumnCases(checks);
    meterCases(checks);
    approvalCases(checks);
    switchCases(checks);
    PagesCheckPages::add(checks);
    return checks.take();
}

} // namespace quorlin::PagesCheck
