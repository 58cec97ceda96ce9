// What the trackpad map of the settings window shows for a finger count and
// where: the gesture spots in order, the place of each on the drawn pad, the
// rectangles, and the gesture selected first. Flat geometry only; tilting the
// picture is MapProjection's business.
#pragma once

#include <cstddef>
#include <optional>
#include <variant>
#include <vector>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/settings/MapGeometry.hpp"
#include "quorlin/settings/MapProjection.hpp"

namespace quorlin::MapLayout {

// Where a spot sits. Grid column 0 is the left column, any other the right.
struct Side {
    SwipeDirection direction;
    friend bool operator==(const Side&, const Side&) = default;
};
struct Grid {
    int row = 0;
    int column = 0;
    friend bool operator==(const Grid&, const Grid&) = default;
};
struct Wide {
    int row = 0;
    friend bool operator==(const Wide&, const Wide&) = default;
};
struct Edge {
    PadEdge edge;
    friend bool operator==(const Edge&, const Edge&) = default;
};
struct Corner {
    PadCorner corner;
    friend bool operator==(const Corner&, const Corner&) = default;
};
using Place = std::variant<Side, Grid, Wide, Edge, Corner>;

struct Spot {
    Gesture gesture;
    Place place;
    friend bool operator==(const Spot&, const Spot&) = default;
};

// One finger: the edge swipes and the corner taps. Otherwise the swipes on
// the sides, taps, pinches and rotations in the middle, and by finger count
// the tip taps and two-finger edge swipes or the hold.
std::vector<Spot> spots(int fingers);
// The number of distinct rows of the middle block.
int rowCount(const std::vector<Spot>& spots);
MapRect frame(const Place& place, int rows, int fingers, const MapRect& pad);
// Whether the pad is too narrow for the side swipes beside the middle block:
// its spots then stand in rows of two, drawn flat over the tilted pad, as the
// perspective of spots standing off the pad would lay them aslant.
bool stacks(const MapRect& pad);
// Every spot of the list on the pad, each at least as tall as its entry of
// `heights` (flat points; a missing or smaller entry keeps its usual height):
// a row is as tall as its tallest spot, and the rows and the spots above and
// below them keep their gap. A stacking pad has its rows down its middle,
// kept inside `area` where they fit. `widened`: the spots above and below
// the middle block share the pad's width between them, so long texts need
// fewer lines there (a lone one as wide as the middle block), for a block
// that leaves them too little height at their usual widths.
std::vector<MapRect> frames(const std::vector<Spot>& spots, int fingers, const MapRect& pad,
    const std::vector<double>& heights, MapRect area, bool widened = false);
// How far the spots of a pad that does not stack come nearer its top and its
// bottom edge than the spots along those edges keep, both added; 0 where
// they keep their inset.
double pastInset(const std::vector<MapRect>& frames, const MapRect& pad);
// The pad inside a map area: aspect 1.4, centred above a 44-point band kept
// for the one-finger hint, a little smaller when tilted, at least 300 wide;
// flatter, up to aspect 1.6, in an area wide enough for the side swipes beside
// the middle block but too low for that pad at aspect 1.4.
MapRect padRect(MapSize size, MapAngle angle);
// The spot the arrow key `toward` goes to from spot `from` among the spots
// drawn at `places`: the nearest one that way, one in the same row or column
// before one aslant of it; none at the map's edge.
std::optional<std::size_t> neighbour(const std::vector<MapRect>& places, std::size_t from, SwipeDirection toward);
// The first spot whose gesture has any assignment, else the first spot.
Gesture firstGesture(int fingers, const std::vector<Assignment>& assignments);

} // namespace quorlin::MapLayout
