// The engine's frame: construction, start and stop, pause and try mode, the
// status line and the two-second housekeeping.
#include "quorlin/engine/Engine.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "QuorlinCore/Foundation/Overloaded.hpp"
#include "quorlin/engine/MacScreen.hpp"
#include "quorlin/platform/DesktopGestures.hpp"
#include "quorlin/platform/MachineID.hpp"
#include "quorlin/text/Localization.hpp"

namespace quorlin {

namespace {

// A missing part is the caller's mistake, named before anything runs.
template <class Part> Part required(Part part, const char* name)
{
    // A unique_ptr and a std::function both test false when empty, so one template checks either
    // kind; the part is moved through, so ownership passes on to the member being built.
    if (!part)
        throw std::invalid_argument(std::string("the engine has no ") + name);
    return part;
}

// ClipboardLoan has no truth value of its own, so its two functions are tested separately. The way
// a text is pasted needs no test, as it has a default.
ClipboardLoan required(ClipboardLoan loan)
{
    if (!loan.lend || !loan.takeBack)
        throw std::invalid_argument("the engine has no clipboard");
    return loan;
}

} // namespace

// Members are built in the order the header declares them, not in the order of this list. The
// touch source dereferences input_, power_ and posting_, and the runner dereferences keys_, so
// those must stay declared ahead of their users. Destruction runs the other way: keys_ goes before
// the poster and layouts it works on. The first missing required part throws, and the members
// built so far are released.
Engine::Engine(Parts parts, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , scheduler_(scheduler)
    , input_(required(std::move(parts.input), "input"))
    , power_(required(std::move(parts.power), "power"))
    , posting_(required(std::move(parts.posting), "posting"))
    , workspace_(required(std::move(parts.workspace), "workspace"))
    , system_(required(std::move(parts.system), "system"))
    , macScreenShowing_(required(std::move(parts.macScreenShowing), "full-screen views"))
    , afterThisTouch_(required(std::move(parts.afterThisTouch), "deferral"))
    , canHold_(required(std::move(parts.canHold), "hold permission"))
    , watchClicks_(required(std::move(parts.watchClicks), "click watch"))
    , source_(std::make_unique<TouchSource>(*input_, *power_, *posting_, scheduler))
    , store_(required(std::move(parts.store), "store"))
    , probe_(std::make_unique<ProbeModel>(*source_))
    , layouts_(std::move(parts.layouts))
    , poster_(std::move(parts.poster))
    , keys_(required(std::move(parts.keys), "keys"))
    , approvals_(required(std::move(parts.approvals), "approvals"))
    , runner_(std::make_unique<ActionRunner>(
          *keys_, required(std::move(parts.clipboard)), required(std::move(parts.open), "open operation"), scheduler))
    , notices_(std::move(parts.feedback), *store_)
    , question_([this](std::function<void()> block) { afterThisTouch_(*this, std::move(block)); })
    , held_(*keys_, scheduler, parts.holdLimits)
    , clicks_([this](bool on) { return watchClicks_(*source_, on); },
          [this](std::function<void()> block) { afterThisTouch_(*this, std::move(block)); })
{
    // The runner's callbacks reach the engine through a guard: a wait that
    // fires after the engine is gone does nothing.
    const Guard<Engine> self = lifeline_.guard();
    runner_->stopReason = [self]() -> std::optional<HoldEnd> { return self ? self->runStopReason() : std::nullopt; };
    runner_->onStopped = [self](const ActionRunner::Stop& stop) {
        if (self)
            self->runStopped(stop);
    };
    runner_->onFinished = [self] {
        if (self)
            self->runFinished();
    };
    // The history's signal is passed straight on as the engine's own, so views need to observe
    // only the engine.
    connect(&history_, &EngineHistory::changed, this, &Engine::historyChanged);
    wireHeldKey();
    connect(system_.get(), &SystemPreferences::changed, this, &Engine::readSystemPreferences);
}

// The runner is destroyed here, ahead of the other members, while the keys it refers to still
// exist.
Engine::~Engine()
{
    // Timers and the runner's pending work must not outlive what they call.
    slowTimer_.cancel();
    tapTimer_.cancel();
    runner_.reset();
}

OpenResult Engine::standByOpen(const OpenRequest&)
{
    return OpenResult::refused(OpenRefusal::failed);
}

// Without a machine mark a store is still made, with the mark absent, and the reason is added to
// problems; the caller gets a store either way.
std::unique_ptr<ApprovalStore> Engine::liveApprovals(const MachineID& machineID, std::vector<std::string>& problems)
{
    const MachineMarkReading mark = machineMark(machineID);
    if (!mark.mark)
        problems.push_back(mark.notice);
    return std::make_unique<ApprovalStore>(
        mark.mark, [] { return ApprovalStore::readFile(); },
        [](const std::string& bytes) { ApprovalStore::writeFile(bytes); });
}

std::unique_ptr<Engine> Engine::live(Parts parts, Scheduler& scheduler)
{
    // Replaces whatever the caller had set for this part, including the default that answers
    // false.
    parts.macScreenShowing = [] { return MacScreen::isShowing(); };
    return std::make_unique<Engine>(std::move(parts), scheduler);
}

// Merging b=3 into a=1, b=2 gives a=1, b=3 and one signal, however many keys differ; equal values
// give none. The merged values last only until readSystemPreferences next runs and finds its own
// map different, as it replaces the whole map.
void Engine::mergeSystemPreferences(const std::map<std::string, int>& preferences)
{
    bool differs = false;
    for (const auto& [key, value] : preferences) {
        const auto found = systemPreferences_.find(key);
        if (found != systemPreferences_.end() && found->second == value)
            continue;
        systemPreferences_.insert_or_assign(key, value);
        differs = true;
    }
    if (differs)
        emit changed();
}

// ---------------------------------------------------------------------------
// Start and stop

void Engine::start()
{
    // The desktop is read first: a first start's defaults keep off its gestures.
    readSystemPreferences();
    const Guard<Engine> self = lifeline_.guard();
    // Must be set before the store starts, and after the desktop has been read: the move off the
    // desktop's gestures works from systemReading_.
    store_->firstStart = [self](Settings settings) {
        return self ? clearOfDesktop(std::move(settings), self->systemReading_) : settings;
    };
    store_->start();
    applySettings();

    // The callbacks are in place before the source starts, so no event arrives without a receiver.
    // Each goes through the guard, and a question asked after the engine is gone answers false:
    // nothing is dropped.
    source_->onEvent = [self](const TouchSource::Event& event) {
        if (self)
            self->handle(event);
    };
    // The touchpads are read beside the desktop, which gets every scroll
    // event as it is: the source asks no scroll decision.
    source_->dropPressure = [self](int stage) { return self ? self->shouldDropPressure(stage) : false; };
    source_->dropClick = [self](ClickFilter::Phase phase, std::int64_t button, bool fromTrackpad) {
        return self ? self->shouldDropClick(phase, button, fromTrackpad) : false;
    };
    source_->clicksMissed = [self] {
        if (self)
            self->clicksMayHaveBeenMissed();
    };
    source_->start();
    // The display server takes a moment to adopt a new keyboard: made now,
    // it is ready before the first gesture.
    prepareKeyboard();
    // The unique connection keeps a repeated start from handling each change of application twice.
    connect(workspace_.get(), &Workspace::frontAppChanged, this, &Engine::frontAppChanged, Qt::UniqueConnection);
    observingFront_ = true;
    slowTimer_ = Timer(scheduler_, scheduler_.repeating(housekeepingSeconds, housekeepingTolerance, [self] {
        if (self)
            self->housekeeping();
    }));
    refreshStatus();
}

void Engine::prepareKeyboard()
{
    // The poster is an optional part, so it is tested before use.
    if (poster_ && power_->sessionActive())
        poster_->prepare();
}

void Engine::stop()
{
    held_.end(HoldEnd::quitting, clock());
    clicks_.reset();
    runner_->stopAndReturn();
    workspace_->stop();
}

// Does nothing when the runner has no work left. Otherwise the run's history record is rewritten
// with the reason through runStopped, which also clears running_; a second report about the same
// run then finds no record and changes nothing.
void Engine::stopRunnerFor(HoldEnd reason)
{
    if (runner_->remaining.empty())
        return;
    runner_->stop();
    runStopped({ reason });
}

void Engine::setPausedFlag(bool on)
{
    if (paused_ == on)
        return;
    paused_ = on;
    emit changed();
}

void Engine::setTryingFlag(bool on)
{
    if (trying_ == on)
        return;
    trying_ = on;
    emit changed();
}

// The flag is set before the run is stopped, because the notice shown for the stopped run is given
// paused_. Pausing also ends try mode and forgets the pause it had set aside, so the engine is
// never left both paused and trying here.
void Engine::setPaused(bool on)
{
    setPausedFlag(on);
    if (on) {
        setTryingFlag(false);
        pausedBeforeTrying_ = false;
        held_.end(HoldEnd::paused, clock());
        stopRunnerFor(HoldEnd::paused);
    }
    // Resuming clears the recognizer as well as pausing. The tap timer is armed afterwards because
    // its deadline comes from the recognizer.
    recognizer_.reset();
    armTapTimer();
    refreshStatus();
}

// Try mode lifts a pause and puts it back: with paused_ true, turning it on stores true and clears
// paused_, and turning it off sets paused_ again. Asking for the mode already in force returns
// early, which keeps a second call from overwriting the stored pause with false.
void Engine::setTrying(bool on)
{
    if (on == trying_)
        return;
    setTryingFlag(on);
    if (on) {
        pausedBeforeTrying_ = paused_;
        setPausedFlag(false);
        held_.end(HoldEnd::tryMode, clock());
        stopRunnerFor(HoldEnd::tryMode);
    } else if (pausedBeforeTrying_) {
        pausedBeforeTrying_ = false;
        setPausedFlag(true);
    }
    recognizer_.reset();
    armTapTimer();
    refreshStatus();
}

// ---------------------------------------------------------------------------
// Status

std::string Engine::statusText() const
{
    // Every trouble is named, keys first.
    if (const std::string access = accessStatusText(source_->access()); !access.empty())
        return access;
    // The first match wins. A pause hides a failed save in the text, for example, while
    // needsAttention still answers true.
    const auto key = [this] {
        if (paused_)
            return TextKey::menuPaused;
        if (store_->saveError())
            return TextKey::menuSaveFailed;
        if (store_->fileIsBroken())
            return TextKey::menuSettingsBroken;
        if (trying_)
            return TextKey::menuTrying;
        return TextKey::menuRunning;
    }();
    return InterfaceLanguage::shared().text(key);
}

bool Engine::needsAttention() const
{
    return !source_->permissions().uinputWritable || !source_->tapKind() || store_->fileIsBroken()
        || store_->saveError().has_value();
}

// Joins everything the status line shows into one string and signals only when it differs from the
// last, so callers may call this freely. lastStatus_ starts empty and the joined string always
// holds separators, so the first call always signals.
void Engine::refreshStatus()
{
    const auto word = [](bool value) { return value ? "true" : "false"; };
    std::string status = statusText();
    status += '|';
    status += word(needsAttention());
    status += '|';
    status += word(paused_);
    status += '|';
    status += word(trying_);
    if (status == lastStatus_)
        return;
    // Stored before the signal, so a receiver that calls back into refreshStatus finds nothing new
    // and does not signal again.
    lastStatus_ = std::move(status);
    emit statusChanged();
}

// ---------------------------------------------------------------------------
// Settings entry points

void Engine::saveFromWindow(const Settings& edited, const Settings& before)
{
    store_->save(edited);
    // Comes after the save, since it is handed the store's settings as they stand then, beside
    // what the window showed before and after the edit.
    approvals_->windowChanged(before, edited, &store_->settings());
    applySettings();
    refreshStatus();
}

void Engine::saveFromWindow(const Settings& edited)
{
    // This form leaves the approvals untouched.
    store_->save(edited);
    applySettings();
    refreshStatus();
}

void Engine::reloadSettings()
{
    store_->reload();
    applySettings();
    refreshStatus();
}

// ---------------------------------------------------------------------------
// Decisions the touch source asks for

bool Engine::shouldDropPressure(int stage)
{
    return clicks_.pressure(stage);
}

// ---------------------------------------------------------------------------
// Housekeeping

void Engine::housekeeping()
{
    source_->checkTap();
    checkHoldState();
    clicks_.expire(clock());
    // A touchpad of another size needs the settings applied again even when the store reports
    // nothing new.
    if (store_->poll() || source_->padSizeMM() != appliedPadSize_)
        applySettings();
    refreshStatus();
}

// ---------------------------------------------------------------------------
// The runner's callbacks

std::optional<HoldEnd> Engine::runStopReason()
{
    // Gives the reason to end the current run, or nothing to let it go on. Pause and try mode are
    // checked first and end a run even when running_ is empty.
    if (paused_)
        return HoldEnd::paused;
    if (trying_)
        return HoldEnd::tryMode;
    if (!running_)
        return std::nullopt;
    const FrontApp front = frontApp();
    // This program coming to the front ends every kind of run; the test below ends only runs whose
    // action stays in its application.
    if (front.bundleID && *front.bundleID == workspace_->ownBundleID())
        return HoldEnd::appChanged;
    // Both sides may be absent. A run started in A ends when B, or no known application, is in
    // front; one started with none known goes on while none is known.
    if (ActionPlan::staysInApp(running_->assignment.action) && front.bundleID != running_->front)
        return HoldEnd::appChanged;
    return std::nullopt;
}

void Engine::runStopped(const ActionRunner::Stop& stop)
{
    // Copied out before running_ is cleared, as the record's identifier is needed below.
    const std::optional<UUID> entry = running_ ? running_->entry : std::nullopt;
    running_.reset();
    if (!entry)
        return;
    std::optional<Outcome> outcome;
    std::optional<HoldEnd> reason;
    if (const HoldEnd* why = std::get_if<HoldEnd>(&stop.value)) {
        outcome = Outcome::stopped(*why);
        reason = *why;
    } else if (const KeySender::Result* result = std::get_if<KeySender::Result>(&stop.value)) {
        if (result->kind == KeySender::Result::Kind::unknownKey)
            outcome = Outcome::unknownKey(result->text);
        else if (result->kind == KeySender::Result::Kind::noPermission)
            outcome = Outcome::noPermission();
    }
    // A stop that matches none of the cases above leaves the record with the outcome it had.
    if (!outcome)
        return;
    // The record is rewritten first because the notice is made from what the history then holds.
    history_.rewrite(*entry, *outcome);
    showNoticeAgain(*entry, reason);
}

void Engine::showNoticeAgain(const UUID& entry, std::optional<HoldEnd> reason)
{
    // A record no longer in the history gets no notice.
    if (const FiredGesture* fired = history_.find(entry))
        notices_.showAgain(*fired, reason, paused_);
}

void Engine::runFinished()
{
    running_.reset();
}

// The parts of the system that the program cannot follow on Linux (the
// system's own trackpad gesture settings) stay empty.
void Engine::readSystemPreferences()
{
    const SystemReading reading = system_->read();
    // Passed on at every reading, before the comparison that may return early.
    source_->useDesktopTouchpad(reading.touchpad);
    std::map<std::string, int> preferences;
    for (const auto& [key, value] : DesktopGestures::preferences(reading))
        preferences.emplace(key, static_cast<int>(value));
    // Both are compared: merged values can make the preferences differ although the desktop's
    // reading is the same.
    if (reading == systemReading_ && preferences == systemPreferences_)
        return;
    systemReading_ = reading;
    systemPreferences_ = std::move(preferences);
    emit changed();
}

Settings Engine::clearOfDesktop(Settings settings, const SystemReading& reading)
{
    // Runs parallel to the assignments, index for index. If A overlaps and B does not, A may move
    // to a free C and the list becomes C, B; a later assignment is then refused C. Two assignments
    // that share one overlapping gesture therefore move to different ones.
    std::vector<Gesture> used;
    for (const Assignment& assignment : settings.assignments)
        used.push_back(assignment.gesture);
    for (std::size_t i = 0; i < settings.assignments.size(); ++i) {
        Gesture& gesture = settings.assignments[i].gesture;
        if (DesktopGestures::overlaps(gesture, reading).empty())
            continue;
        const auto taken = [&](const Gesture& other) {
            return !DesktopGestures::overlaps(other, reading).empty()
                || std::find(used.begin(), used.end(), other) != used.end();
        };
        // With nothing free the assignment stays where it was, and its card
        // shows the overlap.
        if (const std::optional<Gesture> instead = DesktopGestures::freeInstead(gesture, taken)) {
            gesture = *instead;
            used[i] = *instead;
        }
    }
    return settings;
}

void Engine::writeProbeLine(const std::string& line)
{
    if (probe_->isActive())
        probe_->writeLog(line);
}

} // namespace quorlin
