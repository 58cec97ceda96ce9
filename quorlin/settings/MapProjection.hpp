// The tilt of the drawn trackpad and the perspective that maps points of the
// flat pad onto the tilted picture. The map places its spots with the same
// projection the slab is drawn with, so the spots sit on the drawn pad.
#pragma once

#include <vector>

#include "quorlin/settings/MapGeometry.hpp"

namespace quorlin {

// Degrees. Pitch tilts the pad back about its horizontal centre line
// (positive moves the top edge away); yaw turns it about the vertical one.
struct MapAngle {
    double pitch = 20;
    double yaw = 0;

    static constexpr MapAngle flat() { return { 0, 0 }; }
    bool isFlat() const { return pitch == 0 && yaw == 0; }

    friend bool operator==(const MapAngle&, const MapAngle&) = default;
};

struct MapProjection {
    MapPoint center;
    double sinPitch = 0;
    double cosPitch = 1;
    double sinYaw = 0;
    double cosYaw = 1;
    // The viewer's distance: twice the pad's width.
    double distance = 1;
    // Added to every projected point so the projected pad stays centred where
    // the flat pad was.
    MapPoint shift;

    MapProjection(const MapRect& pad, MapAngle angle);

    MapPoint project(MapPoint point) const;
    // How much a small piece of the pad at the point is enlarged.
    double scale(MapPoint point) const;
};

// The outline of a rounded rectangle of the flat pad, as the 44 projected
// points of its four corner arcs (11 a corner, top-right first, clockwise).
std::vector<MapPoint> projectedRoundedRect(const MapRect& pad, const MapRect& rect, double radius, MapAngle angle);

} // namespace quorlin
