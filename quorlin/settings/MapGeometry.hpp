// Plain points and rectangles of the settings window's drawings: the pad map
// and its spots are laid out without Qt so the layout checks run anywhere.
// y grows downwards.
#pragma once

#include <algorithm>

namespace quorlin {

struct MapPoint {
    double x = 0;
    double y = 0;

    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct MapSize {
    double width = 0;
    double height = 0;

    friend bool operator==(const MapSize&, const MapSize&) = default;
};

struct MapRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double minY() const { return y; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }
    MapPoint center() const { return { midX(), midY() }; }

    MapRect insetBy(double dx, double dy) const { return { x + dx, y + dy, width - 2 * dx, height - 2 * dy }; }
    // Rectangles that only touch along an edge do not intersect.
    bool intersects(const MapRect& other) const
    {
        if (width <= 0 || height <= 0 || other.width <= 0 || other.height <= 0)
            return false;
        return std::max(minX(), other.minX()) < std::min(maxX(), other.maxX())
            && std::max(minY(), other.minY()) < std::min(maxY(), other.maxY());
    }

    friend bool operator==(const MapRect&, const MapRect&) = default;
};

} // namespace quorlin
