// The touchpad gestures the desktops keep for themselves, in one table with
// where each fact comes from, and what follows from a reading of the desktop:
// the preference values the overlap rules read, which of the rules' overlaps
// the desktop really has, and where it keeps its touchpad settings.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "quorlin/platform/SystemPreferences.hpp"

namespace quorlin::DesktopGestures {

// What the desktop does with one of its gestures.
enum class Meaning {
    switchWorkspace,
    switchDesktop,
    activitiesOverview,
    overview,
    windowView,
    tapToClick,
    secondaryClick,
    middleClick,
    scroll,
    pointer,
};

// Where the user can switch the gesture off, if anywhere.
enum class Switch { never, touchpadSettings, desktopEffects };

// What else must hold besides the desktop and its version.
enum class Needs { nothing, wayland, tapping, tappingLrm, tappingLmr, twoFingerScroll };

struct Fact {
    // The row's name in the checks.
    std::string_view name;
    // Unknown: every desktop (libinput's own behaviour).
    Desktop desktop = Desktop::unknown;
    // The major versions it holds for: from `since` (0: from the first) up
    // to, not including, `until` (0: still holds).
    int since = 0;
    int until = 0;
    Needs needs = Needs::nothing;
    // The program's gestures it takes, as gesture codes separated by spaces.
    std::string_view gestures;
    Meaning meaning = Meaning::pointer;
    Switch switchable = Switch::never;
    // The preference values that make the overlap rules see it.
    std::array<std::pair<std::string_view, int>, 2> preferences {};
    // Where the fact comes from.
    std::string_view source;
};

const std::vector<Fact>& facts();

// Whether the fact holds for the reading. Nothing holds while the touchpad is off.
bool holds(const Fact& fact, const SystemReading& reading);
// The gestures a fact names.
std::vector<Gesture> gestures(const Fact& fact);

// The preference values of every fact that holds.
SystemGestures::Preferences preferences(const SystemReading& reading);
// The fact behind each overlap the rules give for the reading's preferences.
std::map<SystemGestures::Overlap, const Fact*> owners(const SystemReading& reading);
// The overlap rules' answer for the reading, keeping only what the desktop
// really does.
std::vector<SystemGestures::Overlap> overlaps(const Gesture& gesture, const SystemReading& reading);

// The desktop-file ids of the desktop's own touchpad settings, in the order
// they are tried; none where the desktop has no such program.
std::vector<std::string_view> settingsApps(Desktop desktop);

// The gesture to use instead of `wanted` when the desktop takes it: the same
// movement with four fingers where that is free, else with five, else none.
// `taken` says whether a gesture is already used (by the desktop or by
// another assignment).
std::optional<Gesture> freeInstead(const Gesture& wanted, const std::function<bool(const Gesture&)>& taken);

} // namespace quorlin::DesktopGestures
