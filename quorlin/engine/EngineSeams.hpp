// The parts the engine works through that are built beside it: the notice
// outputs and the touch-check model. Each is declared here in the smallest
// form the engine and its checks call, with a silent form, until its own file
// takes its place.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <QObject>

#include "QuorlinCore/Actions/ActionPlan.hpp"
#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/Scheduler.hpp"

#include "quorlin/engine/Notice.hpp"
#include "quorlin/engine/ProbeModel.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------
// Scroll events

// A scroll event as the scroll decision reads it.
struct ScrollEvent {
    int phase = 0;
    int momentum = 0;
    bool continuous = false;
};

// ---------------------------------------------------------------------------
// Notices

// The notice value and its outputs live in Notice.hpp.

// ---------------------------------------------------------------------------
// Touch-check model

// The touch check's model; the engine passes it events only while the touch
// check is open, which it never is before the touch-check window exists.

} // namespace quorlin

// ---------------------------------------------------------------------------
// Words

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"

namespace quorlin::Wording {

std::string gestureLabel(const Gesture& gesture, const std::vector<Shape>& shapes);
std::string shortcutLabel(const Shortcut& shortcut);
std::string keysText(const KeySequence& keys, std::size_t first);
std::string percentText(double fraction);
std::optional<std::string> holdEndLabel(HoldEnd end);
std::string heldText(const Shortcut& key, double seconds, HoldEnd why);
std::string notOpenedText(OpenRefusal refusal);
std::string notDoneText(const AssignmentAction& action);

} // namespace quorlin::Wording
