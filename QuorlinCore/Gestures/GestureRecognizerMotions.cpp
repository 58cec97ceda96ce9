// How the fingers of a contact move together: at most one swipe, pinch,
// rotation or edge swipe per contact, reported in the frame in which it first
// qualifies. Competing readings of one movement are scored against each other
// and the winner must lead clearly, because a real swipe always spreads the
// fingers a little and a real pinch always drifts.
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"

#include <algorithm>
#include <cmath>

namespace quorlin {

namespace {

constexpr double pi = 3.141592653589793;

// Fingers closer than this to their centre turn wildly with every wobble, so
// they give no angle.
constexpr double shortestTurnArmMM = 6;

} // namespace

void GestureRecognizer::classifyMotion(double t, Results& out)
{
    Contact& c = contact_;
    points_.assign(active_.begin(), active_.end());
    const auto meanOf = [](const std::vector<TouchPoint>& points) {
        Point mean;
        for (const auto& p : points) {
            mean.x += p.x;
            mean.y += p.y;
        }
        if (!points.empty()) {
            mean.x /= static_cast<double>(points.size());
            mean.y /= static_cast<double>(points.size());
        }
        return mean;
    };
    Point mean = meanOf(points_);

    double spreadChange = 0;
    double turn = 0;
    std::optional<Gesture> result;
    if (!c.motion && !c.tipTapped) {
        result = classify(points_, mean, spreadChange, turn);
    } else {
        // The meters keep reading the movement after the motion was reported.
        double radius = 0;
        for (const auto& p : points_)
            radius += std::hypot(p.x - mean.x, p.y - mean.y);
        spreadChange = radius / static_cast<double>(points_.size()) - c.baselineRadius;
        turn = turnDegrees(points_, mean);
    }

    // Fingers resting on the pad while others swipe would turn a two-finger
    // swipe into a three-finger one: they are taken out and the rest judged
    // again.
    if (result && result->kind() == Gesture::Kind::swipe) {
        findAnchors(points_);
        if (!anchors_.empty()) {
            parkAnchors();
            std::erase_if(points_, [this](const TouchPoint& p) {
                return std::find(anchors_.begin(), anchors_.end(), p.id) != anchors_.end();
            });
            mean = meanOf(points_);
            result = classify(points_, mean, spreadChange, turn);
        }
    }

    if (!points_.empty()) {
        const double dx = mean.x - c.baselineCentre.x;
        const double dy = mean.y - c.baselineCentre.y;
        reading_.moveMM = std::max(reading_.moveMM, std::max(std::abs(dx), std::abs(dy)));
        reading_.spreadMM = std::max(reading_.spreadMM, std::abs(spreadChange));
        reading_.turnDegrees = std::max(reading_.turnDegrees, std::abs(turn));
    }

    if (!result)
        return;
    if (result->kind() == Gesture::Kind::swipe && !passesEdgeLandedGuard(points_))
        return;

    c.motion = result;
    reportPendingTapFirst(t, out);
    out.emplace_back(*result, t, contactCount_, contactCount_);
}

std::optional<Gesture> GestureRecognizer::classify(
    const std::vector<TouchPoint>& points, Point mean, double& spreadChange, double& turn) const
{
    const Contact& c = contact_;
    const auto n = static_cast<std::int64_t>(points.size());
    spreadChange = 0;
    turn = 0;
    if (n == 0)
        return std::nullopt;
    const int fingers = static_cast<int>(n);
    const double dx = mean.x - c.baselineCentre.x;
    const double dy = mean.y - c.baselineCentre.y;

    double meanDistance = 0;
    for (const auto& p : points)
        meanDistance += std::hypot(p.x - mean.x, p.y - mean.y);
    meanDistance /= static_cast<double>(n);
    spreadChange = meanDistance - c.baselineRadius;
    turn = turnDegrees(points, mean);

    // Coming in from an edge: inward travel that is not yet long enough still
    // keeps the movement from being taken for an ordinary swipe.
    bool inwardBound = false;
    if (c.startEdge && n <= 2 && kindOn("edgeSwipe")) {
        double inward = 0;
        double sideways = 0;
        switch (*c.startEdge) {
        case PadEdge::left:
            inward = dx;
            sideways = std::abs(dy);
            break;
        case PadEdge::right:
            inward = -dx;
            sideways = std::abs(dy);
            break;
        case PadEdge::top:
            inward = -dy;
            sideways = std::abs(dx);
            break;
        case PadEdge::bottom:
            inward = dy;
            sideways = std::abs(dx);
            break;
        }
        if (inward >= config.swipeMinDistanceMM && inward >= config.swipeAxisRatio * sideways)
            return Gesture::edgeSwipe(fingers, *c.startEdge);
        inwardBound = inward > 0 && sideways <= inward;
    }

    if (n < config.minSwipeFingers)
        return std::nullopt;

    const double major = std::max(std::abs(dx), std::abs(dy));
    const double minor = std::min(std::abs(dx), std::abs(dy));
    const bool swipeCandidate
        = !inwardBound && major >= config.swipeMinDistanceMM && major >= config.swipeAxisRatio * minor;
    const double s = major / config.swipeMinDistanceMM;
    const double p = kindOn("pinch") ? std::abs(spreadChange) / config.pinchMinMM : 0;
    const double arc = meanDistance * std::abs(turn) * pi / 180;
    const bool rotationPossible = kindOn("rotate") && arc >= config.rotateMinArcMM;
    const double q = rotationPossible ? std::abs(turn) / config.rotateMinDegrees : 0;
    const double lead = config.motionLead;

    if (swipeCandidate && s >= lead * std::max(p, q)) {
        SwipeDirection direction;
        if (std::abs(dx) >= std::abs(dy))
            direction = dx >= 0 ? SwipeDirection::right : SwipeDirection::left;
        else
            direction = dy < 0 ? SwipeDirection::down : SwipeDirection::up;
        return Gesture::swipe(fingers, direction);
    }
    if (p >= 1 && p >= lead * std::max(s, q))
        return Gesture::pinch(fingers, spreadChange > 0 ? PinchDirection::open : PinchDirection::close);
    if (q >= 1 && q >= lead * std::max(p, s))
        return Gesture::rotate(fingers, turn > 0 ? RotateDirection::left : RotateDirection::right);
    return std::nullopt;
}

// Positive counter-clockwise (y points up): the turn of each finger about the
// fingers' centre since the baseline, weighted by how far it stands out.
double GestureRecognizer::turnDegrees(const std::vector<TouchPoint>& points, Point mean) const
{
    const Contact& c = contact_;
    double weighted = 0;
    double weights = 0;
    for (const auto& p : points) {
        const Point* base = c.baselinePositions.find(p.id);
        if (!base)
            continue;
        const double bx = base->x - c.baselineCentre.x;
        const double by = base->y - c.baselineCentre.y;
        const double cx = p.x - mean.x;
        const double cy = p.y - mean.y;
        const double baseLength = std::hypot(bx, by);
        const double length = std::hypot(cx, cy);
        if (baseLength < shortestTurnArmMM || length < shortestTurnArmMM)
            continue;
        double change = (std::atan2(cy, cx) - std::atan2(by, bx)) * 180 / pi;
        while (change > 180)
            change -= 360;
        while (change < -180)
            change += 360;
        weighted += change * length;
        weights += length;
    }
    return weights > 0 ? weighted / weights : 0;
}

// The ball of the hand along a side or the top edge drags with the fingers
// when the hand slides; fingers that landed there count as a swipe only when
// they clearly leave the edge.
bool GestureRecognizer::passesEdgeLandedGuard(const std::vector<TouchPoint>& points) const
{
    const double width = config.padWidthMM;
    const double height = config.padHeightMM;
    const auto sideDistance = [&](double x, double y) { return std::min({ x, width - x, height - y }); };
    for (const auto& p : points) {
        const Followed* entry = followed_.find(p.id);
        if (!entry || sideDistance(entry->landedAt.x, entry->landedAt.y) > config.palmEdgeMM)
            return true;
    }
    for (const auto& p : points) {
        const Followed* entry = followed_.find(p.id);
        const double landed = sideDistance(entry->landedAt.x, entry->landedAt.y);
        if (sideDistance(p.x, p.y) - landed < config.palmEdgeMM)
            return false;
    }
    return true;
}

} // namespace quorlin
