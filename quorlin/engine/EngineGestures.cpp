// The road of a touch event: frames fed to the recognizer, its deadlines
// ticked, and every recognised gesture resolved, stopped or run, and ended
// in one outcome.
#include <utility>

#include "QuorlinCore/Settings/AssignmentResolver.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

bool isHoldGesture(const Gesture& gesture)
{
    return gesture.kind() == Gesture::Kind::hold;
}

} // namespace

void Engine::handle(const TouchSource::Event& event)
{
    using Kind = TouchSource::Event::Kind;
    switch (event.kind) {
    case Kind::frame: {
        if (source_->padSizeMM() != appliedPadSize_)
            applySettings();
        // A pad that has gone quiet must not look alive through the
        // source's own repeats, or a hold would never end for silence.
        if (!event.repeated)
            held_.heard(clock());
        const std::vector<RecognizedGesture> gestures = recognizer_.feed(event.frame);
        noteContactStart();
        if (meters_ > 0)
            setReading(recognizer_.reading());
        if (probe_->isActive()) {
            if (const auto& ended = recognizer_.endedContact())
                probe_->noteContact(*ended);
            probe_->noteFrame(event.frame, recognizer_.parkedTouchIDs());
        }
        handleGestures(gestures);
        endHoldIfLifted();
        armTapTimer();
        if (const auto& stroke = recognizer_.finishedStroke()) {
            const Stroke points = *stroke;
            handleDrawing(points, recognizer_.finishedStrokeOrigin().value_or(GestureRecognizer::StrokeOrigin::signal),
                recognizer_.finishedStrokeDuration(), event.frame.t);
        }
        break;
    }
    case Kind::scroll:
        if (probe_->isActive())
            probe_->noteScroll(event.dropped);
        break;
    case Kind::systemGesture:
        held_.heard(clock());
        if (probe_->isActive())
            probe_->noteSystemGesture(event.text);
        break;
    case Kind::pressure:
        held_.heard(clock());
        recognizer_.pressure(event.stage, event.t);
        if (probe_->isActive())
            probe_->notePressure(event.stage, event.t);
        break;
    case Kind::power:
        held_.end(HoldEnd::touchesUnknown, clock());
        clicks_.reset();
        stopRunnerFor(HoldEnd::touchesUnknown);
        recognizer_.reset();
        if (probe_->isActive())
            probe_->notePower(event.text);
        // A keyboard dropped while another session was in front is made
        // again now, not at the next gesture, which would wait for it.
        if (event.text == "session became active")
            prepareKeyboard();
        else if (event.text == "session resigned" && poster_)
            poster_->sessionResigned();
        break;
    case Kind::note:
        writeProbeLine(event.text);
        break;
    case Kind::emptyTouches:
        held_.heard(clock());
        if (probe_->isActive())
            probe_->noteEmptyTouches();
        break;
    case Kind::interrupted:
        held_.end(HoldEnd::touchesUnknown, clock());
        recognizer_.dropHold();
        recognizer_.dropWaitingTipTap();
        lookedAtContact_ = -1;
        clicks_.mayHaveMissed();
        break;
    case Kind::ignored:
        if (probe_->isActive() && event.off)
            probe_->noteIgnored(event.frame, *event.off);
        break;
    case Kind::switchedOff:
        // The fingers are no longer followed: a key they hold goes up, and
        // nothing they began may end in a gesture.
        held_.end(HoldEnd::touchesUnknown, clock());
        clicks_.reset();
        recognizer_.reset();
        if (probe_->isActive())
            probe_->noteSwitchedOff();
        break;
    }
}

// The system's full-screen views are looked at once per contact, when its
// first frame arrives: the answer stays with the touch, so a view that closes
// before the gesture is recognised does not free it.
void Engine::noteContactStart()
{
    const std::int64_t contact = recognizer_.reading().contact;
    if (contact == lookedAtContact_)
        return;
    lookedAtContact_ = contact;
    const std::int64_t oldest = contact - static_cast<std::int64_t>(macScreenContacts);
    while (!contactsOnMacScreen_.empty() && *contactsOnMacScreen_.begin() <= oldest)
        contactsOnMacScreen_.erase(contactsOnMacScreen_.begin());
    if (recognizer_.isInContact() && !paused_) {
        if (macScreenShowing_())
            contactsOnMacScreen_.insert(contact);
        else
            contactsOnMacScreen_.erase(contact);
    }
}

// ---------------------------------------------------------------------------
// Deadlines

void Engine::tick()
{
    handleGestures(recognizer_.tick(clock()));
    endHoldIfLifted();
    armTapTimer();
}

void Engine::armTapTimer()
{
    const std::optional<double> deadline = recognizer_.nextDeadline();
    if (deadline && tapTimer_.isScheduled() && scheduledTapDeadline_ == deadline)
        return;
    scheduledTapDeadline_ = deadline;
    if (!deadline) {
        // Deadlines come and go within a contact (a finger lands, the count
        // changes): the timer is parked rather than dropped, so the next
        // deadline moves it instead of making one. Firing parked, it finds
        // nothing due and is dropped then.
        if (!tapTimer_.reschedule(parkedSeconds))
            tapTimer_.cancel();
        return;
    }
    const double left = *deadline - clock();
    // A little past the deadline, so the recognizer finds it due.
    const double delay = left > 0 ? left + 0.01 : 0.05;
    // Frames in contact arrive a hundred times a second and may move the
    // deadline with each: the pending timer is moved, not made again.
    if (tapTimer_.reschedule(delay))
        return;
    tapTimer_ = Timer(scheduler_, scheduler_.once(delay, 0.01, [self = lifeline_.guard()] {
        if (self)
            self->tapTimerFired();
    }));
}

void Engine::tapTimerFired()
{
    // The timer has fired; forget it without cancelling anything.
    tapTimer_ = Timer();
    tick();
}

// ---------------------------------------------------------------------------
// Gestures

void Engine::handleGestures(const std::vector<RecognizedGesture>& gestures)
{
    if (gestures.empty())
        return;
    if (probe_->isActive())
        probe_->noteGesture(gestures);
    const FrontApp front = frontApp();

    for (const RecognizedGesture& recognized : gestures) {
        const Gesture& gesture = recognized.gesture;
        setLastFired({ recognizer_.reading().contact, gesture });

        if (captureHandler_) {
            auto handler = std::exchange(captureHandler_, nullptr);
            setCapturing(false);
            applySettings();
            handler(gesture);
            if (isHoldGesture(gesture))
                recognizer_.dropHold();
            continue;
        }

        const Settings& settings = store_->settings();
        const std::optional<Assignment> assignment
            = AssignmentResolver::resolve(gesture, front.bundleID, settings.assignments, settings.appGroups);

        bool onMacScreen = false;
        for (std::int64_t contact : recognized.contacts())
            onMacScreen = onMacScreen || contactsOnMacScreen_.contains(contact);

        // Our own window in front only when the front application is known:
        // an unknown one is not ours, and treating it as ours would silence
        // every gesture where the front application cannot be read.
        const bool ownInFront = front.bundleID && *front.bundleID == workspace_->ownBundleID();

        Outcome outcome = Outcome::noAssignment();
        if (paused_)
            outcome = Outcome::paused();
        else if (!trying_ && ownInFront)
            outcome = Outcome::ownWindow();
        else if (assignment && onMacScreen)
            outcome = Outcome::macScreen();
        else if (!assignment)
            outcome = Outcome::noAssignment();
        else if (trying_)
            outcome = Outcome::tried(assignment->action);
        else if (!runner_->remaining.empty())
            outcome = Outcome::busy();
        else if (approvals_->covers(*assignment, settings.appGroups))
            outcome = run(*assignment, isHoldGesture(gesture), front.bundleID);
        else {
            question_.ask(*assignment, settings.appGroups);
            outcome = Outcome::needsOK();
        }

        if (isHoldGesture(gesture) && !held_.isHolding())
            recognizer_.dropHold();

        const FiredGesture fired { UUID::random(), std::chrono::system_clock::now(), gesture, front.name.value_or("?"),
            outcome };
        history_.record(fired, GestureHistory::keeps(gesture, assignment.has_value()));

        if (outcome.as<Outcome::Did>() && !runner_->remaining.empty() && running_
            && running_->assignment == *assignment)
            running_->entry = fired.id;
        if (outcome.as<Outcome::Holding>())
            held_.noteEntry(fired.id);

        notices_.give(fired, assignment ? shownNote(*assignment) : std::string(), assignment.has_value(), trying_);
    }
}

Engine::Outcome Engine::run(const Assignment& assignment, bool isHold, const std::optional<std::string>& front)
{
    if (const Shortcut* shortcut = assignment.action.get<Shortcut>()) {
        const KeySender::Result result = isHold ? held_.begin(assignment, clock()) : keys_->send(*shortcut);
        switch (result.kind) {
        case KeySender::Result::Kind::sent:
            return isHold ? Outcome::holding(*shortcut) : Outcome::sent(*shortcut);
        case KeySender::Result::Kind::unknownKey:
            return Outcome::unknownKey(result.text);
        case KeySender::Result::Kind::noPermission:
            return Outcome::noPermission();
        }
    }
    if (isHold)
        return Outcome::noAssignment();

    running_ = Running { assignment, front, std::nullopt };
    std::vector<ActionStep> steps = ActionPlan::steps(assignment.action);
    if (steps.empty()) {
        running_.reset();
        return Outcome::noAssignment();
    }
    runner_->remaining = std::move(steps);
    const ActionRunner::Report report = runner_->run();
    if (runner_->remaining.empty())
        running_.reset();

    switch (report.kind) {
    case ActionRunner::Report::Kind::quiet:
        return Outcome::did(assignment.action);
    case ActionRunner::Report::Kind::clipboardRefused:
        return Outcome::clipboardFull();
    case ActionRunner::Report::Kind::key:
        if (report.key && report.key->kind == KeySender::Result::Kind::unknownKey)
            return Outcome::unknownKey(report.key->text);
        return Outcome::noPermission();
    case ActionRunner::Report::Kind::notTyped:
        if (report.key && report.key->kind == KeySender::Result::Kind::unknownKey)
            return Outcome::notTyped(report.key->text);
        return Outcome::noPermission();
    case ActionRunner::Report::Kind::open:
        if (report.open) {
            if (const std::string* name = report.open->openedName()) {
                if (assignment.action.kind() == AssignmentAction::Kind::runShortcut)
                    return Outcome::ran(*name);
                return Outcome::opened(*name);
            }
            if (const auto refusal = report.open->refusal())
                return Outcome::notOpened(*refusal);
        }
        break;
    }
    return Outcome::did(assignment.action);
}

// ---------------------------------------------------------------------------
// Approvals

void Engine::approvalAnswered(const Assignment& assignment, const std::vector<AppGroup>& groups, bool use)
{
    question_.settled(assignment.id);
    const std::string terms = Approvals::terms(assignment, groups);
    const Settings& settings = store_->settings();
    std::optional<Assignment> found;
    for (const Assignment& candidate : settings.assignments) {
        if (candidate.id == assignment.id && Approvals::terms(candidate, settings.appGroups) == terms) {
            found = candidate;
            break;
        }
    }
    if (!found)
        return;
    if (use) {
        approvals_->agree(*found, settings.appGroups);
        return;
    }
    approvals_->forget(found->id);
    Settings edited = settings;
    for (Assignment& candidate : edited.assignments) {
        if (candidate.id == found->id) {
            candidate.enabled = false;
            break;
        }
    }
    store_->save(edited);
    store_->raiseRevision();
    applySettings();
    refreshStatus();
}

} // namespace quorlin
