// The first-run guide's moving pictures as pure functions of time: the
// finger demonstrations, the cycle the gestures step plays them in, the
// easing curves, the placing of unit pad points on the tilted pad, and the
// figures of the step pictures. A frozen time and a live frame at the same
// time give the same picture; nothing here keeps state or needs Qt.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "quorlin/settings/MapProjection.hpp"

namespace quorlin::GuideMotion {

// Unit pad coordinates: x from the left edge (0) to the right (1), y from the
// far edge (0) to the near edge (1).
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Every input is first clamped to 0...1.
double clamp(double v);
double ramp(double x, double start, double length);
double easeOutCubic(double p);
double easeInOutCubic(double p);
double easeOutBack(double p);

struct Ripple {
    Point center;
    double progress = 0;
};

struct FingerFrame {
    std::vector<Point> points;
    double opacity = 0;
    double scale = 1; // 1 is a 30-point dot before perspective
    std::vector<std::vector<Point>> trails;
    double trailOpacity = 0;
    std::vector<Ripple> ripples;
};

enum class Demo { swipe, tap, doubleTap, draw, hold };
inline constexpr std::array<Demo, 5> allDemos { Demo::swipe, Demo::tap, Demo::doubleTap, Demo::draw, Demo::hold };

std::string_view toString(Demo demo);
int fingerCount(Demo demo);
// Seconds of one run.
double length(Demo demo);
// The five lengths together: 14.4 s.
double cycleLength();
// The finger points of n fingers (0 to 5) centred on (x, y).
std::vector<Point> fingers(int n, double x, double y);
// One moment of a run, phase 0 to 1.
FingerFrame frame(Demo demo, double phase);
// The demonstration the gestures step shows at stage time t, and its phase.
std::pair<Demo, double> showing(double t);

struct StagePlace {
    double x = 0;
    double y = 0;
    double perspective = 1; // the factor k that sizes what sits there
};
// The unit pad point (x, y) on the pad drawn with the projection.
StagePlace stagePoint(double x, double y, const MapRect& pad, const MapProjection& projection);

// The step pictures' figures.
struct Look {
    double scale = 1;
    double opacity = 1;
};
// The key cap that answers the welcome swipe, at phase u of its 2.6 s run.
Look welcomeKey(double u);
// The permission shield's breathing; 1 once granted.
double permissionPulse(bool granted, double t);
struct Done {
    double ringSide = 130; // points
    double ringOpacity = 0.7;
    Look icon;
};
Done donePicture(double t);
// Which of the four menu-bar states is highlighted at t: running, paused,
// try mode, attention. A time that gives no finite index shows the first.
int menuBarIndex(double t);
struct Assign {
    double highlight = 0; // the middle card's ring
    bool keysOn = false;
    double badge = 1; // the keys badge's scale
};
Assign assignPicture(double u);
// The ring strength of the card the system already uses.
double macUsesHighlight(double t);
// The fractional part, keeping the sign of t.
double fraction(double t, double period);

} // namespace quorlin::GuideMotion
