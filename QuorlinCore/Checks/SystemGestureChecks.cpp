/*
 * Checks which of the system's own trackpad gestures get in the way of a gesture, given the
 * system's settings. The settings are a Preferences map from key to number. Most cases send a
 * gesture code and such a map through overlapsOf or alternativeOf and compare the result, while
 * the merge cases first let trackpadPreferences join three maps into one. The fixtures are built
 * on first use, partly from one another, and then shared read-only. Other cases compare places in
 * System Settings, names and the version rule with values written out here.
 */
#include "QuorlinCore/Checks/SystemGestureChecks.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"

namespace quorlin::SelfTest {

namespace {

using SystemGestures::Overlap;
using SystemGestures::Place;
using SystemGestures::Preferences;

// A gesture by its text code; a code that names none is a broken fixture.
Gesture gestureOf(std::string_view code)
{
    const auto gesture = Gesture::fromCode(code);
    if (!gesture)
        throw std::invalid_argument("not a gesture code: " + std::string(code));
    return *gesture;
}

// The result keeps the order of SystemGestures::overlaps, so a case that compares it with a vector
// checks the order and the absence of further overlaps too.
std::vector<Overlap> overlapsOf(std::string_view code, const Preferences& preferences)
{
    return SystemGestures::overlaps(gestureOf(code), preferences);
}

// Empty when no four-finger gesture is suggested. An empty optional is unequal to any gesture, so
// cases can compare the result directly.
std::optional<Gesture> alternativeOf(std::string_view code, const Preferences& preferences)
{
    return SystemGestures::fourFingerAlternative(gestureOf(code), preferences);
}

// For cases that ask about one overlap and leave open whether there are others beside it.
bool contains(const std::vector<Overlap>& overlaps, Overlap overlap)
{
    return std::find(overlaps.begin(), overlaps.end(), overlap) != overlaps.end();
}

// The union of two dictionaries; the second wins where both have a key.
Preferences merged(Preferences first, const Preferences& second)
{
    // Works on the copy passed in, so the shared fixtures stay as they are. Merging dragOn() with
    // a drag value of 0, for example, gives a new map with 0, and dragOn() still holds 1.
    for (const auto& [key, value] : second)
        first.insert_or_assign(key, value);
    return first;
}

// Takes the key out altogether, which is another test than setting it to 0: one stands for a
// setting that cannot be read, the other for one that is off.
Preferences without(Preferences preferences, std::string_view key)
{
    if (const auto found = preferences.find(key); found != preferences.end())
        preferences.erase(found);
    return preferences;
}

// Three-finger swipes between pages switched to two fingers, vertical swipes
// to Mission Control and App Exposé, two-finger page swiping and smart zoom on.
const Preferences& p0()
{
    // The keys for Mission Control and App Exposé themselves are left out, so cases on this map
    // show what is assumed without them.
    static const Preferences preferences {
        { "TrackpadThreeFingerHorizSwipeGesture", 0 },
        { "TrackpadThreeFingerVertSwipeGesture", 2 },
        { "AppleEnableSwipeNavigateWithScrolls", 1 },
        { "TrackpadTwoFingerDoubleTapGesture", 1 },
    };
    return preferences;
}

const Preferences& p1()
{
    // Same trackpad settings as p0, but both of those keys are present, so nothing rests on a
    // default.
    static const Preferences preferences
        = merged(p0(), { { "showMissionControlGestureEnabled", 1 }, { "showAppExposeGestureEnabled", 0 } });
    return preferences;
}

const Preferences& p2()
{
    // Adds what the order cases need: tap to click together with the secondary click, and the
    // swipe from the right edge.
    static const Preferences preferences = merged(
        p0(), { { "Clicking", 1 }, { "TrackpadRightClick", 1 }, { "TrackpadTwoFingerFromRightEdgeSwipeGesture", 3 } });
    return preferences;
}

// Three-finger drag on.
const Preferences& dragOn()
{
    static const Preferences preferences { { "TrackpadThreeFingerDrag", 1 } };
    return preferences;
}

// Three-finger drag with the four-finger swipes and pinches the system uses.
const Preferences& fourFingersUsed()
{
    // The App Exposé key is missing on purpose. The vertical four-finger swipe is on, but
    // downwards it then counts as free, which one of the suggestion cases relies on.
    static const Preferences preferences = merged(
        {
            { "TrackpadFourFingerHorizSwipeGesture", 2 },
            { "TrackpadFourFingerVertSwipeGesture", 2 },
            { "TrackpadFourFingerPinchGesture", 2 },
        },
        dragOn());
    return preferences;
}

// Every key the overlaps read, switched on.
const Preferences& everythingOn()
{
    // Uses 1 throughout, so where the number chooses between two meanings, as for the horizontal
    // three-finger swipe, this map picks the page swipe.
    static const Preferences preferences = [] {
        Preferences all;
        for (const auto key : SystemGestures::trackpadKeys)
            all.emplace(std::string(key), 1);
        for (const auto key : SystemGestures::globalKeys)
            all.emplace(std::string(key), 1);
        for (const auto key : SystemGestures::dockKeys)
            all.emplace(std::string(key), 1);
        return all;
    }();
    return preferences;
}

const std::vector<std::string_view>& threeFingerList()
{
    // Ten codes that cover the three-finger swipes, taps, double taps, pinches and rotations. The
    // three-finger hold is not among them and has its own case further down.
    static const std::vector<std::string_view> codes { "swipe3-left", "swipe3-right", "swipe3-up", "swipe3-down",
        "tap3", "doubleTap3", "pinch3-open", "pinch3-close", "rotate3-right", "rotate3-left" };
    return codes;
}

// Only the drag is ruled out; the gestures may still overlap with something else, as edge2-left
// does with scrolling.
bool noneOverlapDrag(const std::vector<std::string_view>& codes, const Preferences& preferences)
{
    return std::all_of(codes.begin(), codes.end(),
        [&](std::string_view code) { return !contains(overlapsOf(code, preferences), Overlap::threeFingerDrag); });
}

bool noneHasAlternative(const std::vector<std::string_view>& codes, const Preferences& preferences)
{
    return std::all_of(
        codes.begin(), codes.end(), [&](std::string_view code) { return !alternativeOf(code, preferences); });
}

// The settings location of every system gesture, written out here apart from
// the code so that a case moved to the wrong pane shows up.
const std::map<Place, std::vector<Overlap>>& placeTable()
{
    // The rows hold 3, 3, 11, 1 and 2 entries, 20 in all, one for each overlap. A new overlap has
    // to be added to a row here as well, or the place case fails.
    static const std::map<Place, std::vector<Overlap>> table {
        { Place::pointAndClick, { Overlap::secondaryClick, Overlap::lookUp, Overlap::tapToClick } },
        { Place::scrollAndZoom, { Overlap::smartZoom, Overlap::zoom, Overlap::rotate } },
        { Place::moreGestures,
            { Overlap::pageSwipeTwo, Overlap::pageSwipeThree, Overlap::fullScreenAppsThree,
                Overlap::missionControlThree, Overlap::appExposeThree, Overlap::fullScreenAppsFour,
                Overlap::missionControlFour, Overlap::appExposeFour, Overlap::launchpad, Overlap::showDesktop,
                Overlap::notificationCenter } },
        { Place::pointerControl, { Overlap::threeFingerDrag } },
        { Place::alwaysOn, { Overlap::twoFingerScroll, Overlap::pointer } },
    };
    return table;
}

// An overlap is a stray when its place has no row here or when the row does not name it.
std::vector<Overlap> misplaced()
{
    std::vector<Overlap> strays;
    for (const Overlap overlap : allCases<Overlap>()) {
        const auto row = placeTable().find(SystemGestures::place(overlap));
        // The end test comes first, because the iterator may only be read when a row was found.
        if (row == placeTable().end() || !contains(row->second, overlap))
            strays.push_back(overlap);
    }
    return strays;
}

// Goes together with misplaced(): an overlap listed in two rows would leave no stray, but the
// count would be 21 instead of 20.
std::size_t placeTableEntries()
{
    std::size_t count = 0;
    for (const auto& [place, overlaps] : placeTable())
        count += overlaps.size();
    return count;
}

// A list of names in the form ["lookUp", "zoom"].
std::string nameList(const std::vector<Overlap>& overlaps)
{
    // Only feeds the failure message of the place case; an empty list gives "[]".
    std::string text = "[";
    for (std::size_t i = 0; i < overlaps.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += "\"" + std::string(toString(overlaps[i])) + "\"";
    }
    return text + "]";
}

// Follows the order of allCases, so the vectors the cases compare it with must be written in that
// order too.
std::vector<Overlap> withPlace(Place place)
{
    std::vector<Overlap> found;
    for (const Overlap overlap : allCases<Overlap>()) {
        if (SystemGestures::place(overlap) == place)
            found.push_back(overlap);
    }
    return found;
}

// The current host, a Bluetooth trackpad and the built-in one disagreeing.
Preferences mergedSample()
{
    // The arguments come in the order in which they are read: current host, Bluetooth, built-in.
    // The host uses its own key names, which the merge translates. Its values win here, so the
    // horizontal and vertical swipes and the tap end up as 2 and the drag as 0.
    return SystemGestures::trackpadPreferences(
        {
            { "com.apple.trackpad.threeFingerHorizSwipeGesture", 2 },
            { "com.apple.trackpad.threeFingerVertSwipeGesture", 2 },
            { "com.apple.trackpad.threeFingerTapGesture", 2 },
            { "com.apple.trackpad.threeFingerDragGesture", 0 },
        },
        { { "TrackpadThreeFingerHorizSwipeGesture", 1 }, { "TrackpadThreeFingerVertSwipeGesture", 1 } },
        { { "TrackpadThreeFingerHorizSwipeGesture", 1 }, { "TrackpadThreeFingerVertSwipeGesture", 2 } });
}

// Every assignable gesture and one drawn shape.
std::vector<Gesture> everyGesture()
{
    std::vector<Gesture> gestures = Gesture::all();
    gestures.push_back(Gesture::shape("triangle"));
    return gestures;
}

// What is left with no preference read at all: the gestures that cannot be switched off.
std::vector<Overlap> unconditional(const Gesture& gesture)
{
    // Scrolling with two fingers has no switch, so these swipes overlap even with an empty map.
    if (gesture.kind() == Gesture::Kind::swipe && gesture.fingers() == 2)
        return { Overlap::twoFingerScroll };
    // From the edge the finger count decides: edge1-right moves the pointer, while edge2-left
    // scrolls.
    if (gesture.kind() == Gesture::Kind::edgeSwipe)
        return { gesture.fingers() == 1 ? Overlap::pointer : Overlap::twoFingerScroll };
    return {};
}

// The third number is fixed at 0, so these cases speak only about the first two.
bool versionRule(long major, long minor)
{
    return SystemGestures::callsFullScreenSwipeSpaces({ major, minor, 0 });
}

} // namespace

CheckResults systemGestureChecks()
{
    CheckList list;

    list.add("3 本指の左右は、ページ送りを 2 本指にすれば重ならない",
        [] { return overlapsOf("swipe3-left", p0()).empty(); });

    list.add("3 本指の下は、アプリ Exposé をオンにしていれば重なる", [] {
        // Needs both settings: the vertical three-finger swipe, which p0 brings, and the App
        // Exposé key added here.
        return overlapsOf("swipe3-down", merged(p0(), { { "showAppExposeGestureEnabled", 1 } }))
            == std::vector { Overlap::appExposeThree };
    });

    list.add("アプリ Exposé の値が無ければオフとみなす（既定でオフ）", [] {
        // Asked for three and for four fingers, since both have their own trackpad key but share
        // the one App Exposé key that is missing here.
        return overlapsOf("swipe3-down", p0()).empty()
            && overlapsOf("swipe4-down", { { "TrackpadFourFingerVertSwipeGesture", 2 } }).empty();
    });

    list.add("Mission Control の値が無ければオンとみなす（既定でオン）",
        [] { return overlapsOf("swipe3-up", p0()) == std::vector { Overlap::missionControlThree }; });

    list.add(
        "2 本指の左右はスクロールとページ送りと重なる", [] { return overlapsOf("swipe2-right", p0()).size() == 2; });

    list.add("Mission Control を 3 本指のまま、アプリ Exposé をオフにすれば 3 本指の下は重ならない", [] {
        // Up and down share one trackpad setting, so only the two separate keys of p1 can tell
        // them apart.
        return overlapsOf("swipe3-down", p1()).empty()
            && overlapsOf("swipe3-up", p1()) == std::vector { Overlap::missionControlThree };
    });

    list.add("2 本指のダブルタップはスマートズームと重なる",
        [] { return contains(overlapsOf("doubleTap2", p0()), Overlap::smartZoom); });

    list.add("重なりは設定のあるものが先: 2 本指のダブルタップはスマートズーム → 副ボタンのクリック", [] {
        // The secondary click shows up because p2 has tap to click and the secondary click both
        // on; without them p0 would leave smart zoom alone.
        return overlapsOf("doubleTap2", p2()) == std::vector { Overlap::smartZoom, Overlap::secondaryClick };
    });

    list.add("重なりは設定のあるものが先: 2 本指の右端からは通知センター → スクロール", [] {
        // Scrolling cannot be switched off, so it comes last in both lists, behind the overlap
        // that the user can do something about.
        return overlapsOf("edge2-right", p2()) == std::vector { Overlap::notificationCenter, Overlap::twoFingerScroll }
        && overlapsOf("swipe2-right", p0()) == std::vector { Overlap::pageSwipeTwo, Overlap::twoFingerScroll };
    });

    list.add("切れないのは 2 本指のスクロールとポインタの移動だけ", [] {
        return withPlace(Place::alwaysOn) == std::vector { Overlap::twoFingerScroll, Overlap::pointer };
    });

    list.add("3 本指のドラッグはアクセシビリティ、ほかはトラックパッドの設定",
        [] { return withPlace(Place::pointerControl) == std::vector { Overlap::threeFingerDrag }; });

    list.add("場所: どの項目も、システム設定で実際にある場所（タブまで）に結び付く", [] {
        const std::vector<Overlap> strays = misplaced();
        // The count is compared only when there are no strays, because && stops at the first
        // false; a wrong place is then reported by name and not as a number.
        return expect(strays.empty(), "not in their place's row: " + nameList(strays))
            && expectEqual("rows in the place table", allCases<Overlap>().size(), placeTableEntries());
    });

    list.add("3 本指のドラッグがオンなら、3 本指のスワイプ・タップ・ダブルタップ・ピンチ・回転はどれも重なる", [] {
        // Tested with contains and not with ==, so a gesture may have further overlaps beside the
        // drag.
        const auto& codes = threeFingerList();
        return std::all_of(codes.begin(), codes.end(),
            [](std::string_view code) { return contains(overlapsOf(code, dragOn()), Overlap::threeFingerDrag); });
    });

    list.add("3 本指のドラッグは、2 本指・4 本指の動きとは重ならない", [] {
        return noneOverlapDrag(
            { "tap2", "tap4", "swipe4-up", "pinch4-close", "rotate2-left", "edge2-left", "tipTap-left" }, dragOn());
    });

    list.add("3 本指のドラッグの値が 0 か、読めなければ重ならない", [] {
        // A value of 0 and a missing key must come to the same: the drag counts as off unless it
        // is known to be on.
        return noneOverlapDrag(threeFingerList(), { { "TrackpadThreeFingerDrag", 0 } })
            && noneOverlapDrag(threeFingerList(), {});
    });

    list.add("3 本指のタップは、3 本指のドラッグ → 調べる の順（地図は先の名前を出す）", [] {
        // Both settings claim the three-finger tap, and the drag has to be named first.
        return overlapsOf("tap3", merged(dragOn(), { { "TrackpadThreeFingerTapGesture", 2 } }))
            == std::vector { Overlap::threeFingerDrag, Overlap::lookUp };
    });

    list.add("4 本指の勧め: 3 本指のタップ・ダブルタップ・回転には、同じ動きの 4 本指を勧める", [] {
        // The system's four-finger swipes and pinches are on here, but they do not touch taps,
        // double taps or rotations, so the same movement with four fingers is free.
        return alternativeOf("tap3", fourFingersUsed()) == gestureOf("tap4")
            && alternativeOf("doubleTap3", fourFingersUsed()) == gestureOf("doubleTap4")
            && alternativeOf("rotate3-left", fourFingersUsed()) == gestureOf("rotate4-left");
    });

    list.add("4 本指の勧め: 4 本指も macOS が使っていれば勧めない（左右・上のスワイプ・ピンチ）", [] {
        // For each of these the four-finger version is taken as well. The upward swipe counts as
        // taken although its own key is missing, because Mission Control is assumed to be on.
        return noneHasAlternative(
            { "swipe3-left", "swipe3-right", "swipe3-up", "pinch3-close", "pinch3-open" }, fourFingersUsed());
    });

    list.add("4 本指の勧め: アプリ Exposé がオフなら、3 本指の下のスワイプには 4 本指の下を勧める",
        [] { return alternativeOf("swipe3-down", fourFingersUsed()) == gestureOf("swipe4-down"); });

    list.add("4 本指の勧め: 3 本指のドラッグがオフか読めなければ、何も勧めない", [] {
        // First the drag is overridden with 0, then its key is removed. The four-finger settings
        // stay, so only the drag decides whether something is suggested.
        return noneHasAlternative(threeFingerList(), merged(fourFingersUsed(), { { "TrackpadThreeFingerDrag", 0 } }))
            && noneHasAlternative(threeFingerList(), without(fourFingersUsed(), "TrackpadThreeFingerDrag"));
    });

    list.add("4 本指の勧め: 3 本指でない動きには勧めない", [] {
        // Includes two-finger gestures, gestures that already use four or five, and a tap in a
        // corner: the drag does not affect them, so there is nothing to move away from.
        return noneHasAlternative({ "tap2", "tap4", "tap5", "edge2-right", "corner-topLeft" }, fourFingersUsed());
    });

    return list.take();
}

CheckResults systemGestureMergeChecks()
{
    CheckList list;

    list.add("読む鍵はすべて currentHost の鍵と対応している", [] {
        const auto& hostKeys = SystemGestures::currentHostKeys();
        const bool everyKeyNamed = std::all_of(SystemGestures::trackpadKeys.begin(), SystemGestures::trackpadKeys.end(),
            [&](std::string_view key) { return hostKeys.contains(key); });
        // Both sizes are fixed at 14, so a key added to one of the two lists alone makes the case
        // fail.
        return everyKeyNamed && SystemGestures::trackpadKeys.size() == 14 && hostKeys.size() == 14;
    });

    list.add("currentHost の値を先に読む: 3 本指の左右はフルスクリーンで、ページ送りではない",
        [] { return overlapsOf("swipe3-left", mergedSample()) == std::vector { Overlap::fullScreenAppsThree }; });

    list.add("currentHost の値を先に読む: 3 本指のタップは「調べる」と重なる", [] {
        const Preferences sample = mergedSample();
        // One setting stands behind both the tap and the double tap. The sample has the drag at 0,
        // so looking up is the only overlap left.
        return overlapsOf("tap3", sample) == std::vector { Overlap::lookUp }
        && overlapsOf("doubleTap3", sample) == std::vector { Overlap::lookUp };
    });

    list.add("currentHost の値が 0 ならオフ（ほかの領域が 1 でも重ならない）", [] {
        // A 0 from the host is an answer, not a gap. If it were taken as missing, the 1 of the
        // other two maps would come through and the swipe would overlap.
        const Preferences preferences
            = SystemGestures::trackpadPreferences({ { "com.apple.trackpad.threeFingerHorizSwipeGesture", 0 } },
                { { "TrackpadThreeFingerHorizSwipeGesture", 1 } }, { { "TrackpadThreeFingerHorizSwipeGesture", 1 } });
        return overlapsOf("swipe3-right", preferences).empty();
    });

    list.add("currentHost に無い設定は Bluetooth → 内蔵の順に読む", [] {
        // Clicking is 1 for Bluetooth and 0 for the built-in trackpad, so 1 must win; the
        // secondary click is found only in the last map.
        const Preferences preferences = SystemGestures::trackpadPreferences(
            {}, { { "Clicking", 1 } }, { { "Clicking", 0 }, { "TrackpadRightClick", 1 } });
        const auto clicking = preferences.find("Clicking");
        const auto rightClick = preferences.find("TrackpadRightClick");
        // A key that is in none of the three maps must stay out of the result and not appear with
        // a value of 0, since a missing setting may be read by its default.
        return !preferences.empty() && clicking != preferences.end() && clicking->second == 1
            && rightClick != preferences.end() && rightClick->second == 1 && !preferences.contains("TrackpadPinch");
    });

    list.add("「操作スペース間」の名前は 27.2 から（27.0 は「フルスクリーンアプリケーション間」）",
        [] { return versionRule(27, 2) && !versionRule(27, 0); });

    return list.take();
}

CheckResults systemGestureRuleChecks()
{
    CheckList list;

    list.add("システムのジェスチャー: 設定が何も読めなければ、2 本指のスワイプと端からのスワイプだけが重なる", [] {
        const auto gestures = everyGesture();
        // Mission Control is assumed to be on without its key, yet swipe3-up overlaps with nothing
        // here: the default counts only once a trackpad setting turns the swipe on.
        return std::all_of(gestures.begin(), gestures.end(),
            [](const Gesture& gesture) { return SystemGestures::overlaps(gesture, {}) == unconditional(gesture); });
    });

    list.add("システムのジェスチャー: 3 本指の左右は 1 でページ送り、ほかの値でフルスクリーン、0 で重ならない", [] {
        const auto horizontal = [](std::int64_t value) {
            return Preferences { { "TrackpadThreeFingerHorizSwipeGesture", value } };
        };
        for (const auto code : { "swipe3-left", "swipe3-right" }) {
            // Both 2 and 3 are tried, so that any value but 0 and 1 is seen to mean full-screen
            // apps and not 2 alone.
            if (overlapsOf(code, horizontal(1)) != std::vector { Overlap::pageSwipeThree }
                || overlapsOf(code, horizontal(2)) != std::vector { Overlap::fullScreenAppsThree }
                || overlapsOf(code, horizontal(3)) != std::vector { Overlap::fullScreenAppsThree }
                || !overlapsOf(code, horizontal(0)).empty())
                return false;
        }
        // The horizontal setting never touches the vertical swipes.
        return overlapsOf("swipe3-up", horizontal(1)).empty() && overlapsOf("swipe3-down", horizontal(2)).empty();
    });

    list.add("システムのジェスチャー: 4・5 本指のピンチは、どちらの鍵でも Launchpad とデスクトップの表示。Dock "
             "で切れば重ならない",
        [] {
            // Each map holds only one of the two pinch keys, and each has to count for four and
            // for five fingers.
            const Preferences four { { "TrackpadFourFingerPinchGesture", 1 } };
            const Preferences five { { "TrackpadFiveFingerPinchGesture", 2 } };
            const std::vector launchpad { Overlap::launchpad };
            const std::vector showDesktop { Overlap::showDesktop };
            // Launchpad and the desktop are reported without their own keys, so both are assumed
            // to be on; an explicit 0 takes them away again.
            return overlapsOf("pinch4-close", four) == launchpad && overlapsOf("pinch5-close", four) == launchpad
                && overlapsOf("pinch4-open", five) == showDesktop && overlapsOf("pinch5-open", five) == showDesktop
                && overlapsOf("pinch4-close", merged(four, { { "showLaunchpadGestureEnabled", 0 } })).empty()
                && overlapsOf("pinch5-open", merged(five, { { "showDesktopGestureEnabled", 0 } })).empty()
                && overlapsOf("pinch4-close", { { "TrackpadFourFingerPinchGesture", 0 } }).empty()
                && overlapsOf("pinch4-open", {}).empty();
        });

    list.add("システムのジェスチャー: 2 "
             "本指のタップはタップでクリックと副ボタンの両方がオンのときだけ、隅のタップはタップでクリック",
        [] {
            const Preferences both { { "Clicking", 1 }, { "TrackpadRightClick", 1 } };
            // A two-finger tap is a secondary click only when taps click at all, so either setting
            // alone gives no overlap, and neither does an explicit 0 for one of them.
            if (overlapsOf("tap2", both) != std::vector { Overlap::secondaryClick }
                || !overlapsOf("tap2", { { "Clicking", 1 } }).empty()
                || !overlapsOf("tap2", { { "TrackpadRightClick", 1 } }).empty()
                || !overlapsOf("tap2", { { "Clicking", 1 }, { "TrackpadRightClick", 0 } }).empty())
                return false;
            for (const auto code : { "corner-topLeft", "corner-topRight", "corner-bottomLeft", "corner-bottomRight" }) {
                // A corner tap depends on tap to click alone; the second test keeps the secondary
                // click on to show that it makes no difference.
                if (overlapsOf(code, { { "Clicking", 1 } }) != std::vector { Overlap::tapToClick }
                    || !overlapsOf(code, { { "Clicking", 0 }, { "TrackpadRightClick", 1 } }).empty())
                    return false;
            }
            return true;
        });

    list.add("システムのジェスチャー: すべてオンでも、置いて叩く・図形・5 本指のスワイプ・4 本指以上のタップと回転・4 "
             "本指以上の「触れている間」は重ならない",
        [] {
            // Gestures the system has no use for. With all keys at 1, an overlap here would mean
            // that a setting had been tied to too many finger counts or kinds.
            const std::vector<std::string_view> codes { "tipTap-left", "tipTap-right", "shape-triangle", "swipe5-left",
                "swipe5-up", "swipe5-down", "tap4", "tap5", "doubleTap4", "doubleTap5", "rotate4-right", "rotate5-left",
                "hold4", "hold5" };
            return std::all_of(codes.begin(), codes.end(),
                [](std::string_view code) { return overlapsOf(code, everythingOn()).empty(); });
        });

    list.add("システムのジェスチャー: ズームと回転は 2 本指だけ、通知センターは右端からだけ", [] {
        // With the same setting on, the left and the top edge still only scroll, and a single
        // finger from the right edge only moves the pointer.
        const Preferences edge { { "TrackpadTwoFingerFromRightEdgeSwipeGesture", 1 } };
        return overlapsOf("pinch2-open", { { "TrackpadPinch", 1 } }) == std::vector { Overlap::zoom }
        && overlapsOf("pinch2-close", { { "TrackpadPinch", 1 } }) == std::vector { Overlap::zoom }
        && overlapsOf("rotate2-right", { { "TrackpadRotate", 1 } }) == std::vector { Overlap::rotate }
        && overlapsOf("rotate3-right", { { "TrackpadRotate", 1 } }).empty()
            && overlapsOf("pinch3-open", { { "TrackpadPinch", 1 } }).empty()
            && overlapsOf("edge2-left", edge) == std::vector { Overlap::twoFingerScroll }
        && overlapsOf("edge2-top", edge) == std::vector { Overlap::twoFingerScroll }
        && overlapsOf("edge1-right", edge) == std::vector { Overlap::pointer };
    });

    list.add("システムのジェスチャー: 3 本指の「触れている間」には 4 本指を勧め、4 本指の上は Mission Control "
             "が使っていれば勧めない",
        [] {
            // With the four-finger vertical swipe on as well, swipe4-up belongs to Mission Control
            // by default, so nothing is suggested for swipe3-up until that key is set to 0.
            const Preferences vertical = merged(dragOn(), { { "TrackpadFourFingerVertSwipeGesture", 1 } });
            return alternativeOf("hold3", dragOn()) == gestureOf("hold4")
                && alternativeOf("swipe3-up", dragOn()) == gestureOf("swipe4-up")
                && !alternativeOf("swipe3-up", vertical)
                && alternativeOf("swipe3-up", merged(vertical, { { "showMissionControlGestureEnabled", 0 } }))
                == gestureOf("swipe4-up")
                && !alternativeOf("tap2", merged(dragOn(), { { "Clicking", 1 }, { "TrackpadRightClick", 1 } }))
                && !alternativeOf("hold3", {});
        });

    list.add("システムのジェスチャー: 20 の名前はどれも違い、名前で読み書きでき、名前でない文字は読まない", [] {
        std::set<std::string_view> names;
        // Going to the name and back must give the same overlap, and the set would hold fewer than
        // 20 names if two were equal. "lookup" is refused because the case of the letters counts.
        for (const Overlap overlap : allCases<Overlap>()) {
            names.insert(toString(overlap));
            if (fromString<Overlap>(toString(overlap)) != overlap)
                return false;
        }
        return names.size() == 20 && !fromString<Overlap>("TwoFingerScroll") && !fromString<Overlap>("")
            && !fromString<Overlap>("lookup");
    });

    list.add("システムのジェスチャー: 「操作スペース間」は 26.4・27.1 ではまだ、27.2・28.0 から", [] {
        // The parts are compared as numbers, the first one before the second: 27.10 comes after
        // 27.2, 26.9 is still too early, and 28.0 passes although its second number is 0.
        return !versionRule(26, 4) && !versionRule(26, 9) && !versionRule(27, 1) && versionRule(27, 2)
            && versionRule(27, 10) && versionRule(28, 0);
    });

    list.add("システムのジェスチャー: 合成は 14 の鍵だけを読み、currentHost は currentHost の名前でだけ読む", [] {
        // Names from the wrong domain or outside the table must not leak in.
        const Preferences strays = SystemGestures::trackpadPreferences({ { "TrackpadRightClick", 1 } },
            { { "Dragging", 1 }, { "com.apple.trackpad.pinchGesture", 1 } }, { { "TrackpadScroll", 1 } });
        if (!strays.empty())
            return false;
        // Gives all host names of the table the same value, so a key that the merge forgets or
        // fills from elsewhere stands out.
        Preferences host;
        for (const auto& [trackpadName, hostName] : SystemGestures::currentHostKeys())
            host.emplace(hostName, 7);
        const Preferences all = SystemGestures::trackpadPreferences(host, {}, {});
        // The size rules out extra keys and the search rules out missing ones; together they show
        // that the merge yields exactly the listed trackpad keys.
        return all.size() == SystemGestures::trackpadKeys.size()
            && std::all_of(
                SystemGestures::trackpadKeys.begin(), SystemGestures::trackpadKeys.end(), [&](std::string_view key) {
                    const auto found = all.find(key);
                    return found != all.end() && found->second == 7;
                });
    });

    return list.take();
}

} // namespace quorlin::SelfTest
