// Checks of the windows' sizes, the sentences about the system's own gestures
// and the tilted trackpad map, without opening a window.
#pragma once

#include <functional>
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

// `reopens` starts a first and a second instance of the program on a socket
// of their own and says whether the second's reopen message reached the
// first: the program's start hands in its own one-instance rule.
CheckResults run(const std::function<bool()>& reopens);

} // namespace quorlin::LayoutCheck
