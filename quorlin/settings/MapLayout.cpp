#include "quorlin/settings/MapLayout.hpp"

#include <algorithm>
#include <cmath>
#include <map>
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

namespace {

// The gap kept between two spots, and the narrowest pad that holds a side
// swipe, the two middle columns and a side swipe again with it.
constexpr double spotGap = 10;
constexpr double widePad = 560;
// How far the spots along the pad's edges keep from them, and the width of
// the middle block's wide row.
constexpr double padInset = 12;
constexpr double wideRow = 290;

int rowOf(const Place& place)
{
    if (const auto* grid = std::get_if<Grid>(&place))
        return grid->row;
    if (const auto* wide = std::get_if<Wide>(&place))
        return wide->row;
    return -1;
}

// Each spot at least as tall as its entry of `heights`; none or a smaller
// one keeps its usual height.
double grown(std::size_t index, double usual, const std::vector<double>& heights)
{
    return std::max(usual, index < heights.size() ? heights[index] : 0.0);
}

// Rows of the given heights one under the other from `top`, the gap between
// them: each row's top, and the height of them all.
struct RowStack {
    std::map<int, double> tops;
    double height = 0;
};

RowStack stackRows(const std::map<int, double>& rowHeight, double top)
{
    RowStack stack;
    double y = top;
    for (const auto& [row, height] : rowHeight) {
        stack.tops[row] = y;
        y += height + spotGap;
    }
    stack.height = rowHeight.empty() ? 0 : y - spotGap - top;
    return stack;
}

// Where a spot stands in the stack of a narrow pad: its row, and whether it
// is the left, the right or the only spot of that row.
struct Stacked {
    int row = 0;
    int column = 0; // -1 alone, 0 left, 1 right
};

Stacked stacked(const Place& place, int fingers, int rows)
{
    // Two to a row: the side swipes, the upward and downward swipes, the
    // middle block's rows, then the two-finger edge swipes; with one finger
    // the top corners, the side edges, the top and bottom edges and the
    // bottom corners.
    const int after = 2 + rows;
    const auto corner = [&](PadCorner c) -> Stacked {
        const int top = fingers == 1 ? 0 : after;
        switch (c) {
        case PadCorner::topLeft:
            return { top, 0 };
        case PadCorner::topRight:
            return { top, 1 };
        case PadCorner::bottomLeft:
            return { top + (fingers == 1 ? 3 : 1), 0 };
        case PadCorner::bottomRight:
            return { top + (fingers == 1 ? 3 : 1), 1 };
        }
        return {};
    };
    return std::visit(Overloaded {
                          [&](const Side& side) -> Stacked {
                              switch (side.direction) {
                              case SwipeDirection::left:
                                  return { 0, 0 };
                              case SwipeDirection::right:
                                  return { 0, 1 };
                              case SwipeDirection::up:
                                  return { 1, 0 };
                              case SwipeDirection::down:
                                  return { 1, 1 };
                              }
                              return {};
                          },
                          [&](const Grid& grid) -> Stacked {
                              return { 2 + grid.row, grid.column == 0 ? 0 : 1 };
                          },
                          [&](const Wide& wide) -> Stacked {
                              return { 2 + wide.row, -1 };
                          },
                          [&](const Edge& edge) -> Stacked {
                              if (fingers != 1) {
                                  switch (edge.edge) {
                                  case PadEdge::left:
                                      return corner(PadCorner::bottomLeft);
                                  case PadEdge::right:
                                      return corner(PadCorner::topRight);
                                  case PadEdge::top:
                                      return corner(PadCorner::topLeft);
                                  case PadEdge::bottom:
                                      return corner(PadCorner::bottomRight);
                                  }
                              }
                              switch (edge.edge) {
                              case PadEdge::left:
                                  return { 1, 0 };
                              case PadEdge::right:
                                  return { 1, 1 };
                              case PadEdge::top:
                                  return { 2, 0 };
                              case PadEdge::bottom:
                                  return { 2, 1 };
                              }
                              return {};
                          },
                          [&](const Corner& c) -> Stacked { return corner(c.corner); },
                      },
        place);
}

std::vector<MapRect> stackedFrames(
    const std::vector<Spot>& list, int fingers, const MapRect& p, const std::vector<double>& heights, MapRect area)
{
    const int rows = rowCount(list);
    std::vector<Stacked> places;
    std::map<int, double> rowHeight;
    for (std::size_t i = 0; i < list.size(); ++i) {
        places.push_back(stacked(list[i].place, fingers, rows));
        const double height = grown(i, frame(list[i].place, rows, fingers, p).height, heights);
        rowHeight[places.back().row] = std::max(rowHeight[places.back().row], height);
    }
    const double total = stackRows(rowHeight, 0).height;
    // About the pad's middle, moved into the area where it would leave it;
    // a stack taller than the area stands about the area's middle instead.
    double top = p.midY() - total / 2;
    if (total <= area.height - 2 * spotGap)
        top = std::clamp(top, area.minY() + spotGap, area.maxY() - spotGap - total);
    else
        top = area.midY() - total / 2;
    std::map<int, double> rowTop = stackRows(rowHeight, top).tops;
    const double half = std::min(140.0, (p.width - 3 * spotGap) / 2);
    const double whole = std::min(150.0, p.width - 2 * spotGap);
    std::vector<MapRect> rects;
    for (const Stacked& place : places) {
        const double height = rowHeight[place.row];
        const double y = rowTop[place.row];
        if (place.column < 0)
            rects.push_back({ p.midX() - whole / 2, y, whole, height });
        else
            rects.push_back(
                { place.column == 0 ? p.midX() - spotGap / 2 - half : p.midX() + spotGap / 2, y, half, height });
    }
    return rects;
}

} // namespace

bool stacks(const MapRect& pad)
{
    return pad.width < widePad;
}

std::vector<MapRect> frames(const std::vector<Spot>& list, int fingers, const MapRect& p,
    const std::vector<double>& heights, MapRect area, bool widened)
{
    if (stacks(p))
        return stackedFrames(list, fingers, p, heights, area);
    const int rows = rowCount(list);
    std::map<int, double> rowHeight;
    std::vector<MapRect> rects;
    // The spots above the middle block and those below it, left to right.
    std::vector<std::size_t> above;
    std::vector<std::size_t> below;
    for (std::size_t i = 0; i < list.size(); ++i) {
        rects.push_back(frame(list[i].place, rows, fingers, p));
        // Above or below the middle as the spot usually stands, before it grows.
        const double usualMid = rects.back().midY();
        rects.back().height = grown(i, rects.back().height, heights);
        if (const int row = rowOf(list[i].place); row >= 0)
            rowHeight[row] = std::max(rowHeight[row], rects.back().height);
        else if (usualMid < p.midY() - 1)
            above.push_back(i);
        else if (usualMid > p.midY() + 1)
            below.push_back(i);
    }
    const auto leftToRight = [&](std::size_t a, std::size_t b) { return rects[a].x < rects[b].x; };
    std::sort(above.begin(), above.end(), leftToRight);
    std::sort(below.begin(), below.end(), leftToRight);
    if (widened) {
        // The pad's whole width between its insets, shared by the spots of
        // the row with twice the usual gap between them (room for a turned
        // pad's far spots to move onto its slanting face); a lone spot as
        // wide as the middle block.
        for (const std::vector<std::size_t>* band : { &above, &below }) {
            const double count = double(band->size());
            const double inner = p.width - 2 * padInset;
            const double gap = 2 * spotGap;
            const double width = band->size() == 1 ? std::min(wideRow, inner) : (inner - (count - 1) * gap) / count;
            for (std::size_t k = 0; k < band->size(); ++k) {
                MapRect& rect = rects[(*band)[k]];
                if (width <= rect.width)
                    continue;
                rect.width = width;
                rect.x = band->size() == 1 ? p.midX() - width / 2 : p.minX() + padInset + double(k) * (width + gap);
            }
        }
    }
    const auto tallest = [&](const std::vector<std::size_t>& band) {
        double height = 0;
        for (const std::size_t i : band)
            height = std::max(height, rects[i].height);
        return height;
    };
    const double blockHeight = stackRows(rowHeight, 0).height;
    // About the pad's middle, moved down or up where the spots above or
    // below it would leave the pad otherwise; where the pad holds them in
    // no way, they overflow it alike at its top and its bottom.
    double blockTop = p.midY() - blockHeight / 2;
    if (rows > 0) {
        const double highest = above.empty() ? p.minY() : p.minY() + padInset + tallest(above) + spotGap;
        const double lowest = (below.empty() ? p.maxY() : p.maxY() - padInset - tallest(below) - spotGap) - blockHeight;
        if (highest <= lowest)
            blockTop = std::clamp(blockTop, highest, lowest);
        else
            blockTop = (highest + lowest) / 2;
    }
    const RowStack block = stackRows(rowHeight, blockTop);
    const double blockBottom = blockTop + block.height;
    std::map<int, double> rowTop = block.tops;
    for (std::size_t i = 0; i < list.size(); ++i) {
        MapRect& rect = rects[i];
        if (const int row = rowOf(list[i].place); row >= 0) {
            rect.y = rowTop[row];
            rect.height = rowHeight[row];
            continue;
        }
        // A spot at the pad's middle height stays centred on it; one above
        // or below keeps its distance from the pad's edge, moved outwards
        // where the middle block has grown into it.
        const double usualMid = frame(list[i].place, rows, fingers, p).midY();
        if (std::abs(usualMid - p.midY()) < 1) {
            rect.y = p.midY() - rect.height / 2;
        } else if (usualMid < p.midY()) {
            rect.y = p.minY() + padInset;
            if (rows > 0)
                rect.y = std::min(rect.y, blockTop - spotGap - rect.height);
        } else {
            rect.y = p.maxY() - padInset - rect.height;
            if (rows > 0)
                rect.y = std::max(rect.y, blockBottom + spotGap);
        }
    }
    return rects;
}

double pastInset(const std::vector<MapRect>& frames, const MapRect& pad)
{
    if (stacks(pad) || frames.empty())
        return 0;
    double top = pad.maxY();
    double bottom = pad.minY();
    for (const MapRect& frame : frames) {
        top = std::min(top, frame.minY());
        bottom = std::max(bottom, frame.maxY());
    }
    return std::max(0.0, pad.minY() + padInset - top) + std::max(0.0, bottom - (pad.maxY() - padInset));
}

MapRect padRect(MapSize size, MapAngle angle)
{
    const double s = angle.isFlat() ? 1.0 : 0.96;
    const double tallest = (size.height - 24 - 44) * s;
    const double widest = (size.width - 24) * s;
    double w = std::max(std::min(tallest * 1.4, widest), 300.0);
    double h = w / 1.4;
    // A map wide enough for the side swipes beside the middle block but too
    // low for such a pad at its usual proportions flattens the pad, to about
    // a laptop touchpad's, rather than stack the spots on it.
    if (w < widePad && widest >= widePad) {
        h = std::max(tallest, 0.0);
        w = std::max(widePad, std::min(widest, 1.6 * h));
    }
    return { (size.width - w) / 2, (size.height - 44 - h) / 2, w, h };
}

std::optional<std::size_t> neighbour(const std::vector<MapRect>& places, std::size_t from, SwipeDirection toward)
{
    if (from >= places.size())
        return std::nullopt;
    const bool across = toward == SwipeDirection::left || toward == SwipeDirection::right;
    const double sign = toward == SwipeDirection::right || toward == SwipeDirection::down ? 1 : -1;
    const MapRect& here = places[from];
    // A spot in the same row or column comes before any aslant of it, however
    // near that one is: the corner spots of a row are reached along it, not
    // passed by for the middle block's nearer cards.
    std::optional<std::size_t> best;
    bool bestInLine = false;
    double bestScore = 0;
    for (std::size_t index = 0; index < places.size(); ++index) {
        if (index == from)
            continue;
        const MapRect& there = places[index];
        const double along = sign * (across ? there.midX() - here.midX() : there.midY() - here.midY());
        // Half a point of rounding does not make a spot lie that way.
        if (along <= 0.5)
            continue;
        const double gap = across
            ? std::max(0.0, std::max(here.minY(), there.minY()) - std::min(here.maxY(), there.maxY()))
            : std::max(0.0, std::max(here.minX(), there.minX()) - std::min(here.maxX(), there.maxX()));
        const bool inLine = gap == 0;
        const double offset = std::abs(across ? there.midY() - here.midY() : there.midX() - here.midX());
        const double score = along + 2 * gap + offset / 4;
        if (!best || (inLine && !bestInLine) || (inLine == bestInLine && score < bestScore)) {
            best = index;
            bestInLine = inLine;
            bestScore = score;
        }
    }
    return best;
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
