// Driving the recognizer: the order of steps in feed, tick, pressure, finish
// and reset, and the deadlines the owner waits for.
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"

#include <algorithm>
#include <cmath>

namespace quorlin {

GestureRecognizer::GestureRecognizer(RecognizerConfig config)
    : config(std::move(config))
{
    // Room for a whole hand, so that the frames of a contact never grow a list.
    constexpr std::size_t hand = 10;
    active_.reserve(hand);
    points_.reserve(hand);
    parkedNow_.reserve(hand);
    anchors_.reserve(hand);
    followed_.reserve(hand);
    contact_.landedAt.reserve(hand);
    contact_.landedTime.reserve(hand);
    contact_.fingerMovement.reserve(hand);
    contact_.lastActive.reserve(hand);
    contact_.baselinePositions.reserve(hand);
    contact_.restedBeside.reserve(hand);
    contact_.holdFingers.reserve(hand);
    contact_.circlePath.reserve(maxPathPoints);
    contact_.drawingPoints.reserve(drawingPointsReserved);
}

// ---------------------------------------------------------------------------
// Operations

std::vector<RecognizedGesture> GestureRecognizer::feed(const TouchFrame& frame)
{
    const double t = frame.t;
    Results out;
    releaseWaitingTipTap(false, t, out);
    // The first list is filtered before the frame step: a trigger gesture
    // confirmed here arms drawing for a contact that starts in this frame.
    applyDrawTrigger(out, 0);
    const std::size_t fromFrame = out.size();
    frameStep(frame, out);
    applyDrawTrigger(out, fromFrame);

    // A palm stays parked for many frames: the set is rebuilt only when it
    // changes, so that a frame beside a resting hand allocates nothing.
    std::int64_t active = 0;
    bool sameParked = true;
    for (const auto& touch : frame.touches) {
        if (touch.resting)
            continue;
        ++active;
        if (isParked(touch.id) && !parkedTouchIDs_.contains(touch.id))
            sameParked = false;
    }
    for (const TouchID id : parkedTouchIDs_) {
        const bool stillParked = std::any_of(frame.touches.begin(), frame.touches.end(),
            [this, id](const TouchPoint& touch) { return touch.id == id && !touch.resting && isParked(id); });
        if (!stillParked)
            sameParked = false;
    }
    if (!sameParked) {
        parkedTouchIDs_.clear();
        for (const auto& touch : frame.touches) {
            if (!touch.resting && isParked(touch.id))
                parkedTouchIDs_.insert(touch.id);
        }
    }
    countedFingers_ = active - static_cast<std::int64_t>(parkedTouchIDs_.size());

    // Only a parked palm is left on the pad: the click that was held cannot
    // be held by it, so the press counts as let go.
    if (countedFingers_ == 0 && pressHeld_) {
        pressHeld_ = false;
        lastPressed_ = lastPressed_ ? std::max(*lastPressed_, t) : t;
    }
    return out;
}

std::vector<RecognizedGesture> GestureRecognizer::tick(double now)
{
    Results out;
    expirePendingTap(now, out);
    releaseWaitingTipTap(false, now, out);
    if (inContact_)
        startHoldIfDue(now, out);
    applyDrawTrigger(out, 0);
    return out;
}

void GestureRecognizer::pressure(int stage, double at)
{
    pressureSeen_ = true;
    if (stage > 0) {
        pressHeld_ = true;
        lastPressed_ = at;
        if (inContact_) {
            contact_.pressed = true;
            if (contact_.hold == HoldPhase::open)
                contact_.hold = HoldPhase::ruledOut;
        }
        // A click right after the lift means the finger came down to click,
        // not to tap; once the window has passed, the tip tap stands.
        if (waitingTipTap_ && waitingTipTap_->lifted + config.tipTapConfirmSeconds >= at)
            dropWaitingTipTap();
    } else if (pressHeld_) {
        pressHeld_ = false;
        lastPressed_ = at;
    }
}

std::vector<RecognizedGesture> GestureRecognizer::finish()
{
    Results out;
    if (waitingTipTap_) {
        const WaitingTipTap waiting = *waitingTipTap_;
        waitingTipTap_.reset();
        const double t = waiting.lifted + config.tipTapConfirmSeconds;
        reportPendingTapFirst(t, out);
        out.emplace_back(waiting.gesture, t, waiting.contact, waiting.contact);
    }
    if (pendingTap_) {
        const PendingTap pending = *pendingTap_;
        pendingTap_.reset();
        out.emplace_back(Gesture::tap(static_cast<int>(pending.fingers)), pending.end + config.doubleTapInterval,
            pending.contact, pending.contact);
    }
    applyDrawTrigger(out, 0);
    return out;
}

void GestureRecognizer::reset()
{
    if (inContact_)
        holdBarredUntilLift_ = true;
    inContact_ = false;
    pendingTap_.reset();
    waitingTipTap_.reset();
    previousContactEnd_.reset();
    previousQuickFingers_.reset();
    endedContact_.reset();
    drawArmedUntil_.reset();
    finishedStroke_.reset();
    edgesOnlySince_.reset();
    lastPressed_.reset();
    reading_ = MotionReading {};
    reading_.contact = contactCount_;
    followed_.clear();
    parkedTouchIDs_.clear();
    pressHeld_ = false;
    countedFingers_ = 0;
}

void GestureRecognizer::dropHold()
{
    if (!inContact_)
        return;
    if (contact_.hold == HoldPhase::holding)
        contact_.hold = HoldPhase::over;
    else if (contact_.hold == HoldPhase::open)
        contact_.hold = HoldPhase::ruledOut;
}

void GestureRecognizer::dropWaitingTipTap()
{
    if (!waitingTipTap_)
        return;
    if (inContact_ && waitingTipTap_->contact == contactCount_)
        contact_.tipTapped = waitingTipTap_->tappedBefore;
    waitingTipTap_.reset();
}

// ---------------------------------------------------------------------------
// Deadlines

std::optional<double> GestureRecognizer::nextDeadline() const
{
    std::optional<double> earliest;
    for (const auto& deadline : { pendingTapDeadline(), holdDeadline(), tipTapDeadline() }) {
        if (deadline && (!earliest || *deadline < *earliest))
            earliest = deadline;
    }
    return earliest;
}

std::optional<double> GestureRecognizer::pendingTapDeadline() const
{
    if (!pendingTap_)
        return std::nullopt;
    return pendingTap_->end + config.doubleTapInterval;
}

std::optional<double> GestureRecognizer::holdDeadline() const
{
    if (!inContact_ || !holdCanStart())
        return std::nullopt;
    return contact_.countSince + std::max(config.tapMaxDuration, config.holdDelaySeconds);
}

std::optional<double> GestureRecognizer::tipTapDeadline() const
{
    if (!waitingTipTap_)
        return std::nullopt;
    return waitingTipTap_->lifted + config.tipTapConfirmSeconds;
}

std::optional<Gesture> GestureRecognizer::heldGesture() const
{
    if (inContact_ && contact_.hold == HoldPhase::holding)
        return contact_.holdGesture;
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Pad geometry

double GestureRecognizer::edgeDistance(Point p) const
{
    const double width = config.padWidthMM;
    const double height = config.padHeightMM;
    return std::max(0.0, std::min({ p.x, width - p.x, p.y, height - p.y }));
}

double GestureRecognizer::cornerDistance(Point p) const
{
    const double width = config.padWidthMM;
    const double height = config.padHeightMM;
    return std::max(0.0, std::max(std::min(p.x, width - p.x), std::min(p.y, height - p.y)));
}

std::optional<PadEdge> GestureRecognizer::edgeAt(Point p) const
{
    const std::array<std::pair<double, PadEdge>, 4> distances { {
        { p.x, PadEdge::left },
        { config.padWidthMM - p.x, PadEdge::right },
        { p.y, PadEdge::bottom },
        { config.padHeightMM - p.y, PadEdge::top },
    } };
    // The strict comparison keeps the first of equal distances.
    auto nearest = distances.front();
    for (const auto& candidate : distances) {
        if (candidate.first < nearest.first)
            nearest = candidate;
    }
    if (nearest.first <= config.edgeWidthMM)
        return nearest.second;
    return std::nullopt;
}

std::optional<PadCorner> GestureRecognizer::cornerAt(Point p) const
{
    const double size = config.cornerSizeMM;
    const bool left = p.x <= size;
    const bool right = p.x >= config.padWidthMM - size;
    const bool bottom = p.y <= size;
    const bool top = p.y >= config.padHeightMM - size;
    if (left == right || bottom == top)
        return std::nullopt;
    if (top)
        return left ? PadCorner::topLeft : PadCorner::topRight;
    return left ? PadCorner::bottomLeft : PadCorner::bottomRight;
}

// ---------------------------------------------------------------------------
// Internal steps

void GestureRecognizer::frameStep(const TouchFrame& frame, Results& out)
{
    const double t = frame.t;
    endedContact_.reset();
    finishedStroke_.reset();
    finishedStrokeOrigin_.reset();
    finishedStrokeDuration_ = 0;

    expirePendingTap(t, out);

    // A hold's fingers stay active even when the system calls them resting:
    // a hand held still for long is often re-labelled as resting.
    const bool holding = inContact_ && contact_.hold == HoldPhase::holding;
    const auto inHoldSet = [&](TouchID id) {
        return holding
            && std::find(contact_.holdFingers.begin(), contact_.holdFingers.end(), id) != contact_.holdFingers.end();
    };

    followTouches(frame, t);

    if (inContact_ && !parkedNow_.empty()) {
        takeOutOfContact(parkedNow_);
        if (contact_.lastActive.empty()) {
            // Parking took the contact's last finger: the contact ends here,
            // without the drawing's end handling (the palm is still down).
            inContact_ = false;
            reading_.inContact = false;
            endContact(t, out);
        }
    }

    active_.clear();
    for (const auto& touch : frame.touches) {
        if (isParked(touch.id))
            continue;
        if (!touch.resting || inHoldSet(touch.id))
            active_.push_back(touch);
    }

    if (active_.empty()) {
        holdBarredUntilLift_ = false;
        if (!inContact_)
            return;
        inContact_ = false;
        reading_.inContact = false;
        finishDrawingAtContactEnd(t);
        endContact(t, out);
        directAndCircleAtContactEnd(t);
        return;
    }

    if (!inContact_)
        startContact(t);

    updateContact(frame, t, out);

    if (contact_.hold == HoldPhase::holding || contact_.hold == HoldPhase::over)
        return;

    Point mean;
    for (const auto& touch : active_) {
        mean.x += touch.x;
        mean.y += touch.y;
    }
    mean.x /= static_cast<double>(active_.size());
    mean.y /= static_cast<double>(active_.size());
    if (drawingTakesFrame(mean))
        return;

    if (static_cast<std::int64_t>(active_.size()) == contact_.baselineCount)
        classifyMotion(t, out);
    else
        takeBaseline(t);

    // A finger count reached while the click is held is a click-and-hold,
    // never a gesture hold.
    if (pressHeld_ && contact_.hold == HoldPhase::open)
        contact_.hold = HoldPhase::ruledOut;
    startHoldIfDue(t, out);
}

void GestureRecognizer::expirePendingTap(double now, Results& out)
{
    if (!pendingTap_ || !(now - pendingTap_->end > config.doubleTapInterval))
        return;
    // The second tap may have landed in time and simply not ended yet.
    if (inContact_ && contact_.start - pendingTap_->end <= config.doubleTapInterval
        && now - contact_.start <= config.tapMaxDuration && contact_.maxMovement <= config.tapMaxMovementMM
        && !contact_.motion)
        return;
    reportPendingTapFirst(now, out);
}

void GestureRecognizer::releaseWaitingTipTap(bool force, double now, Results& out)
{
    if (!waitingTipTap_)
        return;
    if (!force && !(now >= waitingTipTap_->lifted + config.tipTapConfirmSeconds))
        return;
    const WaitingTipTap waiting = *waitingTipTap_;
    waitingTipTap_.reset();
    reportPendingTapFirst(now, out);
    out.emplace_back(waiting.gesture, now, waiting.contact, waiting.contact);
}

// A tap still waiting for its second tap is older than whatever comes now,
// so it is given up and reported first.
void GestureRecognizer::reportPendingTapFirst(double t, Results& out)
{
    if (!pendingTap_)
        return;
    const PendingTap pending = *pendingTap_;
    pendingTap_.reset();
    out.emplace_back(Gesture::tap(static_cast<int>(pending.fingers)), t, pending.contact, pending.contact);
}

bool GestureRecognizer::isParked(TouchID id) const
{
    const Followed* entry = followed_.find(id);
    return entry && entry->parked;
}

bool GestureRecognizer::kindOn(std::string_view kind) const
{
    if (!config.extraKinds)
        return true;
    return config.extraKinds->find(std::string(kind)) != config.extraKinds->end();
}

} // namespace quorlin
