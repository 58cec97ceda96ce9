/*
 * Turns points of the flat pad into points of the tilted picture by rotating them about the pad's
 * centre and shrinking them with depth. The constructor computes the sines, cosines and viewing
 * distance, then projects the four corners to find the shift that recentres the picture. Outlines
 * are sampled on the flat pad first and projected point by point, so their corners follow the
 * perspective too.
 */
#include "quorlin/settings/MapProjection.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlin {

MapProjection::MapProjection(const MapRect& pad, MapAngle angle)
    : center(pad.center())
    , sinPitch(std::sin(angle.pitch * std::numbers::pi / 180))
    , cosPitch(std::cos(angle.pitch * std::numbers::pi / 180))
    , sinYaw(std::sin(angle.yaw * std::numbers::pi / 180))
    , cosYaw(std::cos(angle.yaw * std::numbers::pi / 180))
    , distance(2 * pad.width)
{
    // project() already adds shift, so the corners must be measured while shift still has its
    // initial value.
    const MapPoint corners[] = { { pad.minX(), pad.minY() }, { pad.maxX(), pad.minY() }, { pad.maxX(), pad.maxY() },
        { pad.minX(), pad.maxY() } };
    double lowX = 0, highX = 0, lowY = 0, highY = 0;
    bool first = true;
    for (const MapPoint& corner : corners) {
        const MapPoint p = project(corner);
        lowX = first ? p.x : std::min(lowX, p.x);
        highX = first ? p.x : std::max(highX, p.x);
        lowY = first ? p.y : std::min(lowY, p.y);
        highY = first ? p.y : std::max(highY, p.y);
        first = false;
    }
    shift = { center.x - (lowX + highX) / 2, center.y - (lowY + highY) / 2 };
}

double MapProjection::scale(MapPoint point) const
{
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    // y grows downwards, so points above the centre get a positive z and recede. With pad width
    // 400, pitch 30 and yaw 0, a point 100 above the centre has depth 50 and scale 800 / 850,
    // about 0.94.
    const double z = -dy * sinPitch;
    const double depth = cosYaw * z - sinYaw * dx;
    return distance / (distance + depth);
}

MapPoint MapProjection::project(MapPoint point) const
{
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    const double z = -dy * sinPitch;
    const double s = scale(point);
    return { center.x + (cosYaw * dx + sinYaw * z) * s + shift.x, center.y + cosPitch * dy * s + shift.y };
}

std::vector<MapPoint> projectedRoundedRect(const MapRect& pad, const MapRect& rect, double radius, MapAngle angle)
{
    const MapProjection projection(pad, angle);
    const double r = std::max(0.0, std::min({ radius, rect.width / 2, rect.height / 2 }));
    struct Arc {
        MapPoint center;
        double start;
    };
    const Arc arcs[] = {
        { { rect.maxX() - r, rect.minY() + r }, -90 },
        { { rect.maxX() - r, rect.maxY() - r }, 0 },
        { { rect.minX() + r, rect.maxY() - r }, 90 },
        { { rect.minX() + r, rect.minY() + r }, 180 },
    };
    std::vector<MapPoint> points;
    points.reserve(44);
    for (const Arc& arc : arcs) {
        for (int j = 0; j <= 10; ++j) {
            // Eleven steps of 9 degrees cover the quarter turn with both ends included.
            const double theta = (arc.start + j * 9.0) * std::numbers::pi / 180;
            points.push_back(
                projection.project({ arc.center.x + r * std::cos(theta), arc.center.y + r * std::sin(theta) }));
        }
    }
    return points;
}

} // namespace quorlin
