/*
 * Turns a time into the positions, sizes and opacities that the guide's stage paints. For the
 * gestures, showing() picks a demonstration and its phase, frame() passes the phase to that
 * demonstration's helper, and stagePoint() places the resulting unit points on the tilted pad. The
 * helpers build a run from overlapping ramp() windows, given as start and length in fractions of
 * the run and shaped by the easing curves. Moving one window therefore means checking the ones
 * timed against it.
 */
#include "quorlin/views/guide/GuideMotion.hpp"

#include <cmath>
#include <limits>
#include <numbers>

namespace quorlin::GuideMotion {

namespace {

constexpr double pi = std::numbers::pi;

// Finger i stands this much above or below the hand's centre, like a
// resting hand.
constexpr std::array<double, 5> stagger { 0.04, -0.05, 0, -0.04, 0.06 };

// The fingers appear by 0.12, travel from 0.16 to 0.60 and are gone at 0.76; the trail lingers
// until 0.86.
FingerFrame swipeFrame(double x)
{
    const double a = easeOutCubic(x / 0.12);
    const double e = easeInOutCubic(ramp(x, 0.16, 0.44));
    const double o = ramp(x, 0.64, 0.12);
    FingerFrame f;
    f.points = fingers(3, 0.66 - 0.34 * e, 0.5);
    f.opacity = (1 - o) * a;
    f.scale = 0.75 + 0.25 * a + 0.12 * o;
    std::vector<Point> trail;
    for (int j = 0; j <= 24; ++j)
        trail.push_back({ 0.66 - 0.34 * e * j / 24, 0.5 });
    f.trails.push_back(std::move(trail));
    f.trailOpacity = e == 0 ? 0 : 0.55 * (1 - ramp(x, 0.62, 0.24));
    return f;
}

// Each entry of `taps` is the phase at which a press begins; it is fully released 0.20 later.
FingerFrame tapFrame(double x, int n, const std::vector<double>& taps)
{
    FingerFrame f;
    f.points = fingers(n, 0.5, 0.5);
    f.opacity = 0;
    f.scale = 1;
    double largest = 0;
    for (const double h : taps) {
        const double p = ramp(x, h, 0.04);
        const double r = ramp(x, h + 0.12, 0.08);
        const double level = easeOutCubic(p) * (1 - r);
        // The strongest press sets both scale and opacity, so presses that overlap don't add up.
        if (level > largest) {
            largest = level;
            f.scale = 0.65 + 0.35 * easeOutBack(p);
        }
        // A ripple outlives its press: with taps at 0.12 and 0.38, both ripples show between 0.41
        // and 0.48.
        const double q = (x - (h + 0.03)) / 0.33;
        if (q > 0 && q < 1)
            f.ripples.push_back({ { 0.5, 0.5 }, easeOutCubic(q) });
    }
    f.opacity = largest;
    return f;
}

FingerFrame drawFrame(double x)
{
    FingerFrame f;
    f.scale = 0.9;
    const double c = easeInOutCubic(ramp(x, 0.04, 0.26));
    // Counts triangle sides: 1.5 means the first side whole and half of the second. Easing runs
    // over all three together, so the finger doesn't stop at corners.
    const double s = 3 * easeInOutCubic(ramp(x, 0.42, 0.42));
    std::vector<Point> circle;
    if (c > 0) {
        for (int j = 0; j <= 40; ++j) {
            const double phi = c * 2 * pi * j / 40;
            // The radii differ because unit x and y span different lengths: on the 400 by 214 pad
            // they come to 30 and about 28 points.
            circle.push_back({ 0.36 + 0.075 * std::sin(phi), 0.52 - 0.13 * std::cos(phi) });
        }
    }
    const std::array<Point, 4> corners { Point { 0.56, 0.72 }, Point { 0.67, 0.30 }, Point { 0.78, 0.72 },
        Point { 0.56, 0.72 } };
    std::vector<Point> triangle;
    if (s > 0) {
        triangle.push_back(corners[0]);
        for (int k = 0; k < 3 && k < s; ++k) {
            const double part = std::min(s - k, 1.0);
            triangle.push_back({ corners[k].x + (corners[k + 1].x - corners[k].x) * part,
                corners[k].y + (corners[k + 1].y - corners[k].y) * part });
        }
    }
    if (circle.size() >= 2)
        f.trails.push_back(circle);
    if (triangle.size() >= 2)
        f.trails.push_back(triangle);
    f.trailOpacity = 0.85 * (1 - ramp(x, 0.88, 0.1));
    // The finger fades out on the closed circle by 0.37, so its jump to the triangle's first
    // corner at 0.38 is not seen.
    if (x < 0.38) {
        const double phi = c * 2 * pi;
        f.points = { { 0.36 + 0.075 * std::sin(phi), 0.52 - 0.13 * std::cos(phi) } };
        f.opacity = easeOutCubic(x / 0.05) * (1 - ramp(x, 0.31, 0.06));
    } else {
        f.points = { triangle.empty() ? corners[0] : triangle.back() };
        f.opacity = easeOutCubic(ramp(x, 0.38, 0.05)) * (1 - ramp(x, 0.84, 0.06));
    }
    return f;
}

FingerFrame holdFrame(double x)
{
    FingerFrame f;
    f.points = fingers(5, 0.5, 0.5);
    const double a = easeOutCubic(ramp(x, 0.04, 0.1));
    const double o = ramp(x, 0.74, 0.1);
    f.opacity = (1 - o) * a;
    f.scale = 0.75 + 0.25 * a + 0.12 * o;
    const double b = easeOutCubic(ramp(x, 0.2, 0.1));
    if (b > 0) {
        // The bar grows both ways from the middle, up to 0.26...0.74.
        f.trails.push_back({ { 0.5 - 0.24 * b, 0.68 }, { 0.5 + 0.24 * b, 0.68 } });
        f.trailOpacity = 0.7 * (1 - ramp(x, 0.76, 0.12));
    }
    return f;
}

} // namespace

double clamp(double v)
{
    // A value that is not a number counts as 0.
    if (!(v > 0))
        return 0;
    return v > 1 ? 1 : v;
}

double ramp(double x, double start, double length)
{
    // A zero length divides by zero, which clamp() turns into a step: 1 after the start, 0 at or
    // before it.
    return clamp((x - start) / length);
}

double easeOutCubic(double p)
{
    p = clamp(p);
    return 1 - std::pow(1 - p, 3);
}

double easeInOutCubic(double p)
{
    p = clamp(p);
    return p < 0.5 ? 4 * p * p * p : 1 - std::pow(2 - 2 * p, 3) / 2;
}

double easeOutBack(double p)
{
    p = clamp(p);
    // Exactly 0 at the start, where the sum below leaves a rounding crumb.
    if (p == 0)
        return 0;
    // Overshoots to about 1.1 near p = 0.58 before settling at 1, so opacities built on it need a
    // cap.
    return 1 + 2.70158 * std::pow(p - 1, 3) + 1.70158 * std::pow(p - 1, 2);
}

std::string_view toString(Demo demo)
{
    static constexpr std::array<std::pair<Demo, std::string_view>, 5> names {
        std::pair { Demo::swipe, std::string_view("swipe") },
        std::pair { Demo::tap, std::string_view("tap") },
        std::pair { Demo::doubleTap, std::string_view("doubleTap") },
        std::pair { Demo::draw, std::string_view("draw") },
        std::pair { Demo::hold, std::string_view("hold") },
    };
    for (const auto& [value, name] : names)
        if (value == demo)
            return name;
    return "swipe";
}

int fingerCount(Demo demo)
{
    // frame() and its helpers repeat these counts as literals; change both together.
    switch (demo) {
    case Demo::swipe:
        return 3;
    case Demo::tap:
        return 2;
    case Demo::doubleTap:
        return 3;
    case Demo::draw:
        return 1;
    case Demo::hold:
        return 5;
    }
    return 1;
}

double length(Demo demo)
{
    switch (demo) {
    case Demo::draw:
        return 3.4;
    case Demo::hold:
        return 3.2;
    default:
        return 2.6;
    }
}

double cycleLength()
{
    double total = 0;
    for (const Demo demo : allDemos)
        total += length(demo);
    return total;
}

std::vector<Point> fingers(int n, double x, double y)
{
    std::vector<Point> points;
    // The limit of 5 keeps the index inside `stagger`. Two fingers sit 0.045 to each side of x,
    // three at -0.09, 0 and 0.09.
    for (int i = 0; i < n && i < 5; ++i)
        points.push_back({ x + (i - (n - 1) / 2.0) * 0.09, y + stagger[i] });
    return points;
}

FingerFrame frame(Demo demo, double phase)
{
    switch (demo) {
    case Demo::swipe:
        return swipeFrame(phase);
    case Demo::tap:
        return tapFrame(phase, 2, { 0.2 });
    case Demo::doubleTap:
        return tapFrame(phase, 3, { 0.12, 0.38 });
    case Demo::draw:
        return drawFrame(phase);
    case Demo::hold:
        return holdFrame(phase);
    }
    return {};
}

std::pair<Demo, double> showing(double t)
{
    // At t = 6, swipe and tap take 5.2 s, leaving 0.8 s of doubleTap, phase about 0.31.
    double x = std::fmod(t, cycleLength());
    for (const Demo demo : allDemos) {
        if (x < length(demo))
            return { demo, x / length(demo) };
        x -= length(demo);
    }
    // Reached when t is not finite, since every comparison with NaN fails.
    return { Demo::swipe, 0 };
}

StagePlace stagePoint(double x, double y, const MapRect& pad, const MapProjection& projection)
{
    const MapPoint point { pad.minX() + x * pad.width, pad.minY() + y * pad.height };
    const MapPoint placed = projection.project(point);
    return { placed.x, placed.y, projection.scale(point) };
}

Look welcomeKey(double u)
{
    // Starts at 0.6, just as the swipe's fingers finish their travel; both must be given the same
    // phase.
    const double pop = easeOutBack(ramp(u, 0.6, 0.14));
    return { 0.6 + 0.4 * pop, (1 - ramp(u, 0.9, 0.09)) * std::min(pop, 1.0) };
}

double permissionPulse(bool granted, double t)
{
    return granted ? 1 : 1 + 0.035 * std::sin(2 * pi * t / 2.4);
}

Done donePicture(double t)
{
    const double ring = easeOutCubic(ramp(t, 0.2, 1.2));
    const double pop = easeOutBack(clamp(t / 0.6));
    // Runs once, not in a loop: the icon settles at 0.6 s, and the ring has faded out at 1.4 s.
    return { 130 + 120 * ring, (1 - ring) * 0.7, { 0.8 + 0.2 * pop, std::min(1.4 * pop, 1.0) } };
}

int menuBarIndex(double t)
{
    const double steps = std::floor(t / 1.6);
    // Outside the integer range the whole part means nothing: show the first.
    if (!std::isfinite(steps) || std::abs(steps) >= 9.0e15)
        return 0;
    const auto whole = static_cast<long long>(steps);
    // The remainder of a negative number is negative, so 4 is added: t = -1 gives step -1 and
    // index 3.
    return static_cast<int>(((whole % 4) + 4) % 4);
}

Assign assignPicture(double u)
{
    Assign a;
    a.highlight = easeOutCubic(ramp(u, 0.12, 0.1)) * (1 - ramp(u, 0.92, 0.08));
    // Strictly after 0.5, because the badge's scale is still 0 at that moment.
    a.keysOn = u > 0.5 && u < 0.95;
    a.badge = a.keysOn ? easeOutBack(ramp(u, 0.5, 0.12)) : 1;
    return a;
}

double macUsesHighlight(double t)
{
    // One swing takes 2 s, moving the strength between 0.25 and 0.85.
    const double glow = 0.5 + 0.5 * std::sin(2 * pi * 0.5 * t);
    return 0.25 + 0.6 * glow;
}

double fraction(double t, double period)
{
    const double x = t / period;
    return x - std::trunc(x);
}

} // namespace quorlin::GuideMotion
