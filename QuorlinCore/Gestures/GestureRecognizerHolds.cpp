// Holds and drawing capture: fingers resting still become a hold that lasts
// while they stay, and a stroke traced on the pad is collected for the owner,
// who matches it against the user's shapes or keeps it as a recorded sample.
// What starts a drawing is the configured trigger; the recognizer only
// collects the stroke and hands it out through finishedStroke().
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"

#include <algorithm>
#include <cmath>

#include "QuorlinCore/Gestures/ShapeMatcher.hpp"

namespace quorlin {

namespace {

using Mode = DrawTrigger::Mode;

// Direct drawing offers a path only when it has more than this many points:
// fewer frames are a touch, not a drawing.
constexpr std::size_t fewestDirectPoints = 7;

} // namespace

// ---------------------------------------------------------------------------
// Holds

bool GestureRecognizer::holdCanStart() const
{
    const Contact& c = contact_;
    if (!inContact_ || c.hold != HoldPhase::open || holdBarredUntilLift_)
        return false;
    const auto fingers = static_cast<std::int64_t>(c.lastActive.size());
    if (!config.holdFingers.contains(fingers) || fingers != c.baselineCount)
        return false;
    if (c.motion || c.tipTapped || c.drawingFinger || c.drew)
        return false;
    // A hand lying along the sides is not a hand resting on purpose.
    return !isPalmOnly();
}

void GestureRecognizer::startHoldIfDue(double now, Results& out)
{
    if (!holdCanStart())
        return;
    Contact& c = contact_;
    // Fingers that drifted are on their way somewhere: a swipe in the making
    // or a hand being repositioned, never a hold, even if they come back.
    for (const auto& [id, position] : c.lastActive) {
        const Point* baseline = c.baselinePositions.find(id);
        if (!baseline || std::hypot(position.x - baseline->x, position.y - baseline->y) > config.holdStillMM) {
            c.hold = HoldPhase::ruledOut;
            return;
        }
    }
    // Compared in the form holdDeadline() adds it up, so that a tick at the
    // deadline itself always starts the hold.
    if (now < c.countSince + std::max(config.tapMaxDuration, config.holdDelaySeconds))
        return;

    c.hold = HoldPhase::holding;
    const int fingers = static_cast<int>(c.lastActive.size());
    c.holdGesture = Gesture::hold(fingers);
    c.holdFingers.clear();
    for (const auto& entry : c.lastActive)
        c.holdFingers.push_back(entry.first);
    reportPendingTapFirst(now, out);
    out.emplace_back(*c.holdGesture, now, contactCount_, contactCount_);
}

// ---------------------------------------------------------------------------
// Drawing

void GestureRecognizer::cancelCapturedDrawing()
{
    captureNextDrawing = false;
    if (!inContact_ || !contact_.drawingFromCapture)
        return;
    // The rest of the contact belongs to the abandoned drawing: it must not
    // turn into a tap or a swipe behind the user's back.
    contact_.drawingFinger.reset();
    contact_.drawingPoints.clear();
    contact_.drew = true;
}

void GestureRecognizer::beginDrawingAtContactStart()
{
    Contact& c = contact_;
    if (captureNextDrawing) {
        captureNextDrawing = false;
        c.drawingFinger.emplace();
        c.drawingFromCapture = true;
        return;
    }
    const Mode mode = config.drawTrigger.mode;
    if ((mode == Mode::afterGesture || mode == Mode::afterCircle) && drawArmedUntil_ && c.start <= *drawArmedUntil_)
        c.drawingFinger.emplace();
}

bool GestureRecognizer::drawingTakesFrame(Point mean)
{
    Contact& c = contact_;
    const Mode mode = config.drawTrigger.mode;

    if ((mode == Mode::afterCircle || mode == Mode::direct) && c.maxFingers == 1 && active_.size() == 1
        && !c.drawingFinger && !c.pathBroken && c.circlePath.size() < maxPathPoints)
        c.circlePath.push_back(StrokePoint { active_.front().x, active_.front().y });

    if (!c.drawingFinger && !c.drew && !c.motion && !c.tipTapped) {
        if (mode == Mode::cornerStart)
            startDrawingFromCorner();
        else if (mode == Mode::restingFinger)
            startDrawingBesideRestingFinger();
    }

    if (!c.drawingFinger)
        return c.drew;
    if (!c.drawingFinger->has_value()) {
        c.drawingPoints.push_back(StrokePoint { mean.x, mean.y });
        return true;
    }
    const TouchID finger = **c.drawingFinger;
    const auto drawing = std::find_if(
        active_.begin(), active_.end(), [finger](const TouchPoint& touch) { return touch.id == finger; });
    if (drawing != active_.end())
        c.drawingPoints.push_back(StrokePoint { drawing->x, drawing->y });
    else
        finishDrawing();
    return true;
}

// A finger landing in a corner and then moving off is drawing; one that stays
// put is a corner tap in the making.
void GestureRecognizer::startDrawingFromCorner()
{
    Contact& c = contact_;
    if (c.maxFingers != 1 || active_.size() != 1)
        return;
    const TouchID id = active_.front().id;
    const Point* landing = c.landedAt.find(id);
    if (!landing || !cornerAt(*landing))
        return;
    const double* moved = c.fingerMovement.find(id);
    if (!((moved ? *moved : 0) > config.tapMaxMovementMM))
        return;
    c.drawingFinger.emplace();
    c.drawingPoints.clear();
    c.drawingPoints.push_back(StrokePoint { landing->x, landing->y });
}

// One finger rests while a second, landing later, moves: the second draws.
// A finger resting at the edge is the ball of the hand, not a signal.
void GestureRecognizer::startDrawingBesideRestingFinger()
{
    Contact& c = contact_;
    if (active_.size() != 2 || c.maxFingers != 2)
        return;
    TouchID resting = active_[0].id;
    TouchID drawing = active_[1].id;
    const double* restingLanded = c.landedTime.find(resting);
    const double* drawingLanded = c.landedTime.find(drawing);
    if (!restingLanded || !drawingLanded)
        return;
    if (*drawingLanded < *restingLanded) {
        std::swap(resting, drawing);
        std::swap(restingLanded, drawingLanded);
    }
    const Point* restingAt = c.landedAt.find(resting);
    const Point* drawingAt = c.landedAt.find(drawing);
    if (!restingAt || !drawingAt)
        return;
    const double* restingMoved = c.fingerMovement.find(resting);
    const double* drawingMoved = c.fingerMovement.find(drawing);
    if (*drawingLanded - *restingLanded < config.tipTapRestTime
        || (restingMoved ? *restingMoved : 0) > config.tapMaxMovementMM
        || !((drawingMoved ? *drawingMoved : 0) > config.tapMaxMovementMM)
        || edgeDistance(*restingAt) <= config.palmEdgeMM)
        return;
    c.drawingFinger.emplace(drawing);
    c.drawingPoints.clear();
    c.drawingPoints.push_back(StrokePoint { drawingAt->x, drawingAt->y });
}

// A captured drawing always answers, even with a single point, so that the
// settings window never waits in vain; a triggered one needs a line.
void GestureRecognizer::finishDrawing()
{
    Contact& c = contact_;
    if (c.drawingPoints.size() > 1 || c.drawingFromCapture) {
        finishedStroke_ = c.drawingPoints;
        finishedStrokeOrigin_ = c.drawingFromCapture ? StrokeOrigin::capture : StrokeOrigin::signal;
    }
    c.drawingFinger.reset();
    c.drawingPoints.clear();
    c.drew = true;
}

void GestureRecognizer::finishDrawingAtContactEnd(double end)
{
    if (!contact_.drawingFinger)
        return;
    finishDrawing();
    finishedStrokeDuration_ = end - contact_.start;
}

void GestureRecognizer::directAndCircleAtContactEnd(double end)
{
    const Contact& c = contact_;
    const Mode mode = config.drawTrigger.mode;
    if (mode == Mode::direct && !finishedStroke_ && c.maxFingers == 1 && !c.drew && !c.motion && !c.tipTapped
        && c.circlePath.size() > fewestDirectPoints) {
        finishedStroke_ = c.circlePath;
        finishedStrokeOrigin_ = StrokeOrigin::direct;
        finishedStrokeDuration_ = end - c.start;
    }
    if (mode == Mode::afterCircle && c.maxFingers == 1 && !c.drew && ShapeMatcher::isCircle(c.circlePath))
        drawArmedUntil_ = end + config.drawArmSeconds;
}

void GestureRecognizer::applyDrawTrigger(Results& out, std::size_t from)
{
    const DrawTrigger& trigger = config.drawTrigger;
    if (trigger.mode != Mode::afterGesture || !trigger.gesture || from >= out.size())
        return;
    // The trigger gesture is a signal to the recognizer, not a command for
    // the engine: it is taken out and arms drawing instead.
    auto kept = out.begin() + static_cast<std::ptrdiff_t>(from);
    for (auto it = kept; it != out.end(); ++it) {
        if (it->gesture == *trigger.gesture) {
            drawArmedUntil_ = it->t + config.drawArmSeconds;
            continue;
        }
        if (kept != it)
            *kept = std::move(*it);
        ++kept;
    }
    out.erase(kept, out.end());
}

} // namespace quorlin
