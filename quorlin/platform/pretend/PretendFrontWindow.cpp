/*
 * Tells whether a window exists by searching the hand-filled list from its start.
 */
#include "quorlin/platform/pretend/PretendFrontWindow.hpp"

#include <algorithm>

namespace quorlin {

bool PretendFrontWindow::exists(WindowID window) const
{
    return std::find(existing.begin(), existing.end(), window) != existing.end();
}

} // namespace quorlin
