/*
 * Runs the helpers that turn gestures, actions, settings and measurements into interface text, and
 * compares what they give with the text expected for the same values. The run function calls one
 * table after another, and they all append to one result list through two small recorders. Most
 * tables build the expected text from the text keys in the language now in use, so they test which
 * key and values a helper picks. Two later tables switch the shared interface language, compare
 * with words written out here, and put the earlier preference back. At the end, keys newly noted
 * in the shared key log count as a failure.
 */
#include "quorlin/text/checks/WordingCheck.hpp"
#include "quorlin/text/KeyWordTexts.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/Decimal.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/pretend/PretendAppNames.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/TextKey.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin::WordingCheck {

namespace {

using K = TextKey;
using SystemGestures::Overlap;

// Stands before the name in both the recorded result and the line on stderr, so a failure message
// can be matched to its entry in the list.
const std::string prefix = "言葉: ";

// Records one comparison of two texts. The result is appended whether it passed or not, and
// nothing stops at a mismatch, so one run shows all the differences. The two texts are written out
// only when they differ.
void expect(CheckResults& results, const std::string& name, const std::string& got, const std::string& want)
{
    const bool passed = got == want;
    if (!passed) {
        const std::string why = prefix + name + ": gave «" + got + "», expected «" + want + "»\n";
        // Writing by pointer and size rather than as a C string keeps a message whole even if a
        // helper's text holds a zero byte.
        std::fwrite(why.data(), 1, why.size(), stderr);
    }
    results.push_back({ prefix + name, passed });
}

// For conditions that cannot be put as one text against another, such as "no page is given" or "no
// name was asked for". The caller words the reason itself; it reaches stderr only when the
// condition is false.
void expectTrue(CheckResults& results, const std::string& name, bool passed, const std::string& why)
{
    if (!passed) {
        const std::string line = prefix + name + ": " + why + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    results.push_back({ prefix + name, passed });
}

// Puts the key's own name, not its translation, into check names, so these names stay the same
// whatever interface language is in use.
std::string keyName(K key)
{
    return std::string(TextKeys::name(key));
}

// Joins with a line break between the parts and none at the end: two parts give "a\nb", one part
// gives itself, and an empty list gives "". That lets a helper that returns a list be compared
// through the text recorder, with the empty list compared as "".
std::string lines(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i > 0 ? "\n" : "") + parts[i];
    return text;
}

// Writes the bundle identifier between angle brackets, and counts its calls.
struct BracketNames {
    // Shared by all functions made from this object and never reset, so a case that cares about
    // calls has to compare with the count taken just before it.
    int calls = 0;
    // The returned function keeps a pointer to this object. The object must therefore stay alive,
    // and at the same place, for as long as the function can be called; the tables here keep it as
    // a local and pass the function straight into a helper.
    AppNameFunction function()
    {
        return [this](std::string_view bundleID) {
            ++calls;
            return "<" + std::string(bundleID) + ">";
        };
    }
};

// Shortens the cases below; without a second argument the shortcut has no modifiers.
Shortcut key(std::string_view name, std::vector<Modifier> modifiers = {})
{
    return Shortcut(name, modifiers);
}

// Lets a case write a key sequence as one list of presses and waits, in the order they are to run.
KeySequence sequence(const std::vector<KeySequence::Step>& steps)
{
    KeySequence keys;
    keys.steps = steps;
    return keys;
}

// ---------------------------------------------------------------------------
// One row per case of each helper's table.

void gestureTables(CheckResults& results)
{
    // One gesture with the key of its full label and the key of its shorter name on the map. The
    // flag says whether the full label takes the finger count; corner taps and tip taps do not.
    struct Row {
        Gesture gesture;
        K word;
        bool fingers;
        K map;
    };
    // The counts are chosen above one, so a plural text is asked for its form for several fingers;
    // the form for one finger is covered in the edge cases and the language table. The two
    // rotations expect the same keys on the map as in the direction table further down.
    const Row rows[] {
        { Gesture::tap(3), K::gestureTap, true, K::mapTap },
        { Gesture::doubleTap(3), K::gestureDoubleTap, true, K::mapDoubleTap },
        { Gesture::swipe(3, SwipeDirection::left), K::gestureSwipeLeft, true, K::mapSwipeLeft },
        { Gesture::swipe(3, SwipeDirection::right), K::gestureSwipeRight, true, K::mapSwipeRight },
        { Gesture::swipe(3, SwipeDirection::up), K::gestureSwipeUp, true, K::mapSwipeUp },
        { Gesture::swipe(3, SwipeDirection::down), K::gestureSwipeDown, true, K::mapSwipeDown },
        { Gesture::pinch(3, PinchDirection::open), K::gesturePinchOpen, true, K::mapPinchOpen },
        { Gesture::pinch(3, PinchDirection::close), K::gesturePinchClose, true, K::mapPinchClose },
        { Gesture::rotate(3, RotateDirection::right), K::gestureRotateRight, true, K::rotateRight },
        { Gesture::rotate(3, RotateDirection::left), K::gestureRotateLeft, true, K::rotateLeft },
        { Gesture::edgeSwipe(2, PadEdge::left), K::gestureEdgeLeft, true, K::mapEdgeLeft },
        { Gesture::edgeSwipe(2, PadEdge::right), K::gestureEdgeRight, true, K::mapEdgeRight },
        { Gesture::edgeSwipe(2, PadEdge::top), K::gestureEdgeTop, true, K::mapEdgeTop },
        { Gesture::edgeSwipe(2, PadEdge::bottom), K::gestureEdgeBottom, true, K::mapEdgeBottom },
        { Gesture::cornerTap(PadCorner::topLeft), K::gestureCornerTopLeft, false, K::mapCornerTopLeft },
        { Gesture::cornerTap(PadCorner::topRight), K::gestureCornerTopRight, false, K::mapCornerTopRight },
        { Gesture::cornerTap(PadCorner::bottomLeft), K::gestureCornerBottomLeft, false, K::mapCornerBottomLeft },
        { Gesture::cornerTap(PadCorner::bottomRight), K::gestureCornerBottomRight, false, K::mapCornerBottomRight },
        { Gesture::tipTap(TipSide::left), K::gestureTipTapLeft, false, K::mapTipTapLeft },
        { Gesture::tipTap(TipSide::right), K::gestureTipTapRight, false, K::mapTipTapRight },
        { Gesture::hold(4), K::gestureHold, true, K::mapHold },
    };
    for (const Row& row : rows) {
        const std::string code = row.gesture.code();
        // The expected text is fetched in one of three ways: without a number when the label takes
        // none, by count when the key has plural forms, and otherwise with the finger count as a
        // plain argument. A key that gains or loses plural forms is followed here without a change
        // to the rows.
        expect(results, "身ぶり " + code + " → " + keyName(row.word), label(row.gesture),
            !row.fingers                       ? tr(row.word)
                : TextKeys::isPlural(row.word) ? trCount(row.word, row.gesture.fingers())
                                               : tr(row.word, row.gesture.fingers()));
        expect(results, "図の名前 " + code + " → " + keyName(row.map), mapLabel(row.gesture), tr(row.map));
    }
    // No list of shapes is given here, so the label has only the identifier "x" to show. The map
    // name leaves the identifier out and uses the same key as the shape kind.
    expect(results, "身ぶり shape-x → gestureShape", label(Gesture::shape("x")), tr(K::gestureShape, "x"));
    expect(results, "図の名前 shape-x → kindShape", mapLabel(Gesture::shape("x")), tr(K::kindShape));

    const std::pair<Gesture::Kind, K> kinds[] {
        { Gesture::Kind::swipe, K::kindSwipe },
        { Gesture::Kind::tap, K::kindTap },
        { Gesture::Kind::doubleTap, K::kindDoubleTap },
        { Gesture::Kind::pinch, K::kindPinch },
        { Gesture::Kind::rotate, K::kindRotate },
        { Gesture::Kind::edgeSwipe, K::kindEdgeSwipe },
        { Gesture::Kind::cornerTap, K::kindCornerTap },
        { Gesture::Kind::tipTap, K::kindTipTap },
        { Gesture::Kind::shape, K::kindShape },
        { Gesture::Kind::hold, K::kindHold },
    };
    for (const auto& [kind, key] : kinds)
        expect(results, "種類 " + std::string(toString(kind)) + " → " + keyName(key), label(kind), tr(key));

    // A direction as the plain word the helper receives, the arrow expected before its
    // translation, and the key of that translation. The arrow includes its trailing space.
    struct Detail {
        Gesture::Kind kind;
        std::string_view word;
        std::string_view arrow;
        K key;
    };
    // Only swipes get an arrow. The tip tap rows expect the same dirLeft and dirRight keys without
    // one, so the helper has to look at the kind as well as the word: "left" gives an arrow and
    // the word for a swipe, the word alone for a tip tap, and another key for a rotation or an
    // edge.
    const Detail details[] {
        { Gesture::Kind::swipe, "left", "← ", K::dirLeft },
        { Gesture::Kind::swipe, "right", "→ ", K::dirRight },
        { Gesture::Kind::swipe, "up", "↑ ", K::dirUp },
        { Gesture::Kind::swipe, "down", "↓ ", K::dirDown },
        { Gesture::Kind::pinch, "open", "", K::pinchOpen },
        { Gesture::Kind::pinch, "close", "", K::pinchClose },
        { Gesture::Kind::rotate, "right", "", K::rotateRight },
        { Gesture::Kind::rotate, "left", "", K::rotateLeft },
        { Gesture::Kind::edgeSwipe, "left", "", K::edgeLeft },
        { Gesture::Kind::edgeSwipe, "right", "", K::edgeRight },
        { Gesture::Kind::edgeSwipe, "top", "", K::edgeTop },
        { Gesture::Kind::edgeSwipe, "bottom", "", K::edgeBottom },
        { Gesture::Kind::cornerTap, "topLeft", "", K::cornerTopLeft },
        { Gesture::Kind::cornerTap, "topRight", "", K::cornerTopRight },
        { Gesture::Kind::cornerTap, "bottomLeft", "", K::cornerBottomLeft },
        { Gesture::Kind::cornerTap, "bottomRight", "", K::cornerBottomRight },
        { Gesture::Kind::tipTap, "left", "", K::dirLeft },
        { Gesture::Kind::tipTap, "right", "", K::dirRight },
    };
    for (const Detail& detail : details) {
        expect(results,
            "向き " + std::string(toString(detail.kind)) + " " + std::string(detail.word) + " → " + keyName(detail.key),
            detailLabel(detail.kind, detail.word), std::string(detail.arrow) + tr(detail.key));
    }
}

void overlapTable(CheckResults& results)
{
    // A system gesture with the key of its name and the key of the choice that describes it.
    // Several gestures share a name but not a choice: page swipes with two and with three fingers
    // are both overlapPageSwipe, while their choices are separate keys.
    struct Row {
        Overlap overlap;
        K name;
        K choice;
    };
    const Row rows[] {
        { Overlap::twoFingerScroll, K::overlapScroll, K::choiceScroll },
        { Overlap::pageSwipeTwo, K::overlapPageSwipe, K::choicePageSwipeTwo },
        { Overlap::threeFingerDrag, K::overlapThreeFingerDrag, K::choiceThreeFingerDrag },
        { Overlap::pageSwipeThree, K::overlapPageSwipe, K::choicePageSwipeThree },
        { Overlap::fullScreenAppsThree, K::overlapSpaces, K::choiceSwipeSideThree },
        { Overlap::missionControlThree, K::overlapMissionControl, K::choiceSwipeUpThree },
        { Overlap::appExposeThree, K::overlapAppExpose, K::choiceSwipeDownThree },
        { Overlap::fullScreenAppsFour, K::overlapSpaces, K::choiceSwipeSideFour },
        { Overlap::missionControlFour, K::overlapMissionControl, K::choiceSwipeUpFour },
        { Overlap::appExposeFour, K::overlapAppExpose, K::choiceSwipeDownFour },
        { Overlap::secondaryClick, K::overlapSecondaryClick, K::choiceSecondaryClick },
        { Overlap::smartZoom, K::overlapSmartZoom, K::choiceSmartZoom },
        { Overlap::lookUp, K::overlapLookUp, K::choiceLookUp },
        { Overlap::zoom, K::overlapZoom, K::choiceZoom },
        { Overlap::launchpad, K::overlapApps, K::choicePinchThumb },
        { Overlap::showDesktop, K::overlapShowDesktop, K::choiceSpreadThumb },
        { Overlap::rotate, K::overlapRotate, K::choiceRotate },
        { Overlap::pointer, K::overlapPointer, K::choicePointer },
        { Overlap::notificationCenter, K::overlapNotificationCenter, K::choiceNotificationCenter },
        { Overlap::tapToClick, K::overlapTapToClick, K::choiceTapToClick },
    };
    for (const Row& row : rows) {
        const std::string name = "システムの身ぶり " + std::string(toString(row.overlap));
        // The program's own names are those of the newest system versions.
        expect(results, name + " → " + keyName(row.name), label(row.overlap), tr(row.name));
        expect(results, name + " の選び方 → " + keyName(row.choice), choiceLabel(row.overlap), tr(row.choice));
        // The helper must give no page for any gesture in the table; a page for even one of them
        // fails that row.
        expectTrue(results, name + " に開く設定ページは無い", !settingsPage(row.overlap), "a page was given");
    }

    // A gesture whose name depends on the system version, the version asked about, and the key
    // expected for it. The calls in the table above pass no version.
    struct Version {
        Overlap overlap;
        SystemVersion version;
        K key;
    };
    // The rows stand on both sides of each change of name. Launchpad changes between 25.6 and
    // 26.0, and the full-screen name between 27.1 and 27.2. The rows 28.0 and 25.6 also catch a
    // comparison of minor numbers alone: 0 is below 2 though 28.0 is newer, and 6 is above 2
    // though 25.6 is older.
    const Version versions[] {
        { Overlap::launchpad, { 25, 6 }, K::overlapLaunchpad },
        { Overlap::launchpad, { 26, 0 }, K::overlapApps },
        { Overlap::fullScreenAppsFour, { 27, 1 }, K::overlapFullScreenApps },
        { Overlap::fullScreenAppsFour, { 27, 2 }, K::overlapSpaces },
        { Overlap::fullScreenAppsFour, { 28, 0 }, K::overlapSpaces },
        { Overlap::fullScreenAppsThree, { 25, 6 }, K::overlapFullScreenApps },
    };
    for (const Version& row : versions) {
        expect(results,
            "システムの身ぶり " + std::string(toString(row.overlap)) + " を版 " + decimal(row.version.major) + "."
                + decimal(row.version.minor) + " で → " + keyName(row.key),
            label(row.overlap, row.version), tr(row.key));
    }
}

void suggestionTables(CheckResults& results)
{
    // A suggested action with the key of its words and the name of its symbol. The symbol is
    // compared letter for letter and is the same in every language.
    struct Row {
        Suggestions::Action action;
        K key;
        std::string_view symbol;
    };
    const Row rows[] {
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
    for (const Row& row : rows) {
        const std::string name = "提案 " + std::string(toString(row.action));
        expect(results, name + " → " + keyName(row.key), label(row.action), tr(row.key));
        expect(results, name + " の記号", std::string(symbol(row.action)), std::string(row.symbol));
    }

    // The reasons for a suggestion. The check is named after the expected key, so a failure tells
    // which words were wanted.
    const std::pair<Suggestions::Reason, K> reasons[] {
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
    for (const auto& [reason, key] : reasons)
        expect(results, "提案の理由 " + keyName(key), label(reason), tr(key));
}

void actionTables(CheckResults& results)
{
    // The words for what an assignment does, chosen by its kind alone and without looking at its
    // content.
    const std::pair<AssignmentAction::Kind, K> kinds[] {
        { AssignmentAction::Kind::key, K::doesKey },
        { AssignmentAction::Kind::text, K::doesText },
        { AssignmentAction::Kind::keys, K::doesKeys },
        { AssignmentAction::Kind::openApp, K::doesApp },
        { AssignmentAction::Kind::openURL, K::doesLink },
        { AssignmentAction::Kind::openFile, K::doesFile },
        { AssignmentAction::Kind::runShortcut, K::doesShortcut },
    };
    for (const auto& [kind, key] : kinds)
        expect(results, "すること " + std::string(toString(kind)) + " → " + keyName(key), label(kind), tr(key));

    // Lone modifier keys: the side's word around the modifier's own name.
    for (const ModifierKey modifierKey : allCases<ModifierKey>()) {
        // The left or right text takes the modifier's name as its argument, so both sides share
        // one word for the modifier itself. Going through all cases of the enumeration means a
        // modifier added later is checked without a new row.
        const K side = isRight(modifierKey) ? K::keyRightSide : K::keyLeftSide;
        expect(results, "キー " + std::string(toString(modifierKey)) + " → " + keyName(side),
            label(Shortcut(toString(modifierKey))), tr(side, KeyWordTexts::text(word(modifier(modifierKey)))));
    }

    // Try mode, by kind.
    BracketNames names;
    // This list, the samples and the wanted texts belong together by position: entry i of each
    // describes the same kind. A kind added to one must be added at the same place in the other
    // two, since the loop runs by the number of samples.
    const AssignmentAction::Kind allKinds[] { AssignmentAction::Kind::key, AssignmentAction::Kind::text,
        AssignmentAction::Kind::keys, AssignmentAction::Kind::openApp, AssignmentAction::Kind::openURL,
        AssignmentAction::Kind::openFile, AssignmentAction::Kind::runShortcut };
    // The samples hold more than the notice should show. The link has a path, the file has
    // folders, the shortcut's name has a line break, and the text has words that must not appear.
    const std::vector<AssignmentAction> samples {
        AssignmentAction(key("k", { Modifier::command })),
        AssignmentAction(TextAction { "secret words", TextAction::Method::paste }),
        AssignmentAction(sequence({ KeySequence::Step::press(key("a")), KeySequence::Step::press(key("b")) })),
        AssignmentAction(AppTarget { "org.example.Editor" }),
        AssignmentAction(LinkTarget { "https://example.com/a" }),
        AssignmentAction(FileTarget { "/home/someone/notes.txt" }),
        AssignmentAction(ShortcutRun { "Morning\nroutine" }),
    };
    // The notice is built in two layers, the inner text saying what was not done and noticeTry
    // around it. Typed text gets a notice without an argument, so its words stay out of it. The
    // link is cut to its host, "example.com", and the file to its last part, "notes.txt".
    const std::string wanted[] {
        tr(K::noticeTry, tr(K::noticeNotSent, label(key("k", { Modifier::command })))),
        tr(K::noticeTry, tr(K::noticeNotTyped)),
        tr(K::noticeTry, tr(K::noticeNotSent, label(key("a")) + " " + label(key("b")))),
        tr(K::noticeTry, tr(K::noticeNotOpened, "<org.example.Editor>")),
        tr(K::noticeTry, tr(K::noticeNotOpened, "example.com")),
        tr(K::noticeTry, tr(K::noticeNotOpened, "notes.txt")),
        tr(K::noticeTry, tr(K::noticeNotRun, "Morning↩routine")),
    };
    for (std::size_t i = 0; i < samples.size(); ++i)
        expect(results, "試しの知らせ " + std::string(toString(allKinds[i])), notDoneText(samples[i], names.function()),
            wanted[i]);

    for (const AppScope::Mode mode : allCases<AppScope::Mode>()) {
        // The mode decides which text is used when an assignment's application group is missing.
        // Any mode other than except is expected to use the "only" text, and that would include a
        // mode added later.
        const K key = mode == AppScope::Mode::except ? K::approveMissingGroupExcept : K::approveMissingGroupOnly;
        expect(results, "無いグループ " + std::string(toString(mode)) + " → " + keyName(key),
            approvalMissingGroupText("Work", mode), tr(key, "Work"));
    }
}

void holdAndOpenTables(CheckResults& results)
{
    // How a hold can end, with the key of the reason shown for it. The entries without a key,
    // namely lifted, quitting and replaced, expect no reason in the text.
    const std::pair<HoldEnd, std::optional<K>> ends[] {
        { HoldEnd::lifted, std::nullopt },
        { HoldEnd::timeLimit, K::holdEndTimeLimit },
        { HoldEnd::silence, K::holdEndSilence },
        { HoldEnd::paused, K::holdEndPaused },
        { HoldEnd::tryMode, K::holdEndTryMode },
        { HoldEnd::assignmentChanged, K::holdEndAssignment },
        { HoldEnd::appChanged, K::holdEndApp },
        { HoldEnd::permissionLost, K::holdEndPermission },
        { HoldEnd::touchesUnknown, K::holdEndUnknown },
        { HoldEnd::quitting, std::nullopt },
        { HoldEnd::replaced, std::nullopt },
    };
    // The held key and the length, 2.5 seconds in the short unit, are the same for all rows, so
    // only the reason changes the expected text.
    const std::string heldKey = label(key("space"));
    const std::string seconds = tr(K::unitSecondsBrief, 2.5);
    for (const auto& [end, reason] : ends) {
        const std::string name = "離した理由 " + std::string(toString(end)) + " → "
            + (reason ? keyName(*reason) + "、resultHeldWhy" : std::string("なし、resultHeld"));
        // The reason by itself and the whole sentence are joined into one comparison, so a row
        // fails if either is wrong. The mark "(none)" keeps a missing reason apart from one that
        // is present but empty. With a reason the sentence uses resultHeldWhy and takes it as a
        // third argument; without one it uses resultHeld.
        const std::optional<std::string> got = label(end);
        expect(results, name, (got ? *got : "(none)") + " | " + heldText(end, heldKey, 2.5),
            (reason ? tr(*reason) : "(none)") + " | "
                + (reason ? tr(K::resultHeldWhy, heldKey, seconds, tr(*reason)) : tr(K::resultHeld, heldKey, seconds)));
    }

    // The sentence for something that was not opened takes the reason's text as its argument, so
    // two keys have to be right for a row to pass.
    const std::pair<OpenRefusal, K> refusals[] {
        { OpenRefusal::linkKind, K::whyLinkKind },
        { OpenRefusal::fileKind, K::whyFileKind },
        { OpenRefusal::fileMissing, K::whyFileMissing },
        { OpenRefusal::appMissing, K::whyAppMissing },
        { OpenRefusal::failed, K::whyFailed },
    };
    for (const auto& [refusal, reason] : refusals)
        expect(results, "開かなかった理由 " + std::string(toString(refusal)) + " → " + keyName(reason),
            notOpenedText(refusal), tr(K::resultNotOpened, tr(reason)));
}

void meterAndTriggerTables(CheckResults& results)
{
    // What the meter says about one kind of setting: its title, the effect, the unit of its value,
    // the text for a miss and the hint. Misses and hints are shared between kinds; swipe, pinch
    // and rotate all expect meterMissMove.
    struct Row {
        KnobKind kind;
        K title;
        K effect;
        std::optional<K> unit; // none: a percentage
        K miss;
        K hint;
    };
    const Row rows[] {
        { KnobKind::swipe, K::meterTitleSwipe, K::meterEffectSwipe, K::unitMM, K::meterMissMove, K::meterHintSwipe },
        { KnobKind::edge, K::meterTitleEdge, K::meterEffectEdge, K::unitMM, K::meterMissEdge, K::meterHintEdge },
        { KnobKind::corner, K::meterTitleCorner, K::meterEffectCorner, K::unitMM, K::meterMissCorner, K::meterHintTap },
        { KnobKind::doubleTap, K::meterTitleDoubleTap, K::meterEffectDoubleTap, K::unitSeconds, K::meterMissDoubleTap,
            K::meterHintTap },
        { KnobKind::pinch, K::meterTitlePinch, K::meterEffectPinch, K::unitMM, K::meterMissMove,
            K::meterHintPinchRotate },
        { KnobKind::rotate, K::meterTitleRotate, K::meterEffectRotate, K::unitDegrees, K::meterMissMove,
            K::meterHintPinchRotate },
        { KnobKind::shape, K::meterTitleShape, K::meterEffectShape, std::nullopt, K::meterMissShape,
            K::meterHintShape },
    };
    // One value serves all kinds. With a unit it is shown as it is, 0.75 of that unit; the shape
    // kind has no unit and shows the same value as a percentage, 75.
    const double value = 0.75;
    for (const Row& row : rows) {
        const std::string valueWords = row.unit ? tr(*row.unit, value) : tr(K::percent, 75);
        // Five texts go into one comparison. The value is worded once in the expected text and
        // placed inside the effect and the miss, so a helper that words the value differently in
        // one of them fails the row.
        const std::string got = title(row.kind) + " | " + valueText(row.kind, value) + " | "
            + effectText(row.kind, value) + " | " + missText(row.kind, value) + " | "
            + reachedButNotText(row.kind, "x");
        const std::string want = tr(row.title) + " | " + valueWords + " | " + tr(row.effect, valueWords) + " | "
            + tr(row.miss, valueWords) + " | " + tr(K::meterReachedButNot, "x", tr(row.hint));
        expect(results,
            "メーター " + std::string(toString(row.kind)) + " → " + keyName(row.title) + "、" + keyName(row.effect)
                + "、" + (row.unit ? keyName(*row.unit) : "percent") + "、" + keyName(row.miss) + "、"
                + keyName(row.hint),
            got, want);
    }

    const std::pair<DrawTrigger::Mode, K> modes[] {
        { DrawTrigger::Mode::off, K::triggerHelpOff },
        { DrawTrigger::Mode::afterGesture, K::triggerHelpAfterGesture },
        { DrawTrigger::Mode::cornerStart, K::triggerHelpCornerStart },
        { DrawTrigger::Mode::restingFinger, K::triggerHelpRestingFinger },
        { DrawTrigger::Mode::afterCircle, K::triggerHelpAfterCircle },
        { DrawTrigger::Mode::direct, K::triggerHelpDirect },
    };
    // The help for the direct mode is the only one here that takes an argument, a percentage
    // expected to read 86. The other modes have fixed help texts.
    for (const auto& [mode, key] : modes) {
        expect(results, "描き始め " + std::string(toString(mode)) + " → " + keyName(key), help(mode),
            mode == DrawTrigger::Mode::direct ? tr(key, tr(K::percent, 86)) : tr(key));
    }
}

// ---------------------------------------------------------------------------
// The edge cases.

void edgeCases(CheckResults& results)
{
    expect(results, "一本指の角のタップは数を入れない", label(Gesture::cornerTap(PadCorner::bottomRight)),
        tr(K::gestureCornerBottomRight));
    expect(results, "チップタップは数を入れない", label(Gesture::tipTap(TipSide::right)), tr(K::gestureTipTapRight));
    // The one-finger case is where the singular form of a plural text is needed; the gesture table
    // asks for this label with two fingers only.
    expect(results, "一本指の端からのスワイプは 1 を入れる", label(Gesture::edgeSwipe(1, PadEdge::top)),
        trCount(K::gestureEdgeTop, 1));

    // Two shapes with the same identifier, and one whose identifier differs from another only by
    // letter case. The first match in the list wins, an identifier found nowhere is shown as it
    // is, and "abd" does not find "ABD".
    const std::vector<Shape> shapes { Shape { "abc", "First", {} }, Shape { "abc", "Second", {} },
        Shape { "ABD", "Upper", {} } };
    expect(results, "同じ id の形が二つなら最初の名前", label(Gesture::shape("abc"), shapes),
        tr(K::gestureShape, "First"));
    expect(results, "どの形にも無い id はそのまま", label(Gesture::shape("zzz"), shapes), tr(K::gestureShape, "zzz"));
    expect(results, "id は大文字小文字を区別する", label(Gesture::shape("abd"), shapes), tr(K::gestureShape, "abd"));
    // The name holds U+202E, which turns the reading direction of the text after it, and a line
    // break. A shape's name is free text, so both have to be made visible before it goes into a
    // label.
    const std::vector<Shape> hostile { Shape { "evil", "Evil\u202Eeman\nsecond line", {} } };
    const std::string hostileLabel = label(Gesture::shape("evil"), hostile);
    // Comparing with the marking function alone would also pass if that function stopped marking.
    // So the case also looks at the result itself: no line break, no raw U+202E, and the written
    // mark ⟨U+202E⟩ in its place.
    expectTrue(results, "形の名前は目に見える印で一行に",
        hostileLabel == tr(K::gestureShape, ActionWords::label("Evil\u202Eeman\nsecond line", 40))
            && hostileLabel.find('\n') == std::string::npos && hostileLabel.find("\u202E") == std::string::npos
            && hostileLabel.find("⟨U+202E⟩") != std::string::npos,
        "gave «" + hostileLabel + "»");
    // Both sides of the length limit: 150 letters become 40 letters and "…", so the mark comes on
    // top of the 40, while a name of exactly 40 letters stays whole and gets no mark.
    const std::vector<Shape> longName { Shape { "long", std::string(150, 'w'), {} } };
    expect(results, "形の長い名前は 40 文字で切る", label(Gesture::shape("long"), longName),
        tr(K::gestureShape, std::string(40, 'w') + "…"));
    const std::vector<Shape> fortyName { Shape { "forty", std::string(40, 'w'), {} } };
    expect(results, "形のちょうど 40 文字の名前はそのまま", label(Gesture::shape("forty"), fortyName),
        tr(K::gestureShape, std::string(40, 'w')));

    expect(results, "スワイプの left は矢印と言葉", detailLabel(Gesture::Kind::swipe, "left"), "← " + tr(K::dirLeft));
    // A word that does not belong to the kind is given back unchanged instead of being translated
    // or dropped. The match is by exact letters, so "Left" is not taken for "left".
    expect(results, "ピンチの left はそのまま", detailLabel(Gesture::Kind::pinch, "left"), "left");
    expect(results, "ホールドの言葉はそのまま", detailLabel(Gesture::Kind::hold, "up"), "up");
    expect(results, "スワイプの Left（大文字）はそのまま", detailLabel(Gesture::Kind::swipe, "Left"), "Left");

    // These two gestures add no help line by themselves, so without a four-finger alternative the
    // list is empty.
    expect(results, "二本指のスクロールとポインタだけなら助けの行は無い",
        lines(overlapHelpLines({ Overlap::twoFingerScroll, Overlap::pointer }, std::nullopt)), "");
    // The four-finger gesture offered in place of the three-finger drag. Its line is expected
    // after the general help line, and it also appears when the list of overlaps is empty, because
    // it follows from the alternative alone.
    const Gesture fourLeft = Gesture::swipe(4, SwipeDirection::left);
    expect(results, "三本指のドラッグと四本指の代わりで二行",
        lines(overlapHelpLines({ Overlap::threeFingerDrag }, fourLeft)),
        lines({ tr(K::assignOverlapHelp),
            tr(K::assignFourFingers, tr(K::quoted, tr(K::overlapThreeFingerDrag)), tr(K::quoted, label(fourLeft))) }));
    expect(results, "身ぶりの無い一覧と四本指の代わりで一行", lines(overlapHelpLines({}, fourLeft)),
        tr(K::assignFourFingers, tr(K::quoted, tr(K::overlapThreeFingerDrag)), tr(K::quoted, label(fourLeft))));
    // The names are quoted one by one and then joined by the language's own list separator. An
    // empty list still gives the sentence, with nothing in the place of the names.
    expect(results, "重なりの警告は名前を括って並べる", overlapWarningText({ "A", "B" }),
        tr(K::assignOverlap, tr(K::quoted, "A") + tr(K::listComma) + tr(K::quoted, "B")));
    expect(results, "重なりの警告の空の一覧", overlapWarningText({}), tr(K::assignOverlap, ""));

    const Shortcut commandShiftK = key("k", { Modifier::command, Modifier::shift });
    expect(results, "右の option は右の側の言葉", label(key("rightoption")),
        tr(K::keyRightSide, KeyWordTexts::text(word(Modifier::option))));
    expect(results, "command-shift-k はショートカットの表示", label(commandShiftK),
        commandShiftK.display(KeyWordTexts::namer()));

    // Waits are neither shown nor counted. With a limit of three, the presses a, b and c are shown
    // around the skipped wait, and d is left over, which is what brings the "…".
    const KeySequence fiveSteps = sequence({ KeySequence::Step::press(key("a")), KeySequence::Step::wait(500),
        KeySequence::Step::press(key("b")), KeySequence::Step::press(key("c")), KeySequence::Step::press(key("d")) });
    expect(results, "キーの連続の最初の三つと …", keysText(fiveSteps, 3),
        label(key("a")) + " " + label(key("b")) + " " + label(key("c")) + " …");
    // Waits stand at the start, in the middle and at the end, with exactly three presses among
    // them. If the limit counted steps instead of presses, or if the last wait counted as
    // something left over, a "…" would appear here.
    const KeySequence threeKeys
        = sequence({ KeySequence::Step::wait(100), KeySequence::Step::press(key("a")), KeySequence::Step::wait(100),
            KeySequence::Step::press(key("b")), KeySequence::Step::press(key("c")), KeySequence::Step::wait(100) });
    expect(results, "ちょうど三つのキーなら … は無い", keysText(threeKeys, 3),
        label(key("a")) + " " + label(key("b")) + " " + label(key("c")));
    // With a limit of zero there is no key to show but presses are left over. The space belongs to
    // the "…" and stays, so the text is " …" and not "…".
    expect(results, "零個なら空白と … だけ", keysText(threeKeys, 0), " …");

    BracketNames names;
    // Taking the action by value lets the cases pass a text, link, file, shortcut or application
    // directly and have it converted. The names object is used by reference and counts the calls
    // from these cases too.
    const auto badge = [&](AssignmentAction action) { return badgeText(action, names.function()); };
    // The limit is 14 characters including the mark: 14 letters stay whole, while 15 become 13
    // letters and "…", which is 14 again.
    expect(results, "14 文字の文はそのまま", badge(TextAction { "abcdefghijklmn", {} }), "abcdefghijklmn");
    expect(results, "15 文字の文は 13 文字と …", badge(TextAction { "abcdefghijklmno", {} }), "abcdefghijklm…");
    // The emoji is seven code points, four people and three joiners, but one character to the
    // reader. With 13 letters after it that makes 14 and stays whole; counted by code points it
    // would be 20 and would be cut, perhaps inside the family.
    expect(results, "家族の絵文字は一文字", badge(TextAction { "👨‍👩‍👧‍👦abcdefghijklm", {} }),
        "👨‍👩‍👧‍👦abcdefghijklm");
    // Spaces at both ends go, and the tab and line break inside become visible signs, so the badge
    // stays on one line.
    expect(results, "文は一行に", badge(TextAction { "  a\tb\nc  ", {} }), "a⇥b↩c");
    expect(results, "パスのあるウェブのリンクはホストだけ", badge(LinkTarget { "https://www.example.com/a/b?c=d" }),
        "www.example.com");
    // Links not shown by their host alone are cut after 24 characters, here without a "…".
    // "mailto:" takes 7 of them, which leaves 17 for the address and ends the text at "a.lo". The
    // ftp link below ends right after the slash that follows its host, also the 24th character.
    expect(results, "メールのリンクは最初の 24 文字",
        badge(LinkTarget { "mailto:someone.with.a.long.name@example.com" }), "mailto:someone.with.a.lo");
    expect(results, "受け付けないリンクは最初の 24 文字", badge(LinkTarget { "ftp://files.example.com/pub/x" }),
        "ftp://files.example.com/");
    // A slash at the end would leave an empty last part, so the name before it is used. The root
    // path has no such name and is shown as "/".
    expect(results, "/ で終わるフォルダはその名前", badge(FileTarget { "/home/someone/Documents/" }), "Documents");
    expect(results, "/ だけのパスは /", badge(FileTarget { "/" }), "/");
    expect(results, "/ の無いファイル名はそのまま", badge(FileTarget { "notes.txt" }), "notes.txt");
    expect(results, "ショートカットの名前は一行に", badge(ShortcutRun { "Morning\nroutine" }), "Morning↩routine");
    expect(results, "アプリは名前の関数から", badge(AppTarget { "org.example.Editor" }), "<org.example.Editor>");
    // The application case just above has already asked for a name, so the count is not zero here.
    // The case needs the difference: an empty identifier must give an empty badge without a call
    // to the name function.
    const int callsBefore = names.calls;
    // The order of the two conditions matters. The badge is made first, and only then is the count
    // compared with the earlier one.
    expectTrue(results, "空のアプリは空で、名前を尋ねない",
        badge(AppTarget { "" }).empty() && names.calls == callsBefore, "gave a text or asked for a name");

    // The approval text is the long counterpart of the badge. It shows the action in full, where
    // the badge shortens it.
    const auto full = [&](AssignmentAction action) { return approvalText(action, names.function()); };
    // Here a wait does get a line of its own, unlike in the short key text. The 1500 milliseconds
    // are shown as 1.5 seconds.
    expect(results, "キーの連続の全文は一歩一行",
        full(sequence(
            { KeySequence::Step::press(key("a")), KeySequence::Step::wait(1500), KeySequence::Step::press(key("b")) })),
        label(key("a")) + "\n" + tr(K::doesWait) + " " + tr(K::unitSeconds, 1.5) + "\n" + label(key("b")));
    expect(results, "空のキーの連続の全文は空", full(KeySequence {}), "");
    expect(results, "受け付けた形が同じリンクは一行", full(LinkTarget { "https://example.com/a" }),
        "https://example.com/a");
    // The link is shown as written, with its spaces, and the accepted form follows on a second
    // line after an arrow. That second line appears only when the two differ, which is why the
    // link without spaces above gives one line.
    expect(results, "空白で囲まれたリンクは受け付けた形を二行目に", full(LinkTarget { " https://example.com/a " }),
        " https://example.com/a \n→ https://example.com/a");
    // The whole text is marked and not cut to a length, so tabs, line breaks and the direction
    // character can be seen in what is being approved.
    expect(results, "文の全文は改行とタブに印", full(TextAction { "a\tb\nc\u202E", {} }),
        ActionWords::marked("a\tb\nc\u202E"));
    // The identifier follows the name, because the name alone does not say which application is
    // meant.
    expect(results, "アプリの全文は名前と識別子", full(AppTarget { "org.example.Editor" }),
        "<org.example.Editor>\norg.example.Editor");

    expect(results, "指を離したホールドは理由を入れない", heldText(HoldEnd::lifted, "x", 1.5),
        tr(K::resultHeld, "x", tr(K::unitSecondsBrief, 1.5)));
    expect(results, "試しのモードのホールドは理由を入れる", heldText(HoldEnd::tryMode, "x", 1.5),
        tr(K::resultHeldWhy, "x", tr(K::unitSecondsBrief, 1.5), tr(K::holdEndTryMode)));

    // The times are chosen so that their difference, 0.25 seconds, is exact in binary. The line
    // shows this difference and neither of the two times.
    ContactSummary contact;
    contact.start = 10;
    contact.end = 10.25;
    contact.maxFingers = 3;
    contact.maxMovementMM = 1.5;
    // The three parts that are present in all cases of this line: the finger count, the length and
    // the greatest movement, joined by the language's dot separator.
    const std::string threeParts = trCount(K::fingersShort, 3) + tr(K::listDot) + tr(K::unitSeconds, 0.25)
        + tr(K::listDot) + tr(K::unitMMPrecise, 1.5);
    expect(results, "前のタッチが無い一行は三つ", line(contact), threeParts);
    // The gap to the touch before counts only when it is under 5 seconds. Exactly 5.0 leaves the
    // line at three parts, and 4.99 adds the fourth.
    contact.gapFromPrevious = 5.0;
    expect(results, "ちょうど 5 秒の間は入れない", line(contact), threeParts);
    contact.gapFromPrevious = 4.99;
    expect(results, "4.99 秒の間は四つ目に", line(contact),
        threeParts + tr(K::listDot) + tr(K::probeGap, tr(K::unitSeconds, 4.99)));

    // Fractions with the whole percentage expected. 0.285 gives 28 because the nearest double
    // times 100 lies just under 28.5. 0.125 times 100 is exactly 12.5, and halves go away from
    // zero, so it gives 13 and its negative gives -13. NaN becomes 0, and values beyond 64 bits
    // stop at the largest or smallest number, since converting them directly would be undefined in
    // C++.
    const std::pair<double, std::int64_t> percentages[] {
        { 0.285, 28 },
        { 0.125, 13 },
        { 0.86, 86 },
        { 1.0, 100 },
        { -0.125, -13 },
        { std::nan(""), 0 },
        { 1e300, std::numeric_limits<std::int64_t>::max() },
        { -std::numeric_limits<double>::infinity(), std::numeric_limits<std::int64_t>::min() },
    };
    // Belongs to the table above by position, so a row added there needs its name at the same
    // place here; the loop runs by the size of the table.
    const char* percentNames[] { "0.285 は 28", "0.125 は 13", "0.86 は 86", "1 は 100", "−0.125 は −13", "NaN は 0",
        "1e300 は 64 ビットの最大", "−∞ は 64 ビットの最小" };
    for (std::size_t i = 0; i < std::size(percentages); ++i)
        expect(results, std::string("百分率 ") + percentNames[i], percentText(percentages[i].first),
            tr(K::percent, percentages[i].second));

    // The number is how many more there are beyond the names given. When it is 3 the "and more"
    // text is used even around an empty list; when it is 0 the names are only joined.
    expect(results, "空の一覧と 3 つ", namesText({}, 3), tr(K::scopeAndMore, "", 3));
    expect(results, "名前の一覧は区切りでつなぐ", namesText({ "A", "B" }, 0), "A" + tr(K::listComma) + "B");
    // Without the name of a near shape the score is not shown, so the 0.5 given here leaves no
    // trace in the text.
    expect(results, "合わない描き方", shapeMatchText(std::nullopt, 0.5), tr(K::shapesNotMatched));
    expect(results, "近い形の名前と百分率", shapeMatchText("Star", 0.4),
        tr(K::shapesNotMatchedNear, "Star", tr(K::percent, 40)));

    // Application names, through a pretend table of installed applications.
    PretendAppNames installed;
    // Stands in for the system's table of applications, so the cases do not depend on what is
    // installed on the machine running them. It also keeps a list of what it was asked.
    installed.names["org.example.Editor"] = "Editor";
    installed.names["org.example.Evil"] = "Evil\u202Eeman\nsecond";
    expect(results, "入っているアプリはその名前", appDisplayName("org.example.Editor", installed), "Editor");
    // A name found in the table is marked and kept to one line like a shape's name, but with a
    // limit of 100 characters instead of 40.
    expect(results, "アプリの名前は目に見える印で一行に", appDisplayName("org.example.Evil", installed),
        ActionWords::label("Evil\u202Eeman\nsecond", 100));
    expect(results, "入っていないアプリは識別子から作った名前", appDisplayName("org.example.Missing", installed),
        TargetAppList::nameFromIdentifier("org.example.Missing"));
    // The lookups above have filled the list of questions. It has to be emptied first, or the next
    // case would count theirs.
    installed.asked.clear();
    const std::string outside = appDisplayName("../x", installed);
    // A text that is not an application identifier must not reach the lookup at all. It still gets
    // a name, made from the text itself and passed through the same marking and limit of 100.
    expectTrue(results, "識別子でない「../x」は探さない",
        installed.asked.empty() && outside == ActionWords::label(TargetAppList::nameFromIdentifier("../x"), 100),
        "asked " + decimal(installed.asked.size()) + " times, gave «" + outside + "»");
}

// The same space whichever Unicode space the locale data puts before a day
// period: newer locale data writes a narrow no-break space.
std::string plainSpaces(std::string text)
{
    for (const std::string_view space : { std::string_view("\u202F"), std::string_view("\u00A0") }) {
        // The search goes on from the place just replaced. A plain space matches neither of the
        // two special ones, so each replacement removes one of them and the loop ends. For
        // example, "6:17:09", a narrow no-break space and "AM" become "6:17:09 AM" with an
        // ordinary space.
        for (std::size_t at = text.find(space); at != std::string::npos; at = text.find(space, at))
            text.replace(at, space.size(), " ");
    }
    return text;
}

// Each of the eight languages writes a count as it counts (one finger, two
// fingers), a time in its one form, and a duration as its people say it:
// tenths with its decimal mark, then minutes.
void languageTables(CheckResults& results)
{
    // The expected words of one language, written out in full. Comparing with the text table, as
    // the earlier tables do, would pass with a wrong translation or a wrong plural form; these
    // rows do not.
    struct Row {
        const char* language;
        const char* oneFinger;
        const char* twoFingers;
        const char* morning;
        const char* evening;
        const char* tenths;
        const char* minutes;
        const char* minutesAndSeconds;
        const char* oneUse;
        const char* oneNotInstalled;
    };
    const Row rows[] {
        { "en", "1-finger swipe from the left edge", "2-finger swipe from the left edge", "6:17:09 AM", "6:17:09 PM",
            "6.4 s", "5 min", "1 min 30 s", "Used by 1 assignment", "1 not installed" },
        { "de", "1-Finger-Wischen vom linken Rand", "2-Finger-Wischen vom linken Rand", "06:17:09", "18:17:09", "6,4 s",
            "5 min", "1 min 30 s", "Von 1 Zuweisung verwendet", "1 nicht installiert" },
        { "fr", "Balayage à 1 doigt depuis le bord gauche", "Balayage à 2 doigts depuis le bord gauche", "06:17:09",
            "18:17:09", "6,4 s", "5 min", "1 min 30 s", "Utilisé par 1 attribution", "1 non installée" },
        { "es", "Deslizar 1 dedo desde el borde izquierdo", "Deslizar 2 dedos desde el borde izquierdo", "6:17:09",
            "18:17:09", "6,4 s", "5 min", "1 min 30 s", "Usado por 1 asignación", "1 no instalada" },
        { "ja", "1 本指で左端からスワイプ", "2 本指で左端からスワイプ", "6:17:09", "18:17:09", "6.4 秒", "5 分",
            "1 分 30 秒", "使っている割り当て: 1 件", "未インストール: 1 件" },
        { "ko", "손가락 1개 왼쪽 가장자리에서 스와이프", "손가락 2개 왼쪽 가장자리에서 스와이프", "오전 6:17:09",
            "오후 6:17:09", "6.4초", "5분", "1분 30초", "사용하는 할당: 1개", "설치되지 않음: 1개" },
        { "zh-Hans", "1 指从左边缘轻扫", "2 指从左边缘轻扫", "06:17:09", "18:17:09", "6.4 秒", "5 分钟", "1 分 30 秒",
            "使用它的绑定：1 个", "未安装：1 个" },
        { "zh-Hant", "1 指從左邊緣滑動", "2 指從左邊緣滑動", "上午6:17:09", "下午6:17:09", "6.4 秒", "5 分鐘",
            "1 分 30 秒", "使用它的綁定：1 個", "未安裝：1 個" },
    };
    // Choosing a language changes the one shared setting that the text functions read. The
    // preference is kept here, including the state where none is set, so that it can be put back
    // after the last row.
    const std::optional<std::string> before = InterfaceLanguage::shared().currentPreference();
    for (const Row& row : rows) {
        // Has to come before anything is worded for this row, because the label, count and
        // duration helpers take no language and use the one chosen.
        InterfaceLanguage::shared().choose(std::string(row.language));
        const std::string name = std::string(row.language) + ": ";
        expect(results, name + "指 1 本の端スワイプ", label(Gesture::edgeSwipe(1, PadEdge::left)), row.oneFinger);
        expect(results, name + "指 2 本の端スワイプ", label(Gesture::edgeSwipe(2, PadEdge::left)), row.twoFingers);
        expect(results, name + "グループを使う割り当て 1 件", trCount(K::groupsUses, 1), row.oneUse);
        expect(results, name + "入っていないアプリ 1 件", trCount(K::mapNotInstalled, 1), row.oneNotInstalled);
        // The clock helper is given its locale as an argument, so one is made for the row's
        // language. The morning and evening times are twelve hours apart, which shows whether a
        // language writes a day period, as in "6:17:09 PM", or counts to 24, as in "18:17:09".
        const InterfaceLocale locale = InterfaceLocale::make(row.language, "");
        expect(results, name + "朝の時刻", plainSpaces(clockTime(6, 17, 9, locale)), row.morning);
        expect(results, name + "夕方の時刻", plainSpaces(clockTime(18, 17, 9, locale)), row.evening);
        // A hold let go at once, one at the five-minute limit, one between.
        expect(results, name + "6.4 秒の長さ", durationText(6.4), row.tenths);
        // Whole minutes leave the seconds out: 300 seconds read "5 min" and not "5 min 0 s".
        expect(results, name + "300 秒の長さは分で", durationText(300.0), row.minutes);
        // Above a minute the tenths are dropped, so 90.2 seconds read as 1 minute 30 seconds.
        expect(results, name + "90 秒の長さは分と秒で", durationText(90.2), row.minutesAndSeconds);
        // Rounded to tenths, 59.97 is 60.0. The choice between seconds and minutes must therefore
        // be made after rounding, or the text would read 60 seconds instead of 1 minute.
        expect(results, name + "59.97 秒は 1 分に繰り上がる", durationText(59.97), tr(K::unitMinutesBrief, 1));
        // The desktop shows a window's title with " — Quorlin" after it
        // unless the title already ends with the name.
        for (const K title : { K::onbWindowTitle, K::windowTouchCheck }) {
            const std::string words = tr(title);
            // Passes when the name is absent or when its first occurrence is also the very end of
            // the title. A name at the start or in the middle fails, because the desktop would
            // then add it a second time.
            const std::size_t at = words.find(QuorlinInfo::productName);
            expectTrue(results, name + keyName(title) + " は名前を重ねない",
                at == std::string::npos || at + QuorlinInfo::productName.size() == words.size(),
                "«" + words + "» names the program before its end, and the desktop adds it again");
        }
    }
    // Puts the preference back for whatever runs next; without it the program would go on in the
    // language of the last row.
    InterfaceLanguage::shared().choose(before);
}

// The defaults are named in the language of the first start. Such a name is
// shown in the language in use now; a name of the user's own, or a default's
// name given to another gesture, is shown as written.
void defaultNames(CheckResults& results)
{
    // The interface language, the gesture an assignment has, the name stored with it, and the name
    // to be shown.
    struct Row {
        std::string_view language;
        Gesture gesture;
        std::string note;
        std::string want;
    };
    const Gesture left = Gesture::swipe(3, SwipeDirection::left);
    const Gesture right = Gesture::swipe(3, SwipeDirection::right);
    // The first four rows hold a default's name in one language and expect it in another, so a
    // stored name has to be recognised whatever language it was written in. The others must come
    // back unchanged: "Back" on the right swipe and "Reload" on a three-finger tap belong to other
    // gestures, "Back to work" is only partly a default's name, "back" differs in letter case, and
    // an empty name stays empty.
    const Row rows[] {
        { "de", left, "Back", "Zurück" },
        { "en", left, "Zurück", "Back" },
        { "ja", left, "Précédent", "戻る" },
        { "fr", Gesture::doubleTap(3), "再読み込み", "Actualiser" },
        { "de", right, "Back", "Back" },
        { "de", left, "Back to work", "Back to work" },
        { "de", left, "back", "back" },
        { "de", Gesture::tap(3), "Reload", "Reload" },
        { "ja", Gesture::doubleTap(3), "", "" },
    };
    // Kept for the same reason as in the language table: the loop changes the shared language and
    // has to hand back the one it found.
    const std::optional<std::string> before = InterfaceLanguage::shared().currentPreference();
    for (const Row& row : rows) {
        InterfaceLanguage::shared().choose(std::string(row.language));
        // Starts from a copy of a real default, so the fields not named in the row hold ordinary
        // values; only the gesture and the name are replaced. The list of defaults must not be
        // empty for this.
        Assignment named = Settings::defaults().assignments.front();
        named.gesture = row.gesture;
        named.note = row.note;
        expect(results, std::string(row.language) + ": " + row.gesture.code() + " の名前 «" + row.note + "»",
            shownNote(named), row.want);
    }
    InterfaceLanguage::shared().choose(before);
}

} // namespace

CheckResults run()
{
    CheckResults results;
    // The key log is shared and may already hold keys from earlier work. They are remembered here
    // so that the last check answers only for what the tables below add.
    const std::vector<TextKey> notedBefore = KeyLog::shared().keys();
    // These tables word their expectations in the language the caller has set. The two that change
    // the language come last and restore it, so the order does not alter what the others see.
    gestureTables(results);
    overlapTable(results);
    suggestionTables(results);
    actionTables(results);
    holdAndOpenTables(results);
    meterAndTriggerTables(results);
    edgeCases(results);
    languageTables(results);
    defaultNames(results);
    {
        // Collects the keys that were not in the log before the tables ran. A key that was already
        // noted is left out even if a table here caused it to be noted again.
        std::vector<std::string> noted;
        for (const TextKey key : KeyLog::shared().keys()) {
            if (std::find(notedBefore.begin(), notedBefore.end(), key) == notedBefore.end())
                noted.push_back(keyName(key));
        }
        std::string names;
        for (const std::string& name : noted)
            names += " " + name;
        // Passes only when the tables added no key to the log. This catches a helper that gives a
        // text values its placeholders do not take, even where the same mistake in the expected
        // text would make the comparison itself agree.
        expectTrue(results, "助け手の値が言葉のプレースホルダと合う", noted.empty(), "noted" + names);
    }
    return results;
}

} // namespace quorlin::WordingCheck
