// Ready-made keyboard actions offered for a gesture whose key is still to be
// chosen: a short fixed list of everyday actions per gesture, each with the
// reason it suits the gesture, and marked with the gesture of another
// assignment that already sends the same keys wherever this one works.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin::Suggestions {

// An everyday action with a fixed shortcut, written as its case name.
enum class Action {
    closeTab,
    reopenTab,
    newTab,
    nextTab,
    previousTab,
    back,
    forward,
    reload,
    addressBar,
    top,
    bottom,
    copy,
    paste,
    undo,
    redo,
    minimize,
    hide,
    fullScreen,
    missionControl,
    appWindows,
    spaceLeft,
    spaceRight,
    spotlight,
    screenshot,
    confirm,
    lockScreen,
};

// Where an action works.
enum class Reach { system, everywhere, tabs, pages, browsers, documents };

inline constexpr std::array<Reach, 6> allReaches {
    Reach::system,
    Reach::everywhere,
    Reach::tabs,
    Reach::pages,
    Reach::browsers,
    Reach::documents,
};

// Why an action suits a gesture; each has its own interface text.
enum class Reason {
    sameDirection,
    downCloses,
    downStows,
    oppositeOfClose,
    undoClose,
    overview,
    asOnIPadUndo,
    asOnIPadCopy,
    pinchCloses,
    spreadEnlarges,
    turnAgain,
    turnBack,
    tapOpens,
    withoutKeyboard,
    deliberate,
    besideFinger,
    corner,
    pullToRefresh,
    pullToSearch,
    popular,
};

inline constexpr std::array<Reason, 20> allReasons {
    Reason::sameDirection,
    Reason::downCloses,
    Reason::downStows,
    Reason::oppositeOfClose,
    Reason::undoClose,
    Reason::overview,
    Reason::asOnIPadUndo,
    Reason::asOnIPadCopy,
    Reason::pinchCloses,
    Reason::spreadEnlarges,
    Reason::turnAgain,
    Reason::turnBack,
    Reason::tapOpens,
    Reason::withoutKeyboard,
    Reason::deliberate,
    Reason::besideFinger,
    Reason::corner,
    Reason::pullToRefresh,
    Reason::pullToSearch,
    Reason::popular,
};

// The action's keys, without a key code: the key lower-cased, the modifiers
// in the order control, option, shift, command.
Shortcut shortcut(Action action);
Reach reach(Action action);

// One suggestion for a gesture. `classic` marks the customary use of the
// gesture, which the settings window labels as such.
struct Pick {
    Action action = Action::closeTab;
    Reason reason = Reason::popular;
    bool classic = false;

    Pick() = default;
    Pick(Action action, Reason reason, bool classic = false)
        : action(action)
        , reason(reason)
        , classic(classic)
    {
    }

    friend bool operator==(const Pick&, const Pick&) = default;
};

// A pick as offered for one assignment: `usedBy` is the gesture of another
// assignment that already sends the pick's keys wherever this one works;
// none when the pick is free.
struct Offer {
    Pick pick;
    std::optional<Gesture> usedBy;

    friend bool operator==(const Offer&, const Offer&) = default;
};

// The fixed suggestions for the gesture, in the order to show; none for holds.
std::vector<Pick> picks(const Gesture& gesture);

// The same keys: key texts equal after lower-casing both, modifiers equal as
// sets. Key codes are not compared: a recorded code names the same key.
bool sameKeys(const Shortcut& a, const Shortcut& b);

// The other assignments of the list, in list order, that are in use and apply
// at least wherever `assignment` applies: those for all applications always;
// for an assignment limited to some applications, also those limited to
// applications that include all of them, and those for all applications but
// some that leave none of them out (and name no missing group).
std::vector<Assignment> covering(
    const std::vector<Assignment>& assignments, const Assignment& assignment, const std::vector<AppGroup>& groups);

// The picks for the assignment's gesture, each marked with the gesture of the
// first covering assignment that sends the same keys; the free ones first,
// then the marked ones, each part in pick order.
std::vector<Offer> offers(
    const Assignment& assignment, const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups);

} // namespace quorlin::Suggestions

namespace quorlin {

template <> struct EnumNames<Suggestions::Action> {
    using Action = Suggestions::Action;
    static constexpr std::array<std::pair<Action, std::string_view>, 26> table { {
        { Action::closeTab, "closeTab" },
        { Action::reopenTab, "reopenTab" },
        { Action::newTab, "newTab" },
        { Action::nextTab, "nextTab" },
        { Action::previousTab, "previousTab" },
        { Action::back, "back" },
        { Action::forward, "forward" },
        { Action::reload, "reload" },
        { Action::addressBar, "addressBar" },
        { Action::top, "top" },
        { Action::bottom, "bottom" },
        { Action::copy, "copy" },
        { Action::paste, "paste" },
        { Action::undo, "undo" },
        { Action::redo, "redo" },
        { Action::minimize, "minimize" },
        { Action::hide, "hide" },
        { Action::fullScreen, "fullScreen" },
        { Action::missionControl, "missionControl" },
        { Action::appWindows, "appWindows" },
        { Action::spaceLeft, "spaceLeft" },
        { Action::spaceRight, "spaceRight" },
        { Action::spotlight, "spotlight" },
        { Action::screenshot, "screenshot" },
        { Action::confirm, "confirm" },
        { Action::lockScreen, "lockScreen" },
    } };
};

} // namespace quorlin
