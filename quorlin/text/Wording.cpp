/*
 * Puts gestures, system overlaps, suggestions, actions, holds, knob values, contacts and times
 * into words for the interface. Typically a function picks a text key by the kind or payload of
 * its value and has tr or trCount fill in numbers and cleaned names. The overlap functions also
 * depend on shared state: useSystemReading stores a reading of the desktop, and until
 * forgetSystemReading their answers follow the facts of that desktop. An action is worded at two
 * lengths: badges and notices shorten it, while the approval text spells out its steps and
 * targets.
 */
#include "quorlin/text/Wording.hpp"
#include "quorlin/text/KeyWordTexts.hpp"

#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <utility>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/Overloaded.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Gestures/ShapeMatcher.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/DesktopGestures.hpp"
#include "quorlin/text/Localization.hpp"

namespace quorlin {

namespace {

using K = TextKey;
using SystemGestures::Overlap;

// Shape and application names come from files anyone can write; they reach
// the approval question, the history and the notices, so they are shown as
// safe one-line labels of a bounded length.
constexpr std::size_t mostNameCharacters = 100;

std::string safeName(std::string_view name)
{
    return ActionWords::label(name, mostNameCharacters);
}

// A drawn shape's name stands inside a gesture's words, in headers and lists
// as narrow as the inspector: it is kept as short as a group's name.
constexpr std::size_t mostShapeNameCharacters = 40;

std::string shapeName(std::string_view name)
{
    return ActionWords::label(name, mostShapeNameCharacters);
}

// The separator goes between parts only, so an empty list gives an empty text and a single part
// comes back unchanged.
std::string joined(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += separator;
        text += parts[i];
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------------------
// Gestures

std::string label(const Gesture& gesture)
{
    // There is one lambda for each payload type and no catch-all, so a new payload does not
    // compile here until it is given words. A drawn shape carries only its id, which is what this
    // overload shows; the overload that also takes the shapes can show the name.
    return std::visit(
        Overloaded {
            [](const Gesture::Tap& tap) { return tr(K::gestureTap, tap.fingers); },
            [](const Gesture::DoubleTap& tap) { return tr(K::gestureDoubleTap, tap.fingers); },
            [](const Gesture::Swipe& swipe) {
                // The direction's number is used as the index, so the keys must stand in the order
                // of the SwipeDirection enumerators. A reordered or extended enum needs this table
                // changed with it. The tables for edges and corners, here and in mapLabel and
                // detailLabel, follow the same rule.
                static constexpr K keys[] { K::gestureSwipeLeft, K::gestureSwipeRight, K::gestureSwipeUp,
                    K::gestureSwipeDown };
                return tr(keys[static_cast<int>(swipe.direction)], swipe.fingers);
            },
            [](const Gesture::Pinch& pinch) {
                return tr(pinch.direction == PinchDirection::open ? K::gesturePinchOpen : K::gesturePinchClose,
                    pinch.fingers);
            },
            [](const Gesture::Rotate& rotate) {
                return tr(rotate.direction == RotateDirection::right ? K::gestureRotateRight : K::gestureRotateLeft,
                    rotate.fingers);
            },
            [](const Gesture::EdgeSwipe& swipe) {
                static constexpr K keys[] { K::gestureEdgeLeft, K::gestureEdgeRight, K::gestureEdgeTop,
                    K::gestureEdgeBottom };
                // Unlike the other finger counts here, this one goes through trCount, so the edge
                // keys need counted texts.
                return trCount(keys[static_cast<int>(swipe.edge)], swipe.fingers);
            },
            [](const Gesture::CornerTap& tap) {
                static constexpr K keys[] { K::gestureCornerTopLeft, K::gestureCornerTopRight,
                    K::gestureCornerBottomLeft, K::gestureCornerBottomRight };
                return tr(keys[static_cast<int>(tap.corner)]);
            },
            [](const Gesture::TipTap& tap) {
                return tr(tap.side == TipSide::left ? K::gestureTipTapLeft : K::gestureTipTapRight);
            },
            [](const Gesture::DrawnShape& shape) { return tr(K::gestureShape, shapeName(shape.id)); },
            [](const Gesture::Hold& hold) { return tr(K::gestureHold, hold.fingers); },
        },
        gesture.payload);
}

// Only a drawn shape needs the list: it is found by its id and shown by its name. When no shape in
// the list has that id, the id itself is shown in the same wording, so the label never lacks its
// shape.
std::string label(const Gesture& gesture, const std::vector<Shape>& shapes)
{
    const auto* drawn = std::get_if<Gesture::DrawnShape>(&gesture.payload);
    if (!drawn)
        return label(gesture);
    // Byte equality on purpose: an id differing only in case or form is another shape.
    for (const Shape& shape : shapes) {
        // The first match wins: if an id stood in the list twice, the earlier shape's name would
        // be shown.
        if (shape.id == drawn->id)
            return tr(K::gestureShape, shapeName(shape.name));
    }
    return tr(K::gestureShape, shapeName(drawn->id));
}

// Finger counts and shape names are left out here, so gestures that differ only in those share one
// label. A three-finger tap and a four-finger tap both give the text of mapTap.
std::string mapLabel(const Gesture& gesture)
{
    return std::visit(
        Overloaded {
            [](const Gesture::Tap&) { return tr(K::mapTap); },
            [](const Gesture::DoubleTap&) { return tr(K::mapDoubleTap); },
            [](const Gesture::Swipe& swipe) {
                static constexpr K keys[] { K::mapSwipeLeft, K::mapSwipeRight, K::mapSwipeUp, K::mapSwipeDown };
                return tr(keys[static_cast<int>(swipe.direction)]);
            },
            [](const Gesture::Pinch& pinch) {
                return tr(pinch.direction == PinchDirection::open ? K::mapPinchOpen : K::mapPinchClose);
            },
            [](const Gesture::Rotate& rotate) {
                return tr(rotate.direction == RotateDirection::right ? K::rotateRight : K::rotateLeft);
            },
            [](const Gesture::EdgeSwipe& swipe) {
                static constexpr K keys[] { K::mapEdgeLeft, K::mapEdgeRight, K::mapEdgeTop, K::mapEdgeBottom };
                return tr(keys[static_cast<int>(swipe.edge)]);
            },
            [](const Gesture::CornerTap& tap) {
                static constexpr K keys[] { K::mapCornerTopLeft, K::mapCornerTopRight, K::mapCornerBottomLeft,
                    K::mapCornerBottomRight };
                return tr(keys[static_cast<int>(tap.corner)]);
            },
            [](const Gesture::TipTap& tap) {
                return tr(tap.side == TipSide::left ? K::mapTipTapLeft : K::mapTipTapRight);
            },
            [](const Gesture::DrawnShape&) { return tr(K::kindShape); },
            [](const Gesture::Hold&) { return tr(K::mapHold); },
        },
        gesture.payload);
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a kind is added. A value that matches no case gives an empty text.
std::string label(Gesture::Kind kind)
{
    switch (kind) {
    case Gesture::Kind::swipe:
        return tr(K::kindSwipe);
    case Gesture::Kind::tap:
        return tr(K::kindTap);
    case Gesture::Kind::doubleTap:
        return tr(K::kindDoubleTap);
    case Gesture::Kind::pinch:
        return tr(K::kindPinch);
    case Gesture::Kind::rotate:
        return tr(K::kindRotate);
    case Gesture::Kind::edgeSwipe:
        return tr(K::kindEdgeSwipe);
    case Gesture::Kind::cornerTap:
        return tr(K::kindCornerTap);
    case Gesture::Kind::tipTap:
        return tr(K::kindTipTap);
    case Gesture::Kind::shape:
        return tr(K::kindShape);
    case Gesture::Kind::hold:
        return tr(K::kindHold);
    }
    return {};
}

// The variant is the written form of a direction, edge, corner or side, and the kind decides which
// of these it is read as. A variant that fromString does not recognise leaves the switch and is
// returned as it came, and so is the variant of a tap, double tap, shape or hold, which have no
// such detail.
std::string detailLabel(Gesture::Kind kind, std::string_view variant)
{
    switch (kind) {
    case Gesture::Kind::swipe:
        if (const auto direction = fromString<SwipeDirection>(variant)) {
            // Arrow and word stand in one row so that one index picks both. Index 2, for example,
            // gives "↑", a space and the text of dirUp. The rows must keep the order of the
            // SwipeDirection enumerators.
            static constexpr std::pair<std::string_view, K> words[] { { "←", K::dirLeft }, { "→", K::dirRight },
                { "↑", K::dirUp }, { "↓", K::dirDown } };
            const auto& [arrow, key] = words[static_cast<int>(*direction)];
            return std::string(arrow) + " " + tr(key);
        }
        break;
    case Gesture::Kind::pinch:
        if (const auto direction = fromString<PinchDirection>(variant))
            return tr(*direction == PinchDirection::open ? K::pinchOpen : K::pinchClose);
        break;
    case Gesture::Kind::rotate:
        if (const auto direction = fromString<RotateDirection>(variant))
            return tr(*direction == RotateDirection::right ? K::rotateRight : K::rotateLeft);
        break;
    case Gesture::Kind::edgeSwipe:
        if (const auto edge = fromString<PadEdge>(variant)) {
            static constexpr K keys[] { K::edgeLeft, K::edgeRight, K::edgeTop, K::edgeBottom };
            return tr(keys[static_cast<int>(*edge)]);
        }
        break;
    case Gesture::Kind::cornerTap:
        if (const auto corner = fromString<PadCorner>(variant)) {
            static constexpr K keys[] { K::cornerTopLeft, K::cornerTopRight, K::cornerBottomLeft,
                K::cornerBottomRight };
            return tr(keys[static_cast<int>(*corner)]);
        }
        break;
    case Gesture::Kind::tipTap:
        // The side of a tip tap borrows the left and right texts of the swipe directions, so a
        // change to those texts shows here too.
        if (const auto side = fromString<TipSide>(variant))
            return tr(*side == TipSide::left ? K::dirLeft : K::dirRight);
        break;
    case Gesture::Kind::tap:
    case Gesture::Kind::doubleTap:
    case Gesture::Kind::shape:
    case Gesture::Kind::hold:
        break;
    }
    return std::string(variant);
}

// ---------------------------------------------------------------------------
// The system's own gestures

namespace {

using DesktopGestures::Meaning;

// The reading in use and, worked out once per reading, the fact behind each
// overlap the desktop has.
struct DesktopInUse {
    // Empty before the first useSystemReading and after forgetSystemReading. The owners are then
    // empty as well, because the two fields are only changed together.
    std::optional<SystemReading> reading;
    // The pointers come from DesktopGestures::owners and are borrowed: nothing here frees them. An
    // overlap that is missing from the map is one the desktop in use does not have.
    std::map<Overlap, const DesktopGestures::Fact*> owners;
};

// The one state behind all overlap functions, created on the first call. It is handed out by
// reference, so what useSystemReading and forgetSystemReading write is what later calls read.
DesktopInUse& inUse()
{
    static DesktopInUse state;
    return state;
}

// A null result has two meanings: no reading is in use, or the desktop in use has nothing at this
// overlap. Code that must tell them apart has to look at the reading as well, as systemOverlaps
// does.
const DesktopGestures::Fact* owner(Overlap overlap)
{
    const DesktopInUse& state = inUse();
    const auto found = state.owners.find(overlap);
    return found != state.owners.end() ? found->second : nullptr;
}

// The return after the switch serves only a value that matches no case, which is then worded as
// the pointer.
K meaningKey(Meaning meaning)
{
    switch (meaning) {
    case Meaning::switchWorkspace:
        return K::overlapSwitchWorkspace;
    case Meaning::switchDesktop:
        return K::overlapSwitchDesktop;
    case Meaning::activitiesOverview:
        return K::overlapActivitiesOverview;
    case Meaning::overview:
        return K::overlapDesktopOverview;
    case Meaning::windowView:
        return K::overlapWindowView;
    case Meaning::tapToClick:
        return K::overlapTapToClick;
    case Meaning::secondaryClick:
        return K::overlapSecondaryClick;
    case Meaning::middleClick:
        return K::overlapMiddleClick;
    case Meaning::scroll:
        return K::overlapScroll;
    case Meaning::pointer:
        return K::overlapPointer;
    }
    return K::overlapPointer;
}

// Desktops without a touchpad text of their own, wlroots and unknown, share the general wording
// after the switch.
K touchpadPlaceKey(Desktop desktop)
{
    switch (desktop) {
    case Desktop::gnome:
        return K::placeGnomeTouchpad;
    case Desktop::kde:
        return K::placeKdeTouchpad;
    case Desktop::cinnamon:
        return K::placeCinnamonTouchpad;
    case Desktop::xfce:
        return K::placeXfceTouchpad;
    case Desktop::mate:
        return K::placeMateTouchpad;
    case Desktop::lxqt:
        return K::placeLxqtTouchpad;
    case Desktop::budgie:
        return K::placeBudgieTouchpad;
    case Desktop::wlroots:
    case Desktop::unknown:
        break;
    }
    return K::placeDesktopTouchpad;
}

} // namespace

// Working out the owners is skipped when the reading equals the one in use. An empty optional
// never equals a reading, so the first call, and the first one after forgetSystemReading, fills
// both fields.
void useSystemReading(const SystemReading& reading)
{
    DesktopInUse& state = inUse();
    if (state.reading == reading)
        return;
    // Reading and owners have to be replaced together. desktopPlace relies on this: where it finds
    // a fact in the owners, it takes the desktop from the reading without testing that there is
    // one.
    state.reading = reading;
    state.owners = DesktopGestures::owners(reading);
}

// Assigning a fresh object clears the reading and the owners in one step. From then on owner finds
// nothing, and the functions below word an overlap by its own value again.
void forgetSystemReading()
{
    inUse() = DesktopInUse {};
}

// The reference is to the shared state itself, so it shows later changes. Copy the value if it has
// to outlast the next useSystemReading or forgetSystemReading.
const std::optional<SystemReading>& systemReadingInUse()
{
    return inUse().reading;
}

// The candidates come from SystemGestures for the given preferences, and a reading can only remove
// some of them, not add any. If the candidates are lookUp and tapToClick and the desktop has a
// fact for tapToClick alone, only tapToClick is returned. Without a reading all candidates stay.
std::vector<Overlap> systemOverlaps(const Gesture& gesture, const SystemGestures::Preferences& preferences)
{
    std::vector<Overlap> found = SystemGestures::overlaps(gesture, preferences);
    // The test for a reading is needed because owner returns null for every overlap while none is
    // in use, and the erase would then empty the list.
    if (inUse().reading)
        std::erase_if(found, [](Overlap overlap) { return owner(overlap) == nullptr; });
    return found;
}

// Words for where the overlap is switched on the desktop in use. There is no answer when no fact
// is known, which covers both a missing reading and an overlap this desktop does not have.
std::optional<std::string> desktopPlace(Overlap overlap)
{
    const DesktopGestures::Fact* fact = owner(overlap);
    if (fact == nullptr)
        return std::nullopt;
    switch (fact->switchable) {
    case DesktopGestures::Switch::never:
        return tr(K::placeAlwaysOn);
    case DesktopGestures::Switch::touchpadSettings:
        // The reading is present at this point: a fact was found, and the owners are only filled
        // along with a reading.
        return tr(touchpadPlaceKey(inUse().reading->desktop));
    case DesktopGestures::Switch::desktopEffects:
        return tr(K::placeKdeEffects);
    }
    return std::nullopt;
}

// False also means that no fact is known, so it does not say that the overlap is switched
// somewhere else.
bool inTouchpadSettings(Overlap overlap)
{
    const DesktopGestures::Fact* fact = owner(overlap);
    return fact != nullptr && fact->switchable == DesktopGestures::Switch::touchpadSettings;
}

// A fact of the desktop in use comes first: its meaning picks the words and the version plays no
// part. Without a fact the overlap itself picks them, and overlaps that differ only in the number
// of fingers, such as missionControlThree and missionControlFour, share one text.
std::string label(Overlap overlap, SystemVersion version)
{
    if (const DesktopGestures::Fact* fact = owner(overlap))
        return tr(meaningKey(fact->meaning));
    switch (overlap) {
    case Overlap::twoFingerScroll:
        return tr(K::overlapScroll);
    case Overlap::pageSwipeTwo:
    case Overlap::pageSwipeThree:
        return tr(K::overlapPageSwipe);
    case Overlap::threeFingerDrag:
        return tr(K::overlapThreeFingerDrag);
    case Overlap::fullScreenAppsThree:
    case Overlap::fullScreenAppsFour:
        // The name changes with version 27.2: 27.1 still gets overlapFullScreenApps, while 27.2
        // and later get overlapSpaces.
        return tr(version >= SystemVersion { 27, 2 } ? K::overlapSpaces : K::overlapFullScreenApps);
    case Overlap::missionControlThree:
    case Overlap::missionControlFour:
        return tr(K::overlapMissionControl);
    case Overlap::appExposeThree:
    case Overlap::appExposeFour:
        return tr(K::overlapAppExpose);
    case Overlap::secondaryClick:
        return tr(K::overlapSecondaryClick);
    case Overlap::smartZoom:
        return tr(K::overlapSmartZoom);
    case Overlap::lookUp:
        return tr(K::overlapLookUp);
    case Overlap::zoom:
        return tr(K::overlapZoom);
    case Overlap::launchpad:
        // Only the major number counts here: 25.9 gives overlapLaunchpad and 26.0 gives
        // overlapApps.
        return tr(version.major >= 26 ? K::overlapApps : K::overlapLaunchpad);
    case Overlap::showDesktop:
        return tr(K::overlapShowDesktop);
    case Overlap::rotate:
        return tr(K::overlapRotate);
    case Overlap::pointer:
        return tr(K::overlapPointer);
    case Overlap::notificationCenter:
        return tr(K::overlapNotificationCenter);
    case Overlap::tapToClick:
        return tr(K::overlapTapToClick);
    }
    return {};
}

// Unlike label, this keeps finger counts apart: pageSwipeTwo and pageSwipeThree have a text each.
// With a fact, the way it is switched decides first, and its meaning matters only for the touchpad
// settings.
std::string choiceLabel(Overlap overlap)
{
    if (const DesktopGestures::Fact* fact = owner(overlap)) {
        switch (fact->switchable) {
        case DesktopGestures::Switch::never:
            return tr(K::choicePointer);
        case DesktopGestures::Switch::desktopEffects:
            return tr(K::choiceDesktopEffect);
        case DesktopGestures::Switch::touchpadSettings:
            // Only scrolling is singled out; every other meaning that is switched in the touchpad
            // settings gets the text of choiceTapToClick.
            return tr(fact->meaning == Meaning::scroll ? K::choiceScrollMethod : K::choiceTapToClick);
        }
    }
    switch (overlap) {
    case Overlap::twoFingerScroll:
        return tr(K::choiceScroll);
    case Overlap::pageSwipeTwo:
        return tr(K::choicePageSwipeTwo);
    case Overlap::threeFingerDrag:
        return tr(K::choiceThreeFingerDrag);
    case Overlap::pageSwipeThree:
        return tr(K::choicePageSwipeThree);
    case Overlap::fullScreenAppsThree:
        return tr(K::choiceSwipeSideThree);
    case Overlap::missionControlThree:
        return tr(K::choiceSwipeUpThree);
    case Overlap::appExposeThree:
        return tr(K::choiceSwipeDownThree);
    case Overlap::fullScreenAppsFour:
        return tr(K::choiceSwipeSideFour);
    case Overlap::missionControlFour:
        return tr(K::choiceSwipeUpFour);
    case Overlap::appExposeFour:
        return tr(K::choiceSwipeDownFour);
    case Overlap::secondaryClick:
        return tr(K::choiceSecondaryClick);
    case Overlap::smartZoom:
        return tr(K::choiceSmartZoom);
    case Overlap::lookUp:
        return tr(K::choiceLookUp);
    case Overlap::zoom:
        return tr(K::choiceZoom);
    case Overlap::launchpad:
        return tr(K::choicePinchThumb);
    case Overlap::showDesktop:
        return tr(K::choiceSpreadThumb);
    case Overlap::rotate:
        return tr(K::choiceRotate);
    case Overlap::pointer:
        return tr(K::choicePointer);
    case Overlap::notificationCenter:
        return tr(K::choiceNotificationCenter);
    case Overlap::tapToClick:
        return tr(K::choiceTapToClick);
    }
    return {};
}

// No overlap has a page to open here, so callers need a path for the empty answer. The place can
// still be told in words by desktopPlace when a fact is known.
std::optional<URL> settingsPage(Overlap)
{
    return std::nullopt;
}

// A fact of the desktop in use decides alone, and only without one is the place named by
// SystemGestures asked. The answer for the same overlap can therefore change when a reading is set
// or forgotten.
bool canBeSwitchedOff(Overlap overlap)
{
    if (const DesktopGestures::Fact* fact = owner(overlap))
        return fact->switchable != DesktopGestures::Switch::never;
    return SystemGestures::place(overlap) != SystemGestures::Place::alwaysOn;
}

// Each name is put through the quoted text by itself before joining, so the list comma stands
// between the quoted names and not inside them. Meant for at least one name: an empty list would
// still give the sentence, with nothing named in it.
std::string overlapWarningText(const std::vector<std::string>& names)
{
    std::vector<std::string> quoted;
    for (const std::string& name : names)
        quoted.push_back(tr(K::quoted, name));
    return tr(K::assignOverlap, joined(quoted, tr(K::listComma)));
}

// Gives none, one or two lines. The first depends on the overlaps and the second only on
// fourFingers, which is not checked against the overlaps here: the caller has to pass a gesture
// only where that advice applies.
std::vector<std::string> overlapHelpLines(
    const std::vector<Overlap>& overlaps, const std::optional<Gesture>& fourFingers)
{
    std::vector<std::string> lines;
    for (const Overlap overlap : overlaps) {
        // One overlap that can be switched off is enough for the help line, and the break keeps
        // the line from being repeated for each further one.
        if (canBeSwitchedOff(overlap)) {
            lines.push_back(tr(K::assignOverlapHelp));
            break;
        }
    }
    // The four-finger alternative is offered only against three-finger drag.
    if (fourFingers)
        lines.push_back(
            tr(K::assignFourFingers, tr(K::quoted, tr(K::overlapThreeFingerDrag)), tr(K::quoted, label(*fourFingers))));
    return lines;
}

// ---------------------------------------------------------------------------
// Suggestions

namespace {

// One row holds everything shown for a suggested action, so that its text and its symbol cannot
// come from different places.
struct SuggestedWords {
    Suggestions::Action action;
    K key;
    // A view of a string literal, which lives as long as the program; symbol can therefore hand it
    // out without a copy.
    std::string_view symbol;
};

// Rows are found by their action and not by position, so their order is free except for the first,
// which wordsOf also returns for an action without a row.
constexpr SuggestedWords suggestedWords[] {
    { Suggestions::Action::closeTab, K::actionCloseTab, "xmark.square" },
    { Suggestions::Action::reopenTab, K::actionReopenTab, "arrow.uturn.backward.square" },
    { Suggestions::Action::newTab, K::actionNewTab, "plus.square" },
    { Suggestions::Action::nextTab, K::actionNextTab, "arrow.right.square" },
    { Suggestions::Action::previousTab, K::actionPreviousTab, "arrow.left.square" },
    { Suggestions::Action::back, K::actionBack, "chevron.backward" },
    { Suggestions::Action::forward, K::actionForward, "chevron.forward" },
    { Suggestions::Action::reload, K::actionReload, "arrow.clockwise" },
    { Suggestions::Action::addressBar, K::actionAddressBar, "link" },
    { Suggestions::Action::top, K::actionTop, "arrow.up.to.line" },
    { Suggestions::Action::bottom, K::actionBottom, "arrow.down.to.line" },
    { Suggestions::Action::copy, K::actionCopy, "doc.on.doc" },
    { Suggestions::Action::paste, K::actionPaste, "doc.on.clipboard" },
    { Suggestions::Action::undo, K::actionUndo, "arrow.uturn.backward" },
    { Suggestions::Action::redo, K::actionRedo, "arrow.uturn.forward" },
    { Suggestions::Action::minimize, K::actionMinimize, "minus.square" },
    { Suggestions::Action::hide, K::actionHide, "eye.slash" },
    { Suggestions::Action::fullScreen, K::actionFullScreen, "arrow.up.left.and.arrow.down.right" },
    { Suggestions::Action::missionControl, K::actionMissionControl, "rectangle.3.group" },
    { Suggestions::Action::appWindows, K::actionAppWindows, "macwindow.on.rectangle" },
    { Suggestions::Action::spaceLeft, K::actionSpaceLeft, "arrow.left.to.line" },
    { Suggestions::Action::spaceRight, K::actionSpaceRight, "arrow.right.to.line" },
    { Suggestions::Action::spotlight, K::actionSpotlight, "magnifyingglass" },
    { Suggestions::Action::screenshot, K::actionScreenshot, "camera.viewfinder" },
    { Suggestions::Action::confirm, K::actionConfirm, "return" },
    { Suggestions::Action::lockScreen, K::actionLockScreen, "lock" },
};

// There is a row to refer to in every case, because an action that is not in the table gets the
// first one. label and symbol would then show closing a tab, so a new action needs its row at the
// same time.
const SuggestedWords& wordsOf(Suggestions::Action action)
{
    for (const SuggestedWords& words : suggestedWords) {
        if (words.action == action)
            return words;
    }
    return suggestedWords[0];
}

// Searched from the top by the label of a reason. A reason without a row gives an empty text
// there, unlike an action, which falls back to the first row of its table.
constexpr std::pair<Suggestions::Reason, K> reasonKeys[] {
    { Suggestions::Reason::sameDirection, K::reasonSameDirection },
    { Suggestions::Reason::downCloses, K::reasonDownCloses },
    { Suggestions::Reason::downStows, K::reasonDownStows },
    { Suggestions::Reason::oppositeOfClose, K::reasonOppositeOfClose },
    { Suggestions::Reason::undoClose, K::reasonUndoClose },
    { Suggestions::Reason::overview, K::reasonOverview },
    { Suggestions::Reason::asOnIPadUndo, K::reasonAsOnIPadUndo },
    { Suggestions::Reason::asOnIPadCopy, K::reasonAsOnIPadCopy },
    { Suggestions::Reason::pinchCloses, K::reasonPinchCloses },
    { Suggestions::Reason::spreadEnlarges, K::reasonSpreadEnlarges },
    { Suggestions::Reason::turnAgain, K::reasonTurnAgain },
    { Suggestions::Reason::turnBack, K::reasonTurnBack },
    { Suggestions::Reason::tapOpens, K::reasonTapOpens },
    { Suggestions::Reason::withoutKeyboard, K::reasonWithoutKeyboard },
    { Suggestions::Reason::deliberate, K::reasonDeliberate },
    { Suggestions::Reason::besideFinger, K::reasonBesideFinger },
    { Suggestions::Reason::corner, K::reasonCorner },
    { Suggestions::Reason::pullToRefresh, K::reasonPullToRefresh },
    { Suggestions::Reason::pullToSearch, K::reasonPullToSearch },
    { Suggestions::Reason::popular, K::reasonPopular },
};

} // namespace

// The default assignments' gestures and the texts they are named with.
const std::map<std::string, TextKey, std::less<>>& defaultNoteKeys()
{
    // The codes must be spelled exactly as Gesture::code writes them, because defaultNoteKey
    // compares the two as texts. Only the gestures listed here can have their note translated by
    // shownNote.
    static const std::map<std::string, TextKey, std::less<>> keys {
        { "swipe3-left", K::defaultNoteBack },
        { "swipe3-right", K::defaultNoteForward },
        { "swipe3-down", K::defaultNoteClose },
        { "doubleTap3", K::defaultNoteReload },
    };
    return keys;
}

std::optional<TextKey> defaultNoteKey(const Gesture& gesture)
{
    const auto found = defaultNoteKeys().find(gesture.code());
    // The second branch is wrapped in an optional by name because nullopt and a bare TextKey have
    // no common type for the conditional.
    return found == defaultNoteKeys().end() ? std::nullopt : std::optional<TextKey>(found->second);
}

// The stored note is replaced only when two things hold: the gesture is one of the default ones,
// and the note reads exactly like that gesture's default name in some offered language. A default
// name stored in one language thus follows the interface to another, while a note changed by even
// one letter is shown as it was written.
std::string shownNote(const Assignment& assignment)
{
    const std::optional<TextKey> key = defaultNoteKey(assignment.gesture);
    if (!key)
        return assignment.note;
    // Every offered language's default names, read once: a name is the
    // program's own only if one of them is exactly it.
    static const std::map<TextKey, std::vector<std::string>> given = [] {
        std::map<TextKey, std::vector<std::string>> names;
        for (const std::string_view language : InterfaceLanguage::offered) {
            // The table lives for one round of the loop only, so its texts are copied into the
            // names. A language that lacks one of the texts adds nothing for it.
            const TextTable table = InterfaceLanguage::loadTexts(language);
            for (const auto& [code, each] : defaultNoteKeys())
                if (const std::string* text = table.find(each))
                    names[each].push_back(*text);
        }
        return names;
    }();
    // The note is compared only with the names of its own gesture: the default name for going
    // back, written on the gesture that closes, counts as a person's own words and stays. A key
    // for which no language had a text has no entry, and the note stays then too.
    const auto names = given.find(*key);
    if (names == given.end()
        || std::find(names->second.begin(), names->second.end(), assignment.note) == names->second.end())
        return assignment.note;
    return tr(*key);
}

std::string label(Suggestions::Action action)
{
    return tr(wordsOf(action).key);
}

std::string_view symbol(Suggestions::Action action)
{
    return wordsOf(action).symbol;
}

std::string label(Suggestions::Reason reason)
{
    for (const auto& [item, key] : reasonKeys) {
        if (item == reason)
            return tr(key);
    }
    return {};
}

// ---------------------------------------------------------------------------
// Actions, shortcuts and keys

std::string label(AssignmentAction::Kind kind)
{
    switch (kind) {
    case AssignmentAction::Kind::key:
        return tr(K::doesKey);
    case AssignmentAction::Kind::text:
        return tr(K::doesText);
    case AssignmentAction::Kind::keys:
        return tr(K::doesKeys);
    case AssignmentAction::Kind::openApp:
        return tr(K::doesApp);
    case AssignmentAction::Kind::openURL:
        return tr(K::doesLink);
    case AssignmentAction::Kind::openFile:
        return tr(K::doesFile);
    case AssignmentAction::Kind::runShortcut:
        return tr(K::doesShortcut);
    }
    return {};
}

// A key name that reads as a modifier key is worded as the left or right one of its modifier. Any
// other shortcut is written by its own display function, with the key words of KeyWordTexts.
std::string label(const Shortcut& shortcut)
{
    // Matched on the key's exact name: a modifier key alone carries no modifiers.
    if (const std::optional<ModifierKey> key = fromString<ModifierKey>(shortcut.key))
        return tr(isRight(*key) ? K::keyRightSide : K::keyLeftSide, KeyWordTexts::text(word(modifier(*key))));
    return shortcut.display(KeyWordTexts::namer());
}

// Words for the first keys of a sequence, followed by an ellipsis if any were left out. With a
// limit of 3, five keys give three labels and " …", while exactly three keys give three labels and
// no ellipsis. Waits are not shown, since keys() holds shortcuts only.
std::string keysText(const KeySequence& sequence, std::int64_t first)
{
    const std::vector<Shortcut> keys = sequence.keys();
    // Zero and negative limits are caught before the cast: a negative number turned into size_t
    // would be huge, and every key would be shown.
    const std::size_t shown = first <= 0 ? 0 : std::min(keys.size(), static_cast<std::size_t>(first));
    std::vector<std::string> words;
    for (std::size_t i = 0; i < shown; ++i)
        words.push_back(label(keys[i]));
    std::string text = joined(words, " ");
    if (keys.size() > shown)
        text += " …";
    return text;
}

// The short form of an action, on one line. appName is called only for an app target that has an
// id; an empty id gives an empty text, where approvalText would ask for the name all the same.
std::string badgeText(const AssignmentAction& action, const AppNameFunction& appName)
{
    return std::visit(
        Overloaded {
            [](const Shortcut& shortcut) { return label(shortcut); },
            [](const TextAction& text) {
                // The text is brought to one line before its characters are counted, so the limit
                // below applies to what is shown. Counting by grapheme keeps a letter and its
                // combining marks together when the text is cut.
                const std::string line = ActionWords::oneLine(text.text);
                // 14 characters still fit a badge whole; from 15 on, 13 and an ellipsis.
                if (Unicode::graphemeCount(line) >= 15)
                    return Unicode::graphemePrefix(line, 13) + "…";
                return line;
            },
            [](const KeySequence& sequence) { return keysText(sequence, 3); },
            [&](const AppTarget& app) { return app.bundleID.empty() ? std::string() : appName(app.bundleID); },
            [](const LinkTarget& link) {
                // The host alone stands for a link that OpenRules accepts. A link that is not
                // accepted, or that has no host, is shown by its first 24 characters instead, with
                // no ellipsis to mark the cut.
                if (const std::optional<URL> accepted = OpenRules::link(link.url); accepted && accepted->host)
                    return ActionWords::oneLine(*accepted->host);
                return Unicode::graphemePrefix(ActionWords::oneLine(link.url), 24);
            },
            [](const FileTarget& file) {
                const std::string path = ActionWords::oneLine(file.path);
                std::string last;
                // Goes through the parts between slashes and keeps the last one that is not empty.
                // "/srv/docs/" yields an empty part, "srv", "docs" and an empty part again, so
                // "docs" is shown. "/" has no part with anything in it, and the whole path is
                // shown instead.
                std::size_t start = 0;
                // When no slash is left, end becomes the size and start moves one past it, which
                // ends the loop. An empty path takes one round and leaves last empty.
                while (start <= path.size()) {
                    std::size_t end = path.find('/', start);
                    if (end == std::string::npos)
                        end = path.size();
                    if (end > start)
                        last = path.substr(start, end - start);
                    start = end + 1;
                }
                return last.empty() ? path : last;
            },
            [](const ShortcutRun& run) { return ActionWords::oneLine(run.name); },
        },
        action.payload);
}

// The long form, for deciding whether an action may run. It sets no length limit of its own, lists
// a sequence step by step, and puts the bundle id under the app's name, since the name alone does
// not say which app is meant.
std::string approvalText(const AssignmentAction& action, const AppNameFunction& appName)
{
    return std::visit(
        Overloaded {
            [](const Shortcut& shortcut) { return label(shortcut); },
            [](const TextAction& text) { return ActionWords::marked(text.text); },
            [](const KeySequence& sequence) {
                std::vector<std::string> lines;
                // Goes through the steps and not through keys(), so that waits appear in their
                // place among the key presses, one line for each step. A step that is not a
                // shortcut has to carry a wait. Its milliseconds are divided as real numbers: 1500
                // becomes 1.5 and not 1.
                for (const KeySequence::Step& step : sequence.steps) {
                    if (const Shortcut* shortcut = step.shortcut())
                        lines.push_back(label(*shortcut));
                    else
                        lines.push_back(
                            tr(K::doesWait) + " " + tr(K::unitSeconds, static_cast<double>(*step.waitMS()) / 1000.0));
                }
                return joined(lines, "\n");
            },
            [&](const AppTarget& app) { return appName(app.bundleID) + "\n" + ActionWords::shown(app.bundleID); },
            [](const LinkTarget& link) {
                std::string text = ActionWords::shown(link.url);
                // The second line appears only if the accepted form differs from the link as
                // written, so that the person sees both. Otherwise the same address would be shown
                // twice.
                if (const std::optional<URL> accepted = OpenRules::link(link.url);
                    accepted && accepted->absoluteString != link.url)
                    text += "\n→ " + ActionWords::shown(accepted->absoluteString);
                return text;
            },
            [](const FileTarget& file) { return ActionWords::shown(file.path); },
            [](const ShortcutRun& run) { return ActionWords::shown(run.name); },
        },
        action.payload);
}

// Looks names up with appDisplayName; the other overload lets the caller supply the lookup.
std::string notDoneText(const AssignmentAction& action)
{
    return notDoneText(action, [](std::string_view bundleID) { return appDisplayName(bundleID); });
}

// Built in two layers: an inner sentence says what was not done, and the noticeTry text is put
// around it. Apps, links and files take their words from badgeText, so a notice names them just as
// their badge does. A key sequence shows up to six keys here, against three on its badge.
std::string notDoneText(const AssignmentAction& action, const AppNameFunction& appName)
{
    const std::string inner
        = std::visit(Overloaded {
                         [](const Shortcut& shortcut) { return tr(K::noticeNotSent, label(shortcut)); },
                         // Never the text itself: it may be private.
                         [](const TextAction&) { return tr(K::noticeNotTyped); },
                         [](const KeySequence& sequence) { return tr(K::noticeNotSent, keysText(sequence, 6)); },
                         [&](const AppTarget&) { return tr(K::noticeNotOpened, badgeText(action, appName)); },
                         [&](const LinkTarget&) { return tr(K::noticeNotOpened, badgeText(action, appName)); },
                         [&](const FileTarget&) { return tr(K::noticeNotOpened, badgeText(action, appName)); },
                         [](const ShortcutRun& run) { return tr(K::noticeNotRun, ActionWords::oneLine(run.name)); },
                     },
            action.payload);
    return tr(K::noticeTry, inner);
}

// Only the except mode has a sentence of its own; any other mode gets the one for "only".
std::string approvalMissingGroupText(std::string_view groupLabel, AppScope::Mode mode)
{
    return tr(mode == AppScope::Mode::except ? K::approveMissingGroupExcept : K::approveMissingGroupOnly,
        std::string(groupLabel));
}

// ---------------------------------------------------------------------------
// Holds and opens

std::optional<std::string> label(HoldEnd end)
{
    // An empty answer marks the ends that need no explanation, such as lifting the fingers.
    // heldText leaves the reason out for these, so a new end that should be explained needs a text
    // here.
    switch (end) {
    case HoldEnd::lifted:
    case HoldEnd::quitting:
    case HoldEnd::replaced:
        return std::nullopt;
    case HoldEnd::timeLimit:
        return tr(K::holdEndTimeLimit);
    case HoldEnd::silence:
        return tr(K::holdEndSilence);
    case HoldEnd::paused:
        return tr(K::holdEndPaused);
    case HoldEnd::tryMode:
        return tr(K::holdEndTryMode);
    case HoldEnd::assignmentChanged:
        return tr(K::holdEndAssignment);
    case HoldEnd::appChanged:
        return tr(K::holdEndApp);
    case HoldEnd::permissionLost:
        return tr(K::holdEndPermission);
    case HoldEnd::touchesUnknown:
        return tr(K::holdEndUnknown);
    }
    return std::nullopt;
}

// Negative durations count as 0, and so does NaN, because std::max keeps its first argument when
// the comparison is false.
std::string durationText(double seconds)
{
    // A hold that reached the five-minute limit read "300.0 s": past a
    // minute, tenths say nothing and minutes are what people count in.
    const double shown = std::max(0.0, seconds);
    // Rounding to tenths comes before the comparison, so that a value just under a minute is not
    // written as sixty seconds: 59.94 rounds to 59.9 and stays in seconds, while 59.97 rounds to
    // 60.0 and goes on to the minutes.
    if (std::round(shown * 10) / 10 < 60)
        return tr(K::unitSecondsBrief, shown);
    // Rounding to whole seconds comes before the split, so the rest stays between 0 and 59. 90.4
    // becomes 90 and gives 1 minute 30 seconds; 119.6 becomes 120 and gives 2 minutes with no
    // rest.
    const auto whole = static_cast<std::int64_t>(std::llround(shown));
    const std::int64_t minutes = whole / 60;
    const std::int64_t rest = whole % 60;
    return rest == 0 ? tr(K::unitMinutesBrief, minutes) : tr(K::unitMinutesSecondsBrief, minutes, rest);
}

// The key arrives already in words, while the duration is worded here. The reason is added only
// for an end that label explains.
std::string heldText(HoldEnd end, std::string_view key, double seconds)
{
    const std::string secondsWords = durationText(seconds);
    if (const std::optional<std::string> reason = label(end))
        return tr(K::resultHeldWhy, std::string(key), secondsWords, *reason);
    return tr(K::resultHeld, std::string(key), secondsWords);
}

std::string notOpenedText(OpenRefusal refusal)
{
    // Starting from the general reason means that a refusal matching no case still gives a whole
    // sentence.
    K reason = K::whyFailed;
    switch (refusal) {
    case OpenRefusal::linkKind:
        reason = K::whyLinkKind;
        break;
    case OpenRefusal::fileKind:
        reason = K::whyFileKind;
        break;
    case OpenRefusal::fileMissing:
        reason = K::whyFileMissing;
        break;
    case OpenRefusal::appMissing:
        reason = K::whyAppMissing;
        break;
    case OpenRefusal::failed:
        reason = K::whyFailed;
        break;
    }
    return tr(K::resultNotOpened, tr(reason));
}

// ---------------------------------------------------------------------------
// Meters

namespace {

// The unit of a knob's value; the shape knob's score is shown as a percentage.
enum class Unit { mm, seconds, degrees, percentage };

// All the words of one knob stand together, so the functions below agree on its unit. The effect
// and miss texts receive the value already written with that unit, not the bare number.
struct KnobWords {
    K title;
    K effect;
    Unit unit;
    K miss;
    K hint;
};

// The shape knob leaves the switch and uses the return below it. A new kind without a case would
// also end there and be shown as a percentage.
KnobWords wordsOf(KnobKind kind)
{
    switch (kind) {
    case KnobKind::swipe:
        return { K::meterTitleSwipe, K::meterEffectSwipe, Unit::mm, K::meterMissMove, K::meterHintSwipe };
    case KnobKind::edge:
        return { K::meterTitleEdge, K::meterEffectEdge, Unit::mm, K::meterMissEdge, K::meterHintEdge };
    case KnobKind::corner:
        return { K::meterTitleCorner, K::meterEffectCorner, Unit::mm, K::meterMissCorner, K::meterHintTap };
    case KnobKind::doubleTap:
        return { K::meterTitleDoubleTap, K::meterEffectDoubleTap, Unit::seconds, K::meterMissDoubleTap,
            K::meterHintTap };
    case KnobKind::pinch:
        return { K::meterTitlePinch, K::meterEffectPinch, Unit::mm, K::meterMissMove, K::meterHintPinchRotate };
    case KnobKind::rotate:
        return { K::meterTitleRotate, K::meterEffectRotate, Unit::degrees, K::meterMissMove, K::meterHintPinchRotate };
    case KnobKind::shape:
        break;
    }
    return { K::meterTitleShape, K::meterEffectShape, Unit::percentage, K::meterMissShape, K::meterHintShape };
}

} // namespace

std::string title(KnobKind kind)
{
    return tr(wordsOf(kind).title);
}

// The value must already be in the knob's own unit, because it is not converted. The exception is
// the shape knob, whose value is a fraction: 0.82 is shown as 82 percent.
std::string valueText(KnobKind kind, double value)
{
    switch (wordsOf(kind).unit) {
    case Unit::mm:
        return tr(K::unitMM, value);
    case Unit::seconds:
        return tr(K::unitSeconds, value);
    case Unit::degrees:
        return tr(K::unitDegrees, value);
    case Unit::percentage:
        break;
    }
    return percentText(value);
}

// The text is filled in two steps: the value becomes words with its unit, and those words go into
// the sentence. The effect key must therefore take a text argument and not a number.
std::string effectText(KnobKind kind, double value)
{
    return tr(wordsOf(kind).effect, valueText(kind, value));
}

// Follows the two steps of effectText with the miss key, so a missed value is written in the same
// unit as the knob's setting and the two can be compared.
std::string missText(KnobKind kind, double value)
{
    return tr(wordsOf(kind).miss, valueText(kind, value));
}

// Expects the value already in words, as valueText gives them, and adds the hint that belongs to
// the kind of knob.
std::string reachedButNotText(KnobKind kind, std::string_view valueWords)
{
    return tr(K::meterReachedButNot, std::string(valueWords), tr(wordsOf(kind).hint));
}

// ---------------------------------------------------------------------------
// Others

std::string line(const ContactSummary& contact)
{
    // Fingers, duration and movement are present for each contact; the gap is added only if there
    // was an earlier contact and it is under 5 seconds. The duration and the gap go into the
    // seconds text as they are, so both have to be in seconds.
    std::vector<std::string> parts { trCount(K::fingersShort, contact.maxFingers),
        tr(K::unitSeconds, contact.duration()), tr(K::unitMMPrecise, contact.maxMovementMM) };
    // A gap of several seconds says nothing about double taps.
    if (contact.gapFromPrevious && *contact.gapFromPrevious < 5)
        parts.push_back(tr(K::probeGap, tr(K::unitSeconds, *contact.gapFromPrevious)));
    return joined(parts, tr(K::listDot));
}

// The nearest whole percent, with halves rounded away from zero: 0.876 gives 88. Values a 64-bit
// number cannot hold end at its limits and NaN gives 0, because casting such a double to an
// integer is undefined behaviour.
std::int64_t percentValue(double fraction)
{
    const double percent = std::round(fraction * 100);
    // NaN has to be handled before the limits: it compares false with both of them and would
    // otherwise reach the cast.
    if (std::isnan(percent))
        return 0;
    // 2^63 is exactly representable; every double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    if (percent >= limit)
        return std::numeric_limits<std::int64_t>::max();
    // The two tests differ on purpose. The upper limit is one past the largest value and must be
    // cut off itself, whereas the negative limit is exactly the smallest value and may go through
    // the cast.
    if (percent < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(percent);
}

std::string percentText(double fraction)
{
    return tr(K::percent, percentValue(fraction));
}

// The second argument is the number of names left out of the list. At zero or below, the names
// stand alone; from 1 on they are put into the text that also tells how many more there are.
std::string namesText(const std::vector<std::string>& names, std::int64_t more)
{
    std::string text = joined(names, tr(K::listComma));
    if (more >= 1)
        return tr(K::scopeAndMore, text, more);
    return text;
}

// The score is used only together with a name. Without a near shape the plain sentence is shown,
// whatever the score is.
std::string shapeMatchText(const std::optional<std::string>& name, double score)
{
    if (!name)
        return tr(K::shapesNotMatched);
    return tr(K::shapesNotMatchedNear, safeName(*name), percentText(score));
}

// The direct mode stands after the switch because its text alone takes a value: the lowest score,
// read from DirectDrawing so that the help follows that constant when it changes.
std::string help(DrawTrigger::Mode mode)
{
    switch (mode) {
    case DrawTrigger::Mode::off:
        return tr(K::triggerHelpOff);
    case DrawTrigger::Mode::afterGesture:
        return tr(K::triggerHelpAfterGesture);
    case DrawTrigger::Mode::cornerStart:
        return tr(K::triggerHelpCornerStart);
    case DrawTrigger::Mode::restingFinger:
        return tr(K::triggerHelpRestingFinger);
    case DrawTrigger::Mode::afterCircle:
        return tr(K::triggerHelpAfterCircle);
    case DrawTrigger::Mode::direct:
        break;
    }
    return tr(K::triggerHelpDirect, percentText(DirectDrawing::minScoreFloor));
}

// Works on its own copy of the words. "Senden …" loses first the ellipsis and then the space
// before it, which leaves "Senden". The order matters, because the space is at the end only once
// the ellipsis is gone.
std::string withoutEllipsis(std::string words)
{
    for (const std::string_view ellipsis : { std::string_view("\u2026"), std::string_view("...") }) {
        // The words must be longer than the ellipsis, so a text made of nothing else is kept and
        // does not become empty. The break limits this to one ellipsis.
        if (words.size() > ellipsis.size() && words.ends_with(ellipsis)) {
            words.erase(words.size() - ellipsis.size());
            break;
        }
    }
    // German and French set the ellipsis apart with a (no-break) space.
    for (const std::string_view space :
        { std::string_view("\u00A0"), std::string_view("\u202F"), std::string_view(" ") }) {
        // Each kind of space is tried once, in this order, and a space at the end is removed even
        // if there was no ellipsis. As above, a text that is only a space stays.
        if (words.size() > space.size() && words.ends_with(space))
            words.erase(words.size() - space.size());
    }
    return words;
}

// ---------------------------------------------------------------------------
// Times

std::string clockTime(int hour, int minute, int second, const InterfaceLocale& locale)
{
    // The pattern comes from the locale passed in and not from the process's default, so the time
    // matches the language of the texts around it.
    const QLocale shown(QString::fromStdString(locale.identifier()));
    QString format = shown.timeFormat(QLocale::ShortFormat);
    // The short form leaves the seconds out in most locales; gestures come
    // seconds apart, so they are put back after the minutes.
    if (!format.contains(QLatin1Char('s'))) {
        // In "HH:mm" the minutes start at 3, so ":ss" goes in at 5 and gives "HH:mm:ss"; "h:mm AP"
        // becomes "h:mm:ss AP", with the day period still last. A pattern without "mm" is left as
        // it is.
        const qsizetype minutes = format.lastIndexOf(QLatin1String("mm"));
        if (minutes >= 0)
            format.insert(minutes + 2, QLatin1String(":ss"));
    }
    // Traditional Chinese names the time of day with the flexible day period
    // ("B"), which Qt does not know and would print as a letter: its
    // morning and afternoon words stand in for it.
    QString own;
    // Text between single quotes is literal in a Qt pattern, so a "B" in there must stay. A
    // doubled quote, which stands for a quote character, flips the flag twice and leaves it as it
    // was. The quotes themselves are copied along.
    bool quoted = false;
    for (const QChar character : format) {
        if (character == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && character == QLatin1Char('B'))
            own += QLatin1String("AP");
        else
            own += character;
    }
    return shown.toString(QTime(hour, minute, second), own).toStdString();
}

std::string clockTime(std::chrono::system_clock::time_point date)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    // The moment is turned into local time before it is split, so the hour is the one a clock
    // shows in the computer's time zone. Only the time of day is kept; the date is dropped.
    const QTime local = QDateTime::fromMSecsSinceEpoch(milliseconds).toLocalTime().time();
    return clockTime(local.hour(), local.minute(), local.second(), InterfaceLanguage::shared().current().locale);
}

} // namespace quorlin
