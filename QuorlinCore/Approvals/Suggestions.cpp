/*
 * Turns a gesture into an ordered list of suggested actions with their shortcuts, and moves behind
 * the rest those whose keys another assignment already sends. The path runs through offers: picks
 * chooses a fixed list by the kind of gesture, covering narrows the existing assignments to those
 * that apply wherever the given one does, and sameKeys compares their shortcuts with the suggested
 * ones. The action table is the one place that ties an action to its keys, and both shortcut and
 * reach read it. Nothing but that constant table is kept between calls, so they may come in any
 * order.
 */
#include "QuorlinCore/Approvals/Suggestions.hpp"

#include <algorithm>
#include <set>
#include <string>

#include <utf8proc.h>

#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin::Suggestions {

namespace {

constexpr Modifier control = Modifier::control;
constexpr Modifier option = Modifier::option;
constexpr Modifier shift = Modifier::shift;
constexpr Modifier command = Modifier::command;

// One action with its keys. The key is only a view, so its text must outlive the table, as the
// string literals below do. The modifiers may be empty, as they are for f11 and return.
struct ActionRow {
    Action action;
    std::string_view key;
    std::vector<Modifier> modifiers;
    Reach reach;
};

// Each intent with the shortcut GNOME and KDE Plasma both give it (command is
// the Super key, option Alt). Where the two desktops differ, the comment says
// which one the row follows.
const std::vector<ActionRow>& actionTable()
{
    // Built at the first call and kept until the program ends, so the references that row hands
    // out stay valid. Every action named in a pick list below has a row here, and a newly
    // suggested action needs one too, since offers asks for the shortcut of each pick.
    static const std::vector<ActionRow> rows {
        { Action::closeTab, "w", { control }, Reach::tabs },
        { Action::reopenTab, "t", { control, shift }, Reach::tabs },
        { Action::newTab, "t", { control }, Reach::tabs },
        { Action::nextTab, "pagedown", { control }, Reach::tabs },
        { Action::previousTab, "pageup", { control }, Reach::tabs },
        { Action::back, "left", { option }, Reach::pages },
        { Action::forward, "right", { option }, Reach::pages },
        { Action::reload, "r", { control }, Reach::browsers },
        { Action::addressBar, "l", { control }, Reach::browsers },
        { Action::top, "home", { control }, Reach::documents },
        { Action::bottom, "end", { control }, Reach::documents },
        { Action::copy, "c", { control }, Reach::everywhere },
        { Action::paste, "v", { control }, Reach::everywhere },
        { Action::undo, "z", { control }, Reach::everywhere },
        { Action::redo, "z", { control, shift }, Reach::everywhere },
        // GNOME's "hide window", which minimizes it; Plasma has Meta+PgDown.
        { Action::minimize, "h", { command }, Reach::everywhere },
        // Linux has no hiding of one application: the nearest is hiding every
        // window to show the desktop, Super+D in Plasma, Cinnamon and
        // Ubuntu's GNOME (upstream GNOME leaves it for the user to set).
        { Action::hide, "d", { command }, Reach::everywhere },
        { Action::fullScreen, "f11", {}, Reach::everywhere },
        // GNOME's overview (Super alone opens it too, but a suggestion is a
        // key with modifiers); Plasma's overview is Meta+W.
        { Action::missionControl, "s", { command }, Reach::system },
        // GNOME switches among the windows of the application in front with
        // Super and the key above Tab; Plasma walks them with Alt and it.
        { Action::appWindows, "`", { command }, Reach::system },
        // GNOME, Xfce and Cinnamon; Plasma moves with Meta+Ctrl and the arrows.
        { Action::spaceLeft, "left", { control, option }, Reach::system },
        { Action::spaceRight, "right", { control, option }, Reach::system },
        // Runs or finds a program in both: GNOME's command prompt, KRunner.
        { Action::spotlight, "f2", { option }, Reach::system },
        // Both desktops take screenshots with Print, a key the settings file
        // has no name for; Super+Shift+S is Plasma's screenshot of an area.
        { Action::screenshot, "s", { shift, command }, Reach::system },
        { Action::confirm, "return", {}, Reach::everywhere },
        { Action::lockScreen, "l", { command }, Reach::system },
    };
    return rows;
}

// Searches the table from the top, so the first row of an action counts. Precondition: the action
// has a row, because the search result is dereferenced without a fallback.
const ActionRow& row(Action action)
{
    const auto& rows = actionTable();
    return *std::find_if(rows.begin(), rows.end(), [action](const ActionRow& row) { return row.action == action; });
}

// Lowers one scalar at a time with utf8proc's simple mapping, so "PageDown" becomes "pagedown"
// whatever the locale. Each scalar gives exactly one scalar, without regard to its neighbours.
std::string lowercased(std::string_view text)
{
    std::string out;
    // Only an estimate: a lower-case letter can take more bytes than its capital, as U+023A with
    // two bytes becomes U+2C65 with three, and the string then grows by itself.
    out.reserve(text.size());
    for (const char32_t scalar : Unicode::scalars(text))
        Unicode::appendUTF8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(scalar))));
    return out;
}

// The order of the entries is the order of preference, here and in the lists below: offers keeps
// it among the shortcuts still unused and again among those in use. The finger count falls into
// three ranges, and the last list serves three fingers as well as any lower count.
std::vector<Pick> tapPicks(int fingers)
{
    if (fingers >= 5)
        return {
            { Action::hide, Reason::deliberate },
            { Action::screenshot, Reason::deliberate },
            { Action::lockScreen, Reason::deliberate },
            { Action::undo, Reason::deliberate },
            { Action::missionControl, Reason::tapOpens },
        };
    if (fingers == 4)
        return {
            { Action::newTab, Reason::tapOpens },
            { Action::confirm, Reason::withoutKeyboard },
            { Action::closeTab, Reason::popular },
            { Action::spotlight, Reason::tapOpens },
            { Action::missionControl, Reason::tapOpens },
        };
    return {
        { Action::newTab, Reason::tapOpens, true },
        { Action::closeTab, Reason::popular },
        { Action::reload, Reason::tapOpens },
        { Action::missionControl, Reason::tapOpens },
        { Action::spotlight, Reason::tapOpens },
    };
}

std::vector<Pick> doubleTapPicks(int fingers)
{
    // Four and five fingers share one list here, while tapPicks tells them apart.
    if (fingers >= 4)
        return {
            { Action::fullScreen, Reason::deliberate },
            { Action::screenshot, Reason::deliberate },
            { Action::lockScreen, Reason::deliberate },
            { Action::spotlight, Reason::tapOpens },
            { Action::newTab, Reason::popular },
        };
    return {
        { Action::addressBar, Reason::tapOpens },
        { Action::reopenTab, Reason::undoClose },
        { Action::fullScreen, Reason::popular },
        { Action::closeTab, Reason::popular },
        { Action::copy, Reason::popular },
    };
}

// Only a swipe down looks at the number of fingers. Left and right mirror each other entry by
// entry: back with forward, previous tab with next tab, undo with redo.
std::vector<Pick> swipePicks(int fingers, SwipeDirection direction)
{
    switch (direction) {
    case SwipeDirection::left:
        return {
            { Action::back, Reason::sameDirection, true },
            { Action::previousTab, Reason::sameDirection, true },
            { Action::spaceLeft, Reason::sameDirection },
            { Action::undo, Reason::asOnIPadUndo },
        };
    case SwipeDirection::right:
        return {
            { Action::forward, Reason::sameDirection, true },
            { Action::nextTab, Reason::sameDirection, true },
            { Action::spaceRight, Reason::sameDirection },
            { Action::redo, Reason::asOnIPadUndo },
        };
    case SwipeDirection::up:
        return {
            { Action::newTab, Reason::oppositeOfClose, true },
            { Action::reopenTab, Reason::undoClose, true },
            { Action::missionControl, Reason::overview },
            { Action::top, Reason::sameDirection },
            { Action::fullScreen, Reason::popular },
        };
    case SwipeDirection::down:
        // With the whole hand a swipe down reads as putting the window away.
        if (fingers >= 5)
            return {
                { Action::minimize, Reason::downStows, true },
                { Action::closeTab, Reason::downCloses },
                { Action::hide, Reason::downStows },
                { Action::appWindows, Reason::sameDirection },
                { Action::bottom, Reason::sameDirection },
            };
        return {
            { Action::closeTab, Reason::downCloses, true },
            { Action::minimize, Reason::downStows },
            { Action::hide, Reason::downStows },
            { Action::bottom, Reason::sameDirection },
            { Action::appWindows, Reason::sameDirection },
        };
    }
    // Reached only when the direction holds none of the named values. The empty list then makes
    // offers suggest nothing.
    return {};
}

// Any direction other than close is handled as a spread. The whole hand also shifts the order:
// closing with five fingers puts hiding first and the tab third, while fewer fingers put the tab
// first.
std::vector<Pick> pinchPicks(int fingers, PinchDirection direction)
{
    if (direction == PinchDirection::close) {
        if (fingers >= 5)
            return {
                { Action::hide, Reason::pinchCloses },
                { Action::minimize, Reason::pinchCloses },
                { Action::closeTab, Reason::pinchCloses },
                { Action::lockScreen, Reason::deliberate },
            };
        return {
            { Action::closeTab, Reason::pinchCloses },
            { Action::copy, Reason::asOnIPadCopy },
            { Action::minimize, Reason::pinchCloses },
            { Action::hide, Reason::pinchCloses },
        };
    }
    if (fingers >= 5)
        return {
            { Action::fullScreen, Reason::spreadEnlarges },
            { Action::missionControl, Reason::spreadEnlarges },
            { Action::newTab, Reason::spreadEnlarges },
        };
    return {
        { Action::fullScreen, Reason::spreadEnlarges },
        { Action::paste, Reason::asOnIPadCopy },
        { Action::newTab, Reason::spreadEnlarges },
        { Action::reopenTab, Reason::spreadEnlarges },
    };
}

// Any direction other than left gets the second list. Turning left gathers the backward actions
// and the other way their forward partners, except that reload stands where reopening a tab would
// have no partner.
std::vector<Pick> rotatePicks(RotateDirection direction)
{
    if (direction == RotateDirection::left)
        return {
            { Action::undo, Reason::turnBack },
            { Action::previousTab, Reason::sameDirection },
            { Action::reopenTab, Reason::turnBack },
            { Action::back, Reason::sameDirection },
        };
    return {
        { Action::reload, Reason::turnAgain, true },
        { Action::nextTab, Reason::sameDirection },
        { Action::redo, Reason::turnAgain },
        { Action::forward, Reason::sameDirection },
    };
}

// The left and right lists mirror each other in their first three entries and both end with
// closing a tab. The top and bottom lists have only three entries each, so callers must not count
// on a fixed length.
std::vector<Pick> edgePicks(PadEdge edge)
{
    switch (edge) {
    case PadEdge::left:
        return {
            { Action::back, Reason::sameDirection },
            { Action::previousTab, Reason::sameDirection },
            { Action::spaceLeft, Reason::sameDirection },
            { Action::closeTab, Reason::popular },
        };
    case PadEdge::right:
        return {
            { Action::forward, Reason::sameDirection },
            { Action::nextTab, Reason::sameDirection },
            { Action::spaceRight, Reason::sameDirection },
            { Action::closeTab, Reason::popular },
        };
    case PadEdge::top:
        return {
            { Action::spotlight, Reason::pullToSearch },
            { Action::reload, Reason::pullToRefresh },
            { Action::fullScreen, Reason::popular },
        };
    case PadEdge::bottom:
        return {
            { Action::missionControl, Reason::overview },
            { Action::appWindows, Reason::overview },
            { Action::reload, Reason::popular },
        };
    }
    return {};
}

// All entries share one reason, so only the order ranks them. Screenshot appears for each of the
// four corners, which means the same shortcut can be suggested for several gestures until one of
// them uses it.
std::vector<Pick> cornerPicks(PadCorner corner)
{
    switch (corner) {
    case PadCorner::topLeft:
        return {
            { Action::closeTab, Reason::corner },
            { Action::copy, Reason::corner },
            { Action::missionControl, Reason::corner },
            { Action::screenshot, Reason::corner },
        };
    case PadCorner::topRight:
        return {
            { Action::newTab, Reason::corner },
            { Action::top, Reason::corner },
            { Action::spotlight, Reason::corner },
            { Action::screenshot, Reason::corner },
        };
    case PadCorner::bottomLeft:
        return {
            { Action::paste, Reason::corner, true },
            { Action::copy, Reason::corner },
            { Action::screenshot, Reason::corner },
            { Action::newTab, Reason::corner },
        };
    case PadCorner::bottomRight:
        return {
            { Action::paste, Reason::corner },
            { Action::closeTab, Reason::corner },
            { Action::screenshot, Reason::corner },
            { Action::reload, Reason::corner },
        };
    }
    return {};
}

// The side of the tap picks the member of each pair: previous tab, back and undo on the left, next
// tab, forward and redo otherwise.
std::vector<Pick> tipTapPicks(TipSide side)
{
    if (side == TipSide::left)
        return {
            { Action::previousTab, Reason::besideFinger, true },
            { Action::back, Reason::besideFinger },
            { Action::copy, Reason::besideFinger },
            { Action::undo, Reason::besideFinger },
        };
    return {
        { Action::nextTab, Reason::besideFinger, true },
        { Action::forward, Reason::besideFinger },
        { Action::paste, Reason::besideFinger },
        { Action::redo, Reason::besideFinger },
        { Action::closeTab, Reason::popular },
    };
}

// Compares through sameText rather than with ==, so this is a scan and not a lookup in a sorted
// set. An empty list contains nothing.
bool contains(const std::vector<std::string>& apps, std::string_view app)
{
    return std::any_of(apps.begin(), apps.end(), [app](const std::string& named) { return sameText(named, app); });
}

// Whether `candidate`, already in use, applies wherever `assignment` applies.
bool covers(const Assignment& candidate, const Assignment& assignment, const std::vector<AppGroup>& groups)
{
    // Tested before anything about the assignment itself, so a candidate for all applications
    // covers even an assignment that is also for all, or one whose list is empty.
    if (candidate.apps.mode == AppScope::Mode::all)
        return true;
    // Only a list of applications can be known to lie inside another
    // assignment's reach; "all but some" and an empty list reach further than
    // anything but "all".
    if (assignment.apps.mode != AppScope::Mode::only)
        return false;
    const auto wanted = assignment.apps.apps(groups);
    // Needed because all_of and none_of are both true of an empty range: without this exit, nearly
    // any candidate would count as covering an assignment that names no application.
    if (wanted.empty())
        return false;
    const auto named = candidate.apps.apps(groups);
    // Every wanted application must be named: a candidate for A and B covers an assignment for B,
    // but not one for B and C.
    if (candidate.apps.mode == AppScope::Mode::only)
        return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& app) { return contains(named, app); });
    // An exception through a group that is not there leaves unknown which
    // applications it spares, so it covers nothing.
    if (!candidate.apps.missingGroups(groups).empty())
        return false;
    // Here the candidate's names are its exceptions, so none of the wanted ones may be among them:
    // all but A covers an assignment for B and C, but not one for A and B.
    return std::none_of(wanted.begin(), wanted.end(), [&](const std::string& app) { return contains(named, app); });
}

// Takes no argument because every drawn shape gets the same list, whichever shape it is.
std::vector<Pick> shapePicks()
{
    return {
        { Action::newTab, Reason::popular },
        { Action::reopenTab, Reason::popular },
        { Action::spotlight, Reason::popular },
        { Action::screenshot, Reason::popular },
    };
}

} // namespace

Shortcut shortcut(Action action)
{
    const auto& entry = row(action);
    return Shortcut(entry.key, entry.modifiers);
}

// offers does not consult this value, so it affects neither the choice nor the order of the
// suggestions.
Reach reach(Action action)
{
    return row(action).reach;
}

// Each test gives a null pointer when the gesture is of another kind, so the first match decides.
// A kind without a branch here falls through to the empty list.
std::vector<Pick> picks(const Gesture& gesture)
{
    if (const auto* tap = gesture.as<Gesture::Tap>())
        return tapPicks(tap->fingers);
    if (const auto* doubleTap = gesture.as<Gesture::DoubleTap>())
        return doubleTapPicks(doubleTap->fingers);
    if (const auto* swipe = gesture.as<Gesture::Swipe>())
        return swipePicks(swipe->fingers, swipe->direction);
    if (const auto* pinch = gesture.as<Gesture::Pinch>())
        return pinchPicks(pinch->fingers, pinch->direction);
    if (const auto* rotate = gesture.as<Gesture::Rotate>())
        return rotatePicks(rotate->direction);
    if (const auto* edge = gesture.as<Gesture::EdgeSwipe>())
        return edgePicks(edge->edge);
    if (const auto* corner = gesture.as<Gesture::CornerTap>())
        return cornerPicks(corner->corner);
    if (const auto* tipTap = gesture.as<Gesture::TipTap>())
        return tipTapPicks(tipTap->side);
    if (gesture.as<Gesture::DrawnShape>())
        return shapePicks();
    // A hold keeps its key down while the fingers rest; none of these
    // one-shot actions fits it.
    return {};
}

bool sameKeys(const Shortcut& a, const Shortcut& b)
{
    // Letter case and canonical equivalence are separate matters, so both texts are lowered first
    // and then compared: "T" matches "t", and a composed letter matches its decomposed spelling.
    if (!Unicode::canonicallyEqual(lowercased(a.key), lowercased(b.key)))
        return false;
    // As sets, the modifiers compare without regard to order or repetition: control, shift equals
    // shift, control. A missing one still counts, which keeps undo (control+z) apart from redo
    // (control+shift+z).
    const std::set<Modifier> first(a.modifiers.begin(), a.modifiers.end());
    const std::set<Modifier> second(b.modifiers.begin(), b.modifiers.end());
    return first == second;
}

// Gives copies in the order of the input. An assignment that shares only some of the applications
// is left out, so its keys still count as unused in offers.
std::vector<Assignment> covering(
    const std::vector<Assignment>& assignments, const Assignment& assignment, const std::vector<AppGroup>& groups)
{
    std::vector<Assignment> found;
    for (const auto& candidate : assignments) {
        // The assignment itself may be in the list; without the id test, its own shortcut would be
        // reported as taken by another. Candidates that are not active do not occupy their keys
        // either.
        if (candidate.id == assignment.id || !candidate.isActive())
            continue;
        if (covers(candidate, assignment, groups))
            found.push_back(candidate);
    }
    return found;
}

// With control+w already sent by a covering assignment, a three-finger tap gives new tab, reload,
// mission control and spotlight first, then close tab together with the gesture that uses it. A
// used shortcut is moved back, not dropped.
std::vector<Offer> offers(
    const Assignment& assignment, const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups)
{
    const auto suggested = picks(assignment.gesture);
    if (suggested.empty())
        return {};
    const auto others = covering(assignments, assignment, groups);
    std::vector<Offer> free;
    std::vector<Offer> used;
    for (const auto& pick : suggested) {
        const Shortcut keys = shortcut(pick.action);
        // The first match in the order of the assignments supplies the gesture shown, even if
        // several send the same keys. An action that has no shortcut never matches.
        const auto user = std::find_if(others.begin(), others.end(), [&keys](const Assignment& other) {
            const auto sent = other.action.shortcut();
            return sent && sameKeys(*sent, keys);
        });
        if (user == others.end())
            free.push_back({ pick, std::nullopt });
        else
            used.push_back({ pick, user->gesture });
    }
    // Two lists joined at the end keep the order of preference within each part, which a single
    // sort by use would have to preserve explicitly.
    free.insert(free.end(), used.begin(), used.end());
    return free;
}

} // namespace quorlin::Suggestions
