#include "quorlin/settings/MapLayout.hpp"

#include <algorithm>
#include <set>

#include "QuorlinCore/Foundation/Overloaded.hpp"

namespace quorlin::MapLayout {

namespace {

constexpr SwipeDirection swipeDirections[]
    = { SwipeDirection::left, SwipeDirection::right, SwipeDirection::up, SwipeDirection::down };
constexpr PadEdge padEdges[] = { PadEdge::left, PadEdge::right, PadEdge::top, PadEdge::bottom };
constexpr PadCorner padCorners[]
    = { PadCorner::topLeft, PadCorner::topRight, PadCorner::bottomLeft, PadCorner::bottomRight };

MapRect cornerFrame(PadCorner corner, const MapRect& p)
{
    switch (corner) {
    case PadCorner::topLeft:
        return { p.minX() + 12, p.minY() + 12, 150, 48 };
    case PadCorner::topRight:
        return { p.maxX() - 162, p.minY() + 12, 150, 48 };
    case PadCorner::bottomLeft:
        return { p.minX() + 12, p.maxY() - 60, 150, 48 };
    case PadCorner::bottomRight:
        return { p.maxX() - 162, p.maxY() - 60, 150, 48 };
    }
    return {};
}

} // namespace

std::vector<Spot> spots(int n)
{
    std::vector<Spot> list;
    if (n == 1) {
        for (const PadEdge edge : padEdges)
            list.push_back({ Gesture::edgeSwipe(1, edge), Edge { edge } });
        for (const PadCorner corner : padCorners)
            list.push_back({ Gesture::cornerTap(corner), Corner { corner } });
        return list;
    }
    for (const SwipeDirection direction : swipeDirections)
        list.push_back({ Gesture::swipe(n, direction), Side { direction } });
    // Closing and turning left sit on the left, where the eye starts.
    list.push_back({ Gesture::tap(n), Grid { 0, 0 } });
    list.push_back({ Gesture::doubleTap(n), Grid { 0, 1 } });
    list.push_back({ Gesture::pinch(n, PinchDirection::close), Grid { 1, 0 } });
    list.push_back({ Gesture::pinch(n, PinchDirection::open), Grid { 1, 1 } });
    list.push_back({ Gesture::rotate(n, RotateDirection::left), Grid { 2, 0 } });
    list.push_back({ Gesture::rotate(n, RotateDirection::right), Grid { 2, 1 } });
    if (n == 2) {
        list.push_back({ Gesture::tipTap(TipSide::left), Grid { 3, 0 } });
        list.push_back({ Gesture::tipTap(TipSide::right), Grid { 3, 1 } });
        for (const PadEdge edge : padEdges)
            list.push_back({ Gesture::edgeSwipe(2, edge), Edge { edge } });
    } else if (n >= 3 && n <= 5) {
        list.push_back({ Gesture::hold(n), Wide { 3 } });
    }
    return list;
}

int rowCount(const std::vector<Spot>& list)
{
    std::set<int> rows;
    for (const Spot& spot : list) {
        if (const auto* grid = std::get_if<Grid>(&spot.place))
            rows.insert(grid->row);
        else if (const auto* wide = std::get_if<Wide>(&spot.place))
            rows.insert(wide->row);
    }
    return static_cast<int>(rows.size());
}

MapRect frame(const Place& place, int rows, int fingers, const MapRect& p)
{
    const double block = 48.0 * rows + 10.0 * (rows - 1);
    const auto top = [&](int row) { return p.midY() - block / 2 + 58.0 * row; };
    return std::visit(Overloaded {
                          [&](const Side& side) -> MapRect {
                              switch (side.direction) {
                              case SwipeDirection::left:
                                  return { p.minX() + 12, p.midY() - 25, 124, 50 };
                              case SwipeDirection::right:
                                  return { p.maxX() - 136, p.midY() - 25, 124, 50 };
                              case SwipeDirection::up:
                                  return { p.midX() - 62, p.minY() + 12, 124, 50 };
                              case SwipeDirection::down:
                                  return { p.midX() - 62, p.maxY() - 62, 124, 50 };
                              }
                              return {};
                          },
                          [&](const Grid& grid) -> MapRect {
                              return { grid.column == 0 ? p.midX() - 145 : p.midX() + 5, top(grid.row), 140, 48 };
                          },
                          [&](const Wide& wide) -> MapRect {
                              return { p.midX() - 145, top(wide.row), 290, 48 };
                          },
                          [&](const Edge& edge) -> MapRect {
                              if (fingers != 1) {
                                  // The sides hold the swipes: the edge swipes move into the corners.
                                  switch (edge.edge) {
                                  case PadEdge::left:
                                      return cornerFrame(PadCorner::bottomLeft, p);
                                  case PadEdge::right:
                                      return cornerFrame(PadCorner::topRight, p);
                                  case PadEdge::top:
                                      return cornerFrame(PadCorner::topLeft, p);
                                  case PadEdge::bottom:
                                      return cornerFrame(PadCorner::bottomRight, p);
                                  }
                              }
                              switch (edge.edge) {
                              case PadEdge::left:
                                  return { p.minX() + 12, p.midY() - 25, 150, 50 };
                              case PadEdge::right:
                                  return { p.maxX() - 162, p.midY() - 25, 150, 50 };
                              case PadEdge::top:
                                  return { p.midX() - 75, p.minY() + 12, 150, 50 };
                              case PadEdge::bottom:
                                  return { p.midX() - 75, p.maxY() - 62, 150, 50 };
                              }
                              return {};
                          },
                          [&](const Corner& corner) -> MapRect { return cornerFrame(corner.corner, p); },
                      },
        place);
}

MapRect padRect(MapSize size, MapAngle angle)
{
    const double s = angle.isFlat() ? 1.0 : 0.96;
    const double w = std::max(std::min((size.height - 24 - 44) * s * 1.4, (size.width - 24) * s), 300.0);
    const double h = w / 1.4;
    return { (size.width - w) / 2, (size.height - 44 - h) / 2, w, h };
}

Gesture firstGesture(int fingers, const std::vector<Assignment>& assignments)
{
    const std::vector<Spot> list = spots(fingers);
    for (const Spot& spot : list) {
        if (std::any_of(assignments.begin(), assignments.end(),
                [&](const Assignment& assignment) { return assignment.gesture == spot.gesture; }))
            return spot.gesture;
    }
    return list.front().gesture;
}

} // namespace quorlin::MapLayout
