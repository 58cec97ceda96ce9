// Checks of the windows' sizes, the sentences about the system's own gestures
// and the tilted trackpad map, without opening a window.
#pragma once

#include <string>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "quorlin/settings/MapProjection.hpp"

namespace quorlin::LayoutCheck {

struct MapView {
    std::string label;
    MapAngle padAngle;
    MapAngle pictureAngle;
};

// The map as it follows the pointer at (x, y), each in −1…1: the pad is laid
// out as for the plain tilt while only the picture turns.
MapView followView(double x, double y);

CheckResults run();

} // namespace quorlin::LayoutCheck
