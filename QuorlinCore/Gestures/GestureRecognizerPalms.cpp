// What the pad reports that is not meant as a gesture: the ball of the thumb
// or a palm lying at the edge while the user types, a finger resting while
// others move. Such touches are followed over their whole life, parked when
// they lie still in an edge band, and taken out of the contact so that they
// neither add a finger nor hold a gesture back. The one gesture built on a
// resting finger, the tip tap, lives here too.
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"

#include <algorithm>
#include <cmath>

namespace quorlin {

namespace {

// Distances from the four edges, and from the three edges a hand can lie
// along (the bottom edge is where thumbs rest while typing, so it is judged
// apart).
double edgeBandDistance(const RecognizerConfig& config, double x, double y)
{
    return std::min({ x, config.padWidthMM - x, y, config.padHeightMM - y });
}

double sideDistance(const RecognizerConfig& config, double x, double y)
{
    return std::min({ x, config.padWidthMM - x, config.padHeightMM - y });
}

bool inEdgeBand(const RecognizerConfig& config, double x, double y)
{
    return edgeBandDistance(config, x, y) <= config.palmEdgeMM;
}

bool inSideBand(const RecognizerConfig& config, double x, double y)
{
    return sideDistance(config, x, y) <= config.palmEdgeMM;
}

// Near the bottom edge and nowhere else.
bool inBottomBandOnly(const RecognizerConfig& config, double x, double y)
{
    return inEdgeBand(config, x, y) && !inSideBand(config, x, y);
}

bool frameHolds(const TouchFrame& frame, std::int64_t id)
{
    return std::any_of(
        frame.touches.begin(), frame.touches.end(), [id](const TouchPoint& touch) { return touch.id == id; });
}

} // namespace

void GestureRecognizer::followTouches(const TouchFrame& frame, double t)
{
    parkedNow_.clear();

    // Entries of touches that left the pad go; a touch number that comes back
    // later is a new touch.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (const auto& entry : followed_) {
            if (!frameHolds(frame, entry.first)) {
                followed_.erase(entry.first);
                dropped = true;
                break;
            }
        }
    }

    // One thumb resting on the bottom edge is a palm; two there are more
    // likely fingers about to swipe up from it.
    std::int64_t bottomBandCount = 0;
    for (const auto& touch : frame.touches) {
        if (touch.resting)
            continue;
        const Followed* entry = followed_.find(touch.id);
        if (entry && !entry->parked && inBottomBandOnly(config, entry->landedAt.x, entry->landedAt.y))
            ++bottomBandCount;
    }

    // A palm must lie still longer than any tap lasts, so that a tap made at
    // the edge is over before its fingers could be parked.
    const double parkWait = std::max(config.palmParkSeconds, config.tapMaxDuration + 0.1);
    const bool drawing = inContact_ && contact_.drawingFinger.has_value();
    const bool holding = inContact_ && contact_.hold == HoldPhase::holding;

    for (const auto& touch : frame.touches) {
        const Point position { touch.x, touch.y };
        Followed* entry = followed_.find(touch.id);
        if (!entry) {
            followed_.set(touch.id, Followed { position, position, t, false, false, false });
            continue;
        }

        if (std::hypot(position.x - entry->settledAt.x, position.y - entry->settledAt.y) > config.palmStillMM) {
            entry->moved = true;
            if (pressHeld_)
                entry->dragged = true;
            entry->settledAt = position;
            entry->settledSince = t;
        }

        const bool heldFinger = holding
            && std::find(contact_.holdFingers.begin(), contact_.holdFingers.end(), touch.id)
                != contact_.holdFingers.end();
        if (drawing || heldFinger || touch.resting || entry->parked || !edgesOnlySince_)
            continue;
        const bool landedAtEdge = inEdgeBand(config, entry->landedAt.x, entry->landedAt.y);
        const bool isAtEdge = inEdgeBand(config, position.x, position.y);
        const bool palmPlace = inSideBand(config, entry->landedAt.x, entry->landedAt.y) || bottomBandCount == 1;
        const bool stillLongEnough = t - std::max(entry->settledSince, *edgesOnlySince_) >= parkWait;
        if (landedAtEdge && isAtEdge && palmPlace && stillLongEnough) {
            entry->parked = true;
            parkedNow_.push_back(touch.id);
        }
    }

    // Parking above waits from the moment only edge touches were down: a
    // finger inside the pad means the hand is gesturing, not resting.
    const bool fingerInside = std::any_of(frame.touches.begin(), frame.touches.end(), [this](const TouchPoint& touch) {
        if (touch.resting)
            return false;
        const Followed* entry = followed_.find(touch.id);
        return entry && !entry->parked && !inEdgeBand(config, entry->landedAt.x, entry->landedAt.y);
    });
    if (fingerInside)
        edgesOnlySince_.reset();
    else if (!edgesOnlySince_)
        edgesOnlySince_ = t;
}

void GestureRecognizer::takeOutOfContact(const std::vector<TouchID>& ids)
{
    Contact& c = contact_;
    std::int64_t removed = 0;
    for (const TouchID id : ids) {
        if (!c.landedAt.contains(id))
            continue;
        c.landedAt.erase(id);
        c.landedTime.erase(id);
        c.fingerMovement.erase(id);
        c.lastActive.erase(id);
        c.baselinePositions.erase(id);
        ++removed;
    }
    if (removed == 0)
        return;

    c.maxFingers = std::max(static_cast<std::int64_t>(c.lastActive.size()), c.maxFingers - removed);
    c.maxMovement = 0;
    for (const auto& entry : c.fingerMovement)
        c.maxMovement = std::max(c.maxMovement, entry.second);
    if (!c.landedTime.empty()) {
        double earliest = c.landedTime.begin()->second;
        for (const auto& entry : c.landedTime)
            earliest = std::min(earliest, entry.second);
        c.start = earliest;
    }

    c.baselineCount = static_cast<std::int64_t>(c.baselinePositions.size());
    if (!c.baselinePositions.empty()) {
        const auto count = static_cast<double>(c.baselinePositions.size());
        Point centre;
        for (const auto& entry : c.baselinePositions) {
            centre.x += entry.second.x;
            centre.y += entry.second.y;
        }
        centre.x /= count;
        centre.y /= count;
        double radius = 0;
        for (const auto& entry : c.baselinePositions)
            radius += std::hypot(entry.second.x - centre.x, entry.second.y - centre.y);
        c.baselineCentre = centre;
        c.baselineRadius = radius / count;
    }

    // What is left may still have come in from an edge, but only as one or
    // two fingers that all lie at the same edge.
    std::optional<PadEdge> shared;
    if (c.maxFingers <= 2 && !c.baselinePositions.empty()) {
        shared = edgeAt(c.baselinePositions.begin()->second);
        for (const auto& entry : c.baselinePositions) {
            if (!shared || edgeAt(entry.second) != shared) {
                shared.reset();
                break;
            }
        }
    }
    c.startEdge = shared;

    // The single finger's path no longer tells what one finger drew.
    c.circlePath.clear();
    c.pathBroken = true;
    reading_.fingers = c.maxFingers;
}

bool GestureRecognizer::isPalmOnly() const
{
    const Contact& c = contact_;
    if (c.landedAt.empty())
        return false;
    return std::all_of(c.landedAt.begin(), c.landedAt.end(),
        [this](const auto& entry) { return inSideBand(config, entry.second.x, entry.second.y); });
}

void GestureRecognizer::findAnchors(const std::vector<TouchPoint>& points)
{
    anchors_.clear();
    if (points.size() < 2)
        return;
    const Contact& c = contact_;
    std::optional<double> farthest;
    for (const auto& point : points) {
        if (const Point* base = c.baselinePositions.find(point.id)) {
            const double moved = std::hypot(point.x - base->x, point.y - base->y);
            farthest = farthest ? std::max(*farthest, moved) : moved;
        }
    }
    if (!farthest || !(*farthest >= config.anchorCheckMM))
        return;
    const double most = *farthest;
    const double stillEnough = std::max(config.palmStillMM, config.anchorShare * most);
    for (const auto& point : points) {
        const Point* base = c.baselinePositions.find(point.id);
        if (!base)
            continue;
        const double moved = std::hypot(point.x - base->x, point.y - base->y);
        // The finger that moved most is what is swiping; it never anchors,
        // however the shares are tuned.
        if (moved <= stillEnough && moved < most)
            anchors_.push_back(point.id);
    }
}

void GestureRecognizer::parkAnchors()
{
    for (const TouchID id : anchors_) {
        if (Followed* entry = followed_.find(id))
            entry->parked = true;
    }
    takeOutOfContact(anchors_);
}

void GestureRecognizer::noteRestedBeside(TouchID landed, double)
{
    const auto other = std::find_if(
        active_.begin(), active_.end(), [landed](const TouchPoint& touch) { return touch.id != landed; });
    if (other == active_.end())
        return;
    const Followed* entry = followed_.find(other->id);
    if (!entry)
        return;
    // Where click reports exist, moving without a press is how a finger
    // settles in; only a drag (moving while pressed) unsettles it.
    const bool unsettled = pressureSeen_ ? entry->dragged : entry->moved;
    contact_.restedBeside.set(landed, Rested { other->id, entry->settledSince, unsettled });
}

void GestureRecognizer::checkTipTap(TouchID lifted, const TouchPoint& remaining, double t, Results& out)
{
    Contact& c = contact_;
    if (!kindOn("tipTap"))
        return;
    if (c.motion || c.drawingFinger || c.drew || c.maxFingers != 2)
        return;
    const double* tapLanded = c.landedTime.find(lifted);
    const double* restLanded = c.landedTime.find(remaining.id);
    const Point* tapAt = c.landedAt.find(lifted);
    const Point* restAt = c.landedAt.find(remaining.id);
    if (!tapLanded || !restLanded || !tapAt || !restAt)
        return;
    // A finger resting at any edge is likely a palm; the tapping finger may
    // come from the bottom, where fingers often land on a low pad.
    if (inEdgeBand(config, restAt->x, restAt->y) || inSideBand(config, tapAt->x, tapAt->y))
        return;
    const Rested* rested = c.restedBeside.find(lifted);
    if (!rested || rested->finger != remaining.id)
        return;
    const double settle = rested->unsettled ? config.tipTapSettleSeconds : config.tipTapRestTime;
    if (!(*tapLanded >= rested->since + settle))
        return;
    // During and right after a click the second finger is part of the click
    // (the system's secondary click), not a tap.
    if (pressHeld_)
        return;
    if (lastPressed_ && !(*tapLanded >= *lastPressed_ + config.tipTapAfterPressSeconds))
        return;
    if (!(*tapLanded >= *restLanded + config.tipTapRestTime))
        return;
    if (!(t - *tapLanded <= config.tapMaxDuration))
        return;
    const double* tapMoved = c.fingerMovement.find(lifted);
    const double* restMoved = c.fingerMovement.find(remaining.id);
    if ((tapMoved ? *tapMoved : 0) > config.tapMaxMovementMM || (restMoved ? *restMoved : 0) > config.tapMaxMovementMM)
        return;

    const Gesture gesture = Gesture::tipTap(tapAt->x >= remaining.x ? TipSide::right : TipSide::left);
    const bool tappedBefore = c.tipTapped;
    c.tipTapped = true;
    releaseWaitingTipTap(true, t, out);
    waitingTipTap_ = WaitingTipTap { gesture, t, contactCount_, tappedBefore };
    releaseWaitingTipTap(false, t, out);
}

} // namespace quorlin
