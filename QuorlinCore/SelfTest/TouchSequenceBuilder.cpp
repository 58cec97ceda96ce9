/*
 * Turns descriptions of finger movements into touch frames on a simulated clock. Each gesture
 * becomes a function from time to touches, which sample() calls step by step, adding a closing
 * lift frame. Taps and swipes go to sample() directly; the other gestures describe one track per
 * finger and pass through contact(). The calls share the frame list, the clock and the next finger
 * number, so their order fixes both the times and the numbers in the result.
 */
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"

#include <algorithm>
#include <cmath>

namespace quorlin {

namespace {

constexpr double pi = 3.141592653589793;
// Sample times are accumulated, so comparisons allow for the rounding of
// repeated additions.
constexpr double slack = 0.000000001;

} // namespace

std::vector<std::pair<double, double>> SelfTest::fingerRow(int count, double x, double y)
{
    std::vector<std::pair<double, double>> row;
    row.reserve(static_cast<std::size_t>(std::max(count, 0)));
    // The row is centred, so its places depend on the count: around x = 80, two fingers stand at
    // 71 and 89, three at 62, 80 and 98. A count of zero or less gives an empty row.
    for (int i = 0; i < count; ++i)
        row.emplace_back(x + (i - (count - 1) / 2.0) * 18.0, y);
    return row;
}

std::vector<TouchPoint> SelfTest::fingersOnLine(int fingers, double shiftMM)
{
    std::vector<TouchPoint> points;
    points.reserve(static_cast<std::size_t>(std::max(fingers, 0)));
    for (int k = 0; k < fingers; ++k)
        points.push_back({ k + 1, 44.0 + 18.0 * k + shiftMM, 55, false });
    return points;
}

int TouchSequenceBuilder::takeIDs(int count)
{
    // Reserves a block of numbers that no later contact gets again. A resting touch brings its own
    // number, which the caller must keep clear of these.
    const int first = nextID_;
    nextID_ += count;
    return first;
}

void TouchSequenceBuilder::sample(
    double length, const std::function<std::vector<TouchPoint>(double)>& touchesAt, std::vector<TouchPoint> liftTouches)
{
    const double start = now_;
    // Time is built up by repeated addition, and the slack keeps the sample at the very end when
    // rounding puts it slightly late. A length of 0.1 s gives 13 samples, the last at 0.096 s.
    for (double t = start; t <= start + length + slack; t += step_)
        frames_.push_back(TouchFrame { t, touchesAt(t) });
    // The lift comes one step after the nominal end, not after the last sample: at 0.108 s for a
    // length of 0.1 s. The next contact starts at this same time unless wait() is called in
    // between.
    now_ = start + length + step_;
    frames_.push_back(TouchFrame { now_, std::move(liftTouches) });
}

void TouchSequenceBuilder::tap(const Tap& tap)
{
    const int fingers = tap.fingers;
    const double x = tap.x;
    const double y = tap.y;
    const double duration = tap.duration;
    const double stagger = tap.stagger;
    const double wiggleMM = tap.wiggleMM;
    const std::optional<TouchPoint>& resting = tap.resting;
    const auto row = SelfTest::fingerRow(fingers, x, y);
    const int firstID = takeIDs(fingers);
    const double start = now_;
    auto touchesAt = [&](double t) {
        std::vector<TouchPoint> touches;
        // Progress counts from the start of the tap for every finger, so a late one lands already
        // shifted. With a stagger of 0.02 s and a drift of 5 mm, the second finger first shows at
        // 0.024 s, 1.2 mm along. A duration of zero gives a single sample at full drift, without
        // dividing by zero.
        const double progress = duration > 0 ? (t - start) / duration : 1.0;
        for (int i = 0; i < fingers; ++i) {
            if (t >= start + stagger * i - slack) {
                const auto& [fx, fy] = row[static_cast<std::size_t>(i)];
                touches.push_back(TouchPoint { firstID + i, fx + wiggleMM * progress, fy, false });
            }
        }
        if (resting)
            touches.push_back(*resting);
        return touches;
    };
    // The resting touch stays in the lift frame, so that only the tapping fingers leave the pad.
    std::vector<TouchPoint> lift;
    if (resting)
        lift.push_back(*resting);
    sample(duration, touchesAt, std::move(lift));
}

void TouchSequenceBuilder::wait(double seconds)
{
    // Only the clock moves; no frame marks the pause.
    now_ += seconds;
}

void TouchSequenceBuilder::swipe(const Swipe& swipe)
{
    const int fingers = swipe.fingers;
    const double dx = swipe.dx;
    const double dy = swipe.dy;
    const double x = swipe.x;
    const double y = swipe.y;
    const double duration = swipe.duration;
    const auto row = SelfTest::fingerRow(fingers, x, y);
    const int firstID = takeIDs(fingers);
    const double start = now_;
    sample(duration, [&](double t) {
        // Needs a duration above zero. The full distance is reached only if a sample falls on the
        // end: at the default 0.18 s the last one is at 0.176 s, so a 30 mm swipe gets to about
        // 29.3 mm.
        const double progress = (t - start) / duration;
        std::vector<TouchPoint> touches;
        for (int i = 0; i < fingers; ++i) {
            const auto& [fx, fy] = row[static_cast<std::size_t>(i)];
            touches.push_back(TouchPoint { firstID + i, fx + dx * progress, fy + dy * progress, false });
        }
        return touches;
    });
}

void TouchSequenceBuilder::contact(const std::vector<Track>& tracks)
{
    // The contact lasts until its last finger is up; without tracks it is one empty sample and the
    // lift.
    double length = 0;
    for (const auto& track : tracks)
        length = std::max(length, track.up);
    const int firstID = takeIDs(static_cast<int>(tracks.size()));
    const double start = now_;
    sample(length, [&](double t) {
        std::vector<TouchPoint> touches;
        for (std::size_t j = 0; j < tracks.size(); ++j) {
            const auto& track = tracks[j];
            // A finger is present from `down` up to, but not including, `up`. A track of 0.4 s
            // therefore shows last at 0.392 s, and the sample at 0.4 s is already without it. The
            // slack on both sides makes rounded sample times fall on the intended side.
            if (start + track.down - slack <= t && t < start + track.up - slack) {
                const auto [px, py] = track.at(t - start - track.down);
                // The number follows the track's place in the list, so a finger keeps it while
                // others land or lift.
                touches.push_back(TouchPoint { firstID + static_cast<int>(j), px, py, false });
            }
        }
        return touches;
    });
}

void TouchSequenceBuilder::pinch(const Pinch& pinch)
{
    const int fingers = pinch.fingers;
    const double from = pinch.from;
    const double to = pinch.to;
    const double x = pinch.x;
    const double y = pinch.y;
    const double duration = pinch.duration;
    std::vector<Track> tracks;
    for (int i = 0; i < fingers; ++i) {
        const double angle = (static_cast<double>(i) / fingers) * 2 * pi + 0.3;
        // Captured by value, because `angle` is gone by the time contact() calls the path. The
        // distance changes evenly: from 10 to 30 mm it is 20 mm at half time.
        tracks.push_back({ 0, duration, [=](double s) {
                              const double r = from + (to - from) * std::min(s / duration, 1.0);
                              return std::pair { x + r * std::cos(angle), y + r * std::sin(angle) };
                          } });
    }
    contact(tracks);
}

void TouchSequenceBuilder::rotate(const Rotation& rotation)
{
    const int fingers = rotation.fingers;
    const double radius = rotation.radius;
    const double degrees = rotation.degrees;
    const double x = rotation.x;
    const double y = rotation.y;
    const double duration = rotation.duration;
    std::vector<Track> tracks;
    for (int i = 0; i < fingers; ++i) {
        // The fingers are spread evenly around the centre, the first at 0.3 radians; two fingers
        // stand opposite each other.
        const double angle = (static_cast<double>(i) / fingers) * 2 * pi + 0.3;
        tracks.push_back({ 0, duration, [=](double s) {
                              const double b = angle + degrees * pi / 180 * std::min(s / duration, 1.0);
                              return std::pair { x + radius * std::cos(b), y + radius * std::sin(b) };
                          } });
    }
    contact(tracks);
}

void TouchSequenceBuilder::rotateAroundFirst(const TurnAroundFirst& turn)
{
    const double distance = turn.distance;
    const double degrees = turn.degrees;
    const double x = turn.x;
    const double y = turn.y;
    const double duration = turn.duration;
    contact({
        { 0, duration,
            [=](double) {
                return std::pair { x, y };
            } },
        { 0, duration,
            [=](double s) {
                // The second finger starts directly to the right of the first, at angle 0. Being
                // second in the list, it also has the higher number.
                const double c = degrees * pi / 180 * std::min(s / duration, 1.0);
                return std::pair { x + distance * std::cos(c), y + distance * std::sin(c) };
            } },
    });
}

void TouchSequenceBuilder::tipTap(const TipTap& tipTap)
{
    const double x = tipTap.x;
    const double y = tipTap.y;
    const double tapX = tipTap.tapX;
    const double tapY = tipTap.tapY;
    const double restBefore = tipTap.restBefore;
    const double tapDuration = tipTap.tapDuration;
    const double restAfter = tipTap.restAfter;
    // With 0.2 s before, a tap of 0.1 s and 0.2 s after, the first finger stays from 0 to 0.5 s
    // and the second from 0.2 to 0.3 s. A `restAfter` of zero lifts both in the same frame.
    contact({
        { 0, restBefore + tapDuration + restAfter,
            [=](double) {
                return std::pair { x, y };
            } },
        { restBefore, restBefore + tapDuration,
            [=](double) {
                return std::pair { tapX, tapY };
            } },
    });
}

void TouchSequenceBuilder::draw(const std::vector<std::pair<double, double>>& points, double duration)
{
    std::vector<double> lengths;
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double dx = points[i].first - points[i - 1].first;
        const double dy = points[i].second - points[i - 1].second;
        lengths.push_back(std::sqrt(dx * dx + dy * dy));
        total += lengths.back();
    }
    // Points that all coincide would add up to zero; the finger then simply stays on the spot,
    // since segments without length give a fraction of 0 below.
    if (total <= 0.001)
        total = 0.001;
    contact({ { 0, duration, [points, lengths, total, duration](double s) {
                   // A single point has no segments and is held for the whole duration. At least
                   // one point is needed.
                   if (lengths.empty())
                       return points.front();
                   double remaining = total * std::min(s / duration, 1.0);
                   for (std::size_t i = 0; i < lengths.size(); ++i) {
                       const double length = lengths[i];
                       // Walks along the segments at constant speed until the remaining distance
                       // fits into one. For (0, 0), (30, 0), (30, 10) at nine tenths of the time,
                       // 36 of 40 mm are due: 30 go to the first segment and 6 to the second,
                       // giving (30, 6). The last segment takes whatever rounding leaves over.
                       if (length >= remaining || i + 1 == lengths.size()) {
                           const double f = length > 0 ? std::min(remaining / length, 1.0) : 0.0;
                           const auto& [sx, sy] = points[i];
                           const auto& [ex, ey] = points[i + 1];
                           return std::pair { sx + (ex - sx) * f, sy + (ey - sy) * f };
                       }
                       remaining -= length;
                   }
                   return points.back();
               } } });
}

} // namespace quorlin
