// Whether one of the system's own full-screen views (the overview of all
// windows, one application's windows, the bare desktop) is up: a window of the
// system's window manager on one of the layers those views use that covers a
// whole display. Plain geometry; the application gathers windows and displays.
#pragma once

#include <array>
#include <vector>

namespace quorlin::MacScreens {

// A rectangle in points in the global display space that windows and
// displays share.
struct Frame {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const Frame&, const Frame&) = default;
};

// One on-screen window of the window manager's process.
struct ManagerWindow {
    int layer = 0;
    Frame frame;

    friend bool operator==(const ManagerWindow&, const ManagerWindow&) = default;
};

// The window layers of the overview (19) and of the bare desktop (18).
inline constexpr std::array<int, 2> layers { 18, 19 };

// True when some window on one of `layers` covers a display of non-zero size
// to within one point on every side. Unknown display sizes (an empty list,
// only zero-sized displays) answer false, so nothing is refused on a guess.
bool isShowing(const std::vector<ManagerWindow>& managerWindows, const std::vector<Frame>& displays);

} // namespace quorlin::MacScreens
