/*
 * Works out which of the system's trackpad gestures would answer to the same movement as a given
 * gesture, judging by preference maps the caller hands in. One step folds three trackpad sources
 * into a single map; it copies the names in `trackpadKeys` and no others, so the global and Dock
 * values have to be added before the collision rules can see them. The rules in `found` then run
 * by kind of gesture and finger count, `overlaps` reorders what they find, and
 * `fourFingerAlternative` runs `overlaps` on both the gesture and its four-finger form. The one
 * shared object is a constant name table, so results depend on the arguments alone.
 */
#include "QuorlinCore/Approvals/SystemGestures.hpp"

#include <algorithm>

namespace quorlin::SystemGestures {

namespace {

// Keeps an absent key apart from a stored 0. The callers depend on that: `isOn` takes absent as
// off, `isOnByDefault` takes it as on, and `trackpadPreferences` moves to the next source on
// absent but stops at 0.
std::optional<std::int64_t> value(const Preferences& preferences, std::string_view key)
{
    // The map's transparent comparator lets the lookup take a string view without building a
    // string.
    const auto found = preferences.find(key);
    if (found == preferences.end())
        return std::nullopt;
    return found->second;
}

// Present with a value other than 0.
bool isOn(const Preferences& preferences, std::string_view key)
{
    const auto stored = value(preferences, key);
    return stored && *stored != 0;
}

// The Dock's gestures that are on unless the user switched them off.
bool isOnByDefault(const Preferences& preferences, std::string_view key)
{
    const auto stored = value(preferences, key);
    // An absent key gives true here, and the short circuit keeps the empty optional from being
    // dereferenced.
    return !stored || *stored != 0;
}

// Decides the Dock's half of the answer. The rules also need the trackpad's own swipe setting for
// the finger count, so both must be on before the overlap is reported.
bool missionControlEnabled(const Preferences& preferences)
{
    return isOnByDefault(preferences, "showMissionControlGestureEnabled");
}

// App Exposé is the one Dock gesture that ships switched off.
bool appExposeEnabled(const Preferences& preferences)
{
    return isOn(preferences, "showAppExposeGestureEnabled");
}

bool launchpadEnabled(const Preferences& preferences)
{
    return isOnByDefault(preferences, "showLaunchpadGestureEnabled");
}

bool showDesktopEnabled(const Preferences& preferences)
{
    return isOnByDefault(preferences, "showDesktopGestureEnabled");
}

// Feeds the three-finger rules for taps, double taps, swipes, pinches, rotations and holds;
// `fourFingerAlternative` looks for the overlap they add.
bool threeFingerDragOn(const Preferences& preferences)
{
    return isOn(preferences, "TrackpadThreeFingerDrag");
}

bool isHorizontal(SwipeDirection direction)
{
    return direction == SwipeDirection::left || direction == SwipeDirection::right;
}

// The overlaps in the order the rules find them.
std::vector<Overlap> found(const Gesture& gesture, const Preferences& preferences)
{
    std::vector<Overlap> result;
    // Appends to the captured `result`, so the order of the calls below is the order that
    // `overlaps` later preserves within each of its two groups.
    const auto addWhen = [&result](bool condition, Overlap overlap) {
        if (condition)
            result.push_back(overlap);
    };

    // Each test succeeds for one kind of gesture, so a single branch runs. A finger count that no
    // rule in the branch names leaves the list empty, which means no collision.
    if (const auto* tap = gesture.as<Gesture::Tap>()) {
        if (tap->fingers == 2) {
            // Needs both settings: with "Clicking" at 0, a two-finger tap is not reported as a
            // secondary click even if "TrackpadRightClick" is 1.
            addWhen(isOn(preferences, "Clicking") && isOn(preferences, "TrackpadRightClick"), Overlap::secondaryClick);
        } else if (tap->fingers == 3) {
            addWhen(threeFingerDragOn(preferences), Overlap::threeFingerDrag);
            addWhen(isOn(preferences, "TrackpadThreeFingerTapGesture"), Overlap::lookUp);
        }
    } else if (const auto* doubleTap = gesture.as<Gesture::DoubleTap>()) {
        // A double tap begins with a single tap, so the rules for a tap with the same number of
        // fingers are repeated here.
        if (doubleTap->fingers == 2) {
            addWhen(isOn(preferences, "TrackpadTwoFingerDoubleTapGesture"), Overlap::smartZoom);
            addWhen(isOn(preferences, "Clicking") && isOn(preferences, "TrackpadRightClick"), Overlap::secondaryClick);
        } else if (doubleTap->fingers == 3) {
            addWhen(threeFingerDragOn(preferences), Overlap::threeFingerDrag);
            addWhen(isOn(preferences, "TrackpadThreeFingerTapGesture"), Overlap::lookUp);
        }
    } else if (const auto* swipe = gesture.as<Gesture::Swipe>()) {
        const bool horizontal = isHorizontal(swipe->direction);
        if (swipe->fingers == 2) {
            // Added whatever the preferences say, so a two-finger swipe has at least one overlap.
            result.push_back(Overlap::twoFingerScroll);
            addWhen(horizontal && isOn(preferences, "AppleEnableSwipeNavigateWithScrolls"), Overlap::pageSwipeTwo);
        } else if (swipe->fingers == 3) {
            addWhen(threeFingerDragOn(preferences), Overlap::threeFingerDrag);
            if (horizontal) {
                // 1 swipes between pages, any other value between full-screen applications.
                const auto setting = value(preferences, "TrackpadThreeFingerHorizSwipeGesture");
                // Absent and 0 both add nothing; 1 adds `pageSwipeThree`, and 2, for example, adds
                // `fullScreenAppsThree`.
                if (setting && *setting != 0)
                    result.push_back(*setting == 1 ? Overlap::pageSwipeThree : Overlap::fullScreenAppsThree);
            } else {
                // One trackpad setting covers up and down, and the Dock's keys then decide each
                // direction. With this setting at 1 and no Dock keys stored, up gives
                // `missionControlThree` and down gives nothing.
                const bool vertical = isOn(preferences, "TrackpadThreeFingerVertSwipeGesture");
                if (swipe->direction == SwipeDirection::up)
                    addWhen(vertical && missionControlEnabled(preferences), Overlap::missionControlThree);
                else
                    addWhen(vertical && appExposeEnabled(preferences), Overlap::appExposeThree);
            }
        } else if (swipe->fingers == 4) {
            if (horizontal) {
                // Unlike the three-finger setting, any value other than 0 means the same thing
                // here.
                addWhen(isOn(preferences, "TrackpadFourFingerHorizSwipeGesture"), Overlap::fullScreenAppsFour);
            } else {
                const bool vertical = isOn(preferences, "TrackpadFourFingerVertSwipeGesture");
                if (swipe->direction == SwipeDirection::up)
                    addWhen(vertical && missionControlEnabled(preferences), Overlap::missionControlFour);
                else
                    addWhen(vertical && appExposeEnabled(preferences), Overlap::appExposeFour);
            }
        }
    } else if (const auto* pinch = gesture.as<Gesture::Pinch>()) {
        if (pinch->fingers == 2) {
            addWhen(isOn(preferences, "TrackpadPinch"), Overlap::zoom);
        } else if (pinch->fingers == 3) {
            addWhen(threeFingerDragOn(preferences), Overlap::threeFingerDrag);
        } else if (pinch->fingers == 4 || pinch->fingers == 5) {
            // The system counts the thumb in; either setting covers both counts.
            const bool pinchOn = isOn(preferences, "TrackpadFourFingerPinchGesture")
                || isOn(preferences, "TrackpadFiveFingerPinchGesture");
            // The trackpad settings are shared by both directions; the direction picks which Dock
            // switch has to agree.
            if (pinch->direction == PinchDirection::close)
                addWhen(pinchOn && launchpadEnabled(preferences), Overlap::launchpad);
            else
                addWhen(pinchOn && showDesktopEnabled(preferences), Overlap::showDesktop);
        }
    } else if (const auto* rotate = gesture.as<Gesture::Rotate>()) {
        if (rotate->fingers == 2)
            addWhen(isOn(preferences, "TrackpadRotate"), Overlap::rotate);
        else if (rotate->fingers == 3)
            addWhen(threeFingerDragOn(preferences), Overlap::threeFingerDrag);
    } else if (const auto* edge = gesture.as<Gesture::EdgeSwipe>()) {
        if (edge->fingers == 1) {
            result.push_back(Overlap::pointer);
        } else if (edge->fingers == 2) {
            result.push_back(Overlap::twoFingerScroll);
            // The other edges collide with scrolling alone.
            addWhen(edge->edge == PadEdge::right && isOn(preferences, "TrackpadTwoFingerFromRightEdgeSwipeGesture"),
                Overlap::notificationCenter);
        }
    } else if (gesture.as<Gesture::CornerTap>()) {
        // Which corner is tapped makes no difference to the result.
        addWhen(isOn(preferences, "Clicking"), Overlap::tapToClick);
    } else if (const auto* hold = gesture.as<Gesture::Hold>()) {
        if (hold->fingers == 3)
            addWhen(threeFingerDragOn(preferences), Overlap::threeFingerDrag);
    }
    // Tip taps and drawn shapes have no counterpart among the system's gestures.
    return result;
}

// The same movement with four fingers; none for the kinds that have no count to change.
std::optional<Gesture> withFourFingers(const Gesture& gesture)
{
    // The original finger count is not looked at; swipes, pinches and rotations keep their
    // direction.
    if (gesture.as<Gesture::Tap>())
        return Gesture::tap(4);
    if (gesture.as<Gesture::DoubleTap>())
        return Gesture::doubleTap(4);
    if (gesture.as<Gesture::Hold>())
        return Gesture::hold(4);
    if (const auto* swipe = gesture.as<Gesture::Swipe>())
        return Gesture::swipe(4, swipe->direction);
    if (const auto* pinch = gesture.as<Gesture::Pinch>())
        return Gesture::pinch(4, pinch->direction);
    if (const auto* rotate = gesture.as<Gesture::Rotate>())
        return Gesture::rotate(4, rotate->direction);
    return std::nullopt;
}

} // namespace

// `overlaps` uses the `alwaysOn` answer to decide what goes last. The switch has no default, so a
// compiler can warn when a new overlap is not given a place.
Place place(Overlap overlap)
{
    switch (overlap) {
    case Overlap::twoFingerScroll:
    case Overlap::pointer:
        return Place::alwaysOn;
    case Overlap::threeFingerDrag:
        return Place::pointerControl;
    case Overlap::secondaryClick:
    case Overlap::lookUp:
    case Overlap::tapToClick:
        return Place::pointAndClick;
    case Overlap::smartZoom:
    case Overlap::zoom:
    case Overlap::rotate:
        return Place::scrollAndZoom;
    case Overlap::pageSwipeTwo:
    case Overlap::pageSwipeThree:
    case Overlap::fullScreenAppsThree:
    case Overlap::missionControlThree:
    case Overlap::appExposeThree:
    case Overlap::fullScreenAppsFour:
    case Overlap::missionControlFour:
    case Overlap::appExposeFour:
    case Overlap::launchpad:
    case Overlap::showDesktop:
    case Overlap::notificationCenter:
        return Place::moreGestures;
    }
    // Reached just for a value outside the enumerators; it keeps the function from ending without
    // a return.
    return Place::moreGestures;
}

// The left-hand names must match the spelling in `trackpadKeys`: for a name not found here,
// `trackpadPreferences` skips the current host. The table is built on first use and lives until
// the program ends, so the returned reference stays valid.
const std::map<std::string, std::string, std::less<>>& currentHostKeys()
{
    static const std::map<std::string, std::string, std::less<>> keys {
        { "TrackpadThreeFingerHorizSwipeGesture", "com.apple.trackpad.threeFingerHorizSwipeGesture" },
        { "TrackpadThreeFingerVertSwipeGesture", "com.apple.trackpad.threeFingerVertSwipeGesture" },
        { "TrackpadFourFingerHorizSwipeGesture", "com.apple.trackpad.fourFingerHorizSwipeGesture" },
        { "TrackpadFourFingerVertSwipeGesture", "com.apple.trackpad.fourFingerVertSwipeGesture" },
        { "TrackpadThreeFingerTapGesture", "com.apple.trackpad.threeFingerTapGesture" },
        { "TrackpadThreeFingerDrag", "com.apple.trackpad.threeFingerDragGesture" },
        { "TrackpadTwoFingerDoubleTapGesture", "com.apple.trackpad.twoFingerDoubleTapGesture" },
        { "TrackpadRightClick", "com.apple.trackpad.enableSecondaryClick" },
        { "Clicking", "com.apple.mouse.tapBehavior" },
        { "TrackpadPinch", "com.apple.trackpad.pinchGesture" },
        { "TrackpadRotate", "com.apple.trackpad.rotateGesture" },
        { "TrackpadFourFingerPinchGesture", "com.apple.trackpad.fourFingerPinchSwipeGesture" },
        { "TrackpadFiveFingerPinchGesture", "com.apple.trackpad.fiveFingerPinchSwipeGesture" },
        { "TrackpadTwoFingerFromRightEdgeSwipeGesture", "com.apple.trackpad.twoFingerFromRightEdgeSwipeGesture" },
    };
    return keys;
}

// Chooses a source separately for each key, so one result can mix all three. If the current host
// holds 0 for "com.apple.mouse.tapBehavior" and the Bluetooth map holds 1 for "Clicking", the
// merged "Clicking" is 0.
Preferences trackpadPreferences(
    const Preferences& currentHost, const Preferences& bluetooth, const Preferences& builtIn)
{
    Preferences merged;
    const auto& hostNames = currentHostKeys();
    for (const std::string_view key : trackpadKeys) {
        std::optional<std::int64_t> chosen;
        if (const auto hostName = hostNames.find(key); hostName != hostNames.end())
            chosen = value(currentHost, hostName->second);
        // Tests for presence, not for a nonzero value; otherwise a stored 0 would be overridden by
        // a later source.
        if (!chosen)
            chosen = value(bluetooth, key);
        if (!chosen)
            chosen = value(builtIn, key);
        if (chosen)
            merged.emplace(std::string(key), *chosen);
    }
    return merged;
}

// The partition is stable, so rule order survives within both groups. A two-finger swipe from the
// right edge with its setting on is found as `twoFingerScroll`, `notificationCenter` and returned
// the other way round.
std::vector<Overlap> overlaps(const Gesture& gesture, const Preferences& preferences)
{
    auto result = found(gesture, preferences);
    // What the user can switch off comes first: that is what the card offers to change.
    std::stable_partition(
        result.begin(), result.end(), [](Overlap overlap) { return place(overlap) != Place::alwaysOn; });
    return result;
}

// For a three-finger swipe to the left with three-finger drag on, the result is the four-finger
// swipe to the left if "TrackpadFourFingerHorizSwipeGesture" is 0 or absent, and none if it is 2.
// Four-finger taps, double taps, holds and rotations match no rule, so for those the second check
// passes.
std::optional<Gesture> fourFingerAlternative(const Gesture& to, const Preferences& preferences)
{
    const auto current = overlaps(to, preferences);
    if (std::find(current.begin(), current.end(), Overlap::threeFingerDrag) == current.end())
        return std::nullopt;
    auto alternative = withFourFingers(to);
    // The test for a missing alternative has to come first, because the second half dereferences
    // it.
    if (!alternative || !overlaps(*alternative, preferences).empty())
        return std::nullopt;
    return alternative;
}

bool callsFullScreenSwipeSpaces(const OperatingSystemVersion& on)
{
    // The minor number counts only within major version 27: 27.1 gives false, 27.2 and 28.0 give
    // true, and 26.5 gives false.
    return on.majorVersion > 27 || (on.majorVersion == 27 && on.minorVersion >= 2);
}

} // namespace quorlin::SystemGestures
