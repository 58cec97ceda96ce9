// The logic checks of the two event filters in front of the system's own
// trackpad handling: the scroll filter and the click filter.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// One scroll event as the gesture event tap sees it.
struct ScrollEvent {
    std::int64_t phase = 0;
    std::int64_t momentum = 0;
    int fingers = 0;

    friend bool operator==(const ScrollEvent&, const ScrollEvent&) = default;
};

// The finger counts whose scrolling the scroll cases block.
inline const std::set<int> threeFingerBlock { 3 };

// Runs one fresh ScrollFilter over `events` in order; true = swallowed.
std::vector<bool> scrollDrops(
    const std::vector<ScrollEvent>& events, bool continuous, const std::set<int>& blockFingers);

// The seven scroll-filter cases.
CheckResults scrollFilterChecks();

// The click-filter cases, all named "クリックを止める: …".
CheckResults clickFilterChecks();

// Both, scroll cases first: the block that follows the measure cases in the
// logic-check list.
CheckResults filterChecks();

} // namespace quorlin::SelfTest
