/*
 * Feeds made-up window lists to the test for an open full-screen view, and gesture codes to the
 * rule for what the history keeps. Small builders put windows of a chosen layer over chosen
 * displays and join the lists, so a check differs from its neighbours in one respect such as
 * layer, size or number of displays. The history checks turn codes into gestures and ask about
 * them with and without an assignment.
 */
#include "QuorlinCore/Checks/MacScreenChecks.hpp"

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/MacScreens.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/AssignmentResolver.hpp"

namespace quorlin::SelfTest {

namespace {

using MacScreens::Frame;
using MacScreens::ManagerWindow;
using Windows = std::vector<ManagerWindow>;

// Neither this layer nor the next may read as an open view, even when its windows fill each
// display.
constexpr int wallpaperLayer = -2147483624;
constexpr int fullScreenBackgroundLayer = -2147483622;

// Two displays of one size stacked, and an upright one to their right.
const std::vector<Frame> threeDisplays {
    { 0, 0, 3200, 1800 },
    { 0, -1800, 3200, 1800 },
    { 3200, -1327, 1800, 3200 },
};

// Gives one window per display with exactly that display's frame, so the layer is the only thing
// left to decide the result.
Windows windowsCovering(const std::vector<Frame>& displays, int layer)
{
    Windows windows;
    for (const Frame& display : displays)
        windows.push_back({ layer, display });
    return windows;
}

Windows joined(std::initializer_list<Windows> lists)
{
    Windows all;
    for (const Windows& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Uses the three displays unless a check passes its own, as the checks for a single display and
// for unknown sizes do.
bool showing(const Windows& windows, const std::vector<Frame>& displays = threeDisplays)
{
    return MacScreens::isShowing(windows, displays);
}

// Built at start-up from threeDisplays, so it has to stay below it: globals in one source file are
// initialised from top to bottom.
const Windows wallpapers = windowsCovering(threeDisplays, wallpaperLayer);

// Wallpapers, the overview on every display, the menu strips along the top
// and one small window.
Windows overviewScene()
{
    Windows strips;
    for (const Frame& display : threeDisplays)
        strips.push_back({ 14, { display.x, display.y, display.width, 96 } });
    // Only the windows on layer 19 should make this scene read as open. The strips are full width
    // but 96 high, and the small window fills nothing.
    return joined({ wallpapers, windowsCovering(threeDisplays, 19), strips, { { 2, { 1549, 855, 161, 90 } } } });
}

Gesture gestureOf(std::string_view code)
{
    const auto gesture = Gesture::fromCode(code);
    // A mistyped code throws here, so it cannot pass for a gesture that the history rejects.
    if (!gesture)
        throw std::invalid_argument("not a gesture code: " + std::string(code));
    return *gesture;
}

} // namespace

CheckResults macScreenHistoryChecks()
{
    CheckList list;
    list.add("Mac の画面: ふだん（壁紙だけ・フルスクリーンの背景）は「開いていない」", [] {
        // The background covers just the first display, and an empty window list must also read as
        // not open.
        return !showing(wallpapers)
            && !showing(joined({ wallpapers, { { fullScreenBackgroundLayer, { 0, 0, 3200, 1800 } } } }))
            && !showing({});
    });
    list.add("Mac の画面: Mission Control・アプリ Exposé（層 19）・デスクトップを表示（層 18）は「開いている」", [] {
        return showing(overviewScene()) && showing(joined({ wallpapers, windowsCovering(threeDisplays, 19) }))
            && showing(joined({ wallpapers, windowsCovering(threeDisplays, 18) }));
    });
    list.add("Mac の画面: 閉じかけで 1 台の画面にだけ残っている間も「開いている」。画面が 1 台でも同じ", [] {
        // One covered display out of three is enough, so the view still counts as open until its
        // last window is gone.
        return showing(joined({ wallpapers, { { 19, { 0, -1800, 3200, 1800 } } } }))
            && showing({ { 19, { 0, 0, 3200, 1800 } } }, { { 0, 0, 3200, 1800 } });
    });
    list.add("Mac の画面: 層が同じでも画面いっぱいでないウィンドウ・画面いっぱいでも別の層のウィンドウは数えない", [] {
        // The right layer with the wrong size: a strip, a quarter-size window, and one 2 short of
        // the full width, which shows how little tolerance there is.
        if (showing({ { 19, { 0, 0, 3200, 96 } }, { 18, { 100, 100, 1600, 900 } }, { 19, { 0, 0, 3198, 1800 } } }))
            return false;
        // The opposite case, the right size on other layers. The values 17 and 20 sit directly
        // beside the accepted 18 and 19.
        for (const int layer : { wallpaperLayer, fullScreenBackgroundLayer, 0, 2, 3, 14, 17, 20, 24, 101 }) {
            if (showing(windowsCovering(threeDisplays, layer)))
                return false;
        }
        return true;
    });
    list.add("Mac の画面: 画面の大きさが分からないとき（スリープ中など）は「開いていない」（推測で止めない）", [] {
        // A display of 0 by 0 has to be ignored, since a mere "at least as large" comparison would
        // let any window cover it.
        return !showing(overviewScene(), {}) && !showing(overviewScene(), { { 0, 0, 0, 0 } });
    });
    list.add("履歴: 割り当てのない 2 本指のスワイプは残さない（スクロールで埋まるため）", [] {
        for (const char* code : { "swipe2-left", "swipe2-right", "swipe2-up", "swipe2-down" }) {
            if (GestureHistory::keeps(gestureOf(code), false))
                return false;
        }
        return true;
    });
    list.add("履歴: 割り当てのある 2 本指のスワイプは残す", [] {
        // The second argument says that an assignment exists, which turns the answer for the same
        // codes from drop to keep.
        return GestureHistory::keeps(gestureOf("swipe2-left"), true)
            && GestureHistory::keeps(gestureOf("swipe2-down"), true);
    });
    list.add("履歴: 3 本指以上のスワイプは割り当てが無くても残す", [] {
        for (const char* code :
            { "swipe3-left", "swipe3-up", "swipe4-right", "swipe4-down", "swipe5-left", "swipe5-up" }) {
            if (!GestureHistory::keeps(gestureOf(code), false))
                return false;
        }
        return true;
    });
    list.add("履歴: スワイプ以外は 2 本指でも割り当てが無くても残す", [] {
        // Two-finger gestures are in the list on purpose: the finger count alone must not drop
        // one, and neither must a swipe that starts at the edge.
        for (const char* code : { "tap2", "doubleTap2", "pinch2-open", "pinch2-close", "rotate2-left", "rotate2-right",
                 "edge2-left", "tipTap-left", "tipTap-right" }) {
            if (!GestureHistory::keeps(gestureOf(code), false))
                return false;
        }
        return true;
    });
    return list.take();
}

} // namespace quorlin::SelfTest
