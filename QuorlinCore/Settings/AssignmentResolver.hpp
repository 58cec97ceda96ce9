// Which assignment a recognised gesture fires in the front application, and
// which gestures are kept in the history. What the recognizer is told of the
// settings is defined beside resolution (Settings::recognizerConfig and the
// finger-count sets), since both follow the same rule: only assignments in
// use count.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

namespace AssignmentResolver {

// The assignment the gesture fires (a copy), or none. An assignment that
// names the application itself comes first, then one that names it through a
// group, then one for all applications (all and except on one level); within
// a level the first in the list. With the front application unknown, "only"
// assignments never apply.
std::optional<Assignment> resolve(const Gesture& gesture, const std::optional<std::string>& app,
    const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups);

} // namespace AssignmentResolver

namespace GestureHistory {

// False only for a two-finger swipe without an assignment: ordinary
// two-finger scrolling would flood the history.
bool keeps(const Gesture& gesture, bool hasAssignment);

} // namespace GestureHistory

} // namespace quorlin
