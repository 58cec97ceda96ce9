// Pieces the engine's check rigs share: a settings store on a disk held in
// memory, an approval store that writes nowhere, a key sender that records,
// sample assignments, and the rig itself: a real engine whose every outside effect goes into a log,
// with a pretend clock and timer queue that only the case moves.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/engine/ApprovalStore.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/KeySender.hpp"
#include "quorlin/engine/Notice.hpp"
#include "quorlin/engine/Opener.hpp"
#include "quorlin/engine/checks/RecordingPoster.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"
#include "quorlin/platform/Pasteboard.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendSystemPreferences.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"
#include "quorlin/settings/SettingsStore.hpp"

namespace quorlin::EngineRig {

// The program's own application, as a rig's engine knows it: our own windows
// in front.
inline const std::string ownApp { Workspace::ownAppID };

// The settings file of a rig: none while empty.
using FileBox = std::shared_ptr<std::optional<std::string>>;

// A store whose disk is the box, at a path that is never touched, with the
// clock given; never started, so it reads nothing until told.
std::unique_ptr<SettingsStore> pretendStore(FileBox file, std::function<double()> clock);
// No mark, nothing agreed, a writer that writes nowhere.
std::unique_ptr<ApprovalStore> memoryApprovals();
// The keyboard layouts the rigs' key senders read: the system's own, read once.
const KeyboardLayouts& layouts();
// A key sender on a recording poster, both put in the parts: `record` gets
// every event, and the sender may post while `allowed` says so. The poster
// stays the parts' (then the engine's) as long as the sender.
RecordingPoster& recordingKeys(
    Engine::Parts& parts, std::function<void(const KeySender::Posted&)> record, std::function<bool()> allowed);
// The parts of an engine that sends keys only to `record` (while `allowed`),
// copies and opens nothing, agrees to nothing and keeps its settings in the
// box, read with the clock given.
Engine::Parts quietParts(std::function<void(const KeySender::Posted&)> record, std::function<bool()> allowed,
    FileBox file, std::function<double()> clock);
// Devices that give nothing: no touchpad, no power events, no posting rights,
// no front application, no known desktop.
void quietDevices(Engine::Parts& parts);
// The events a fresh recording key sender gives for one shortcut.
std::vector<KeySender::Posted> expected(const Shortcut& shortcut);

// Runs the real event loop for `seconds` of wall-clock time, for the cases
// that let the engine's own timers fire.
void runLoopFor(double seconds);
// Enabled, in every application, empty note, a fresh id.
Assignment sample(Gesture gesture, AssignmentAction action);
// Puts the settings in use as a read of the file would, without saving them
// or raising the revision, and shows the interface in their language.
void useSettings(Engine& engine, const Settings& settings);
// The default tuning with these assignments.
Settings settingsWith(std::vector<Assignment> assignments);
// The same with these application groups.
Settings settingsWith(std::vector<Assignment> assignments, std::vector<AppGroup> groups);
std::string describe(const std::vector<KeySender::Posted>& events);
// Whether the event is a modifier key pressed or released by itself.
bool modifierAlone(const KeySender::Posted& event);

// What a rig's engine would have done, shared by the engine's parts and the
// case: nothing is posted, pasted, opened, asked, shown or sounded.
class Log {
public:
    std::vector<KeySender::Posted> posted;
    // When each event was posted, on the rig's clock: the real-timer cases
    // cannot tell otherwise when their timers did the work.
    std::vector<double> postedAt;
    // The key sender's answer when it asks whether it may post.
    bool allowed = true;
    std::vector<std::string> lent;
    int takenBack = 0;
    // False stands for a clipboard too full to keep: lending fails.
    bool clipboardHasRoom = true;
    // When set, a loan goes through the real clipboard code onto this
    // pasteboard (still recorded in `lent` when it is taken).
    Pasteboard* pasteboard = nullptr;
    std::vector<OpenRequest> asked;
    OpenResult openAnswer = OpenResult::opened("Thing");
    // When set, requests are answered by this opener (still recorded in
    // `asked`) instead of `openAnswer`.
    Opener* opener = nullptr;
    // The assignments the engine asked the user to approve.
    std::vector<Assignment> questions;
    // The settings file; none while empty.
    FileBox file = std::make_shared<std::optional<std::string>>();
    std::vector<Notice> notices;
    int taps = 0;
    int sounds = 0;
    // Whether a full-screen view of the system is up, and how often the
    // engine looked.
    bool macScreen = false;
    int macScreenLooks = 0;
    // Whether the engine may hold a key down, as keys that can be posted and
    // touchpads that are read would let it.
    bool mayHold = true;
    // When set, answers the engine's asks to start (true) or stop watching
    // the mouse buttons, in place of the touch source's click tap.
    std::function<bool(bool on)> clickWatch;
    // Nothing posted, lent, given back, opened or asked.
    bool nothingDone() const;
};

// Notices, taps and sounds go into the log.
FeedbackOutput recordingFeedback(const std::shared_ptr<Log>& log);

// Whose clock a rig's engine reads and whose timers it sets.
enum class Timers {
    // The pretend clock, moved only by the case.
    pretend,
    // The system's clock and the real event loop, for the few cases that
    // see the engine's own timers fire; the case runs the loop itself.
    real,
};

// A real engine built from recording parts and wired to a log, on a pretend
// clock. It is never started: no device or observer runs, and time moves
// only through the rig's operations, which run the engine's timers (the
// deadline, the held key's look, the action runner's waits) as it passes
// them. On real timers the clock moves by itself and those operations
// throw.
class Rig {
public:
    // Puts the settings in as a read of the file would; `approveAll` agrees
    // to every assignment, in order, with the settings' groups.
    // The hold's limits are the running program's unless given.
    explicit Rig(const Settings& settings, bool approveAll = false,
        FrontApp frontApp = { "com.example.editor", "Editor" }, Timers timers = Timers::pretend,
        KeyHold::Limits holdLimits = {});
    // The front application is the workspace's, read afresh at every ask.
    Rig(const Settings& settings, std::unique_ptr<Workspace> workspace);
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;
    virtual ~Rig();

    double now() const { return timers().now(); }
    bool onRealTimers() const { return realTimers != nullptr; }
    // The scheduler the engine was built on.
    Scheduler& timers() { return realTimers ? static_cast<Scheduler&>(*realTimers) : scheduler; }
    const Scheduler& timers() const { return realTimers ? static_cast<const Scheduler&>(*realTimers) : scheduler; }
    // One frame of these touches at the clock's time.
    void frame(std::vector<TouchPoint> touches);
    // One frame of this many fingers resting in a row.
    void place(int fingers);
    // Two frames of the fingers and an empty one, 0.02 s apart, the clock
    // 0.06 s on at the end; then the engine's tick. A tap is quicker than
    // anything it sets off waits: no timer runs during it.
    void tap(int fingers);
    // Moves the clock to `until`, running the timers due by then, earliest
    // first and in queue order when tied; the clock never goes back.
    void runTimers(double until);
    // Moves the clock by exactly `seconds`, running what falls due.
    void advance(double seconds);
    // Moves the clock by `seconds` without running what falls due; it runs
    // at the next advance.
    void skip(double seconds);

    // The history's outcomes, oldest first.
    std::vector<Engine::Outcome> outcomes() const;
    // The text the recorded key-downs spell, "⏎" for one without text.
    std::string typed() const;
    int keyDowns() const;
    int keyUps() const;
    // The key-downs of shortcuts' own keys: their modifiers go down with them.
    int shortcutKeyDowns() const;
    // The groups changed in the file and read again.
    void changeGroups(std::vector<AppGroup> groups);
    bool covers(const Assignment& assignment, const std::vector<AppGroup>& groups = {}) const;

    std::shared_ptr<Log> log;
    // A rig on real timers leaves the pretend clock unused.
    PretendClock scheduler { 100.0 };
    // Declared before the engine, so the engine's timers go first.
    std::unique_ptr<QtScheduler> realTimers;
    std::unique_ptr<Engine> engine;
    // The engine's poster: what it is given goes into the log.
    RecordingPoster* poster = nullptr;
    // The engine's touchpads and mice, and the desktop's settings it reads;
    // nothing reaches them until the case starts the engine.
    PretendTouchInput* pads = nullptr;
    PretendSystemPreferences* desktop = nullptr;
    // The pretend front application, read afresh at every ask, unless the
    // rig was given a workspace.
    std::optional<std::string> front;
    std::optional<std::string> frontName;

private:
    PretendClock& pretendClock();
    void build(const Settings& settings, bool approveAll, std::unique_ptr<Workspace> workspace,
        const KeyHold::Limits& holdLimits);
};

} // namespace quorlin::EngineRig
