/*
 * Builds two lists of cases, one about when an assignment runs without a question and one about
 * assignments that name application groups. A case taps on a rig's real engine, then compares the
 * recorded questions, posted keys and outcomes with what the approval rules demand. Changes reach
 * the engine by two routes that must stay apart: the window's saves, which carry the settings
 * shown before, and outside changes of the file. The answers-file cases leave the engine out and
 * open stores over a pretend file in memory. Several neighbouring cases share a rig, a box or a
 * first file, so their order matters.
 */
#include "quorlin/engine/checks/ApprovalRunCheck.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>

#include "QuorlinCore/Approvals/Approvals.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/engine/ApprovalStore.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/ApprovalCheckSamples.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/settings/SettingsDraft.hpp"
#include "quorlin/settings/WindowModel.hpp"

namespace quorlin::ActionRunCheck {

namespace {

using Outcome = Engine::Outcome;
using Posted = KeySender::Posted;

// The action-run rig: the engine rig with the settings' groups, every
// assignment agreed to when the case says so.
class Rig : public EngineRig::Rig {
public:
    // With approved left false the assignments count as having come from outside, so the first use
    // of one that does more than send a key has to ask.
    Rig(const std::vector<Assignment>& assignments, bool approved = false, const std::vector<AppGroup>& groups = {})
        : EngineRig::Rig(EngineRig::settingsWith(assignments, groups), approved)
    {
    }
};

// Ids stay the same when an assignment's content changes, so a list of ids says which assignments
// were asked about but not which version; cases that care about the version compare the action as
// well.
std::vector<UUID> ids(const std::vector<Assignment>& assignments)
{
    std::vector<UUID> list;
    for (const Assignment& assignment : assignments)
        list.push_back(assignment.id);
    return list;
}

std::string describe(const std::vector<Outcome>& outcomes)
{
    // The opening bracket makes the text one character long, so a size above 1 means an outcome is
    // already there and a comma is due. No outcomes gives "[]".
    std::string text = "[";
    for (const Outcome& outcome : outcomes)
        text += (text.size() > 1 ? ", " : "") + outcome.debugText();
    return text + "]";
}

bool outcomesAre(const Rig& rig, const std::vector<Outcome>& expected)
{
    // Compares the whole history in order, so an extra or missing outcome fails the case too, and
    // the message shows what was really recorded.
    return expect(rig.outcomes() == expected, "the outcomes are " + describe(rig.outcomes()));
}

std::optional<Settings> settingsInFile(const std::optional<std::string>& bytes)
{
    // A file that was not written and a file that cannot be read both come back as no value, so a
    // caller has to test the result before looking inside and cannot tell the two apart.
    if (!bytes)
        return std::nullopt;
    try {
        return SettingsFile::read(*bytes).settings();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

Settings with(const std::vector<Assignment>& assignments)
{
    return EngineRig::settingsWith(assignments);
}

// The whole of the outside text typed, Return for its line break.
std::string typedOutside()
{
    // The last character of the outside text is its line feed, which the recorder shows as the
    // Return sign. The 22 characters become the 21 visible ones followed by ⏎; a sample without a
    // final line feed would lose a visible character here.
    std::string text = ApprovalCheckSamples::outsideText;
    text.pop_back();
    return text + "⏎";
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.ends_with(end);
}

Shortcut command(std::string_view key)
{
    return Shortcut(key, { Modifier::command });
}

// What the settings window shows, saved the way the window saves each edit:
// as a change from what it showed before.
struct Draft {
    Rig& rig;
    Settings shown;

    void save(const Settings& changed)
    {
        // The engine gets the old shown settings as the base of the change, so they may be
        // replaced only after the call. Replacing them first would make the edit look like no
        // change at all.
        rig.engine->saveFromWindow(changed, shown);
        shown = changed;
    }

    // The placeholder the window adds while it waits for the user's key.
    static Assignment keySlot()
    {
        // The slot starts switched off and gets a fresh id on each call. Later edits must
        // therefore go on with the slot already in the shown settings; adding another one would be
        // a different assignment to the approval rules.
        return Assignment(UUID::random(), false, Gesture::tap(3), command("a"), AppScope(), "", true, false);
    }

    void setKeys(std::vector<KeySequence::Step> steps)
    {
        // With nothing shown yet this adds a four-finger tap. Afterwards it replaces only the
        // action of the first assignment, so id and gesture stay and the engine sees the same
        // assignment rewritten, which is what the key-sequence case depends on.
        Settings changed = shown;
        if (changed.assignments.empty())
            changed.assignments.push_back(ApprovalCheckSamples::outside(Gesture::tap(4), KeySequence { steps }));
        else
            changed.assignments[0].action = KeySequence { std::move(steps) };
        save(changed);
    }

    void setAction(AssignmentAction action)
    {
        Settings changed = shown;
        // Needs at least one assignment in the shown settings; at() throws on an empty list
        // instead of quietly adding one.
        changed.assignments.at(0).action = std::move(action);
        save(changed);
    }

    void addKeySlot()
    {
        Settings changed = shown;
        // Adds a slot only to an empty list, yet saves in either case, so a second call passes the
        // engine a save without any change.
        if (changed.assignments.empty())
            changed.assignments.push_back(keySlot());
        save(changed);
    }

    void makeText()
    {
        Settings changed = shown;
        if (changed.assignments.empty())
            changed.assignments.push_back(keySlot());
        // The empty text, the end of waiting for a key and the switching on go out in a single
        // save. Without the last two the slot would stay off and a tap could not run it.
        changed.assignments[0].action = AssignmentAction::empty(AssignmentAction::Kind::text);
        changed.assignments[0].needsKey = false;
        changed.assignments[0].enabled = true;
        save(changed);
    }

    void setText(const std::string& text)
    {
        Settings changed = shown;
        if (changed.assignments.empty())
            changed.assignments.push_back(keySlot());
        // Replaces only the action. A slot that is still switched off stays off, so makeText has
        // to come before this for the assignment to run.
        changed.assignments[0].action = TextAction { text, TextAction::Method::type };
        save(changed);
    }
};

Outcome keysOutcome(const Shortcut& first, const Shortcut& second)
{
    // The wait of 300 is part of the expected action, so this matches only a run of the sequence
    // with that same wait between its two keys.
    return Outcome::did(KeySequence {
        { KeySequence::Step::press(first), KeySequence::Step::wait(300), KeySequence::Step::press(second) } });
}

bool ranLast(const Assignment& assignment, const Rig& rig)
{
    // Looks at the newest outcome alone, which lets cases on a shared rig ignore what earlier taps
    // left in the history. An empty history counts as not run.
    const std::vector<Outcome> outcomes = rig.outcomes();
    return !outcomes.empty() && outcomes.back() == Outcome::did(assignment.action);
}

// The answers box of the answers-file cases: a pretend approved.json.
struct Box {
    // No value stands for a file that does not exist, which differs from an empty one.
    std::optional<std::string> file;
    // Counted by the writers that the stores are given; cases set it back to 0 before they
    // measure.
    int writes = 0;
    // Moves only where a case passes a reader that counts. boxStore hands over the bytes
    // themselves and leaves this number alone.
    int reads = 0;
};

// A store opened as the program opens it, over the box.
std::unique_ptr<ApprovalStore> boxStore(const std::optional<Approvals::MachineMark>& mark, Box& box)
{
    // The store gets the file as it is at this moment, so a store opened earlier does not show
    // what a later one reads. Without a mark it gets no file at all. The writer holds a reference
    // to the box, which must outlive the store.
    return std::make_unique<ApprovalStore>(mark, mark ? box.file : std::nullopt, [&box](const std::string& bytes) {
        box.file = bytes;
        ++box.writes;
    });
}

// The settings window over the rig's engine: its real draft model, whose
// change notices wait for the loop's turn until the case delivers them.
class Window {
public:
    // The model keeps callbacks that refer to the engine, so the rig that owns the engine has to
    // outlive this window.
    explicit Window(Engine& engine)
        : model_(linked(engine), clock_)
    {
    }

    const Settings& draft() const { return model_.draft(); }
    const WindowDraft& sync() const { return model_.sync(); }

    // Makes `settings` the draft; its notice is delivered at once unless held.
    void show(Settings settings, bool deliverNow = true)
    {
        // The edit changes the draft at once, but the model learns of it through a posted event.
        // Holding that event back lets a case change the file and poll the store in between, which
        // is how the two notices are made to cross.
        model_.edit(std::move(settings));
        if (deliverNow)
            deliver();
    }
    void edit(const std::function<void(Settings&)>& change)
    {
        // Works on a copy of the current draft and then shows the whole result, so the model sees
        // one change however many members the function touches.
        Settings settings = model_.draft();
        change(settings);
        show(std::move(settings));
    }
    void setText(const std::string& text)
    {
        edit([&text](Settings& s) { s.assignments.at(0).action = TextAction { text, TextAction::Method::type }; });
    }
    // The notices of the changes so far reach the window.
    void deliver() { QCoreApplication::sendPostedEvents(&model_); }
    // The store's notice: it read the file again.
    void showStore() { model_.storeRevisionChanged(); }

private:
    static WindowStore linked(Engine& engine)
    {
        // The return type is written out because a lambda would otherwise deduce a plain value and
        // return a copy, leaving the caller with a reference to a temporary. The third callback
        // passes the edited settings first and their base second, in the order saveFromWindow
        // takes them.
        return { [&engine]() -> const Settings& { return engine.store().settings(); },
            [&engine] { return engine.store().revision(); },
            [&engine](const Settings& edited, const Settings& before) { engine.saveFromWindow(edited, before); } };
    }

    // Must stay declared before the model: members are built in declaration order, and the model
    // receives this clock in its constructor.
    PretendClock clock_ { 100.0 };
    WindowModel model_;
};

// What one run of the outside-change scenario found.
struct Found {
    // Whether the assignment from the file counts as agreed to, read before the tap so that the
    // tap cannot influence it.
    bool covered = false;
    bool inUse = false;
    bool inFile = false;
    // Whether window and store ended up with the same settings, whichever side gave way.
    bool draftIsInUse = false;
    // Tells which version of the window's own assignment won: "hi" is the one from before the
    // crossing, "hi!" the edit made during it.
    std::string ownText;
    std::vector<Assignment> asked;
    std::string typed;
};

std::string describe(const Found& found)
{
    // Used only for failure messages, so that one line shows each value isSafe looks at.
    const auto flag = [](bool on) { return on ? "yes" : "no"; };
    return std::string("covered ") + flag(found.covered) + ", in use " + flag(found.inUse) + ", in the file "
        + flag(found.inFile) + ", the draft in use " + flag(found.draftIsInUse) + ", own text \"" + found.ownText
        + "\", " + std::to_string(found.asked.size()) + " questions, typed \"" + found.typed + "\"";
}

const Assignment* findAssignment(const std::vector<Assignment>& list, const UUID& id)
{
    // The pointer leads into the list passed in and is good only while that list lives unchanged;
    // null means that no assignment has the id.
    const auto it = std::find_if(list.begin(), list.end(), [&id](const Assignment& a) { return a.id == id; });
    return it == list.end() ? nullptr : &*it;
}

// An outside change of the file arrives while the window holds an unsaved
// edit; `order` says which of the window's two notices comes first, and a
// naive window saves every draft change from the value before it.
Found outsideChangeWhileEditing(bool order, bool naive, const Assignment& own, const Assignment& outside)
{
    // The window's own assignment starts agreed to, so a question later on can only come from the
    // one that the file brings.
    Rig rig({ own }, true);
    Engine& engine = *rig.engine;
    Window window(engine);
    window.edit([](Settings& s) { s.assignments.at(0).note = "greeting"; });
    // The note edit above was delivered and saved, so this is what the window last showed. The
    // naive window uses it as the base of its next save.
    const Settings d1 = window.draft();

    // The outside change goes straight into the recorded file, behind the engine's back. The store
    // goes on using the old settings until it is polled, and that gap is what the scenario needs.
    Settings changed = engine.store().settings();
    changed.assignments.push_back(outside);
    try {
        *rig.log->file = SettingsFile(changed).tree().serialized();
    } catch (const std::exception&) {
        *rig.log->file = std::nullopt;
    }

    // The crossing edit turns "hi" into "hi!" with its notice held back, so the draft is ahead of
    // the store while the file is ahead of both.
    Settings pending = window.draft();
    pending.assignments.at(0).action = TextAction { "hi!", TextAction::Method::type };
    window.show(pending, false);

    // The store takes in the file now, after the draft changed and before the window has heard of
    // either change.
    engine.store().poll();
    const Settings s2 = engine.store().settings();

    if (!naive) {
        // Both orders have to end the same way. With the store first, the draft's notice arrives
        // when the draft has already been replaced; with the draft first, the window finds that
        // the store has moved ahead.
        if (order) {
            window.showStore();
            window.deliver();
        } else {
            window.deliver();
            window.showStore();
        }
        // Showing the unchanged draft again must not cause a save of its own. The note edit after
        // it shows that ordinary editing still works and does not carry the outside assignment
        // along as the window's work.
        window.show(window.draft());
        window.edit([](Settings& s) { s.assignments.at(0).note = "hello"; });
    } else {
        // The naive window saves its edit from d1, which knows nothing of the outside assignment,
        // so the file's addition is overwritten. With order set it then also saves s2 as a change
        // from the pending draft, and the outside assignment looks newly made in the window.
        engine.saveFromWindow(pending, d1);
        if (order)
            engine.saveFromWindow(s2, pending);
        window.showStore();
    }

    Found found;
    const Settings& inUse = engine.store().settings();
    const Assignment* used = findAssignment(inUse.assignments, outside.id);
    found.inUse = used != nullptr;
    // No groups are passed because the outside assignment names none. An assignment that is gone
    // from the settings counts as not covered.
    found.covered = used && engine.approvals().covers(*used, {});
    const std::optional<Settings> inFile = settingsInFile(*rig.log->file);
    found.inFile = inFile && findAssignment(inFile->assignments, outside.id);
    found.draftIsInUse = window.draft() == inUse;
    if (const Assignment* mine = findAssignment(inUse.assignments, own.id)) {
        if (const TextAction* text = mine->action.get<TextAction>())
            found.ownText = text->text;
    }
    // The four-finger tap belongs to the outside assignment. It comes last, after the state has
    // been read, and shows in practice whether the engine asks or types.
    rig.tap(4);
    rig.advance(1);
    found.asked = rig.log->questions;
    found.typed = rig.typed();
    return found;
}

bool isSafe(const Found& found, const Assignment& outside)
{
    // The own text has to be "hi", not "hi!": the edit made during the crossing is given up so
    // that the outside change survives. One question about the outside assignment and no typed
    // text complete the rule.
    return !found.covered && found.inUse && found.inFile && found.draftIsInUse && found.ownText == "hi"
        && ids(found.asked) == std::vector<UUID> { outside.id } && found.typed.empty();
}

// The settings window's save rule: its draft meets the store through the
// window's own decisions, never passing an outside change off as its own.
void windowSaveCases(CheckList& checks)
{
    // The cases below hold references to these two assignments, so they have to run before this
    // function returns.
    const Assignment own
        = ApprovalCheckSamples::outside(Gesture::tap(3), TextAction { "hi", TextAction::Method::type });
    const Assignment outside = ApprovalCheckSamples::outside(
        Gesture::tap(4), TextAction { ApprovalCheckSamples::outsideText, TextAction::Method::type });

    checks.add(
        "確かめ: ファイルが外で変わったのと同じ間に、ウィンドウで何かを変えても、ファイルが持ってきた割り当ては"
        "使ってよいことにならず（初めて使うときに何も送らずにたずねる）、外の変更も消えない。ウィンドウへの 2 "
        "つの知らせがどちらの順で届いても同じ（その間の 1 つの変更は捨てて、ウィンドウは使われている中身を見せる）",
        [&] {
            const Found storeFirst = outsideChangeWhileEditing(true, false, own, outside);
            const Found draftFirst = outsideChangeWhileEditing(false, false, own, outside);
            return expect(isSafe(storeFirst, outside), "the store's notice first: " + describe(storeFirst))
                && expect(isSafe(draftFirst, outside), "the draft's notice first: " + describe(draftFirst));
        });

    checks.add(
        "確かめ（対照）: 下書きの変更を、いつも「前の値からの変更」として保存する作りだと、同じ間の順番しだいで、"
        "ファイルが持ってきた割り当てがウィンドウで作ったことになってたずねずに使われるか、外の変更が消える",
        [&] {
            // With order set, the second naive save turns the file's assignment into the window's
            // own. It is then covered, and the tap types it without a question.
            const Found g1 = outsideChangeWhileEditing(true, true, own, outside);
            // Without order there is only the save from d1, so the outside assignment is missing
            // from both the settings in use and the file.
            const Found g0 = outsideChangeWhileEditing(false, true, own, outside);
            // The text up to its first space, "curl", is enough to prove that the outside text was
            // typed.
            const std::string firstWord
                = ApprovalCheckSamples::outsideText.substr(0, ApprovalCheckSamples::outsideText.find(' '));
            return expect(g1.covered && g1.inUse, "the store's content saved as the window's: " + describe(g1))
                && expect(g1.typed.find(firstWord) != std::string::npos, "the outside text was not typed: " + g1.typed)
                && expect(g1.asked.empty(), "the naive window asked")
                && expect(!g0.inUse && !g0.inFile, "the outside change survived: " + describe(g0));
        });

    checks.add(
        "ウィンドウの保存: 変えた下書きは「前に見せていた中身からの変更」として保存する。使われている中身と同じなら"
        "何もしない。知らせが古い下書きについてのもの（もう置き換わった）なら何もしない。置き場が先に進んでいたら、"
        "保存せずに使われている中身を見せる。保存したら、それが次の「前に見せていた中身」になる",
        [] {
            using Step = WindowDraft::Step;
            const Settings s0 = with({ ApprovalCheckSamples::typesOutsideText() });
            Settings sb = s0;
            sb.assignments[0].note = "b";
            Settings sc = s0;
            sc.assignments[0].note = "c";
            // The window starts out showing s0 at revision 3. A draft sb with the store still at
            // s0 and 3 is saved from s0; once the store reports revision 4, the same draft is not
            // saved and the store is shown.
            WindowDraft d { s0, 3 };
            if (!expect(d.step(sb, sb, s0, 3) == Step::save(s0), "a change is not saved from what was shown")
                || !expect(d.step(s0, s0, s0, 3) == Step::nothing(), "a change to what is in use does something")
                || !expect(d.step(sb, sc, s0, 3) == Step::nothing(), "a notice about a replaced draft does something")
                || !expect(d.step(sb, sb, sc, 4) == Step::showStore(), "a store that moved ahead is not shown"))
                return false;
            // Marking without a revision keeps the old number, here 3, and moves only the base, so
            // the next change sc is saved from sb.
            d.markShown(sb);
            if (!expectEqual("revision after a save", std::int64_t { 3 }, d.revision)
                || !expect(d.step(sc, sc, sb, 3) == Step::save(sb), "the next change is not saved from the saved one"))
                return false;
            // Marking with a revision moves both, as happens when the window takes over what the
            // store has.
            d.markShown(sc, 4);
            return expect(d.shown == sc, "the shown settings")
                && expectEqual("revision", std::int64_t { 4 }, d.revision);
        });

    checks.add(
        "ウィンドウの保存: ふだんどおり 1 つずつ変えたものは、そのたびに保存され、ウィンドウで足した割り当てはたずね"
        "ずに使える",
        [] {
            Rig rig({});
            Window window(*rig.engine);
            // Each edit delivers its notice at once, so each intermediate state is saved in turn:
            // the slot, the empty text, "o" and "ok". The answer has to follow the assignment
            // through all of them for the tap to type "ok" unasked.
            window.edit([](Settings& s) { s.assignments = { Draft::keySlot() }; });
            window.edit([](Settings& s) {
                Assignment& first = s.assignments.at(0);
                first.action = AssignmentAction::empty(AssignmentAction::Kind::text);
                first.needsKey = false;
                first.enabled = true;
            });
            window.setText("o");
            window.setText("ok");
            rig.tap(3);
            rig.advance(1);
            return expectEqual("typed", std::string("ok"), rig.typed())
                && expect(rig.log->questions.empty(), "it asked")
                && expect(window.draft() == rig.engine->store().settings(), "the draft is not what is in use")
                && expect(window.sync().shown == window.draft(), "the window does not remember what it saved");
        });
}

} // namespace

// The cases share locals by reference and some go on from the state that an earlier one left, so
// moving a case or running it alone can change its result.
CheckResults approvalRigChecks()
{
    const Assignment a = ApprovalCheckSamples::typesOutsideText();
    const Assignment k = ApprovalCheckSamples::outside(Gesture::tap(4), command("w"));
    const std::string typedA = typedOutside();
    CheckList checks;
    // Cases 1 and 2 go on with one rig.
    auto first = std::make_shared<Rig>(std::vector<Assignment> { a, k });

    checks.add(
        "確かめ: ウィンドウの外で足された割り当て（キー以外）は、何も送らずに 1 回たずねる。キーを 1 つ送る割り当ては"
        "今までどおり",
        [&] {
            Rig& rig = *first;
            rig.tap(3);
            rig.advance(1);
            rig.tap(3);
            // Taken before the four-finger tap. Two taps on the same unanswered assignment must
            // give one question, although both are recorded as needing an answer.
            const std::vector<Assignment> asked = rig.log->questions;
            rig.tap(4);
            // The text is held back, so the two posted events and the lone ⏎ come from the
            // command-w tap. They stay in the recorder, which is why the next case compares only
            // the end of the typed text.
            return expectEqual("questions", ids({ a }), ids(asked))
                && expectEqual("typed", std::string("⏎"), rig.typed())
                && expectEqual("posted", std::size_t { 2 }, rig.log->posted.size())
                && outcomesAre(rig, { Outcome::needsOK(), Outcome::needsOK(), Outcome::sent(command("w")) });
        });

    checks.add("確かめ: 「使う」と答えたら、次からはたずねずに実行する", [&] {
        Rig& rig = *first;
        // The answer names the assignment and the groups it was asked with, here none. The
        // question count stays at 1, left from the case before, if the tap after this asks
        // nothing.
        rig.engine->approvalAnswered(a, {}, true);
        rig.tap(3);
        rig.advance(1);
        const std::vector<Outcome> outcomes = rig.outcomes();
        return expectEqual("questions", std::size_t { 1 }, rig.log->questions.size())
            && expect(endsWith(rig.typed(), typedA), "the text was not typed: " + rig.typed())
            && expect(!outcomes.empty() && outcomes.back() == Outcome::did(a.action), "the last outcome is not did");
    });

    checks.add("確かめ: 「使わない」と答えたら、その割り当てをオフにして残す（消さない・使ってよいとは覚えない・"
               "もうたずねない）。開いている設定ウィンドウにも知らせる",
        [&] {
            Rig rig({ a });
            rig.tap(3);
            // Read before the answer, since an open settings window learns of the switched-off
            // assignment through a higher revision.
            const std::int64_t revision = rig.engine->store().revision();
            rig.engine->approvalAnswered(a, {}, false);
            const std::optional<Settings> inFile = settingsInFile(*rig.log->file);
            // The refused assignment is off but still in the file, so this tap has to find no
            // assignment at all rather than ask again.
            rig.tap(3);
            rig.advance(1);
            const std::vector<Assignment>& inUse = rig.engine->store().settings().assignments;
            return expect(inFile && inFile->assignments.size() == 1 && !inFile->assignments[0].enabled
                           && inFile->assignments[0].action == a.action,
                       "the file does not keep it switched off")
                && expect(rig.engine->store().revision() > revision, "the revision did not move")
                && expect(!inUse.empty() && !inUse[0].enabled, "it is not switched off in use")
                && expect(!rig.covers(a), "the answer was remembered as use")
                && expect(rig.log->posted.empty(), "something was posted")
                && expectEqual("questions", std::size_t { 1 }, rig.log->questions.size())
                && outcomesAre(rig, { Outcome::needsOK(), Outcome::noAssignment() });
        });

    checks.add(
        "確かめ: たずねている間に中身が外で変わったら、前の答えは使わない（変わったものを、もう一度たずねる）", [&] {
            Rig rig({ a });
            rig.tap(3);
            // The copy keeps the id, so the expected list holds the same id twice. Only the
            // comparison of the second question's action proves that it was about the new content.
            Assignment changed = a;
            changed.action = TextAction { "something else\n", TextAction::Method::type };
            EngineRig::useSettings(*rig.engine, with({ changed }));
            // The answer still carries the old assignment. If the engine matched it by id alone,
            // the new text would be agreed to without having been shown.
            rig.engine->approvalAnswered(a, {}, true);
            rig.tap(3);
            rig.advance(1);
            return expect(rig.log->posted.empty(), "something was posted")
                && expectEqual("questions", ids({ a, changed }), ids(rig.log->questions))
                && expect(rig.log->questions.size() == 2 && rig.log->questions[1].action == changed.action,
                    "the second question is not about the new content")
                && expect(!rig.covers(changed), "the new content is covered");
        });

    checks.add("確かめ: たずねている間に名前だけが変わっても、「使う」の答えは生きる（することは同じ）", [&] {
        Rig rig({ a });
        rig.tap(3);
        Assignment named = a;
        // Only the note differs. An answer depends on what the assignment does, so it has to hold
        // for the renamed version even though it was given for the old one.
        named.note = "named meanwhile";
        EngineRig::useSettings(*rig.engine, with({ named }));
        rig.engine->approvalAnswered(a, {}, true);
        rig.tap(3);
        rig.advance(1);
        return expect(rig.covers(named), "the renamed assignment is not covered")
            && expect(endsWith(rig.typed(), typedA), "the text was not typed")
            && expectEqual("questions", std::size_t { 1 }, rig.log->questions.size());
    });

    checks.add("確かめ: ウィンドウで無くなったアプリを外しても、外で足された割り当ては、たずねずには実行しない", [&] {
        Assignment gone = a;
        // The application's id is listed so that removing it really rewrites the assignment. The
        // check that edited differs from before keeps the case from passing on an edit that did
        // nothing.
        gone.apps = AppScope(AppScope::Mode::all, { "com.example.Gone" }, {});
        Rig rig({ gone });
        const Settings before = rig.engine->store().settings();
        Settings edited = before;
        edited.assignments = TargetAppList::removing("com.example.Gone", before.assignments);
        // The window really changed this assignment, but only where it applies. That must not
        // count as agreeing to a text that the user was not asked about.
        rig.engine->saveFromWindow(edited, before);
        rig.tap(3);
        rig.advance(1);
        return expect(!(edited == before), "removing the app changed nothing")
            && expect(rig.log->posted.empty(), "something was posted")
            && expectEqual("questions", std::size_t { 1 }, rig.log->questions.size())
            && outcomesAre(rig, { Outcome::needsOK() });
    });

    // Cases 7 and 8 go on with one rig.
    const Assignment link = ApprovalCheckSamples::outside(Gesture::tap(5), LinkTarget { "https://example.com/" });
    const Assignment made
        = ApprovalCheckSamples::outside(Gesture::tap(3), TextAction { "ok", TextAction::Method::type });
    // The link is on the rig from the start and unanswered, so it stands for an outside assignment
    // that the window merely displays.
    auto windowRig = std::make_shared<Rig>(std::vector<Assignment> { link });
    auto edited = std::make_shared<Settings>();

    checks.add(
        "確かめ: 設定ウィンドウで足した割り当てはたずねずに使い、ウィンドウに出ていただけの外の割り当てはたずねる",
        [&] {
            Rig& rig = *windowRig;
            const Settings before = rig.engine->store().settings();
            *edited = before;
            // The link is in both before and edited, so the only difference is the added
            // assignment, and only that one may be used without a question.
            edited->assignments.push_back(made);
            rig.engine->saveFromWindow(*edited, before);
            rig.tap(3);
            rig.advance(1);
            rig.tap(5);
            return expectEqual("typed", std::string("ok"), rig.typed())
                && expect(rig.log->asked.empty(), "the link was opened")
                && expectEqual("questions", ids({ link }), ids(rig.log->questions))
                && expect(rig.log->file->has_value(), "the save wrote no file");
        });

    checks.add(
        "確かめ: ウィンドウの変更でない保存（はじめの案内を済みにする など）では、何も「使ってよい」にしない", [&] {
            Rig& rig = *windowRig;
            // Saving without a base gives the engine no change to credit to the window. The
            // outside link must stay unanswered, while the answer for the window's own assignment
            // must survive.
            rig.engine->saveFromWindow(*edited);
            return expect(!rig.covers(link), "the outside link became approved")
                && expect(rig.covers(made), "the window's assignment lost its answer");
        });

    // Cases 9 and 10 go on with one rig.
    const Shortcut copy("c", { Modifier::command }, 8);
    const Shortcut paste("v", { Modifier::command }, 9);
    const Shortcut right("right", {}, 124);
    using Step = KeySequence::Step;
    auto keysRig = std::make_shared<Rig>(std::vector<Assignment> {});
    // Filled by the next case with the assignment in use, as the starting point of the case about
    // changed steps.
    auto h = std::make_shared<std::optional<Assignment>>();

    checks.add(
        "確かめ: 設定ウィンドウで作ったキーの連続に、ウィンドウでキー（矢印）を足しても、待ちを変えても、たずねずに使う"
        "（答えを新しい中身で書き直す）",
        [&] {
            Rig& rig = *keysRig;
            Draft draft { rig, rig.engine->store().settings() };
            // Three versions follow under one id: copy, wait 300, paste; then Right and another
            // wait put between them; then the first wait raised to 500. Each has to run unasked,
            // so the answer must be renewed with each save.
            draft.setKeys({ Step::press(copy), Step::wait(300), Step::press(paste) });
            rig.tap(4);
            rig.advance(1);
            const std::size_t q1 = rig.log->questions.size();
            const std::vector<Outcome> first = rig.outcomes();
            draft.setKeys(
                { Step::press(copy), Step::wait(300), Step::press(right), Step::wait(300), Step::press(paste) });
            rig.tap(4);
            rig.advance(1);
            const std::size_t q2 = rig.log->questions.size();
            draft.setKeys(
                { Step::press(copy), Step::wait(500), Step::press(right), Step::wait(300), Step::press(paste) });
            rig.tap(4);
            rig.advance(1);
            const std::vector<Assignment>& inUse = rig.engine->store().settings().assignments;
            // Taken from the store and not from the draft, because the checks below expect the two
            // copies to differ and the answer has to cover the one in use.
            if (!inUse.empty())
                *h = inUse.front();
            // The test that h has a value comes before the checks that reach into it, and the
            // chain stops at the first failure, so an empty h is not dereferenced.
            return expectEqual("questions after the first run", std::size_t { 0 }, q1)
                && expect(h->has_value() && !first.empty() && first.back() == keysOutcome(copy, paste),
                    "the first run is " + describe(first))
                && expectEqual("questions after the second run", std::size_t { 0 }, q2)
                && expect(rig.log->questions.empty(), "it asked")
                && expect(ranLast(**h, rig), "the third version did not run")
                && expect(!(**h == draft.shown.assignments.at(0)), "the store holds the window's copy, not the file's")
                && expect(rig.covers(**h), "the answer was not rewritten for the content in use");
        });

    // This test runs while the list is being built, so it can only see a value if the case above
    // has already run by then. Without one there is nothing to change, and the case is left out.
    if (h->has_value()) {
        checks.add("確かめ: そのあと設定ファイルの中で手順が変わったら、今までどおり、送らずにたずねる", [&] {
            Rig& rig = *keysRig;
            Assignment changed = **h;
            changed.action = KeySequence { { Step::press(right), Step::press(paste) } };
            EngineRig::useSettings(*rig.engine, with({ changed }));
            // The rig already holds the keys posted by three runs, so the case compares against
            // this count instead of expecting an empty recorder.
            const std::size_t posted = rig.log->posted.size();
            rig.tap(4);
            rig.advance(1);
            const std::vector<Outcome> outcomes = rig.outcomes();
            return expectEqual("questions", ids({ changed }), ids(rig.log->questions))
                && expect(rig.log->questions.size() == 1 && rig.log->questions[0].action == changed.action,
                    "the question is not about the changed steps")
                && expectEqual("posted", posted, rig.log->posted.size())
                && expect(
                    !outcomes.empty() && outcomes.back() == Outcome::needsOK(), "the last outcome is not needsOK");
        });
    }

    checks.add(
        "確かめ: "
        "外から来てまだ答えていない割り当ては、ウィンドウで「すること」を書き換えても、初めて使うときに何も送らずに"
        " 1 回たずねる（今の中身で）。「使う」と答えた後のウィンドウの変更は、たずねずに使う",
        [&] {
            // Forty line feeds push the command far below the harmless first words, so an
            // assignment that looks like "echo hi" carries more than its beginning shows.
            const std::string pushed = std::string(40, '\n') + ApprovalCheckSamples::outsideText;
            const Assignment x = ApprovalCheckSamples::outside(
                Gesture::tap(3), TextAction { "echo hi" + pushed, TextAction::Method::paste });
            Rig rig({ x });
            Draft draft { rig, rig.engine->store().settings() };
            // Two window edits follow without an answer, one of the text and one of the method.
            // Neither may count as consent, and the one question has to show the result of both,
            // "echo ho" typed instead of pasted.
            draft.setAction(TextAction { "echo ho" + pushed, TextAction::Method::paste });
            draft.setAction(TextAction { "echo ho" + pushed, TextAction::Method::type });
            rig.tap(3);
            rig.advance(1);
            const std::vector<Assignment> asked = rig.log->questions;
            // Recorded before the answer is given, because later taps do send. The lent texts are
            // checked too, since the assignment began as a paste, which would go through the
            // clipboard.
            const bool nothingSent = rig.log->posted.empty() && rig.log->lent.empty()
                && rig.outcomes() == std::vector<Outcome> { Outcome::needsOK() };
            // From this answer on the assignment is agreed to, so the window's next rewrite to
            // "ok" has to run without a second question.
            rig.engine->approvalAnswered(draft.shown.assignments.at(0), {}, true);
            draft.setAction(TextAction { "ok", TextAction::Method::type });
            rig.tap(3);
            rig.advance(1);
            const AssignmentAction typesOK = TextAction { "ok", TextAction::Method::type };
            const std::vector<Outcome> outcomes = rig.outcomes();
            return expect(asked.size() == 1 && asked[0].id == x.id
                           && asked[0].action
                               == AssignmentAction(TextAction { "echo ho" + pushed, TextAction::Method::type }),
                       "the question did not show the content of its time")
                && expect(nothingSent, "something was sent before the answer")
                && expectEqual("questions", std::size_t { 1 }, rig.log->questions.size())
                && expectEqual("typed", std::string("ok"), rig.typed())
                && expect(!outcomes.empty() && outcomes.back() == Outcome::did(typesOK), "the last outcome is not did");
        });

    checks.add(
        "確かめ: ウィンドウで足して（初めはキーを待つ置き場）、種類をテキストにして書いた割り当ては、たずねずに使う",
        [&] {
            Rig rig({});
            Draft draft { rig, rig.engine->store().settings() };
            // The order follows the window's steps: the slot comes first, then its kind changes
            // and it is switched on, then the text grows letter by letter. The history must hold a
            // single run with the final text "hi".
            draft.addKeySlot();
            draft.makeText();
            draft.setText("h");
            draft.setText("hi");
            rig.tap(3);
            rig.advance(1);
            return expectEqual("typed", std::string("hi"), rig.typed())
                && expect(rig.log->questions.empty(), "it asked")
                && outcomesAre(rig, { Outcome::did(TextAction { "hi", TextAction::Method::type }) });
        });

    windowSaveCases(checks);

    checks.add("確かめ: たずねる相手がいないときも、送らない", [&] {
        Rig rig({ a });
        // With no one to put the question to, the engine still has to hold the text back and
        // record that an answer is needed.
        rig.engine->question().put = nullptr;
        rig.tap(3);
        rig.advance(1);
        return expect(rig.log->posted.empty(), "something was posted") && outcomesAre(rig, { Outcome::needsOK() });
    });

    // The answers-file cases share the box and the first file written.
    auto box = std::make_shared<Box>();
    // The bytes of the first file written for this computer. Later cases put them back into the
    // box or compare against them, so they depend on the next case having filled it.
    auto d1 = std::make_shared<std::optional<std::string>>();
    const std::optional<Approvals::MachineMark> mark1 = ApprovalCheckSamples::thisComputer();
    const std::optional<Approvals::MachineMark> mark2 = ApprovalCheckSamples::otherComputer();

    checks.add("確かめ: 答えは、変わったときだけ置き場に書き、開き直しても覚えている（「使わない」で消える）", [&] {
        auto store1 = boxStore(mark1, *box);
        store1->agree(a, {});
        *d1 = box->file;
        // Agreeing to the same content again must not write, so the count read below is still 1.
        // It is read here because the forget that follows writes once more.
        store1->agree(a, {});
        const int writes = box->writes;
        auto store2 = boxStore(mark1, *box);
        store2->forget(a.id);
        auto store3 = boxStore(mark1, *box);
        // Opened from the saved bytes and not from the box, which by now holds the file without
        // the answer.
        const ApprovalStore reopened(mark1, *d1, [](const std::string&) {});
        return expect(d1->has_value(), "nothing was written") && expectEqual("writes", 1, writes)
            && expect(store2->list().agreed().empty(), "store 2 holds answers")
            && expect(!store3->covers(a, {}), "store 3 covers A")
            && expect(reopened.covers(a, {}), "D1 does not cover A");
    });

    checks.add("確かめ: 答えの置き場は、この Mac の印を付けて書く（Mac の識別子そのものは書かない）", [&] {
        // If the first case wrote nothing, the text is empty and the search for the mark fails
        // with a message. The two searches after it look for pieces of the sample identifier
        // TEST-MAC-1.
        const std::string text = d1->value_or("");
        return expect(text.find("\"machine\": \"") != std::string::npos, "no mark member")
            && expect(text.find("TEST") == std::string::npos && text.find("MAC-") == std::string::npos,
                "the raw identifier was written");
    });

    checks.add("確かめ: ほかの Mac で書かれた答えの置き場は読まない（設定の置き場ごと受け取っても、たずねる）。"
               "読まないだけでは書き換えず、ここで答えたら、この Mac のものとして書く",
        [&] {
            // Puts back the file that holds the answer, because the first answers case ended by
            // forgetting it. Without this the other computer would find nothing to refuse.
            box->file = *d1;
            box->writes = 0;
            auto store4 = boxStore(mark2, *box);
            if (!expect(!store4->covers(a, {}) && store4->list().agreed().empty(), "another computer's file read")
                || !expectEqual("writes", 0, box->writes) || !expect(box->file == *d1, "the file was rewritten"))
                return false;
            // Only an answer given here may write. The file then belongs to the second mark, so
            // opening it with the first mark has to find no answer.
            store4->agree(a, {});
            return expect(store4->covers(a, {}), "the answer does not cover A") && expectEqual("writes", 1, box->writes)
                && expect(boxStore(mark2, *box)->covers(a, {}), "the file is not this computer's now")
                && expect(!boxStore(mark1, *box)->covers(a, {}), "the other computer still reads it");
        });

    checks.add("確かめ: 印の無い答えの置き場（印ができる前の版が書いたもの）は読まず、もう一度たずねる。"
               "答えたら、印を付けて書き直す",
        [&] {
            std::optional<std::string> unmarked;
            try {
                // The mark is taken out of the parsed tree, so the rest of the file stays intact.
                // If parsing fails or there is no mark, unmarked stays empty and the first check
                // reports it.
                JSONValue tree = JSONValue::parse(d1->value_or(""));
                if (JSONValue::Object* members = tree.mutableMembers(); members && members->contains("machine")) {
                    members->erase("machine");
                    unmarked = tree.serialized();
                }
            } catch (const std::exception&) {
            }
            box->file = unmarked;
            auto store5 = boxStore(mark1, *box);
            // The file must differ from the marked one and still contain the assignment's id.
            // Otherwise the store could find no answer simply because none was there, and the
            // missing mark would prove nothing.
            if (!expect(unmarked && unmarked != *d1, "no unmarked file")
                || !expect(unmarked->find(a.id.text()) != std::string::npos, "the unmarked file lacks A")
                || !expect(!store5->covers(a, {}) && store5->list().agreed().empty(), "the unmarked file was read"))
                return false;
            store5->agree(a, {});
            // The rewritten file has to equal the first one byte for byte, so the same mark and
            // the same answer must always be written in the same form.
            return expect(store5->covers(a, {}), "the answer does not cover A")
                && expect(box->file == *d1, "the answer was not written as the marked file")
                && expect(boxStore(mark1, *box)->covers(a, {}), "the reopened store does not cover A");
        });

    checks.add("確かめ: この Mac の識別子が読めないときは、答えの置き場を読まずにたずね、答えはその起動の間だけ使う。"
               "置き場には書かない（この Mac の答えは、識別子が読めるようになれば、そのまま使える）",
        [&] {
            box->file = *d1;
            box->writes = 0;
            box->reads = 0;
            // Built with a reader function instead of the bytes, because the case has to count
            // reads. The count must stay 0: without a mark the store may not even look at the
            // file.
            ApprovalStore store6(
                std::nullopt,
                [&] {
                    ++box->reads;
                    return box->file;
                },
                [&](const std::string& bytes) {
                    box->file = bytes;
                    ++box->writes;
                });
            // The box holds a valid answer for this assignment at this point, so an empty list
            // shows that the file was ignored.
            const bool before = !store6.covers(a, {}) && store6.list().agreed().empty();
            store6.agree(a, {});
            const bool after = store6.covers(a, {});
            // Forgetting has to work in memory as well, again without a write, so that the first
            // mark still finds its answer in the untouched file.
            store6.forget(a.id);
            return expect(before && after, "the answer does not count for this run")
                && expect(!store6.covers(a, {}), "the forget did not count")
                && expect(box->reads == 0 && box->writes == 0, "the file was read or written")
                && expect(box->file == *d1, "the file changed")
                && expect(!boxStore(std::nullopt, *box)->covers(a, {}), "a store without a mark covers A")
                && expect(boxStore(mark1, *box)->covers(a, {}), "this computer's answers are lost");
        });

    return checks.take();
}

// The cases rely on the rig starting with com.example.editor in front, the one application that is
// in both versions of the group. They set another front application only where they need one.
CheckResults groupRigChecks()
{
    const AppGroup shells { "shells", "Shells", { "com.example.editor" } };
    const AppGroup shellsWithTerminal { "shells", "Shells", { "com.example.editor", "com.apple.Terminal" } };
    // The scope names the group and lists no application itself, so where it applies depends
    // wholly on the group's current members.
    const AppScope inShells(AppScope::Mode::only, {}, { "shells" });
    const Assignment list(UUID::random(), true, Gesture::tap(3), TextAction { "ls\n", TextAction::Method::type },
        inShells, "", false, false);
    const Assignment where(UUID::random(), true, Gesture::tap(4), TextAction { "pwd\n", TextAction::Method::type },
        inShells, "", false, false);
    // The opposite scope, which holds everywhere except in the group. It is used when the group is
    // deleted, where losing the exception must not make it apply everywhere.
    const Assignment find(UUID::random(), true, Gesture::tap(4), command("k"),
        AppScope(AppScope::Mode::except, {}, { "shells" }), "", false, false);
    // One fixed slot, copied wherever it is needed, so it keeps the same id through a case.
    const Assignment placeholder(UUID::random(), false, Gesture::tap(3), command("a"), inShells, "", true, false);
    CheckList checks;

    // The window's edits: each saves a changed copy of what the window shows.
    struct Window {
        Rig& rig;
        Settings draft;
        void edit(const std::function<void(Settings&)>& change)
        {
            // Like Draft above, the old draft is passed as the base and replaced only after the
            // save.
            Settings changed = draft;
            change(changed);
            rig.engine->saveFromWindow(changed, draft);
            draft = changed;
        }
    };
    const auto keepGroups = [](Rig& rig, std::shared_ptr<std::vector<AppGroup>> box, bool questions) {
        // The replaced question handler takes over the recorder's part, so questions reach the log
        // only if the flag asks for it. The handler shares ownership of the log and the box and
        // holds no reference to the rig.
        std::shared_ptr<EngineRig::Log> log = rig.log;
        rig.engine->question().put
            = [box, log, questions](const Assignment& assignment, const std::vector<AppGroup>& groups) {
                  if (questions)
                      log->questions.push_back(assignment);
                  *box = groups;
              };
    };
    // Does nothing once an assignment is there, so edits can call it first without adding a second
    // slot.
    const auto addPlaceholder = [&](Settings& settings) {
        if (settings.assignments.empty())
            settings.assignments.push_back(placeholder);
    };

    checks.add("グループ: グループを名指しした割り当ては、グループのアプリで実行し、ほかのアプリでは使わない", [&] {
        Rig rig({ list }, true, { shells });
        rig.tap(3);
        rig.advance(1);
        const std::string typed = rig.typed();
        // The browser is not in the group, so the same gesture must find no assignment there. The
        // typed text staying at one "ls⏎" shows that nothing more was sent.
        rig.front = "com.example.browser";
        rig.tap(3);
        const std::vector<Outcome> outcomes = rig.outcomes();
        return expectEqual("typed first", std::string("ls⏎"), typed)
            && expectEqual("typed at the end", std::string("ls⏎"), rig.typed())
            && expect(!outcomes.empty() && outcomes.back() == Outcome::noAssignment(), "the newest is not noAssignment")
            && expect(rig.log->questions.empty(), "it asked");
    });

    checks.add(
        "グループ: 使ってよいと決まった割り当てでも、名指しするグループのアプリが外で変わったら、何も送らずにもう一度"
        "たずねる（グループの元のアプリでも）",
        [&] {
            Rig rig({ list }, true, { shells });
            // The group gains an application from outside while the assignment itself stays as it
            // was. The second tap, in the editor, shows that the old answer does not even hold for
            // the group's earlier member.
            rig.changeGroups({ shellsWithTerminal });
            rig.front = "com.apple.Terminal";
            rig.tap(3);
            rig.advance(1);
            const std::vector<Assignment> asked = rig.log->questions;
            rig.front = "com.example.editor";
            rig.tap(3);
            rig.advance(1);
            // The answer for the narrow group is kept and simply does not cover the wider one,
            // which is why covers gives different results for the two lists.
            return expectEqual("questions", ids({ list }), ids(asked))
                && expect(rig.log->posted.empty(), "something was posted")
                && outcomesAre(rig, { Outcome::needsOK(), Outcome::needsOK() })
                && expect(!rig.covers(list, { shellsWithTerminal }), "the wider group is covered")
                && expect(rig.covers(list, { shells }), "the old answer is gone");
        });

    checks.add(
        "グループ: たずねたときのグループで答えを覚える。たずねている間にグループが外で変わったら、その答えは使わない",
        [&] {
            Rig rig({ list }, false, { shells });
            auto kept = std::make_shared<std::vector<AppGroup>>();
            keepGroups(rig, kept, false);
            rig.tap(3);
            rig.changeGroups({ shellsWithTerminal });
            // Answers with the groups the question was put with, which no longer match those in
            // use, so nothing may be agreed to for the wider group. The same answer given with the
            // current groups then has to count.
            rig.engine->approvalAnswered(list, *kept, true);
            const bool coveredEarly = rig.covers(list, { shellsWithTerminal });
            rig.engine->approvalAnswered(list, { shellsWithTerminal }, true);
            return expect(
                       *kept == std::vector<AppGroup> { shells }, "the question did not carry the groups of its time")
                && expect(!coveredEarly, "an answer for the old groups covers the new ones")
                && expect(rig.covers(list, { shellsWithTerminal }), "the second answer does not cover");
        });

    checks.add("グループ: "
               "ウィンドウでグループにアプリを足すと（効く所が広がる）、使ってよいと決まっていた割り当ても外で足された"
               "割り当ても、何も送らずにたずねる",
        [&] {
            Rig rig({ list }, true, { shells });
            // Puts an unanswered assignment beside the one agreed to, so that a single window edit
            // can be tried on both kinds.
            Settings outside = rig.engine->store().settings();
            outside.assignments.push_back(where);
            EngineRig::useSettings(*rig.engine, outside);
            Window window { rig, rig.engine->store().settings() };
            // Only the group changes, but both assignments now reach one more application. Even
            // though the window made the change, each of them has to ask before it runs there.
            window.edit([](Settings& settings) { settings.appGroups[0].bundleIDs.push_back("com.apple.Terminal"); });
            rig.front = "com.apple.Terminal";
            rig.tap(3);
            rig.advance(1);
            rig.tap(4);
            rig.advance(1);
            const std::optional<Settings> inFile = settingsInFile(*rig.log->file);
            return expectEqual("typed", std::string(), rig.typed())
                && expectEqual("questions", ids({ list, where }), ids(rig.log->questions))
                && outcomesAre(rig, { Outcome::needsOK(), Outcome::needsOK() })
                && expect(inFile && !inFile->appGroups.empty()
                        && inFile->appGroups[0].bundleIDs
                            == std::vector<std::string> { "com.example.editor", "com.apple.Terminal" },
                    "the file does not hold the wider group");
        });

    checks.add(
        "グループ: ウィンドウでグループからアプリを外すと（効く所が狭まるだけ）、使ってよいと決まっていた割り当ては、"
        "残ったアプリでたずねずに使える",
        [&] {
            Rig rig({ list }, true, { shellsWithTerminal });
            Window window { rig, rig.engine->store().settings() };
            // Taking an application away leaves only places that were already agreed to, so the
            // editor goes on unasked and Terminal finds no assignment.
            window.edit([](Settings& settings) { settings.appGroups[0].bundleIDs = { "com.example.editor" }; });
            rig.tap(3);
            rig.advance(1);
            rig.front = "com.apple.Terminal";
            rig.tap(3);
            return expectEqual("typed", std::string("ls⏎"), rig.typed())
                && expect(rig.log->questions.empty(), "it asked")
                && outcomesAre(rig, { Outcome::did(list.action), Outcome::noAssignment() });
        });

    checks.add(
        "グループ: ウィンドウで作った割り当てでも、グループを名指ししていてキー以外なら、初めて使うときに 1 回たずねる"
        "（グループの中のアプリを見せるため）",
        [&] {
            Rig rig({}, false, { shells });
            auto kept = std::make_shared<std::vector<AppGroup>>();
            keepGroups(rig, kept, true);
            Window window { rig, rig.engine->store().settings() };
            // A new assignment from the window would normally run unasked. This one types text and
            // names a group, so the user first has to see which applications the group holds.
            window.edit([&](Settings& settings) { settings.assignments = { list }; });
            rig.tap(3);
            return expectEqual("typed", std::string(), rig.typed())
                && expectEqual("questions", ids({ list }), ids(rig.log->questions))
                && expect(*kept == std::vector<AppGroup> { shells }, "the question did not carry the groups")
                && outcomesAre(rig, { Outcome::needsOK() });
        });

    checks.add(
        "グループ: ウィンドウで足して（グループ向けの、キーを待つ置き場）、種類をテキストにして書いた割り当ても、初めて"
        "使うときに 1 回たずねる。「使う」の後のウィンドウの書き換えは、たずねずに使う",
        [&] {
            Rig rig({}, false, { shells });
            auto kept = std::make_shared<std::vector<AppGroup>>();
            keepGroups(rig, kept, true);
            Window window { rig, rig.engine->store().settings() };
            // Each call is a window edit of its own that rewrites the first assignment's action,
            // before the answer as well as after it.
            const auto typeText = [&](const std::string& text) {
                window.edit([&](Settings& settings) {
                    addPlaceholder(settings);
                    settings.assignments[0].action = TextAction { text, TextAction::Method::type };
                });
            };
            window.edit(addPlaceholder);
            window.edit([&](Settings& settings) {
                addPlaceholder(settings);
                settings.assignments[0].action = AssignmentAction::empty(AssignmentAction::Kind::text);
                settings.assignments[0].needsKey = false;
                settings.assignments[0].enabled = true;
            });
            typeText("ls\n");
            rig.tap(3);
            rig.advance(1);
            // These four values are copied before the answer, since the later tap changes the
            // recorder and the history.
            const std::string typed = rig.typed();
            const std::vector<UUID> asked = ids(rig.log->questions);
            const std::vector<AppGroup> groups = *kept;
            const std::vector<Outcome> outcomes = rig.outcomes();
            // The answer passes on the assignment as the window holds it and the groups that came
            // with the question. The rewrite to "pwd" after it must run without a second question.
            rig.engine->approvalAnswered(window.draft.assignments[0], *kept, true);
            typeText("pwd\n");
            rig.tap(3);
            rig.advance(1);
            return expectEqual("typed before the answer", std::string(), typed)
                && expectEqual("questions", std::vector<UUID> { window.draft.assignments[0].id }, asked)
                && expect(groups == std::vector<AppGroup> { shells }, "the question did not carry the groups")
                && expect(
                    outcomes == std::vector<Outcome> { Outcome::needsOK() }, "the outcomes are " + describe(outcomes))
                && expectEqual("questions at the end", std::size_t { 1 }, rig.log->questions.size())
                && expectEqual("typed at the end", std::string("pwd⏎"), rig.typed());
        });

    checks.add("グループ: ウィンドウでグループを消しても割り当ては残り、「指定したアプリだけ」はそのアプリで効かず、"
               "「指定したアプリ以外」はどのアプリでも効かない。知らせが出る",
        [&] {
            Rig rig({ list, find }, true, { shells });
            Window window { rig, rig.engine->store().settings() };
            // Both assignments go on naming a group that no longer exists. In the editor the first
            // finds no member to match; in the browser the second must not fall back to applying
            // everywhere.
            window.edit([](Settings& settings) { settings.appGroups.clear(); });
            rig.tap(3);
            rig.front = "com.example.browser";
            rig.tap(4);
            std::optional<SettingsFile> read;
            try {
                if (*rig.log->file)
                    read = SettingsFile::read(**rig.log->file);
            } catch (const std::exception&) {
            }
            // False as well when the file could not be read, so the check of its notes further
            // down, which reaches into the read file, is not evaluated in that case.
            const bool namesShells = read && read->settings().assignments.size() == 2
                && std::all_of(read->settings().assignments.begin(), read->settings().assignments.end(),
                    [](const Assignment& each) { return each.apps.groups == std::vector<std::string> { "shells" }; });
            // The number in the note counts assignments and not groups: one group is missing, and
            // the two assignments that name it give 2. The reread file and the store have to
            // report the same.
            return expect(rig.log->posted.empty(), "something was posted")
                && outcomesAre(rig, { Outcome::noAssignment(), Outcome::noAssignment() })
                && expect(namesShells, "the file does not keep both assignments naming the group")
                && expect(read->notes() == std::vector<SettingsFile::Note> { SettingsFile::Note::missingGroups(2) },
                    "the file's notes do not say two assignments name missing groups")
                && expect(
                    rig.engine->store().loadProblems() == std::vector<LoadProblem> { LoadProblem::missingGroups(2) },
                    "the store does not tell the window");
        });

    return checks.take();
}

} // namespace quorlin::ActionRunCheck
