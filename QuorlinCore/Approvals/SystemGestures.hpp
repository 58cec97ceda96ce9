// The system's own trackpad gestures: which of them a gesture would collide
// with under the user's trackpad preferences, where each can be switched off,
// and which four-finger gesture avoids three-finger drag. Pure functions of
// the preferences handed in; nothing here reads them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"

namespace quorlin::SystemGestures {

// One of the system's own gestures, written as its case name.
enum class Overlap {
    twoFingerScroll,
    pageSwipeTwo,
    threeFingerDrag,
    pageSwipeThree,
    fullScreenAppsThree,
    missionControlThree,
    appExposeThree,
    fullScreenAppsFour,
    missionControlFour,
    appExposeFour,
    secondaryClick,
    smartZoom,
    lookUp,
    zoom,
    launchpad,
    showDesktop,
    rotate,
    pointer,
    notificationCenter,
    tapToClick,
};

// Where the system's settings let the user switch a gesture off: the three
// panes of the trackpad settings, the accessibility pointer-control settings,
// or nowhere (scrolling and pointer movement cannot be switched off).
enum class Place { pointAndClick, scrollAndZoom, moreGestures, pointerControl, alwaysOn };

inline constexpr std::array<Place, 5> allPlaces {
    Place::pointAndClick,
    Place::scrollAndZoom,
    Place::moreGestures,
    Place::pointerControl,
    Place::alwaysOn,
};

Place place(Overlap overlap);

// Preference name to integer value; a stored boolean counts as 1 or 0. A name
// that is absent was not set (or not readable) on this computer.
using Preferences = std::map<std::string, std::int64_t, std::less<>>;

// The trackpad preference names as the trackpad domains spell them, in order.
inline constexpr std::array<std::string_view, 14> trackpadKeys {
    "TrackpadThreeFingerHorizSwipeGesture",
    "TrackpadThreeFingerVertSwipeGesture",
    "TrackpadFourFingerHorizSwipeGesture",
    "TrackpadFourFingerVertSwipeGesture",
    "TrackpadThreeFingerTapGesture",
    "TrackpadThreeFingerDrag",
    "TrackpadTwoFingerDoubleTapGesture",
    "TrackpadRightClick",
    "Clicking",
    "TrackpadPinch",
    "TrackpadRotate",
    "TrackpadFourFingerPinchGesture",
    "TrackpadFiveFingerPinchGesture",
    "TrackpadTwoFingerFromRightEdgeSwipeGesture",
};

// Each trackpad name with the name the same preference has in the current
// host's global domain.
const std::map<std::string, std::string, std::less<>>& currentHostKeys();

// Read from the global domain.
inline constexpr std::array<std::string_view, 1> globalKeys { "AppleEnableSwipeNavigateWithScrolls" };

// Read from the Dock's domain, in order.
inline constexpr std::array<std::string_view, 4> dockKeys {
    "showMissionControlGestureEnabled",
    "showAppExposeGestureEnabled",
    "showDesktopGestureEnabled",
    "showLaunchpadGestureEnabled",
};

// The merged trackpad values under the trackpad names. For each trackpad key
// the current host's value wins (a 0 there is a real "off"), then the
// Bluetooth trackpad's, then the built-in one's; a key none of them set stays
// out. `currentHost` is keyed by the current-host names, the other two by the
// trackpad names.
Preferences trackpadPreferences(
    const Preferences& currentHost, const Preferences& bluetooth, const Preferences& builtIn);

// The system gestures that the gesture collides with: first those the user can
// switch off, in the order found, then the ones that are always on.
std::vector<Overlap> overlaps(const Gesture& gesture, const Preferences& preferences);

// For a gesture that collides with three-finger drag, the same movement with
// four fingers when that collides with nothing; none otherwise.
std::optional<Gesture> fourFingerAlternative(const Gesture& to, const Preferences& preferences);

// From system version 27.2 on the system calls the full-screen-application
// swipe a swipe between Spaces.
bool callsFullScreenSwipeSpaces(const OperatingSystemVersion& on);

} // namespace quorlin::SystemGestures

namespace quorlin {

template <> struct EnumNames<SystemGestures::Overlap> {
    using Overlap = SystemGestures::Overlap;
    static constexpr std::array<std::pair<Overlap, std::string_view>, 20> table { {
        { Overlap::twoFingerScroll, "twoFingerScroll" },
        { Overlap::pageSwipeTwo, "pageSwipeTwo" },
        { Overlap::threeFingerDrag, "threeFingerDrag" },
        { Overlap::pageSwipeThree, "pageSwipeThree" },
        { Overlap::fullScreenAppsThree, "fullScreenAppsThree" },
        { Overlap::missionControlThree, "missionControlThree" },
        { Overlap::appExposeThree, "appExposeThree" },
        { Overlap::fullScreenAppsFour, "fullScreenAppsFour" },
        { Overlap::missionControlFour, "missionControlFour" },
        { Overlap::appExposeFour, "appExposeFour" },
        { Overlap::secondaryClick, "secondaryClick" },
        { Overlap::smartZoom, "smartZoom" },
        { Overlap::lookUp, "lookUp" },
        { Overlap::zoom, "zoom" },
        { Overlap::launchpad, "launchpad" },
        { Overlap::showDesktop, "showDesktop" },
        { Overlap::rotate, "rotate" },
        { Overlap::pointer, "pointer" },
        { Overlap::notificationCenter, "notificationCenter" },
        { Overlap::tapToClick, "tapToClick" },
    } };
};

} // namespace quorlin
