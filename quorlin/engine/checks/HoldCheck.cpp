/*
 * Drives the engine through simulated finger touches and judges the key events it posts, to check
 * holds: a key goes down once the fingers have rested 0.3 s and comes up when they lift or when
 * something else ends the hold. Each case steers a Rig, copies its record of posted events at
 * chosen moments, and compares the copies with the expected presses and releases. Further cases
 * cover the history, key names, pad map, recorder menu, and the holding back of trackpad clicks
 * while a key is down. Most run on the rig's pretend clock, while RealTimerHold uses real timers
 * and can be started early through startRealTimerCase and handed to run. Cases that share a rig
 * must keep their order, since the later one continues from the record the earlier one left.
 */
#include "quorlin/engine/checks/HoldCheck.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <linux/input-event-codes.h>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/settings/MapLayout.hpp"
#include "quorlin/settings/RecorderLogic.hpp"
#include "quorlin/text/KeyWordTexts.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin::HoldCheck {

namespace {

using Posted = KeySender::Posted;
using Outcome = Engine::Outcome;
using Phase = ClickFilter::Phase;
using EngineRig::runLoopFor;

// The events the recording key sender gives for the keys the cases use.
Posted key(int key, bool down, ModifierKeys modifiers = {})
{
    return Posted { key, down, modifiers, std::nullopt };
}
// D and U are the left Alt key going down and coming up, which is what a hold with the leftOption
// shortcut posts. An expected list of { D, U } therefore reads as one complete hold, and { D } as
// a key still held.
const Posted D = key(KEY_LEFTALT, true);
const Posted U = key(KEY_LEFTALT, false);
const Posted rightOptionDown = key(KEY_RIGHTALT, true);
const Posted rightOptionUp = key(KEY_RIGHTALT, false);
const Posted rightCommandDown = key(KEY_RIGHTMETA, true);
// The modifier travels inside the F5 event. A hold with control is thus expected as one event down
// and one up, with no separate events for the control key.
const Posted controlF5Down = key(KEY_F5, true, { KEY_LEFTCTRL });
const Posted controlF5Up = key(KEY_F5, false, { KEY_LEFTCTRL });
const Posted f6Down = key(KEY_F6, true);
const Posted f6Up = key(KEY_F6, false);

using Events = std::vector<Posted>;

// The engine rig with the hold cases' ways of touching and a record of the
// engine's asks to watch the trackpad's clicks. The rig runs deferred work at
// once, so a stop of click watching is seen right after the release that asks
// for it.
class Rig : public EngineRig::Rig {
public:
    // The rig starts with com.example.editor in front, so an assignment limited to that
    // application applies from the start. Cases that need another application set front
    // themselves.
    explicit Rig(std::vector<Assignment> assignments, EngineRig::Timers timers = EngineRig::Timers::pretend,
        KeyHold::Limits holdLimits = {})
        : EngineRig::Rig(EngineRig::settingsWith(std::move(assignments)), false, { "com.example.editor", "Editor" },
            timers, holdLimits)
    {
        // The callback keeps this, so a Rig must stay at the address where it was built; helpers
        // that return one hand out a unique_ptr for that reason. An ask to stop is answered false,
        // and an ask to start is answered with watchAllowed. Refused asks are recorded too.
        log->clickWatch = [this](bool on) {
            watch.push_back(on);
            return on && watchAllowed;
        };
    }

    // The 1e-9 keeps the number of frames exact despite the sums of 0.02.
    void rest(int fingers, double seconds)
    {
        // Each frame is placed before the clock moves, so the last one lies 0.02 s before the end.
        // For example rest(5, 0.28) places 14 frames at 0, 0.02 and so on up to 0.26, and leaves
        // the clock at 0.28. Zero seconds places no frame.
        const double end = now() + seconds - 1e-9;
        while (now() < end) {
            place(fingers);
            advance(0.02);
        }
    }
    void lift()
    {
        // A frame without fingers is what ends the touch. The clock then moves one frame on, so a
        // following rest starts at a later time than the lift.
        frame({});
        advance(0.02);
    }
    // Replaces the settings of the running engine, also in the middle of a touch, which is how the
    // cases test a reload while a key is down.
    void apply(const Settings& settings) { EngineRig::useSettings(*engine, settings); }

    // This is the live record, which grows with later events. A case that wants the state at one
    // moment has to copy it into an Events value, as the cases do with p1, p2 and so on.
    const Events& posted() const { return log->posted; }
    // One click of button 0: down, dragged and up; true where held back.
    std::vector<bool> clickDecisions(bool fromTrackpad)
    {
        // Braces evaluate their elements from left to right, so the engine sees down, dragged and
        // up in that order. Passing the same three calls as function arguments would not guarantee
        // it.
        return { down(fromTrackpad), engine->shouldDropClick(Phase::dragged, 0, fromTrackpad), up(fromTrackpad) };
    }
    // A force press and its end, as the touch source hands them over.
    std::vector<bool> pressureDecisions()
    {
        std::vector<bool> answers;
        // Stage 1 is the force press and stage 0 its end. The engine is given the pressure event
        // first and asked about dropping it second, so the two answers are for press and end in
        // that order.
        for (const int stage : { 1, 0 }) {
            engine->handle(TouchSource::Event::makePressure(stage, now()));
            answers.push_back(engine->shouldDropPressure(stage));
        }
        return answers;
    }
    // Starts a click and leaves it pending until up() is called, for the cases in which something
    // happens in the middle of a click.
    bool down(bool fromTrackpad) { return engine->shouldDropClick(Phase::down, 0, fromTrackpad); }
    bool up(bool fromTrackpad) { return engine->shouldDropClick(Phase::up, 0, fromTrackpad); }
    // The two-second look forgets presses held back too long.
    void expireClicks() { engine->housekeeping(); }
    // What the engine itself believes, in contrast to the asks in watch. After a refused start,
    // watch holds a true while this still gives false.
    bool watching() const { return engine->watchingClicks(); }

    // The engine's asks in order, true for start and false for stop. { true, false } means
    // watching was begun once and ended once, so a repeated ask shows up as an extra element.
    std::vector<bool> watch;
    // Stands for the system granting the watch. It is read at the time of each ask, so changing it
    // does not affect a watch already granted or refused.
    bool watchAllowed = true;
};

// A rig whose five fingers have rested half a second: the key is down.
std::unique_ptr<Rig> heldRig(std::vector<Assignment> assignments)
{
    auto rig = std::make_unique<Rig>(std::move(assignments));
    // Half a second is 25 frames, the last at 0.48 s, well past the 0.3 s at which the key goes
    // down. The fingers are not lifted, so the caller continues the same touch, and posted() is
    // expected to hold one press.
    rig->rest(5, 0.5);
    return rig;
}

// Adds application groups to the settings of a single assignment. The rig's constructor takes no
// groups, so the cases about groups build an empty rig and apply these settings to it.
Settings settingsWith(const Assignment& assignment, std::vector<AppGroup> groups)
{
    Settings settings = EngineRig::settingsWith({ assignment });
    settings.appGroups = std::move(groups);
    return settings;
}

Assignment holdOf(int fingers, Shortcut shortcut)
{
    return EngineRig::sample(Gesture::hold(fingers), std::move(shortcut));
}

// The blocksClicks flag can be set here although it is meant for holds, so that a case can show
// that it has no effect on a tap.
Assignment tapOf(int fingers, Shortcut shortcut, bool blocksClicks = false)
{
    Assignment assignment = EngineRig::sample(Gesture::tap(fingers), std::move(shortcut));
    assignment.blocksClicks = blocksClicks;
    return assignment;
}

// Works on a copy, so the shared assignment passed in stays unrestricted. Applications and groups
// are both named by their identifiers, and a group is looked up in the settings' appGroups.
Assignment onlyIn(Assignment assignment, std::vector<std::string> apps, std::vector<std::string> groups = {})
{
    assignment.apps = AppScope(AppScope::Mode::only, std::move(apps), std::move(groups));
    return assignment;
}

// A modifier key held alone is written as the key of the shortcut with no modifiers, not as a
// modifier without a key.
const Shortcut leftOption { "leftoption" };
const Shortcut rightOption { "rightoption" };

// True for a finished hold of this key with this reason, whose length lies from the given start up
// to but not including half a second more. A missing outcome, or one of another kind such as a
// hold still going on, gives false. With from at 1.1, a hold of 1.2 s passes and one of 1.6 s does
// not.
bool isHeld(const std::optional<Outcome>& outcome, const Shortcut& shortcut, HoldEnd why, double from)
{
    const Outcome::Held* held = outcome ? outcome->as<Outcome::Held>() : nullptr;
    return held && held->shortcut == shortcut && held->why == why && held->seconds >= from
        && held->seconds < from + 0.5;
}

// Even positions must be presses and odd ones releases, so a doubled press or release fails. An
// empty list passes, and so does { D, U, D }, so a caller that needs the key to be up at the end
// has to test the last event too.
bool alternates(const Events& events)
{
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].down != (i % 2 == 0))
            return false;
    }
    return true;
}

// An empty list passes here and in holdsAll as well, so neither proves that any question was put
// to the engine.
bool holdsNothing(const std::vector<bool>& answers)
{
    return std::none_of(answers.begin(), answers.end(), [](bool held) { return held; });
}

bool holdsAll(const std::vector<bool>& answers)
{
    return std::all_of(answers.begin(), answers.end(), [](bool held) { return held; });
}

// When both arguments are calls on the same rig, C++ leaves open which of them runs first. Use it
// where the order of the clicks and the force presses does not matter to the result.
std::vector<bool> joined(std::vector<bool> first, const std::vector<bool>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::string show(const Events& events)
{
    return EngineRig::describe(events);
}

std::string show(const std::vector<bool>& answers)
{
    return CheckNotes::describe(answers);
}

std::string show(const std::vector<Outcome>& outcomes)
{
    std::string text = "[";
    // The text starts as a single bracket, so a size above 1 means that an outcome has already
    // been written and a comma is due.
    for (const Outcome& outcome : outcomes)
        text += (text.size() > 1 ? ", " : "") + outcome.debugText();
    return text + "]";
}

// ---------------------------------------------------------------------------
// Language tables, read as the program finds them.

const std::vector<std::string> languages { "en", "ja", "zh-Hans", "zh-Hant", "ko", "de", "fr", "es" };
// A text no table has: getting it back means the key is missing.
const std::string missingText = "\x01";

// Gives nothing both when the program has no resource folder and when the language's own folder
// cannot be opened. Callers that need to tell the two apart must look at the resource folder
// first.
std::optional<LanguageBundle> languageBundle(const std::string& code)
{
    const std::optional<std::filesystem::path>& folder = InterfaceLanguage::resourceFolder();
    if (!folder)
        return std::nullopt;
    return LanguageBundle::open(*folder / (code + ".lproj"));
}

// Every language words the two sides of a modifier key apart; the first
// language that does not is named.
std::optional<std::string> sideNamesFault()
{
    // Tested ahead of the loop, because otherwise a program without resources would be reported as
    // lacking the folder of the first language.
    if (!InterfaceLanguage::resourceFolder())
        return "no resource folder";
    for (const std::string& code : languages) {
        const std::optional<LanguageBundle> bundle = languageBundle(code);
        if (!bundle)
            return code + ": no language folder";
        const std::string left = bundle->localizedString("keyLeftSide", missingText);
        const std::string right = bundle->localizedString("keyRightSide", missingText);
        // This has to come before the comparison of the sides. If both texts were missing, both
        // would be missingText, and the next test would report them as reading the same.
        if (left == missingText || right == missingText)
            return code + ": a side text is missing";
        if (left == right)
            return code + ": both sides read “" + left + "”";
        // The name of the key is put in at this mark. Without it the text would show the side but
        // not the key.
        if (left.find("%@") == std::string::npos || right.find("%@") == std::string::npos)
            return code + ": a side text has no place for the key";
    }
    return std::nullopt;
}

// Names the languages whose hold tip is over the limit. It judges length alone: a missing folder
// or a missing tip counts as an empty text and is not reported here.
std::vector<std::string> longHoldTips()
{
    std::vector<std::string> long_;
    for (const std::string& code : languages) {
        const std::optional<LanguageBundle> bundle = languageBundle(code);
        std::string tip = bundle ? bundle->localizedString("helpTipHold", missingText) : std::string();
        if (tip == missingText)
            tip.clear();
        // Counts characters as a reader sees them, not bytes, so Japanese or Chinese text is
        // measured by the same rule as English. A tip of exactly 260 is accepted.
        if (Unicode::graphemeCount(tip) > 260)
            long_.push_back(code);
    }
    return long_;
}

// ---------------------------------------------------------------------------
// The pad map and the recorder's menu.

bool hasHoldSpot(int fingers)
{
    // Asks whether the page for this number of fingers has any hold at all, even one with a
    // different finger count. hasOneHoldSpot is the stricter test.
    const std::vector<MapLayout::Spot> spots = MapLayout::spots(fingers);
    return std::any_of(spots.begin(), spots.end(),
        [](const MapLayout::Spot& spot) { return spot.gesture.kind() == Gesture::Kind::hold; });
}

bool hasOneHoldSpot(int fingers)
{
    const std::vector<MapLayout::Spot> spots = MapLayout::spots(fingers);
    // The count must be exactly 1, so both a missing card and a card shown twice fail. The gesture
    // must also carry the same number of fingers as its page.
    return std::count_if(spots.begin(), spots.end(), [fingers](const MapLayout::Spot& spot) {
        return spot.gesture == Gesture::hold(fingers);
    }) == 1;
}

// One expected row of the recorder's menu: the key's name in a shortcut, the number keyCode()
// gives for it, and whether it is the right one of its pair.
struct MenuKey {
    std::string name;
    int code = 0;
    bool right = false;
};

// Rows are compared with the menu by position, so their order must follow menuModifierKeys. The
// codes belong to keyCode() and are not the KEY_ constants used for posted events: leftoption is
// 58 here, while KEY_LEFTALT is 56, a number that this table gives to leftshift.
const std::vector<MenuKey> expectedMenuKeys {
    { "leftcommand", 55, false },
    { "rightcommand", 54, true },
    { "leftoption", 58, false },
    { "rightoption", 61, true },
    { "leftcontrol", 59, false },
    { "rightcontrol", 62, true },
    { "leftshift", 56, false },
    { "rightshift", 60, true },
};

bool menuKeysMatch(const std::vector<Shortcut>& shortcuts, const std::vector<MenuKey>& rows)
{
    // The loop below indexes both lists by the same number, so lists of unequal length are turned
    // away first.
    if (shortcuts.size() != rows.size())
        return false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Shortcut& shortcut = shortcuts[i];
        // A name that is no modifier key gives an empty value. The condition below tests for that
        // before it reads the code and the side, so the order of its parts matters.
        const std::optional<ModifierKey> key = fromString<ModifierKey>(shortcut.key);
        if (shortcut.key != rows[i].name || !key || keyCode(*key) != rows[i].code || isRight(*key) != rows[i].right
            || !shortcut.modifiers.empty() || shortcut.keyCode)
            return false;
    }
    return true;
}

// Puts every key on the same five-finger hold. The list is meant for writing and reading back, not
// for an engine, where the assignments would compete for one gesture.
std::vector<Assignment> holdAssignments(const std::vector<ModifierKey>& keys)
{
    std::vector<Assignment> assignments;
    for (const ModifierKey modifierKey : keys)
        assignments.push_back(holdOf(5, loneShortcut(modifierKey)));
    return assignments;
}

std::vector<Shortcut> keyShortcuts(const std::vector<Assignment>& assignments)
{
    std::vector<Shortcut> shortcuts;
    for (const Assignment& assignment : assignments) {
        // Assignments whose action is not a shortcut are left out, so the result can be shorter
        // than the input. Compared with the offered keys, a shortcut lost in reading back then
        // shows as a difference.
        if (const std::optional<Shortcut> shortcut = assignment.shortcut())
            shortcuts.push_back(*shortcut);
    }
    return shortcuts;
}

// How the shortcut recorder records a modifier key pressed and let go alone.
std::optional<Shortcut> recordedByPressing(ModifierKey modifierKey)
{
    LoneModifier lone;
    // The same key code is reported twice, first with the flags of the key being down and then
    // with the flags of it being up. The answer to the first report is ignored, since whether the
    // key was pressed alone is settled by its release.
    lone.modifierChanged(keyCode(modifierKey), downFlags(modifierKey));
    const std::optional<ModifierKey> alone = lone.modifierChanged(keyCode(modifierKey), modifierKeyUpFlags);
    if (!alone)
        return std::nullopt;
    return loneShortcut(*alone);
}

// Five fingers placed once on the real clock: the engine's own deadline timer
// presses after 0.3 s and its hold timer lets go after 0.6 s of silence,
// counted from the press since no report follows it. The rig lives from the
// placing to the judging, so the waiting can run beside other checks; how
// late the loop got to run the timers then depends on those checks and the
// machine, so only the earliest times are judged, and the silence as the
// reason the key was let go.
class RealTimerHold final : public LaterCheck {
public:
    static constexpr const char* name
        = "アプリ: 本物のタイマーで、置いて 0.3 秒の見回りが押し、途切れの見張りが離す（ここでは 0.6 秒の途切れ）";

    // The shorter silence limit replaces the 10 s of the pretend cases, so the whole run takes
    // about a second of real time: 0.3 s until the press and 0.6 s until the release.
    RealTimerHold()
        : rig_({ holdOf(5, leftOption) }, EngineRig::Timers::real, KeyHold::Limits { .silenceSeconds = 0.6 })
    {
        // The time is read before the fingers are placed. The measured delay can therefore come
        // out longer than the engine's own wait but not shorter, which keeps the lower bound of
        // 0.3 s valid.
        placedAt_ = rig_.now();
        rig_.place(5);
        // Copied at once, to show that the frame by itself presses nothing and that the press
        // comes from a timer.
        placed_ = rig_.posted();
    }

    bool finish() override
    {
        // Both waits are bounded, and counted from the start of the waiting
        // so that time spent on other checks does not shorten them: an engine
        // that never presses or never lets go fails here instead of hanging.
        const auto pressBy = std::chrono::steady_clock::now() + waitAtMost;
        // Each turn lets the run loop work for 0.02 s, which is when the engine's timers get to
        // fire. If the press was already posted during other checks, the loop ends without
        // waiting.
        while (rig_.posted().empty() && std::chrono::steady_clock::now() < pressBy)
            runLoopFor(0.02);
        // The release gets its own full allowance, so a late press does not use up the time
        // granted to the release.
        const auto releaseBy = std::chrono::steady_clock::now() + waitAtMost;
        while (rig_.posted().size() < 2 && std::chrono::steady_clock::now() < releaseBy)
            runLoopFor(0.02);
        // The timers may have done their work while other checks ran, so the
        // times are those of the posting itself.
        const std::vector<double>& at = rig_.log->postedAt;
        const std::optional<FiredGesture>& latest = rig_.engine->latest();
        // Stays null when nothing was fired or when the latest outcome is not a finished hold. The
        // expectation below then fails and prints what was found instead.
        const Outcome::Held* held = latest ? latest->outcome.as<Outcome::Held>() : nullptr;
        bool passed = true;
        passed &= expect(placed_.empty(), "the frame itself posted " + show(placed_));
        passed &= expect(rig_.posted() == Events { D, U }, "the timers left " + show(rig_.posted()));
        // Only the silence lets go of a key whose fingers still rest; any
        // other reason means something else ended the hold.
        passed &= expect(held && held->why == HoldEnd::silence,
            "the hold ended as " + (latest ? latest->outcome.debugText() : std::string("nothing")));
        // Both times are read by index, so they are judged only when there is one press and one
        // release. With another number of events the case is left to the expectations above.
        if (at.size() == 2) {
            const double pressed = at[0] - placedAt_;
            const double heldFor = at[1] - at[0];
            passed &= expect(pressed >= 0.3, "pressed after " + std::to_string(pressed) + " s");
            passed &= expect(heldFor >= 0.6, "let go " + std::to_string(heldFor) + " s after the press");
        }
        return passed;
    }

private:
    // Only an engine that fails waits this long.
    static constexpr std::chrono::seconds waitAtMost { 60 };

    // The rig is a member and not a local of finish, so that its timers keep running between the
    // start of the case and its judging.
    Rig rig_;
    double placedAt_ = 0;
    // The events seen directly after the placing, kept until finish, because expectations are
    // judged there and not in the constructor.
    Events placed_;
};

// ---------------------------------------------------------------------------
// The cases

struct Shared {
    Assignment leftOptionHold = holdOf(5, leftOption);
    // Copied from leftOptionHold so that the two differ in blocksClicks and nothing else. The
    // release way that swaps one for the other while the key is down thus tests the flag alone.
    // Members are initialised in the order of declaration, so leftOptionHold has to stay above
    // this one.
    Assignment blockingHold = [this] {
        Assignment copy = leftOptionHold;
        copy.blocksClicks = true;
        return copy;
    }();
};

// Runs the cases about when the key goes down and what lets it go. The cases capture local
// variables by reference, so they rely on the list running each one as it is added. The real-timer
// case is the exception: it owns its rig and can be judged later.
void pressAndRelease(CheckList& checks, const Shared& shared, std::shared_ptr<LaterCheck> realTimer)
{
    const Assignment& hold = shared.leftOptionHold;
    // Cases 1 and 2 share one rig.
    std::unique_ptr<Rig> first;
    {
        const std::string name
            = "アプリ: 5 本指を置いて 0.3 秒で左 Option を押し、途中で指が浮いても押したまま、全部離れたら離す";
        checks.add(name, [&] {
            // Built inside the case and not before it, so a failure to build belongs to this case,
            // and the next one can see from the null pointer that there is nothing to continue.
            first = std::make_unique<Rig>(std::vector<Assignment> { hold });
            Rig& rig = *first;
            // Leaves the clock at 0.28 s, just short of the press. The 0.3 s that follow bring it
            // to 0.58 s, by which time there must be exactly one press.
            rig.rest(5, 0.28);
            const Events p1 = rig.posted();
            rig.rest(5, 0.3);
            const Events p2 = rig.posted();
            // Four fingers, five again and then one: the number may fall and rise during a hold
            // without posting anything. Only the frame with no finger, sent by lift, releases the
            // key.
            rig.rest(4, 0.3);
            rig.rest(5, 0.3);
            rig.rest(1, 0.3);
            const Events p3 = rig.posted();
            rig.lift();
            const Events p4 = rig.posted();
            bool passed = true;
            passed &= expect(p1.empty(), "before 0.3 s posted " + show(p1));
            passed &= expect(p2 == Events { D }, "after 0.58 s posted " + show(p2));
            passed &= expect(p3 == Events { D }, "with fewer fingers posted " + show(p3));
            passed &= expect(p4 == Events { D, U }, "after the lift posted " + show(p4));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: 次に置けばまた押し、離せばまた離す（押すと離すは 1 回ずつ）";
        checks.add(name, [&] {
            if (!first)
                return expect(false, "the rig of the case before is missing");
            // Continues on the record of the case before, which already holds one press and one
            // release. That is why two full pairs are expected.
            first->rest(5, 0.5);
            first->lift();
            return expect(first->posted() == Events { D, U, D, U }, "posted " + show(first->posted()));
        });
    }
    // Ends the shared rig here, after both cases have run. The cases below build rigs of their
    // own.
    first.reset();
    {
        const std::string name = "アプリ: 置いたあと知らせが来なくても、0.3 秒たった時刻の見回りで押す";
        checks.add(name, [&] {
            Rig rig({ hold });
            rig.place(5);
            // No further frame follows the placing, so the press must come from the tick. The two
            // ticks at 0.29 s and 0.31 s stand on either side of the 0.3 s limit.
            rig.advance(0.29);
            rig.engine->tick();
            const Events p1 = rig.posted();
            rig.advance(0.02);
            rig.engine->tick();
            const Events p2 = rig.posted();
            rig.lift();
            const Events p3 = rig.posted();
            bool passed = true;
            passed &= expect(p1.empty(), "the tick at 0.29 s posted " + show(p1));
            passed &= expect(p2 == Events { D }, "the tick at 0.31 s left " + show(p2));
            passed &= expect(p3 == Events { D, U }, "the lift left " + show(p3));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 一時停止したら、指が置かれたままでもすぐ離す。止めている間は押さず、再開したらまた効く";
        checks.add(name, [&] {
            auto rig = heldRig({ hold });
            rig->engine->setPaused(true);
            const Events p1 = rig->posted();
            // Covers both the touch that was down when the pause came and a new one begun during
            // it. Each rests longer than 0.3 s, so a press would have had time to appear.
            rig->rest(5, 1);
            rig->lift();
            rig->rest(5, 0.5);
            rig->lift();
            const Events p2 = rig->posted();
            rig->engine->setPaused(false);
            rig->rest(5, 0.5);
            rig->lift();
            const Events p3 = rig->posted();
            bool passed = true;
            passed &= expect(p1 == Events { D, U }, "pausing left " + show(p1));
            passed &= expect(p2 == p1, "while paused posted " + show(p2));
            passed &= expect(p3 == Events { D, U, D, U }, "after resuming posted " + show(p3));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 設定を読み直して割り当てが消えたら、すぐ離す（ほかの割り当てが増えただけなら離さない）。"
              "そのタッチではもう何も送らない";
        checks.add(name, [&] {
            auto rig = heldRig({ hold });
            const Assignment tap = tapOf(3, Shortcut("f5"));
            // The hold moves from first to second place in the list and must stay down all the
            // same. An engine that knew the held assignment by its position alone would let go
            // here.
            rig->apply(EngineRig::settingsWith({ tap, hold }));
            const Events p1 = rig->posted();
            rig->apply(EngineRig::settingsWith({ tap }));
            const Events p2 = rig->posted();
            // The fingers have not been lifted since the key went down, so this second still
            // belongs to the touch whose hold was removed.
            rig->rest(5, 1);
            rig->lift();
            const Events p3 = rig->posted();
            bool passed = true;
            passed &= expect(p1 == Events { D }, "adding an assignment left " + show(p1));
            passed &= expect(p2 == Events { D, U }, "removing the hold left " + show(p2));
            passed &= expect(p3 == p2, "the same touch went on to post " + show(p3));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 割り当てのキーが変わったら、押していたキー（左 Option）を離す。新しいキーは次のタッチから";
        checks.add(name, [&] {
            auto rig = heldRig({ hold });
            Assignment changed = hold;
            // Everything but the action stays as it was. The expected release is that of the left
            // key, the one actually down, and the right key must not be pressed until a new touch.
            changed.action = AssignmentAction(rightOption);
            rig->apply(EngineRig::settingsWith({ changed }));
            const Events p1 = rig->posted();
            rig->rest(5, 1);
            rig->lift();
            const Events p2 = rig->posted();
            bool passed = true;
            passed &= expect(p1 == Events { D, U }, "changing the key left " + show(p1));
            passed &= expect(p2 == p1, "the same touch went on to post " + show(p2));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: 5 分続いたら、指が置かれたままでも離す。そのタッチではもう押さない";
        checks.add(name, [&] {
            auto rig = heldRig({ hold });
            int most = 0;
            // The bound is a time on the rig's clock and not a length. It stands for 299 s of
            // holding, which puts the press at 100.3, so a change to where the rig's clock starts
            // means changing this number.
            while (rig->now() < 399.3) {
                rig->rest(5, 0.5);
                // Keeps the highest number of releases seen in the loop, so that a release before
                // the time limit is caught even though it is judged after the loop.
                most = std::max(most, rig->keyUps());
            }
            // Two more seconds carry the hold past 300 s. The frames go on without a gap, so the
            // silence limit cannot be what releases the key.
            rig->rest(5, 2);
            const Events p1 = rig->posted();
            rig->rest(5, 1);
            rig->lift();
            const Events p2 = rig->posted();
            bool passed = true;
            passed &= expect(most == 0, "released within the first 299 s");
            passed &= expect(p1 == Events { D, U }, "after 301 s posted " + show(p1));
            passed &= expect(p2 == p1, "the same touch went on to post " + show(p2));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: トラックパッドからの知らせが 10 秒途切れたら離す。知らせが戻っても、そのタッチではもう押さない";
        checks.add(name, [&] {
            auto rig = heldRig({ hold });
            // The last frame of heldRig lies 0.02 s back, so this makes 9.02 s of quiet, below the
            // limit of 10 s. The next 1.5 s make it 10.52 s, above the limit.
            rig->advance(9);
            const Events p1 = rig->posted();
            rig->advance(1.5);
            const Events p2 = rig->posted();
            rig->rest(5, 1);
            rig->lift();
            const Events p3 = rig->posted();
            bool passed = true;
            passed &= expect(p1 == Events { D }, "after 9.02 s of quiet posted " + show(p1));
            passed &= expect(p2 == Events { D, U }, "after 10.52 s of quiet posted " + show(p2));
            passed &= expect(p3 == p2, "reports coming back posted " + show(p3));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: スリープ・画面のロック・ユーザーの切り替え・タップが切れた・終了のどれでも離す（離すのは 1 "
              "回）。指が置かれたままでも押し直さず、置き直せばまた効く";
        checks.add(name, [&] {
            std::map<std::string, bool> results;
            // Each event gets a fresh rig, so a key left down by one cannot hide in the result of
            // the next.
            for (const std::string text : { "will sleep", "screens did sleep", "session resigned", "screen locked" }) {
                auto rig = heldRig({ hold });
                rig->engine->handle(TouchSource::Event::makePower(text));
                const bool a = rig->posted() == Events { D, U };
                // The fingers rest on for 1.5 s, five times the wait for a press, so an engine
                // that pressed again within the same touch would be noticed. After a lift the hold
                // must work once more.
                rig->rest(5, 1.5);
                const bool b = rig->posted() == Events { D, U };
                rig->lift();
                rig->rest(5, 0.5);
                rig->lift();
                results[text] = a && b && rig->posted() == Events { D, U, D, U };
            }
            auto cut = heldRig({ hold });
            cut->engine->handle(TouchSource::Event::makeInterrupted());
            const Events p1 = cut->posted();
            cut->rest(5, 1);
            cut->lift();
            const Events p2 = cut->posted();
            auto quit = heldRig({ hold });
            quit->engine->stop();
            // The second stop must find nothing left to release. A second U in the record would
            // fail the comparison.
            quit->engine->stop();
            const Events p3 = quit->posted();
            // The map is keyed by the text of the event, so a text listed twice would leave fewer
            // than four entries. The count guards against a case that quietly tests less than its
            // name says.
            bool passed = expect(results.size() == 4, std::to_string(results.size()) + " power events, not 4");
            for (const auto& [text, held] : results)
                passed &= expect(held, "the power event went wrong: " + text);
            passed &= expect(p1 == Events { D, U }, "a cut touch stream left " + show(p1));
            passed &= expect(p2 == p1, "after the cut the touch posted " + show(p2));
            passed &= expect(p3 == Events { D, U }, "stopping twice left " + show(p3));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: 置いた直後にタップが切れたら、0.3 秒たっても押さない（指が離れたかどうか分からないため）。"
              "次のタッチでは効く";
        checks.add(name, [&] {
            Rig rig({ hold });
            rig.place(5);
            rig.advance(0.1);
            rig.engine->handle(TouchSource::Event::makeInterrupted());
            // The clock is now 0.4 s past the placing, so the tick comes after the moment at which
            // the press was due. The interruption must have cancelled it.
            rig.advance(0.3);
            rig.engine->tick();
            const Events p1 = rig.posted();
            rig.lift();
            rig.rest(5, 0.5);
            rig.lift();
            const Events p2 = rig.posted();
            bool passed = true;
            passed &= expect(p1.empty(), "after the cut the tick posted " + show(p1));
            passed &= expect(p2 == Events { D, U }, "the next touch left " + show(p2));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: キーを送る許可・トラックパッドを読む許可が外れたら離す（2 "
                                 "秒ごとの見回り）。そのタッチではもう押さない";
        checks.add(name, [&] {
            auto rig = heldRig({ hold });
            // First a look with the rights in place, to show that housekeeping alone does not
            // release a key.
            rig->engine->housekeeping();
            const Events p1 = rig->posted();
            rig->log->mayHold = false;
            rig->engine->housekeeping();
            // The second look repeats the loss of the rights for a key that is already up. One
            // release in the record is right, two would be wrong.
            rig->engine->housekeeping();
            const Events p2 = rig->posted();
            rig->rest(5, 1);
            rig->lift();
            const Events p3 = rig->posted();
            bool passed = true;
            passed &= expect(p1 == Events { D }, "with the rights a state check left " + show(p1));
            passed &= expect(p2 == Events { D, U }, "without them two state checks left " + show(p2));
            passed &= expect(p3 == p2, "the same touch went on to post " + show(p3));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: キーを送る許可が無い間は、何も押さず、何も残らない。許可が戻れば次のタッチから効く";
        checks.add(name, [&] {
            Rig rig({ hold });
            // Here the sender refuses from the beginning. The case before instead took mayHold
            // away from a key that was already down.
            rig.log->allowed = false;
            rig.rest(5, 1);
            rig.lift();
            const Events p1 = rig.posted();
            rig.log->allowed = true;
            rig.rest(5, 0.5);
            rig.lift();
            bool passed = true;
            passed &= expect(p1.empty(), "without the right posted " + show(p1));
            passed &= expect(rig.posted() == Events { D, U }, "with it again posted " + show(rig.posted()));
            return passed;
        });
    }
    // Without a prepared case the timers are started and waited for right here, which costs the
    // real waiting time at this point of the list. Both ways use the same name, so the list of
    // checks reads the same.
    if (realTimer)
        checks.addLater(RealTimerHold::name, std::move(realTimer));
    else
        checks.add(RealTimerHold::name, [] { return RealTimerHold().finish(); });
    {
        const std::string name = "アプリ: "
                                 "前面のアプリが変わったら、割り当てが効かないアプリと自分のウィンドウでは離す（効くア"
                                 "プリなら押したまま）";
        checks.add(name, [&] {
            auto rig = heldRig({ hold });
            // Setting front only changes what the rig reports. The engine learns of it through
            // frontAppChanged, so the two steps belong together and in this order.
            rig->front = "com.example.browser";
            rig->engine->frontAppChanged();
            const Events p1 = rig->posted();
            rig->front = EngineRig::ownApp;
            rig->engine->frontAppChanged();
            const Events p2 = rig->posted();
            // The editor is in front when this rig starts, so the limited assignment applies and
            // the key goes down. Moving to the browser then takes its ground away.
            auto only = heldRig({ onlyIn(hold, { "com.example.editor" }) });
            only->front = "com.example.browser";
            only->engine->frontAppChanged();
            const Events p3 = only->posted();
            bool passed = true;
            passed &= expect(p1 == Events { D }, "another application where it applies left " + show(p1));
            passed &= expect(p2 == Events { D, U }, "the own window left " + show(p2));
            passed &= expect(p3 == Events { D, U }, "an application where it does not apply left " + show(p3));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: グループを名指しした「触れている間」は、グループのアプリで押し、そのアプリがグループから外れたら"
              "離す（名前を変えただけなら押したまま）。無いグループでは押さない";
        checks.add(name, [&] {
            // The scope names a group and no application of its own, so whether it applies depends
            // wholly on the groups in the settings.
            const Assignment grouped = onlyIn(hold, {}, { "editors" });
            Rig rig({});
            rig.apply(settingsWith(grouped, { AppGroup { "editors", "Editors", { "com.example.editor" } } }));
            rig.rest(5, 0.5);
            const Events p1 = rig.posted();
            // The identifier and the members stay the same and only the shown name changes, so the
            // key must stay down.
            rig.apply(settingsWith(grouped, { AppGroup { "editors", "Text editors", { "com.example.editor" } } }));
            const Events p2 = rig.posted();
            // The group still exists but no longer contains the editor, which is in front. The
            // assignment itself is unchanged, so the engine has to look at the members and not
            // just compare assignments.
            rig.apply(settingsWith(grouped, { AppGroup { "editors", "Editors", { "com.example.browser" } } }));
            const Events p3 = rig.posted();
            Rig missing({});
            missing.apply(settingsWith(grouped, {}));
            missing.rest(5, 0.5);
            const Events p4 = missing.posted();
            bool passed = true;
            passed &= expect(p1 == Events { D }, "in the group's application posted " + show(p1));
            passed &= expect(p2 == Events { D }, "renaming the group left " + show(p2));
            passed &= expect(p3 == Events { D, U }, "the editor leaving the group left " + show(p3));
            passed &= expect(p4.empty(), "a missing group posted " + show(p4));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: 自分のウィンドウが前面のとき・割り当てが効かないアプリでは、初めから押さない";
        checks.add(name, [&] {
            Rig own({ hold });
            own.front = EngineRig::ownApp;
            own.rest(5, 0.5);
            // The fingers stay down while the editor comes to the front. A touch begun over the
            // own window must not turn into a hold halfway, even after resting half a second more.
            own.front = "com.example.editor";
            own.engine->frontAppChanged();
            own.rest(5, 0.5);
            own.lift();
            Rig elsewhere({ onlyIn(hold, { "com.example.browser" }) });
            elsewhere.rest(5, 1);
            elsewhere.lift();
            bool passed = true;
            passed &= expect(own.posted().empty(), "begun over the own window posted " + show(own.posted()));
            passed &= expect(elsewhere.posted().empty(), "where it does not apply posted " + show(elsewhere.posted()));
            return passed;
        });
    }
    {
        const std::string name
            = "アプリ: ふつうのキー（⌃F5）も押したままにできる。ほかのジェスチャーは今までどおり押してすぐ離す";
        checks.add(name, [&] {
            const Assignment held = holdOf(4, Shortcut("f5", { Modifier::control }));
            const Assignment tap = tapOf(3, Shortcut("f6"));
            Rig rig({ held, tap });
            rig.rest(4, 0.5);
            const Events p1 = rig.posted();
            rig.lift();
            const Events p2 = rig.posted();
            // A tenth of a second is too short for a hold, so the lift makes it a tap. Its key
            // goes down and up together, in contrast to the hold above, whose release waited for
            // the lift.
            rig.rest(3, 0.1);
            rig.lift();
            bool passed = true;
            passed &= expect(p1 == Events { controlF5Down }, "the hold left " + show(p1));
            passed &= expect(p2 == Events { controlF5Down, controlF5Up }, "the lift left " + show(p2));
            passed &= expect(rig.posted() == Events { controlF5Down, controlF5Up, f6Down, f6Up },
                "the tap left " + show(rig.posted()));
            return passed;
        });
    }
    {
        const std::string name = "アプリ: 送れないキーの割り当てでは、何も押さず、何も残らない";
        checks.add(name, [&] {
            // The shortcut names a key that cannot be sent. The hold is recognised after 0.3 s,
            // but with no press there must be no release at the lift either.
            Rig rig({ holdOf(5, Shortcut("☃")) });
            rig.rest(5, 1);
            rig.lift();
            return expect(rig.posted().empty(), "posted " + show(rig.posted()));
        });
    }
}

// Checks what the user gets to see of a hold and how one is chosen: the history, the names of the
// keys, the tips, the pad map and the menu of modifier keys. Where an engine is involved, the
// displayed result is compared with the events posted.
void historyAndMenus(CheckList& checks, const Shared& shared)
{
    const Assignment& hold = shared.leftOptionHold;
    {
        const std::string name
            = "履歴: 「触れている間」は 1 件で、押している間は「押している」、離したら秒数（先に離した理由があればそ"
              "れも）に変わる";
        checks.add(name, [&] {
            Rig rig({ hold });
            rig.rest(5, 0.5);
            // Outcomes are copied as values, since the entry of a running hold is later replaced
            // by its finished form.
            const std::vector<Outcome> o1 = rig.outcomes();
            rig.rest(5, 1);
            rig.lift();
            const std::vector<Outcome> o2 = rig.outcomes();
            rig.rest(5, 0.5);
            rig.engine->setPaused(true);
            const std::vector<Outcome> o3 = rig.outcomes();
            rig.engine->setPaused(false);
            // The outcome is copied out of the latest record. If there is neither a latest record
            // nor a history, both sides are empty and compare as equal, so the size of the history
            // is tested separately.
            const std::optional<Outcome> latest
                = rig.engine->latest() ? std::optional<Outcome>(rig.engine->latest()->outcome) : std::nullopt;
            const std::optional<Outcome> newest = o3.empty() ? std::nullopt : std::optional<Outcome>(o3.back());

            const std::string shown = label(leftOption);
            const std::string h1 = heldText(HoldEnd::lifted, shown, 1.2);
            const std::string h2 = heldText(HoldEnd::timeLimit, shown, 300);
            std::vector<HoldEnd> unlabelled;
            // Collects the reasons that have no words of their own. A reason added to HoldEnd
            // without words fails this case until it is given some or is entered in the list
            // below, in the order of allCases.
            for (const HoldEnd end : allCases<HoldEnd>()) {
                if (!label(end))
                    unlabelled.push_back(end);
            }
            bool passed = true;
            passed &= expect(o1 == std::vector<Outcome> { Outcome::holding(leftOption) }, "while down " + show(o1));
            // There must still be one entry, so the finished hold takes the place of the running
            // one. The key went down at 0.3 s and the fingers left at 1.5 s, which gives 1.2 s and
            // lies in the window from 1.1 to 1.6.
            passed &= expect(
                o2.size() == 1 && isHeld(o2.back(), leftOption, HoldEnd::lifted, 1.1), "after the lift " + show(o2));
            // The second hold was down from 0.3 s until the pause at 0.5 s, about 0.2 s. The older
            // entry must have kept its own reason and length.
            passed &= expect(o3.size() == 2 && isHeld(o3.back(), leftOption, HoldEnd::paused, 0.1)
                    && isHeld(o3.front(), leftOption, HoldEnd::lifted, 1.1),
                "after pausing " + show(o3));
            passed &= expect(latest == newest, "the latest record is not the newest of the history");
            // The reason is added to the text of a hold ended by the time limit but not to that of
            // one ended by a lift, so the first text must be the shorter.
            passed &= expect(
                h1.find(shown) != std::string::npos && Unicode::graphemeCount(h1) < Unicode::graphemeCount(h2),
                "held texts “" + h1 + "” and “" + h2 + "”");
            passed
                &= expect(unlabelled == std::vector<HoldEnd> { HoldEnd::lifted, HoldEnd::quitting, HoldEnd::replaced },
                    "the ends without words differ");
            return passed;
        });
    }
    {
        const std::string name = "キーの表示: 修飾キーだけのキーは、左右が分かる名前で出す（8 "
                                 "つの言語とも左と右で違う）。ふつうのキーは今までどおり";
        checks.add(name, [&] {
            const std::optional<std::string> fault = sideNamesFault();
            const std::string ll = label(leftOption);
            const std::string rl = label(rightOption);
            // The key's own word as the interface names it ("Alt" in English).
            const std::string option = KeyWordTexts::text(word(Modifier::option));
            // The modifiers are given as shift, then command, but the expected words name command
            // first. The label follows its own order and not the order in which the shortcut was
            // written.
            const std::string plain = label(Shortcut("r", { Modifier::shift, Modifier::command }));
            const std::string plainWords
                = KeyWordTexts::text(word(Modifier::command)) + "+" + KeyWordTexts::text(word(Modifier::shift)) + "+R";
            bool passed = true;
            passed &= expect(!fault, "language tables: " + fault.value_or(""));
            passed &= expect(ll != rl, "both sides read “" + ll + "”");
            passed &= expect(ll.find(option) != std::string::npos && rl.find(option) != std::string::npos,
                "“" + ll + "” and “" + rl + "” do not name " + option);
            // Guards against a left key shown like the plain modifier, which would leave the
            // reader unable to tell which side is meant.
            passed &= expect(ll != option, "the left key is the bare “" + option + "”");
            passed &= expect(ll == tr(TextKey::keyLeftSide, option) && rl == tr(TextKey::keyRightSide, option),
                "the sides are not worded by their texts: “" + ll + "”, “" + rl + "”");
            passed &= expect(plain == plainWords, "an ordinary shortcut reads “" + plain + "”");
            return passed;
        });
    }
    checks.add("「?」の説明: 「触れている間」の説明は、8 つの言語とも 260 字以内",
        [] { return expectEqual("the languages whose tip is too long", std::vector<std::string> {}, longHoldTips()); });
    {
        const std::string name
            = "地図: 3〜5 "
              "本のページに「触れている間」のカードがあり、「やってみて選ぶ」で指を置くと選べる（選ぶだけで、"
              "割り当てがあってもキーは押さない。次のタッチからは押す）";
        checks.add(name, [&] {
            std::vector<bool> spotted;
            // The answers are stored from one finger upwards, so the first two of the expected
            // values stand for the pages of one and two fingers, which have no hold.
            for (int n = 1; n <= 5; ++n)
                spotted.push_back(hasHoldSpot(n));
            bool onePerPage = true;
            for (int n = 3; n <= 5; ++n)
                onePerPage = onePerPage && hasOneHoldSpot(n);

            // The gesture to be captured has an assignment already, so a press that slips through
            // during capture would be seen in the record.
            Rig rig({ holdOf(4, Shortcut("rightcommand")) });
            std::vector<Gesture> c1;
            std::vector<Gesture> c2;
            rig.engine->startCapturing([&c1](const Gesture& gesture) { c1.push_back(gesture); });
            rig.rest(4, 0.5);
            // Read while the fingers still rest, which shows that a hold is caught during the
            // touch and not at its lift.
            const bool stillCapturing = rig.engine->isCapturing();
            // Capture is over by now but the touch is the same one. This extra second would let
            // the key go down if the engine treated the rest of the touch as an ordinary hold.
            rig.rest(4, 1);
            const Events p1 = rig.posted();
            rig.lift();
            rig.rest(4, 0.5);
            const Events p2 = rig.posted();
            rig.lift();
            rig.engine->startCapturing([&c2](const Gesture& gesture) { c2.push_back(gesture); });
            // Five fingers have no assignment here. The gesture must be caught nevertheless, and
            // the record must stay at the two events of the touch before.
            rig.rest(5, 0.5);
            rig.lift();
            bool passed = true;
            passed &= expect(spotted == std::vector<bool> { false, false, true, true, true },
                "pages with a hold spot: " + show(spotted));
            passed &= expect(onePerPage, "a page of 3 to 5 fingers has not exactly one hold spot");
            passed
                &= expect(c1 == std::vector<Gesture> { Gesture::hold(4) }, "the first capture caught another gesture");
            passed &= expect(!stillCapturing, "capture went on after the gesture it caught");
            passed &= expect(p1.empty(), "the captured hold posted " + show(p1));
            passed &= expect(p2 == Events { rightCommandDown }, "the next touch left " + show(p2));
            passed &= expect(
                rig.posted().size() == 2 && !rig.posted().back().down, "in the end posted " + show(rig.posted()));
            passed
                &= expect(c2 == std::vector<Gesture> { Gesture::hold(5) }, "the second capture caught another gesture");
            return passed;
        });
    }
    {
        const std::string name
            = "メニューで選ぶ修飾キー: 8 つ（⌘ ⌥ ⌃ ⇧ の左右）がそれぞれ左右の合った鍵で入り、押して記録したときと同"
              "じ形で、保存して読み直しても同じ。選んだ右 ⌥ を押す・離す";
        checks.add(name, [&] {
            const std::vector<ModifierKey> menu(menuModifierKeys.begin(), menuModifierKeys.end());
            std::vector<Shortcut> offered;
            for (const ModifierKey modifierKey : menu)
                offered.push_back(loneShortcut(modifierKey));
            // The size is tested on its own because menuKeysMatch compares the menu only with the
            // table, and a row dropped from both would go unnoticed.
            const bool matches = offered.size() == 8 && menuKeysMatch(offered, expectedMenuKeys);

            const Settings written(Tuning(), holdAssignments(menu));
            std::optional<Settings> read;
            try {
                // A failure to decode is turned into an empty value. The comparisons below then
                // fail with their own messages, and the rest of the case is still judged.
                read = Settings::decode(written.encoded());
            } catch (const std::exception&) {
                read.reset();
            }
            std::vector<std::optional<Shortcut>> pressed;
            for (const ModifierKey modifierKey : menu)
                pressed.push_back(recordedByPressing(modifierKey));
            bool samePressed = pressed.size() == offered.size();
            // Stops at the first difference. The sizes were compared first, so the index is valid
            // in both lists, and a key that was not recorded is an empty value and unequal to any
            // shortcut.
            for (std::size_t i = 0; samePressed && i < offered.size(); ++i)
                samePressed = pressed[i] == offered[i];
            // A set drops repeated names, so eight entries mean that each key can be told from the
            // other seven.
            std::set<std::string> labels;
            for (const Shortcut& shortcut : offered)
                labels.insert(label(shortcut));

            Rig rig({ holdOf(5, loneShortcut(ModifierKey::rightOption)) });
            rig.rest(5, 0.5);
            const Events p1 = rig.posted();
            rig.lift();

            const auto all = allCases<ModifierKey>();
            bool passed = true;
            // Comparing sets alone would overlook a key offered twice, and comparing sizes alone
            // would overlook a wrong key. Together they require each modifier key exactly once.
            passed &= expect(
                std::set<ModifierKey>(menu.begin(), menu.end()) == std::set<ModifierKey>(all.begin(), all.end())
                    && menu.size() == all.size(),
                "the menu does not offer each modifier key once");
            passed &= expect(matches, "the menu's keys do not match their codes and sides");
            passed &= expect(read && *read == written, "the settings read back differ from those written");
            passed &= expect(read && keyShortcuts(read->assignments) == offered, "the keys read back differ");
            passed &= expect(samePressed, "a key recorded by pressing differs from the menu's");
            passed &= expect(labels.size() == 8, "the eight keys have " + std::to_string(labels.size()) + " names");
            passed &= expect(p1 == Events { rightOptionDown }, "the chosen right key left " + show(p1));
            passed &= expect(!rig.posted().empty() && rig.posted().back() == rightOptionUp,
                "after the lift posted " + show(rig.posted()));
            return passed;
        });
    }
}

// The ways a hold ends while the fingers still rest, each done to a rig.
struct ReleaseWay {
    std::string name;
    // Called while the key is down and the fingers rest. The shared assignments are passed in for
    // the way that swaps the blocking hold for the plain one; the other ways ignore them.
    std::function<void(Rig&, const Shared&)> act;
};

// Lists the ways for a case that expects each to end the key and the holding back of clicks at
// once. An entry added here is tested without further work and is also counted in that case's
// name.
std::vector<ReleaseWay> releaseWays()
{
    return {
        { "一時停止", [](Rig& rig, const Shared&) { rig.engine->setPaused(true); } },
        { "割り当てが消える", [](Rig& rig, const Shared&) { rig.apply(EngineRig::settingsWith({})); } },
        { "この選択を切る",
            [](Rig& rig, const Shared& shared) { rig.apply(EngineRig::settingsWith({ shared.leftOptionHold })); } },
        { "自分のウィンドウが前に来る",
            [](Rig& rig, const Shared&) {
                // The front application is set before the engine is told, since the engine looks
                // it up when the notice arrives.
                rig.front = EngineRig::ownApp;
                rig.engine->frontAppChanged();
            } },
        { "知らせが途切れる", [](Rig& rig, const Shared&) { rig.advance(11); } },
        { "スリープ",
            [](Rig& rig, const Shared&) { rig.engine->handle(TouchSource::Event::makePower("will sleep")); } },
        { "タッチの途切れ",
            [](Rig& rig, const Shared&) { rig.engine->handle(TouchSource::Event::makeInterrupted()); } },
        { "終了", [](Rig& rig, const Shared&) { rig.engine->stop(); } },
    };
}

// A rig with the blocking hold.
std::unique_ptr<Rig> blockingRig(const Shared& shared, std::vector<Assignment> assignments = {})
{
    // An empty list stands for the usual blocking hold, so a rig with no assignments cannot be had
    // from here. Unlike heldRig, no finger is placed yet, which lets a case look at the time
    // before the press.
    if (assignments.empty())
        assignments = { shared.blockingHold };
    auto rig = std::make_unique<Rig>(std::move(assignments));
    return rig;
}

// Checks that trackpad clicks are held back while the key of a blocking hold is down, and that
// watching is asked for no longer than needed. The judgement rests on three things: the answers
// about clicks, the record of asks in watch, and the posted keys, which blocking must leave
// unchanged.
void clickBlocking(CheckList& checks, const Shared& shared)
{
    const Assignment& hold = shared.leftOptionHold;
    const std::string prefix = "クリックを止める: ";
    {
        const std::string name = prefix
            + "選んでいない割り当て（今までの設定のまま）では、キーを押している間もボタンのイベントを受けず、何も止めな"
              "い";
        checks.add(name, [&] {
            auto rig = heldRig({ hold });
            // A full click and a full force press are tried while the key is down. The assignment
            // lacks the flag, so watching must not even be asked for.
            const std::vector<bool> x = joined(rig->clickDecisions(true), rig->pressureDecisions());
            rig->lift();
            bool passed = true;
            passed &= expect(rig->watch.empty(), "click watching was asked " + show(rig->watch));
            passed &= expect(!rig->watching(), "clicks are watched");
            passed &= expect(holdsNothing(x), "held back " + show(x));
            passed &= expect(rig->posted() == Events { D, U }, "posted " + show(rig->posted()));
            return passed;
        });
    }
    // Cases 2 to 4 share one rig.
    std::unique_ptr<Rig> shared234;
    {
        const std::string name = prefix
            + "選んだ割り当てでは、キーを押した時からボタンのイベントを受け、トラックパッドのクリックと押し込みの知らせ"
              "を止め、マ"
              "ウスのクリックは通す。キーを押す前は受けない";
        checks.add(name, [&] {
            shared234 = blockingRig(shared);
            Rig& rig = *shared234;
            rig.rest(5, 0.28);
            const std::vector<bool> w1 = rig.watch;
            // The fingers have rested 0.28 s and the key is still up, so a click at this moment
            // belongs to the application and must pass.
            const std::vector<bool> x1 = rig.clickDecisions(true);
            rig.rest(5, 0.3);
            const std::vector<bool> w2 = rig.watch;
            const std::vector<bool> x2 = rig.clickDecisions(true);
            // The same questions for a device other than the trackpad. Watching is on, so it is
            // the origin of the click and not the state of the watch that lets it through.
            const std::vector<bool> x3 = rig.clickDecisions(false);
            const std::vector<bool> x4 = rig.pressureDecisions();
            bool passed = true;
            passed &= expect(w1.empty(), "before the press watching was asked " + show(w1));
            passed &= expect(holdsNothing(x1), "before the press held back " + show(x1));
            passed &= expect(w2 == std::vector<bool> { true }, "at the press watching was asked " + show(w2));
            passed &= expect(holdsAll(x2), "a trackpad click was held back " + show(x2));
            passed &= expect(holdsNothing(x3), "a mouse click was held back " + show(x3));
            passed &= expect(x4 == std::vector<bool> { true, true }, "pressure reports held back " + show(x4));
            return passed;
        });
    }
    {
        const std::string name = prefix
            + "押し込んでもキーは押したまま。指を離したらキーを離し、ボタンのイベントを受けるのをやめ、そのあとは何も止"
              "めない";
        checks.add(name, [&] {
            if (!shared234)
                return expect(false, "the rig of the case before is missing");
            Rig& rig = *shared234;
            // The touch of the case before goes on. Its clicks and force presses must not have
            // ended the hold, so one press is still the whole record.
            rig.rest(5, 0.3);
            const Events p1 = rig.posted();
            rig.lift();
            // Asked after the lift, when both the key and the watch have ended. Every click here
            // was complete before the lift, so nothing is pending that could delay the end.
            const std::vector<bool> x5 = joined(rig.clickDecisions(true), rig.pressureDecisions());
            bool passed = true;
            passed &= expect(p1 == Events { D }, "clicks and force presses left " + show(p1));
            passed &= expect(rig.posted() == Events { D, U }, "the lift left " + show(rig.posted()));
            passed &= expect(rig.watch == std::vector<bool> { true, false }, "watching was asked " + show(rig.watch));
            passed &= expect(!rig.watching(), "clicks are still watched");
            passed &= expect(holdsNothing(x5), "after the lift held back " + show(x5));
            return passed;
        });
    }
    {
        const std::string name = prefix + "次に置けばまた止め、離せばまたやめる（受け始めと受け終わりは 1 回ずつ）";
        checks.add(name, [&] {
            if (!shared234)
                return expect(false, "the rig of the case before is missing");
            Rig& rig = *shared234;
            rig.rest(5, 0.5);
            const std::vector<bool> x6 = rig.clickDecisions(true);
            rig.lift();
            bool passed = true;
            passed &= expect(holdsAll(x6), "the second hold held back " + show(x6));
            // The record runs on from the first hold, so two holds give two starts and two stops.
            // A start asked for on each frame would show as further elements.
            passed &= expect(
                rig.watch == std::vector<bool> { true, false, true, false }, "watching was asked " + show(rig.watch));
            passed &= expect(rig.posted() == Events { D, U, D, U }, "posted " + show(rig.posted()));
            return passed;
        });
    }
    shared234.reset();
    {
        const std::string name = prefix
            + "クリックの途中で指を離したら、キーはすぐ離す。そのクリックは離すまで止め（半分だけ渡さない）、それからボ"
              "タンのイベン"
              "トを受けるのをやめる";
        checks.add(name, [&] {
            auto rig = blockingRig(shared);
            rig->rest(5, 0.5);
            const bool h = rig->down(true);
            // The key comes up at once but watching stays on, because the application has not seen
            // the press of this click. Letting its release through would hand over half a click.
            rig->lift();
            const bool a = rig->posted() == Events { D, U };
            const bool w = rig->watching();
            const std::vector<bool> w1 = rig->watch;
            // The drag and the release of the pending click are both held back. The release
            // completes the click, and with that the engine asks for watching to end.
            const std::vector<bool> g { rig->engine->shouldDropClick(Phase::dragged, 0, true), rig->up(true) };
            bool passed = true;
            passed &= expect(h, "the press was let through");
            passed &= expect(a, "the lift left " + show(rig->posted()));
            passed &= expect(w && w1 == std::vector<bool> { true }, "watching stopped while the click was pending");
            passed &= expect(g == std::vector<bool> { true, true }, "the rest of the click was held back " + show(g));
            passed &= expect(rig->watch == std::vector<bool> { true, false }, "watching was asked " + show(rig->watch));
            passed &= expect(!rig->watching(), "clicks are still watched");
            return passed;
        });
    }
    {
        const std::string name = prefix + "離すのが来ないままなら、キーを離して "
            + std::to_string(static_cast<int>(ClickFilter::tailSeconds)) + " 秒でボタンのイベントを受けるのをやめる";
        checks.add(name, [&] {
            auto rig = blockingRig(shared);
            rig->rest(5, 0.5);
            rig->down(true);
            rig->lift();
            // The lift itself moved the clock 0.02 s on, so the look comes 9.04 s after the
            // release of the key. A further 1.5 s make 10.54 s. ClickFilter::tailSeconds must lie
            // between the two; the name follows the constant, but these steps do not.
            rig->advance(0.02 + 9);
            rig->expireClicks();
            const bool w = rig->watching();
            rig->advance(1.5);
            rig->expireClicks();
            bool passed = true;
            passed &= expect(w, "9.04 s after the release the pending click no longer kept watching on");
            passed &= expect(!rig->watching(), "clicks are still watched after the tail");
            passed &= expect(rig->watch == std::vector<bool> { true, false }, "watching was asked " + show(rig->watch));
            // Once the tail is over the pending click is forgotten, so a release that arrives
            // after all is passed on.
            passed &= expect(!rig->up(true), "a late release was held back");
            return passed;
        });
    }
    {
        // Built outside the case because the name contains the number of ways.
        const std::vector<ReleaseWay> ways = releaseWays();
        const std::string name = prefix + "指を置いたままキーを離すどの場合（" + std::to_string(ways.size())
            + " 通り）でも、同じ時に止めるのをやめ、ボタンのイベントを受けるのもやめる";
        checks.add(name, [&] {
            bool passed = true;
            for (const ReleaseWay& way : eachRow(ways)) {
                auto rig = blockingRig(shared);
                rig->rest(5, 0.5);
                // The click is complete, with its release, before the hold is ended. Nothing is
                // then pending, so watching has to stop together with the key and not after a
                // tail.
                const bool a = holdsAll(rig->clickDecisions(true)) && rig->watching();
                way.act(*rig, shared);
                std::vector<bool> x = rig->clickDecisions(true);
                x.push_back(rig->engine->shouldDropPressure(1));
                x.push_back(rig->engine->shouldDropPressure(0));
                passed &= expect(a && rig->posted() == Events { D, U } && !rig->watching()
                        && rig->watch == std::vector<bool> { true, false } && holdsNothing(x),
                    "the release did not end the holding back");
            }
            return passed;
        });
    }
    {
        const std::string name = prefix
            + "割り当ての効かないアプリが前に来たとき・許可が無くなったときも、キーを離すのと同じ時に止めるのをやめる";
        checks.add(name, [&] {
            auto r1 = blockingRig(shared, { onlyIn(shared.blockingHold, { "com.example.editor" }) });
            r1->rest(5, 0.5);
            const bool a = holdsAll(r1->clickDecisions(true));
            r1->front = "com.example.other";
            r1->engine->frontAppChanged();
            auto r2 = blockingRig(shared);
            r2->rest(5, 0.5);
            // Losing the rights takes effect at the next housekeeping and not by itself, hence the
            // call that follows.
            r2->log->mayHold = false;
            r2->engine->housekeeping();
            const std::vector<bool> after1 = r1->clickDecisions(true);
            const std::vector<bool> after2 = r2->clickDecisions(true);
            bool passed = true;
            passed &= expect(a, "the hold did not hold clicks back");
            passed &= expect(r1->posted() == Events { D, U } && r1->watch == std::vector<bool> { true, false }
                    && holdsNothing(after1),
                "another application: posted " + show(r1->posted()) + ", watch " + show(r1->watch) + ", held back "
                    + show(after1));
            passed &= expect(r2->posted() == Events { D, U } && r2->watch == std::vector<bool> { true, false }
                    && holdsNothing(after2),
                "lost rights: posted " + show(r2->posted()) + ", watch " + show(r2->watch) + ", held back "
                    + show(after2));
            return passed;
        });
    }
    {
        const std::string name = prefix
            + "イベントを取りこぼしたかもしれないとき、次に来た「離す」は通す（通したクリックの終わりを止めない）。キー"
              "は押したまま"
              "で、次のクリックからまた止める。タッチが途切れたときは、キーを離して、離すのを待たない";
        checks.add(name, [&] {
            auto r1 = blockingRig(shared);
            r1->rest(5, 0.5);
            // A click and a force press are both under way when events may have been lost.
            r1->down(true);
            r1->engine->shouldDropPressure(1);
            r1->engine->clicksMayHaveBeenMissed();
            // After a possible loss the engine cannot know which press this release belongs to.
            // Holding it back could leave an application with a button that stays down, so it must
            // be let through. The next full click is held back again.
            const bool u = r1->up(true);
            const bool a = r1->posted() == Events { D };
            const bool w = r1->watching();
            const std::vector<bool> x = r1->clickDecisions(true);
            r1->lift();
            auto r2 = blockingRig(shared);
            r2->rest(5, 0.5);
            r2->down(true);
            // Here the key is released and watching ends although a click is pending. The end of
            // the touch stream does not wait for the release of the button.
            r2->engine->handle(TouchSource::Event::makeInterrupted());
            bool passed = true;
            passed &= expect(!u, "the release after a possible loss was held back");
            passed &= expect(a && w, "the key or the watching did not stay");
            passed &= expect(holdsAll(x), "the next click was held back " + show(x));
            passed &= expect(r1->watch == std::vector<bool> { true, false }, "watching was asked " + show(r1->watch));
            passed &= expect(r2->posted() == Events { D, U }, "a cut touch stream left " + show(r2->posted()));
            passed &= expect(!r2->watching(), "after the cut clicks are still watched");
            passed &= expect(
                r2->watch == std::vector<bool> { true, false }, "after the cut watching was asked " + show(r2->watch));
            passed &= expect(!r2->up(true), "a late release after the cut was held back");
            return passed;
        });
    }
    {
        const std::string name
            = prefix + "クリックの途中でスリープしたら、離すのを待たずにボタンのイベントを受けるのをやめる";
        checks.add(name, [&] {
            auto rig = blockingRig(shared);
            rig->rest(5, 0.5);
            rig->down(true);
            // A lift in the middle of a click would keep watching on until the button comes up.
            // Sleep must end it immediately, with the click still open.
            rig->engine->handle(TouchSource::Event::makePower("will sleep"));
            bool passed = true;
            passed &= expect(!rig->watching(), "clicks are still watched");
            passed &= expect(rig->watch == std::vector<bool> { true, false }, "watching was asked " + show(rig->watch));
            passed &= expect(!rig->up(true), "a late release was held back");
            return passed;
        });
    }
    {
        const std::string name = prefix
            + "macOS "
              "がボタンのイベントを受けさせなくても、キーは今までどおり押して離す。その間は何も止めず（押し込みの知らせ"
              "も）、次"
              "に押したときにもう一度だけ試す";
        checks.add(name, [&] {
            auto rig = blockingRig(shared);
            // The start will be refused. The ask is still recorded, which is how the case counts
            // the attempts.
            rig->watchAllowed = false;
            rig->rest(5, 0.5);
            const std::vector<bool> w1 = rig->watch;
            const Events p1 = rig->posted();
            const bool watching1 = rig->watching();
            const std::vector<bool> x = joined(rig->pressureDecisions(), rig->clickDecisions(true));
            // Two seconds stay below the silence limit of 10 s, so the key remains down while
            // housekeeping runs. Neither this look nor the frames after it may ask again.
            rig->advance(2);
            rig->expireClicks();
            const std::vector<bool> w2 = rig->watch;
            rig->rest(5, 0.2);
            rig->lift();
            const std::vector<bool> w3 = rig->watch;
            // Granted from now on, but it takes the next press for the engine to ask.
            rig->watchAllowed = true;
            rig->rest(5, 0.5);
            const std::vector<bool> w4 = rig->watch;
            const bool watching2 = rig->watching();
            rig->lift();
            bool passed = true;
            passed &= expect(w1 == std::vector<bool> { true }, "at the press watching was asked " + show(w1));
            passed &= expect(p1 == Events { D }, "the press left " + show(p1));
            passed &= expect(!watching1, "a refused watch counts as watching");
            passed &= expect(w2 == std::vector<bool> { true }, "within the hold watching was asked " + show(w2));
            passed &= expect(holdsNothing(x), "without watching held back " + show(x));
            passed &= expect(w3 == std::vector<bool> { true }, "the lift asked " + show(w3));
            passed &= expect(w4 == std::vector<bool> { true, true } && watching2, "the next press asked " + show(w4));
            // There is one stop for two starts, because the refused watch was never on and the
            // first lift had nothing to stop.
            passed &= expect(
                rig->watch == std::vector<bool> { true, true, false }, "watching was asked " + show(rig->watch));
            passed &= expect(rig->posted() == Events { D, U, D, U }, "posted " + show(rig->posted()));
            return passed;
        });
    }
    {
        const std::string name
            = prefix + "キーを押せなかったとき（送る許可が無い）は、ボタンのイベントを受けず、何も止めない";
        checks.add(name, [&] {
            auto rig = blockingRig(shared);
            rig->log->allowed = false;
            rig->rest(5, 0.5);
            // The questions below make sense only if the refused press left no trace. If it did
            // leave one, the case reports it here, lifts the fingers and ends.
            if (!rig->watch.empty() || !rig->posted().empty()) {
                rig->lift();
                return expect(
                    false, "a refused press asked watching " + show(rig->watch) + " and posted " + show(rig->posted()));
            }
            const std::vector<bool> x = rig->clickDecisions(true);
            rig->lift();
            bool passed = true;
            passed &= expect(holdsNothing(x), "held back " + show(x));
            passed &= expect(rig->watch.empty(), "watching was asked " + show(rig->watch));
            return passed;
        });
    }
    {
        const std::string name
            = prefix + "「触れている間」のほかの種類に書いてあっても何もしない（3 本指タップは今までどおり送る）";
        checks.add(name, [&] {
            // The tap carries the flag and the hold does not, so any ask for watching could come
            // only from a flag honoured on the wrong kind of gesture.
            auto rig = blockingRig(shared, { tapOf(3, Shortcut("f5"), true), hold });
            rig->rest(3, 0.06);
            rig->lift();
            rig->advance(0.5);
            // The tap is given half a second and a tick, so whatever it still had to send is in
            // the record before the events are counted. One press and one release make 2.
            rig->engine->tick();
            const std::size_t n = rig->posted().size();
            rig->rest(5, 0.5);
            const std::vector<bool> x = rig->clickDecisions(true);
            rig->lift();
            bool passed = true;
            passed &= expect(n == 2, "the tap posted " + show(rig->posted()));
            passed &= expect(rig->watch.empty(), "watching was asked " + show(rig->watch));
            passed &= expect(holdsNothing(x), "held back " + show(x));
            return passed;
        });
    }
}

// Twelve holds ended in six different ways, each cycle checked on the way.
void stacking(CheckList& checks, const Shared& shared)
{
    // The cycles run before the check is added, because its name contains the number of presses.
    // Their findings are kept in these variables and judged at the end.
    bool ok = true;
    std::string why;
    int downs = 0;
    int ups = 0;
    std::optional<Posted> last;
    try {
        Rig rig({ shared.leftOptionHold });
        const auto look = [&](int cycle) {
            // Keeps the first cycle that went wrong and ignores later ones, since the events of
            // all cycles share one record and a fault would be found again each time.
            if (ok && !alternates(rig.posted())) {
                ok = false;
                why = "cycle " + std::to_string(cycle) + " left " + show(rig.posted());
            }
        };
        for (int i = 0; i < 12; ++i) {
            rig.rest(5, 0.5);
            // Each way comes up twice in the twelve cycles. Five act while the fingers rest, and
            // the sixth, the default, leaves the release to the lift.
            switch (i % 6) {
            case 0:
                rig.engine->setPaused(true);
                rig.engine->setPaused(false);
                break;
            case 1:
                rig.engine->handle(TouchSource::Event::makePower("did wake"));
                break;
            case 2:
                rig.engine->handle(TouchSource::Event::makeInterrupted());
                // The stop follows an interruption that has already let the key go, so it must add
                // nothing. The cycles after it still have to press, as the count at the end
                // requires.
                rig.engine->stop();
                break;
            case 3:
                // The hold is removed and put back within one touch. The removal releases the key,
                // and the return must not upset the alternation.
                rig.apply(EngineRig::settingsWith({}));
                rig.apply(EngineRig::settingsWith({ shared.leftOptionHold }));
                break;
            case 4:
                rig.advance(11);
                break;
            default:
                break;
            }
            look(i);
            // Long enough for a second press in the same touch. The check does not forbid one, but
            // each press must have its release before the next, and the lift must leave the key
            // up.
            rig.rest(5, 0.4);
            rig.lift();
            look(i);
        }
        downs = rig.keyDowns();
        ups = rig.keyUps();
        // Copied because the rig ends with this block, while the check that reads the value is
        // added after it.
        if (!rig.posted().empty())
            last = rig.posted().back();
    } catch (const std::exception& error) {
        // There is no check around the cycles yet to catch this, so the message is carried into
        // the check below as the reason for its failure.
        ok = false;
        why = error.what();
    }
    const std::string name
        = "アプリ: 一時停止・スリープ・設定の変更・途切れ・終了を重ねても、押すと離すは必ず交互で、最後に何も押したま"
          "まにならない（"
        + std::to_string(downs) + " 回）";
    checks.add(name, [&] {
        bool passed = true;
        passed &= expect(ok, why);
        passed &= expect(downs == ups, std::to_string(downs) + " downs and " + std::to_string(ups) + " ups");
        // Twelve cycles need at least twelve presses. Without this, an engine that stopped
        // pressing after some cycle would still pass, as its presses and releases would be equal
        // in number.
        passed &= expect(downs > 11, "only " + std::to_string(downs) + " presses");
        passed &= expect(last && !last->down, "the last event is not a release");
        return passed;
    });
}

} // namespace

// Places the fingers of the real-timer case at once, so that its waiting overlaps with whatever
// the caller does next. Hand the result to run; a null pointer is accepted there and makes the
// case run in its place.
std::shared_ptr<LaterCheck> startRealTimerCase()
{
    // A case that cannot even start is left to run in its place, where the
    // group's guard turns what it throws into its own failure.
    try {
        return std::make_shared<RealTimerHold>();
    } catch (...) {
        return nullptr;
    }
}

CheckResults run(std::shared_ptr<LaterCheck> realTimer)
{
    CheckList checks;
    // Outlives all the cases that refer to it, since they run during the calls below. A real-timer
    // case judged later holds its own copies and does not need it.
    const Shared shared;
    pressAndRelease(checks, shared, std::move(realTimer));
    historyAndMenus(checks, shared);
    clickBlocking(checks, shared);
    stacking(checks, shared);
    return checks.take();
}

} // namespace quorlin::HoldCheck
