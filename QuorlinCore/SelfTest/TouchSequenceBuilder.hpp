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

    // The calls' settings by name; the defaults are a contact in the pad's
    // middle. Positions and distances are in millimetres, times in seconds.
    struct Tap {
        int fingers = 1;
        double x = 80;
        double y = 55;
        double duration = 0.1;
        double stagger = 0; // between one finger's landing and the next one's
        double wiggleMM = 0; // sideways drift over the tap
        std::optional<TouchPoint> resting = std::nullopt; // a touch lying still throughout
    };
    struct Swipe {
        int fingers = 1;
        double dx = 0;
        double dy = 0;
        double x = 80;
        double y = 55;
        double duration = 0.18;
    };
    struct Pinch {
        int fingers = 2;
        double from = 0; // each finger's distance from the centre
        double to = 0;
        double x = 80;
        double y = 55;
        double duration = 0.3;
    };
    struct Rotation {
        int fingers = 2;
        double radius = 20;
        double degrees = 0; // positive turns counter-clockwise (y points up)
        double x = 80;
        double y = 55;
        double duration = 0.4;
    };
    // The second finger turns around the first, which stays put.
    struct TurnAroundFirst {
        double distance = 0;
        double degrees = 0;
        double x = 80;
        double y = 55;
        double duration = 0.4;
    };
    // A resting finger at (x, y) and a short tap at (tapX, tapY) while it rests.
    struct TipTap {
        double x = 80;
        double y = 55;
        double tapX = 0;
        double tapY = 0;
        double restBefore = 0;
        double tapDuration = 0.1;
        double restAfter = 0;
    };

    void tap(const Tap& tap);
    void wait(double seconds);
    void swipe(const Swipe& swipe);
    void pinch(const Pinch& pinch);
    void rotate(const Rotation& rotation);
    void rotateAroundFirst(const TurnAroundFirst& turn);
    void tipTap(const TipTap& tipTap);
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
// The fingers the engine's checks, tests and benchmarks put down: numbered
// from 1, on one line 18 mm apart from x = 44 mm (moved by `shiftMM`), at
// y = 55 mm, none resting.
std::vector<TouchPoint> fingersOnLine(int fingers, double shiftMM = 0);

} // namespace SelfTest

} // namespace quorlin
