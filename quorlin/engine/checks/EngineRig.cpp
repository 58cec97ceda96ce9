#include "quorlin/engine/checks/EngineRig.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include <QEventLoop>

#include "quorlin/engine/Clipboard.hpp"
#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendPostingAccess.hpp"
#include "quorlin/platform/pretend/PretendPowerEvents.hpp"
#include "quorlin/platform/pretend/PretendSystemPreferences.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"
#include "quorlin/platform/pretend/PretendWorkspace.hpp"
#include "quorlin/settings/LinuxKeyCodes.hpp"
#include "quorlin/text/Localization.hpp"

namespace quorlin::EngineRig {

namespace {

// Reads and writes the shared box directly, so whoever else holds the box can change the file
// under the store or see what it saved. The pointer itself must not be null.
class BoxDisk final : public SettingsDisk {
public:
    explicit BoxDisk(FileBox file)
        : file_(std::move(file))
    {
    }
    // An empty box means there is no file; a box holding an empty string is a file of zero bytes
    // and is read as data.
    Reading read() const override { return *file_ ? Reading::data(**file_) : Reading::missing(); }
    void write(const std::string& bytes) override { *file_ = bytes; }
    std::vector<std::string> setAside() override { return {}; }
    std::optional<Stamp> stamp() const override
    {
        if (!*file_)
            return std::nullopt;
        // The size is all that tells two contents apart here: "abc" replaced by "xyz" keeps an
        // equal stamp, while "abcd" changes it.
        return Stamp { std::nullopt, static_cast<std::int64_t>((*file_)->size()) };
    }

private:
    FileBox file_;
};

// Asks its function at every reading, so the store follows a clock that a case moves.
class FunctionClock final : public Clock {
public:
    explicit FunctionClock(std::function<double()> now)
        : now_(std::move(now))
    {
    }
    double now() const override { return now_(); }

private:
    std::function<double()> now_;
};

// Keeps the disk and the clock as long as the store they serve: a child of
// the store, deleted after the store's own members.
class StoreParts final : public QObject {
public:
    StoreParts(FileBox file, std::function<double()> clock)
        : disk(std::move(file))
        , clock(std::move(clock))
    {
    }
    BoxDisk disk;
    FunctionClock clock;
};

// The rig's front application, read from the rig at every ask.
class RigWorkspace final : public Workspace {
public:
    explicit RigWorkspace(std::function<FrontApp()> front)
        : front_(std::move(front))
    {
    }
    FrontApp frontApp() const override { return front_(); }
    std::string sourceLine() const override { return "the application in front is the check's"; }

private:
    std::function<FrontApp()> front_;
};

} // namespace

std::unique_ptr<SettingsStore> pretendStore(FileBox file, std::function<double()> clock)
{
    auto parts = new StoreParts(std::move(file), std::move(clock));
    auto store
        = std::make_unique<SettingsStore>("/nowhere/settings.json", parts->disk, parts->clock, [](const Settings&) {});
    // The parts had to exist before the store, whose constructor takes them. From here the store
    // owns them, and the caller has one pointer to keep.
    parts->setParent(store.get());
    return store;
}

std::unique_ptr<ApprovalStore> memoryApprovals()
{
    return std::make_unique<ApprovalStore>(std::nullopt, std::optional<std::string>(), [](const std::string&) {});
}

// Parts not set here, such as the hold's limits and the way work is put off, keep their defaults,
// unlike in a Rig. The poster's reference is dropped, because the caller sees the events through
// `record`.
Engine::Parts quietParts(std::function<void(const KeySender::Posted&)> record, std::function<bool()> allowed,
    FileBox file, std::function<double()> clock)
{
    Engine::Parts parts;
    recordingKeys(parts, std::move(record), std::move(allowed));
    parts.clipboard = ClipboardLoan::none();
    parts.open = Engine::standByOpen;
    parts.approvals = memoryApprovals();
    // The ordinary store on a pretend disk: nothing reaches the user's folder.
    parts.store = pretendStore(std::move(file), std::move(clock));
    parts.feedback = FeedbackOutput::silent();
    quietDevices(parts);
    return parts;
}

void quietDevices(Engine::Parts& parts)
{
    parts.input = std::make_unique<PretendTouchInput>();
    parts.power = std::make_unique<PretendPowerEvents>();
    parts.posting = std::make_unique<PretendPostingAccess>();
    parts.workspace = std::make_unique<PretendWorkspace>();
    parts.system = std::make_unique<PretendSystemPreferences>();
}

const KeyboardLayouts& layouts()
{
    // Built at the first call and kept until the program ends, so a key sender may hold the
    // reference for its whole life.
    static const LinuxKeyboardLayouts system;
    return system;
}

RecordingPoster& recordingKeys(
    Engine::Parts& parts, std::function<void(const KeySender::Posted&)> record, std::function<bool()> allowed)
{
    auto poster = std::make_unique<RecordingPoster>(std::move(record), std::move(allowed));
    RecordingPoster& made = *poster;
    // The sender takes the bare pointer before the next line moves the poster away, since get()
    // would give null after that. The move changes the owner and not the address, so `made` stays
    // good too.
    parts.keys = std::make_unique<KeySender>(layouts(), poster.get());
    parts.poster = std::move(poster);
    return made;
}

// Polls without sleeping, as processEvents() returns once nothing is pending. A slow handler can
// make it overrun, and zero or negative seconds process no event at all.
void runLoopFor(double seconds)
{
    QEventLoop loop;
    // The steady clock keeps the wait the right length when the system's time is set meanwhile.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until)
        loop.processEvents(QEventLoop::AllEvents, 5);
}

// Sends through the same layouts as the rigs' senders, so the result can be compared directly with
// a log's `posted`.
std::vector<KeySender::Posted> expected(const Shortcut& shortcut)
{
    std::vector<KeySender::Posted> events;
    RecordingPoster poster([&events](const KeySender::Posted& event) { events.push_back(event); }, [] { return true; });
    KeySender(layouts(), &poster).send(shortcut);
    return events;
}

Assignment sample(Gesture gesture, AssignmentAction action)
{
    return Assignment(UUID::random(), true, std::move(gesture), std::move(action), AppScope(), "", false, false);
}

// The store comes first because applySettings() is given no settings of its own. The language is
// shared by the whole process, so it outlives this engine until something chooses another.
void useSettings(Engine& engine, const Settings& settings)
{
    engine.store().setSettings(settings);
    InterfaceLanguage::shared().choose(settings.language);
    engine.applySettings();
}

Settings settingsWith(std::vector<Assignment> assignments)
{
    return Settings(Tuning(), std::move(assignments));
}

Settings settingsWith(std::vector<Assignment> assignments, std::vector<AppGroup> groups)
{
    Settings settings(Tuning(), std::move(assignments));
    settings.appGroups = std::move(groups);
    return settings;
}

// Notices, taps, sounds and looks at the screen are left out, so this can hold even after the
// engine has shown a notice.
bool Log::nothingDone() const
{
    return posted.empty() && lent.empty() && asked.empty() && questions.empty() && takenBack == 0;
}

FeedbackOutput recordingFeedback(const std::shared_ptr<Log>& log)
{
    return FeedbackOutput {
        [log](const Notice& notice) { log->notices.push_back(notice); },
        [log] { ++log->taps; },
        [log] { ++log->sounds; },
    };
}

Rig::Rig(const Settings& settings, bool approveAll, FrontApp frontApp, Timers timers, KeyHold::Limits holdLimits)
    : log(std::make_shared<Log>())
    , realTimers(timers == Timers::real ? std::make_unique<QtScheduler>() : nullptr)
    , front(std::move(frontApp.bundleID))
    , frontName(std::move(frontApp.name))
{
    // The callback holds `this`, so the rig must stay at one address; its deleted copy constructor
    // rules out a move as well.
    auto workspace = std::make_unique<RigWorkspace>([this] { return FrontApp { front, frontName }; });
    build(settings, approveAll, std::move(workspace), holdLimits);
}

// Runs on the pretend clock with nothing approved. `front` and `frontName` stay empty, and setting
// them has no effect on what the engine sees.
Rig::Rig(const Settings& settings, std::unique_ptr<Workspace> workspace)
    : log(std::make_shared<Log>())
{
    build(settings, false, std::move(workspace), KeyHold::Limits());
}

void Rig::build(
    const Settings& settings, bool approveAll, std::unique_ptr<Workspace> workspace, const KeyHold::Limits& holdLimits)
{
    // A local copy for the callbacks to capture by value, so that each keeps the log alive by
    // itself.
    std::shared_ptr<Log> shared = log;
    Engine::Parts parts;
    poster = &recordingKeys(
        parts,
        [this, shared](const KeySender::Posted& event) {
            // Both lists grow together: postedAt[i] is the time of posted[i].
            shared->posted.push_back(event);
            shared->postedAt.push_back(now());
        },
        [shared] { return shared->allowed; });
    parts.clipboard = ClipboardLoan {
        [shared](const std::string& text) {
            // Either refusal returns before the text is recorded, so `lent` lists just the loans
            // that were granted.
            if (!shared->clipboardHasRoom)
                return false;
            if (shared->pasteboard && !Clipboard::lend(text, *shared->pasteboard))
                return false;
            shared->lent.push_back(text);
            return true;
        },
        [shared] {
            if (shared->pasteboard)
                Clipboard::takeBack(*shared->pasteboard);
            // Counts the engine's requests to give back, whether or not a pasteboard is set or a
            // loan is out.
            ++shared->takenBack;
        },
    };
    parts.open = [shared](const OpenRequest& request) {
        // Recorded before it is answered, so a request that fails is in the log too.
        shared->asked.push_back(request);
        return shared->opener ? shared->opener->open(request) : shared->openAnswer;
    };
    parts.approvals = memoryApprovals();
    // The disk shares this very box, so a case changes the file by assigning to *log->file;
    // putting another pointer in log->file would leave the store on the old one.
    parts.store = pretendStore(log->file, [this] { return now(); });
    parts.feedback = recordingFeedback(shared);
    quietDevices(parts);
    // The casts rely on quietDevices() having just made these exact types. The pointers are taken
    // now because the parts are moved into the engine below.
    pads = static_cast<PretendTouchInput*>(parts.input.get());
    desktop = static_cast<PretendSystemPreferences*>(parts.system.get());
    // Must follow quietDevices(), which would otherwise put its own workspace over this one.
    parts.workspace = std::move(workspace);
    parts.macScreenShowing = [shared] {
        ++shared->macScreenLooks;
        return shared->macScreen;
    };
    parts.holdLimits = holdLimits;
    // Deferred work runs at once, so a case sees its effect right after the
    // touch that put it off, without turning the event loop.
    parts.afterThisTouch = [](QObject&, std::function<void()> work) { work(); };
    parts.canHold = [shared](const TouchSource&) { return shared->mayHold; };
    parts.watchClicks = [shared](TouchSource& source, bool on) {
        return shared->clickWatch ? shared->clickWatch(on) : source.watchClicks(on);
    };
    engine = std::make_unique<Engine>(std::move(parts), timers());

    // Set before the settings go in, so a question raised while they are applied is logged as
    // well. Nothing answers it: the assignment stays unapproved until the case agrees.
    engine->question().put = [shared](const Assignment& assignment, const std::vector<AppGroup>&) {
        shared->questions.push_back(assignment);
    };

    useSettings(*engine, settings);
    if (approveAll) {
        for (const Assignment& assignment : settings.assignments)
            engine->approvals().agree(assignment, settings.appGroups);
    }
}

Rig::~Rig() = default;

void Rig::frame(std::vector<TouchPoint> touches)
{
    engine->handle(TouchSource::Event::makeFrame(TouchFrame { now(), std::move(touches) }));
}

void Rig::place(int fingers)
{
    frame(SelfTest::fingersOnLine(fingers));
}

// From 100.00 the frames carry 100.00, 100.02 and, empty, 100.04, and the tick comes at 100.06. On
// real timers the first skip throws, after one frame has gone in.
void Rig::tap(int fingers)
{
    place(fingers);
    skip(0.02);
    place(fingers);
    skip(0.02);
    frame({});
    skip(0.02);
    // skip() ran no timers, so the engine is made to look at the clock by hand.
    engine->tick();
}

// Each operation that moves time comes through here, which makes this one check enough for all of
// them.
PretendClock& Rig::pretendClock()
{
    // Moving the unused pretend clock would pass silently while the engine's
    // real timers wait for the event loop.
    if (realTimers)
        throw std::logic_error("a rig on real timers has no clock to move");
    return scheduler;
}

void Rig::runTimers(double until)
{
    // `until` is a time on the clock and not a length: at 100.0, runTimers(100.5) advances by 0.5.
    pretendClock().advance(until - now());
}

void Rig::skip(double seconds)
{
    pretendClock().skip(seconds);
}

void Rig::advance(double seconds)
{
    pretendClock().advance(seconds);
}

std::vector<Engine::Outcome> Rig::outcomes() const
{
    std::vector<Engine::Outcome> list;
    // The history has its newest entry first, so it is walked backwards.
    for (auto it = engine->recent().rbegin(); it != engine->recent().rend(); ++it)
        list.push_back(it->outcome);
    return list;
}

std::string Rig::typed() const
{
    std::string text;
    for (const KeySender::Posted& event : log->posted) {
        // Releases are skipped so that no character counts twice. A modifier pressed without text
        // adds "⏎" as well.
        if (event.down)
            text += event.text.value_or("⏎");
    }
    return text;
}

int Rig::keyDowns() const
{
    return static_cast<int>(std::count_if(
        log->posted.begin(), log->posted.end(), [](const KeySender::Posted& event) { return event.down; }));
}

// For Ctrl and C recorded as four events, two down and two up, this gives 1 where keyDowns() and
// keyUps() give 2.
int Rig::shortcutKeyDowns() const
{
    return static_cast<int>(std::count_if(log->posted.begin(), log->posted.end(),
        [](const KeySender::Posted& event) { return event.down && !modifierAlone(event); }));
}

int Rig::keyUps() const
{
    return static_cast<int>(log->posted.size()) - keyDowns();
}

// Nothing is agreed anew here, so a case can then ask covers() whether an earlier approval still
// holds with the new groups.
void Rig::changeGroups(std::vector<AppGroup> groups)
{
    Settings settings = engine->store().settings();
    settings.appGroups = std::move(groups);
    useSettings(*engine, settings);
}

bool Rig::covers(const Assignment& assignment, const std::vector<AppGroup>& groups) const
{
    return engine->approvals().covers(assignment, groups);
}

// Pressing key 46 with modifier 29 and the text "c" reads "[29+46↓'c']"; no events read "[]".
std::string describe(const std::vector<KeySender::Posted>& events)
{
    std::string text = "[";
    for (const KeySender::Posted& event : events) {
        // The opening bracket is one character, so a longer text means an event is already written
        // and needs a comma.
        if (text.size() > 1)
            text += ", ";
        for (const int modifier : event.modifiers)
            text += std::to_string(modifier) + "+";
        text += std::to_string(event.key) + (event.down ? "↓" : "↑");
        if (event.text)
            text += "'" + *event.text + "'";
    }
    return text + "]";
}

bool modifierAlone(const KeySender::Posted& event)
{
    // Text or a listed modifier rules the event out whatever its key, so a modifier key recorded
    // with another one in its list does not count as alone.
    if (event.text || !event.modifiers.empty())
        return false;
    const auto modifierKeys = allCases<ModifierKey>();
    return std::any_of(modifierKeys.begin(), modifierKeys.end(),
        [&](ModifierKey modifierKey) { return LinuxKeyCodes::key(modifierKey) == event.key; });
}

} // namespace quorlin::EngineRig
