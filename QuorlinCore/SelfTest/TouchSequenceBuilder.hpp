// Writes synthetic touch sequences for the recognition cases: taps, swipes,
// pinches, rotations, tip taps, drawn paths and free finger paths, sampled
// every 8 ms on a clock of its own that starts at 0 s. The cases' expected
// gestures and times rest on these frames, sample for sample.
#pragma once

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "QuorlinCore/Gestures/Touch.hpp"

namespace quorlin {

class TouchSequenceBuilder {
public:
    // One finger's path in a contact; `down` and `up` count from the
    // contact's start, `at` takes the time since the finger's own `down`.
    struct Track {
        double down = 0;
        double up = 0;
        std::function<std::pair<double, double>(double)> at;
    };

    TouchSequenceBuilder() = default;

    void tap(int fingers, double x = 80, double y = 55, double duration = 0.1, double stagger = 0, double wiggleMM = 0,
        std::optional<TouchPoint> resting = std::nullopt);
    void wait(double seconds);
    void swipe(int fingers, double dx, double dy, double x = 80, double y = 55, double duration = 0.18);
    void pinch(int fingers, double from, double to, double x = 80, double y = 55, double duration = 0.3);
    // degrees: positive turns counter-clockwise (y points up).
    void rotate(int fingers, double radius, double degrees, double x = 80, double y = 55, double duration = 0.4);
    void rotateAroundFirst(double distance, double degrees, double x, double y, double duration);
    void tipTap(double x, double y, double tapX, double tapY, double restBefore, double tapDuration, double restAfter);
    void draw(const std::vector<std::pair<double, double>>& points, double duration);
    void contact(const std::vector<Track>& tracks);

    const std::vector<TouchFrame>& frames() const { return frames_; }
    double now() const { return now_; }
    double step() const { return step_; }

private:
    // Samples one contact of length `length` from `now_`, then appends the
    // lift frame; `touchesAt` gives the touches at an absolute time.
    void sample(double length, const std::function<std::vector<TouchPoint>(double)>& touchesAt,
        std::vector<TouchPoint> liftTouches = {});
    int takeIDs(int count);

    std::vector<TouchFrame> frames_;
    double now_ = 0;
    const double step_ = 0.008;
    int nextID_ = 1;
};

namespace SelfTest {

// `count` positions 18 mm apart in a row centred on x, left to right in
// numbering order.
std::vector<std::pair<double, double>> fingerRow(int count, double x, double y);

} // namespace SelfTest

} // namespace quorlin
