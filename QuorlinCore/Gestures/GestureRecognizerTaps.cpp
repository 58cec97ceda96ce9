// Contacts from landing to lift: opening one, following its fingers frame by
// frame, the baseline motion is measured against, and what the contact was
// when it ended: a tap, the second half of a double tap, a corner tap.
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"

#include <algorithm>
#include <cmath>

namespace quorlin {

// Wipes the one Contact object in place rather than building a new one. The emptied landedAt is
// what lets updateContact recognise the first finger to land and take the starting edge from it,
// and the zeroed baseline means nothing until takeBaseline has run.
void GestureRecognizer::startContact(double t)
{
    Contact& c = contact_;
    c.start = t;
    c.maxFingers = 0;
    c.landedAt.clear();
    c.landedTime.clear();
    c.fingerMovement.clear();
    c.lastActive.clear();
    c.baselinePositions.clear();
    c.restedBeside.clear();
    c.maxMovement = 0;
    c.baselineCount = 0;
    c.baselineRadius = 0;
    c.countSince = 0;
    c.baselineCentre = Point {};
    c.startEdge.reset();
    c.motion.reset();
    c.holdGesture.reset();
    c.tipTapped = false;
    c.drew = false;
    c.pathBroken = false;
    c.drawingFinger.reset();
    c.drawingFromCapture = false;
    c.drawingPoints.clear();
    c.circlePath.clear();
    c.hold = HoldPhase::open;
    c.holdFingers.clear();
    // A click already held when the fingers land belongs to this contact.
    c.pressed = pressHeld_;
    inContact_ = true;

    // Comes after the drawing fields are cleared, so that whatever it sets in the contact stays.
    // The arming time is dropped straight after, so it cannot carry over to a later contact.
    beginDrawingAtContactStart();
    drawArmedUntil_.reset();

    ++contactCount_;
    reading_ = MotionReading {};
    reading_.contact = contactCount_;
    reading_.inContact = true;
}

// Compares this frame with lastActive, the fingers of the previous one, in a fixed order: lifts
// first, then movement and landings, and only then is lastActive replaced.
void GestureRecognizer::updateContact(const TouchFrame& frame, double t, Results& out)
{
    Contact& c = contact_;

    // Lifted: gone from the frame altogether. A finger that now rests or was
    // parked is still on the pad.
    std::size_t liftedCount = 0;
    // Holds the last lifted id found, so it names the lifted finger only when liftedCount is 1.
    TouchID lifted = 0;
    for (const auto& entry : c.lastActive) {
        const TouchID id = entry.first;
        const bool present = std::any_of(
            frame.touches.begin(), frame.touches.end(), [id](const TouchPoint& touch) { return touch.id == id; });
        if (!present) {
            ++liftedCount;
            lifted = id;
        }
    }
    if (c.hold != HoldPhase::holding && c.hold != HoldPhase::over && liftedCount == 1 && active_.size() == 1)
        checkTipTap(lifted, active_.front(), t, out);

    c.maxFingers = std::max(c.maxFingers, static_cast<std::int64_t>(active_.size()));
    reading_.fingers = c.maxFingers;

    for (const auto& touch : active_) {
        const Point position { touch.x, touch.y };
        const Point* landing = c.landedAt.find(touch.id);
        // A finger must also have been active in the last frame; one that comes back after a gap
        // is treated as landing anew, with its own movement back at 0. Movement is the farthest
        // distance from the landing point, not the path length: 3 mm out and back counts as 3.
        if (landing && c.lastActive.contains(touch.id)) {
            const double moved = std::hypot(position.x - landing->x, position.y - landing->y);
            c.maxMovement = std::max(c.maxMovement, moved);
            double* farthest = c.fingerMovement.find(touch.id);
            if (farthest)
                *farthest = std::max(*farthest, moved);
            else
                c.fingerMovement.set(touch.id, moved);
            continue;
        }
        // Must be read before landedAt is filled below, or no finger would ever count as the
        // first.
        const bool firstLanding = c.landedAt.empty();
        if (firstLanding) {
            reading_.edgeMM = edgeDistance(position);
            reading_.cornerMM = cornerDistance(position);
        }
        // The starting edge survives only while each further finger lands at that same edge; once
        // it is lost, a later landing cannot bring it back.
        const std::optional<PadEdge> edge = edgeAt(position);
        if (firstLanding)
            c.startEdge = edge;
        else if (!(c.startEdge && edge == c.startEdge))
            c.startEdge.reset();
        c.landedAt.set(touch.id, position);
        c.landedTime.set(touch.id, t);
        c.fingerMovement.set(touch.id, 0);
        // Two fingers landing in one frame are each noted beside the other; checkTipTap later
        // compares their landing times to tell the tapping one from the resting one.
        if (active_.size() == 2)
            noteRestedBeside(touch.id, t);
    }

    // Three or more fingers coming in from an edge are a hand, not an edge swipe.
    if (active_.size() > 2)
        c.startEdge.reset();

    c.lastActive.clear();
    for (const auto& touch : active_)
        c.lastActive.add(touch.id, Point { touch.x, touch.y });
}

// Needs at least one active finger, because the sums are divided by their number, and must follow
// updateContact, because the positions come from lastActive. Fingers at (10, 20) and (30, 20) give
// centre (20, 20) and radius 10; if they later stand at x 5 and 35, classify sees a spread change
// of +5.
void GestureRecognizer::takeBaseline(double t)
{
    Contact& c = contact_;
    c.baselineCount = static_cast<std::int64_t>(active_.size());
    Point centre;
    for (const auto& touch : active_) {
        centre.x += touch.x;
        centre.y += touch.y;
    }
    centre.x /= static_cast<double>(active_.size());
    centre.y /= static_cast<double>(active_.size());
    c.baselineCentre = centre;
    c.baselinePositions.clear();
    for (const auto& [id, position] : c.lastActive)
        c.baselinePositions.set(id, position);
    double radius = 0;
    for (const auto& touch : active_)
        radius += std::hypot(touch.x - centre.x, touch.y - centre.y);
    c.baselineRadius = radius / static_cast<double>(active_.size());
    c.countSince = t;
}

void GestureRecognizer::endContact(double end, Results& out)
{
    const Contact& c = contact_;
    const std::int64_t number = contactCount_;

    // Measured before previousContactEnd_ moves on below; it stays empty until some contact has
    // counted.
    std::optional<double> gap;
    if (previousContactEnd_)
        gap = c.start - *previousContactEnd_;

    const bool holdOpen = c.hold == HoldPhase::open || c.hold == HoldPhase::ruledOut;
    // A two-finger click is the system's secondary click; a click with any
    // other count does not spoil a tap.
    const bool tapCandidate = !c.motion && !c.tipTapped && !c.drew && holdOpen && end - c.start <= config.tapMaxDuration
        && c.maxMovement <= config.tapMaxMovementMM && !(c.pressed && c.maxFingers == 2);
    const bool palmOnly = isPalmOnly();
    const bool isTap = tapCandidate && c.maxFingers >= config.minTapFingers && !palmOnly;

    std::optional<PadCorner> corner;
    if (tapCandidate && c.maxFingers == 1 && kindOn("cornerTap") && !c.landedAt.empty())
        corner = cornerAt(c.landedAt.begin()->second);

    // A contact is left out when nothing was recognised and either all its landings lie in the
    // side bands or every finger was taken out of it. The early return then leaves the waiting tap
    // and the previous end time as they were.
    const bool counted = c.motion || corner || c.tipTapped || c.drew || !holdOpen || !(palmOnly || c.landedAt.empty());
    if (!counted) {
        // A palm brushing the edge between two taps must not break them apart.
        endedContact_
            = ContactSummary { c.start, end, c.maxFingers, c.maxMovement, gap, false, std::nullopt, palmOnly };
        return;
    }

    previousContactEnd_ = end;
    if (tapCandidate) {
        if (previousQuickFingers_ && *previousQuickFingers_ == c.maxFingers)
            reading_.tapGap = gap;
        else
            reading_.tapGap.reset();
        previousQuickFingers_ = c.maxFingers;
    } else {
        reading_.tapGap.reset();
        previousQuickFingers_.reset();
    }

    const std::int64_t fingers = c.maxFingers;
    // The wait runs from the first tap's end to the second's start: with an interval of 0.3, an
    // end at 1.00 pairs with a start at 1.25 but not with one at 1.35. Clearing pendingTap_ makes
    // a third tap begin a new pair.
    if (isTap && pendingTap_ && pendingTap_->fingers == fingers
        && c.start - pendingTap_->end <= config.doubleTapInterval) {
        const std::int64_t first = pendingTap_->contact;
        pendingTap_.reset();
        out.emplace_back(Gesture::doubleTap(static_cast<int>(fingers)), end, number, first);
    } else {
        // Has to come before the new tap is stored, since pendingTap_ has room for one only.
        reportPendingTapFirst(end, out);
        if (isTap) {
            const Gesture tap = Gesture::tap(static_cast<int>(fingers));
            // A trigger tap must arm drawing now, not a double-tap wait later.
            const bool triggers
                = config.drawTrigger.mode == DrawTrigger::Mode::afterGesture && config.drawTrigger.gesture == tap;
            // With no set configured, every finger count waits. A tap reported at once is not
            // stored, so no double tap can follow from it.
            const bool waits = !config.waitForDoubleTapFingers || config.waitForDoubleTapFingers->contains(fingers);
            if (triggers || !waits)
                out.emplace_back(tap, end, number, number);
            else
                pendingTap_ = PendingTap { fingers, end, number };
        }
    }

    if (corner)
        out.emplace_back(Gesture::cornerTap(*corner), end, number, number);

    endedContact_ = ContactSummary { c.start, end, c.maxFingers, c.maxMovement, gap, isTap,
        c.motion ? c.motion : c.holdGesture, palmOnly };
}

} // namespace quorlin
