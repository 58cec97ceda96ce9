/*
 * Feeds hand-made touch frames to an engine whose outside effects are written into a Log, so a
 * check can make a gesture and read back what came of it. The constructor wires the engine's
 * outputs and clock to that one Log, then applies the settings and approvals. The gesture methods
 * stamp their frames with Log::now and advance it by hand. Blocks the engine's runner defers wait
 * in Log::timers until wait or runTimers reaches their time. rest leaves the fingers down, so lift
 * has to follow it to end the touch.
 */
#include "quorlin/views/notice/NoticeCheckRig.hpp"

#include <algorithm>

namespace quorlin::NoticeCheck {

namespace {

// The fingers stand in a row 18 mm apart, with ids from 1: touches(3, 6) gives x = 50, 68 and 86.
std::vector<TouchPoint> touches(int fingers, double shiftMM = 0)
{
    std::vector<TouchPoint> points;
    for (int k = 0; k < fingers; ++k)
        points.push_back({ k + 1, 44.0 + 18.0 * k + shiftMM, 55, false });
    return points;
}

Assignment noted(Assignment assignment, std::string note)
{
    assignment.note = std::move(note);
    return assignment;
}

} // namespace

std::function<void()> Log::later(double seconds, std::function<void()> block)
{
    const int id = ++nextTimer;
    timers.push_back({ now + seconds, id, std::move(block) });
    // The closure holds a plain pointer to this Log and must not be called once the Log is gone.
    // After the block has run, its id is no longer queued and cancelling does nothing.
    return [this, id] { cancelTimer(id); };
}

void Log::cancelTimer(int id)
{
    std::erase_if(timers, [id](const Queued& queued) { return queued.id == id; });
}

// Notices, taps and sounds do not count here: feedback may be given although nothing was done.
bool Log::nothingDone() const
{
    return posted.empty() && lent.empty() && asked.empty() && questions.empty() && takenBack == 0;
}

Rig::Rig(const std::vector<Assignment>& assignments, Feedback feedback, bool approveAll)
    : log(std::make_shared<Log>())
    , scheduler(100.0)
{
    // The callbacks share ownership of the Log and read allowed, openAnswer, macScreen and now at
    // each call, so a check can change them between gestures.
    std::shared_ptr<Log> shared = log;
    Engine::Parts parts;
    parts.keys = EngineRig::recordingKeys([shared](const KeySender::Posted& event) { shared->posted.push_back(event); },
        [shared] { return shared->allowed; });
    parts.clipboard = ClipboardLoan {
        [shared](const std::string& text) {
            shared->lent.push_back(text);
            return true;
        },
        [shared] { ++shared->takenBack; },
    };
    parts.open = [shared](const OpenRequest& request) {
        shared->asked.push_back(request);
        return shared->openAnswer;
    };
    parts.approvals = EngineRig::memoryApprovals();
    parts.store = EngineRig::pretendStore(log->file, [shared] { return shared->now; });
    parts.feedback = FeedbackOutput {
        [shared](const Notice& notice) { shared->notices.push_back(notice); },
        [shared] { ++shared->taps; },
        [shared] { ++shared->sounds; },
    };
    engine = std::make_unique<Engine>(std::move(parts), scheduler);

    engine->clock = [shared] { return shared->now; };
    engine->canHold = [] { return true; };
    // Reads the rig itself, so the rig must stay at its address while the engine can call this.
    engine->frontApp = [this] { return FrontApp { front, "Editor" }; };
    engine->ownBundleID = "app.example.own";
    engine->macScreenShowing = [shared] { return shared->macScreen; };
    engine->runner().later
        = [shared](double seconds, std::function<void()> block) { return shared->later(seconds, std::move(block)); };
    engine->afterThisTouch = [](std::function<void()> block) { block(); };
    engine->askApproval = [shared](const Assignment& assignment, const std::vector<AppGroup>&) {
        shared->questions.push_back(assignment);
    };

    Settings settings = EngineRig::settingsWith(assignments);
    settings.feedback = feedback;
    engine->useSettings(settings);
    if (approveAll) {
        for (const Assignment& assignment : assignments)
            engine->approvals().agree(assignment, {});
    }
}

void Rig::frame(std::vector<TouchPoint> points)
{
    engine->handle(TouchSource::Event::makeFrame(TouchFrame { log->now, std::move(points) }));
}

void Rig::tap(int fingers)
{
    frame(touches(fingers));
    log->now += 0.02;
    frame(touches(fingers));
    log->now += 0.02;
    frame({});
    log->now += 0.02;
    engine->tick();
}

// Eleven frames carry the fingers 30 mm to the right in 0.2 s; the empty frame that ends the swipe
// comes at 0.22 s.
void Rig::swipe(int fingers)
{
    for (int s = 0; s <= 10; ++s) {
        frame(touches(fingers, 3.0 * s));
        log->now += 0.02;
    }
    frame({});
    log->now += 0.02;
    engine->tick();
}

void Rig::rest(int fingers, double seconds)
{
    const double end = log->now + seconds;
    // The slack keeps rounding in the summed steps from adding a frame: 0.1 s gives five.
    while (log->now < end - 1e-9) {
        frame(touches(fingers));
        log->now += 0.02;
    }
}

void Rig::lift()
{
    frame({});
    log->now += 0.02;
}

void Rig::wait(double seconds)
{
    const double end = log->now + seconds;
    // The tick comes after half a second at most, and the second run also catches what the tick
    // queued. wait(2) ticks at 0.5 s, wait(0.3) at its end.
    runTimers(std::min(log->now + 0.5, end));
    engine->tick();
    runTimers(end);
}

void Rig::runTimers(double until)
{
    for (;;) {
        // Equal times go by id, which is queueing order. The search starts afresh each round
        // because a block may queue or cancel others.
        auto due = std::min_element(log->timers.begin(), log->timers.end(),
            [](const Log::Queued& a, const Log::Queued& b) { return a.at < b.at || (a.at == b.at && a.id < b.id); });
        if (due == log->timers.end() || due->at > until + 1e-9)
            break;
        // Taken out of the list before it runs, since a block that queues another could leave the
        // iterator dangling.
        Log::Queued queued = std::move(*due);
        log->cancelTimer(queued.id);
        log->now = std::max(log->now, queued.at);
        queued.block();
    }
    log->now = std::max(log->now, until);
}

std::vector<Engine::Outcome> Rig::outcomes() const
{
    std::vector<Engine::Outcome> list;
    for (auto it = engine->recent().rbegin(); it != engine->recent().rend(); ++it)
        list.push_back(it->outcome);
    return list;
}

std::string Rig::typedText() const
{
    std::string text;
    // Only key-downs count, so a press and its release give their text once.
    for (const KeySender::Posted& event : log->posted) {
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

int Rig::keyUps() const
{
    return static_cast<int>(log->posted.size()) - keyDowns();
}

const Shortcut& newTabKey()
{
    static const Shortcut key("t", { Modifier::command });
    return key;
}

const std::vector<Assignment>& everyKind()
{
    static const std::vector<Assignment> list = [] {
        const auto command = [](std::string_view key) { return Shortcut(key, { Modifier::command }); };
        return std::vector<Assignment> {
            noted(EngineRig::sample(Gesture::tap(3), newTabKey()), "New Tab"),
            noted(EngineRig::sample(Gesture::tap(4), TextAction { sampleText, TextAction::Method::paste }), "Sign-off"),
            EngineRig::sample(Gesture::tap(5), TextAction { sampleText, TextAction::Method::type }),
            EngineRig::sample(Gesture::swipe(3, SwipeDirection::right),
                KeySequence { { KeySequence::Step::press(command("c")), KeySequence::Step::wait(300),
                    KeySequence::Step::press(command("v")) } }),
            EngineRig::sample(Gesture::swipe(4, SwipeDirection::right), AppTarget { "com.example.notes" }),
            EngineRig::sample(Gesture::swipe(5, SwipeDirection::right), LinkTarget { "https://www.example.com/x" }),
            EngineRig::sample(Gesture::doubleTap(3), FileTarget { "~/Documents/a.pdf" }),
            EngineRig::sample(Gesture::doubleTap(4), ShortcutRun { "Start Focus" }),
        };
    }();
    return list;
}

} // namespace quorlin::NoticeCheck
