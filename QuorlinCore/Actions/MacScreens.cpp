/*
 * Searches the window manager's windows for one on a listed layer whose frame encloses a whole
 * display, and stops at the first match.
 */
#include "QuorlinCore/Actions/MacScreens.hpp"

#include <algorithm>

namespace quorlin {

namespace {

// Views fade in and out with frames a fraction of a point off the display's.
constexpr double tolerancePoints = 1;

bool covers(const MacScreens::Frame& window, const MacScreens::Frame& display)
{
    // Each edge may fall one point short, while overshoot is unlimited: a window from 0.5 to
    // 1439.5 still covers a display from 0 to 1440.
    return window.x <= display.x + tolerancePoints && window.y <= display.y + tolerancePoints
        && window.x + window.width >= display.x + display.width - tolerancePoints
        && window.y + window.height >= display.y + display.height - tolerancePoints;
}

} // namespace

bool MacScreens::isShowing(const std::vector<ManagerWindow>& managerWindows, const std::vector<Frame>& displays)
{
    if (managerWindows.empty())
        return false;
    for (const ManagerWindow& window : managerWindows) {
        if (std::find(layers.begin(), layers.end(), window.layer) == layers.end())
            continue;
        for (const Frame& display : displays) {
            // A display without area would count as covered by a window merely lying over its
            // origin.
            if (display.width > 0 && display.height > 0 && covers(window.frame, display))
                return true;
        }
    }
    return false;
}

} // namespace quorlin
