/*
 * Gathers the checks into one CheckList. Most cases are lambdas given to list.add, while the three
 * sweeps over the map collect the names of what failed first and then hand a finished verdict to
 * list.record, so that those names can join the title. The map cases share one path: an area and
 * an angle give a pad through MapLayout::padRect, the pad and an angle give a MapProjection, and
 * the projected points or cards are compared with the frame or with each other. The guide's result
 * is appended after the list is taken, so it comes last.
 */
#include "quorlin/views/settings/checks/LayoutCheck.hpp"
#include "quorlin/views/guide/checks/GuideCheck.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "quorlin/settings/MapLayout.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin::LayoutCheck {

namespace {

using Overlap = SystemGestures::Overlap;
using K = TextKey;

constexpr MapSize mapArea { 633, 560 };
constexpr double tolerance = 0.001;

// The bound is inclusive and a NaN compares false, so a projection that yields no number fails the
// check instead of passing it.
bool near(double a, double b)
{
    return std::abs(a - b) <= tolerance;
}

// The separator goes in only once the text has content: "a" and "b" with ", " give "a, b", while
// an empty first item leaves no separator in front of the second.
std::string joined(const std::vector<std::string>& items, const std::string& separator)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : separator) + item;
    return text;
}

// Gives a title's ending: nothing when there are no failures, so a passing check keeps a steady
// title, otherwise a space and at most `most` names. With six failures and a limit of 4 the first
// four appear.
std::string failurePart(const std::vector<std::string>& failures, std::size_t most)
{
    if (failures.empty())
        return {};
    std::vector<std::string> shown(failures.begin(), failures.begin() + std::min(most, failures.size()));
    return " " + joined(shown, ", ");
}

// An empty part counts as not contained, although find would report it at 0. A wording that came
// out empty therefore fails the check that looks for it.
bool contains(const std::string& text, const std::string& part)
{
    return !part.empty() && text.find(part) != std::string::npos;
}

// Lays the pad out for the same angle it is drawn at, unlike followView, where the two differ.
MapView fixedView(std::string label, double pitch, double yaw)
{
    return { std::move(label), { pitch, yaw }, { pitch, yaw } };
}

// Windows as they are created, and the smallest screen they must fit.
struct WindowSize {
    const char* name;
    int width;
    int height;
};
// The sizes are written out here, not read from the windows, so a window that is created at
// another size needs its row changed too.
constexpr WindowSize windowSizes[]
    = { { "settings", 1220, 760 }, { "touch check", 900, 600 }, { "first-run guide", 760, 560 } };

} // namespace

MapView followView(double x, double y)
{
    // Only the angles use the clamped values. The label below is made from x and y as given, cut
    // towards zero, so 0.6 reads as 0.
    const double cx = std::clamp(x, -1.0, 1.0);
    const double cy = std::clamp(y, -1.0, 1.0);
    const std::string label = "追従(" + std::to_string(static_cast<long long>(std::trunc(x))) + ","
        + std::to_string(static_cast<long long>(std::trunc(y))) + ")";
    // At (-1, 1) the picture is turned to pitch 24 and yaw -10, at (1, -1) to pitch 16 and yaw 10;
    // the pad's own angle stays 20 and 0.
    return { label, { 20, 0 }, { 20 + 4 * cy, 10 * cx } };
}

CheckResults run(const std::function<bool()>& reopens)
{
    CheckList list;

    list.add("窓: 設定・タッチの確認・はじめの案内の窓が 1440×900 の画面に収まる", [] {
        bool fits = true;
        // expect stands before `&& fits`, so each window is measured and can report itself even
        // after an earlier one failed. The height limit is 800 of the screen's 900; the settings
        // window's 760 leaves 40 to spare.
        for (const WindowSize& size : windowSizes)
            fits = expect(size.width <= 1440 && size.height <= 800,
                       std::string(size.name) + " window " + std::to_string(size.width) + "×"
                           + std::to_string(size.height) + " is larger than 1440×800")
                && fits;
        return fits;
    });

    list.add("窓: 動いているアプリを開き直す受け口がある（アイコンが隠れたとき）",
        [&reopens] { return expect(reopens(), "a second launch's reopen message did not arrive"); });

    list.add("Mac が使っている動き: 切れる設定があれば「開く」から切る一文を出す", [] {
        // Two overlaps are passed but one sentence is expected: the help is given once, not once
        // per overlap.
        return expectEqual("sentences", std::vector<std::string> { tr(K::assignOverlapHelp) },
            overlapHelpLines({ Overlap::smartZoom, Overlap::secondaryClick }, std::nullopt));
    });

    list.add("Mac が使っている動き: 切れない動き（スクロール・ポインタ）だけなら「開く」の一文を出さない", [] {
        // The two are asked about separately, so a sentence wrongly given for one cannot be put
        // down to the other.
        return expectEqual("sentences for two-finger scroll", std::vector<std::string> {},
                   overlapHelpLines({ Overlap::twoFingerScroll }, std::nullopt))
            && expectEqual("sentences for the pointer", std::vector<std::string> {},
                overlapHelpLines({ Overlap::pointer }, std::nullopt));
    });

    list.add("Mac が使っている動き: 3 本指のドラッグがオンで 4 本指が空いていれば、その名前を出して勧める", [] {
        const std::vector<std::string> lines
            = overlapHelpLines({ Overlap::threeFingerDrag, Overlap::lookUp }, Gesture::tap(4));
        // Must come before the comparisons below, which index lines[0] and lines[1].
        if (!expectEqual("number of sentences", std::size_t { 2 }, lines.size()))
            return false;
        return expectEqual("first sentence", tr(K::assignOverlapHelp), lines[0])
            && expect(contains(lines[1], tr(K::gestureTap, 4)), "the suggestion does not name the four-finger tap")
            && expect(
                contains(lines[1], label(Overlap::threeFingerDrag)), "the suggestion does not name three-finger drag");
    });

    list.add("Mac が使っている動き: 勧める 4 本指が無ければ、勧めの一文を出さない", [] {
        // Three-finger drag is on here as well; what differs from the case above is that no
        // gesture is handed in to suggest.
        return expectEqual("sentences", std::vector<std::string> { tr(K::assignOverlapHelp) },
            overlapHelpLines({ Overlap::threeFingerDrag, Overlap::fullScreenAppsThree }, std::nullopt));
    });

    list.add("地図: 傾けないときは平らなまま", [] {
        const MapRect pad = MapLayout::padRect(mapArea, MapAngle::flat());
        const MapProjection projection(pad, MapAngle::flat());
        bool flat = true;
        // Two opposite corners and the centre: a shift moves all three, and a change of size about
        // the centre still moves the corners.
        for (const MapPoint point :
            { MapPoint { pad.minX(), pad.minY() }, pad.center(), MapPoint { pad.maxX(), pad.maxY() } }) {
            const MapPoint projected = projection.project(point);
            flat = expect(near(projected.x, point.x) && near(projected.y, point.y) && near(projection.scale(point), 1),
                       "a point moved or was scaled on the flat map")
                && flat;
        }
        return flat;
    });

    list.add("地図: 傾けると奥が小さく手前が大きく、真ん中は実寸", [] {
        const MapAngle angle { 20, 0 };
        const MapRect pad = MapLayout::padRect(mapArea, angle);
        const MapProjection projection(pad, angle);
        // y grows towards the near edge, so minY is the far side and maxY the near one. The first
        // two comparisons are strict, so a projection that scales nothing fails them.
        return expect(projection.scale({ pad.midX(), pad.minY() }) < 1, "the far edge is not smaller")
            && expect(projection.scale({ pad.midX(), pad.maxY() }) > 1, "the near edge is not larger")
            && expect(near(projection.scale(pad.center()), 1), "the centre is not at its own size");
    });

    list.add("地図: 右から見ると右が近く（大きく）左が遠い", [] {
        const MapAngle angle { 20, 16 };
        const MapRect pad = MapLayout::padRect(mapArea, angle);
        const MapProjection projection(pad, angle);
        // Both points lie at mid height, which keeps the far and near edges of the tilt out of the
        // comparison of left and right.
        return expect(projection.scale({ pad.maxX(), pad.midY() }) > 1, "the right side is not nearer")
            && expect(projection.scale({ pad.minX(), pad.midY() }) < 1, "the left side is not farther");
    });

    {
        std::vector<MapView> views { fixedView("傾き", 20, 0), fixedView("左から", 20, -16),
            fixedView("右から", 20, 16) };
        // Only y = 1 is taken, because followView reaches its steepest pitch there, 24 against 16
        // at y = -1.
        for (const auto& [x, y] : { std::pair { -1.0, 1.0 }, std::pair { 1.0, 1.0 } }) {
            MapView view = followView(x, y);
            // Replaces the label with the coordinates, so both ends appear under one plain name in
            // the title.
            view.label = "追従";
            views.push_back(view);
        }
        std::vector<std::string> failures;
        for (const MapView& view : views) {
            const MapRect pad = MapLayout::padRect(mapArea, view.padAngle);
            // For the following views the pad was laid out for pitch 20 but is projected at 24, so
            // the fit has to hold for an angle the layout was not given.
            const MapProjection projection(pad, view.pictureAngle);
            bool outside = false;
            for (const MapPoint corner : { MapPoint { pad.minX(), pad.minY() }, MapPoint { pad.maxX(), pad.minY() },
                     MapPoint { pad.maxX(), pad.maxY() }, MapPoint { pad.minX(), pad.maxY() } }) {
                const MapPoint p = projection.project(corner);
                // The lower limit is 536, which is 24 less than the area's height of 560. Once a
                // corner is outside, the flag stays set for the view.
                outside = outside || p.x < 0 || p.y < 0 || p.x > mapArea.width || p.y > 536;
            }
            if (outside)
                failures.push_back(view.label);
        }
        // Passing failures.size() as the limit shows them all; there is at most one entry per
        // view.
        list.record("地図: 傾けた板が地図の枠に収まる（傾き・左から・右から・追従のいちばん端）"
                + failurePart(failures, failures.size()),
            failures.empty(), failures.empty() ? "" : "the projected pad leaves the map's frame");
    }

    {
        std::vector<MapView> views { fixedView("平ら", 0, 0), fixedView("傾き", 20, 0), fixedView("左から", 20, -16),
            fixedView("右から", 20, 16) };
        for (const auto& [x, y] :
            { std::pair { -1.0, -1.0 }, std::pair { 1.0, -1.0 }, std::pair { -1.0, 1.0 }, std::pair { 1.0, 1.0 } })
            views.push_back(followView(x, y));
        std::vector<std::string> failures;
        for (const MapView& view : views) {
            const MapRect pad = MapLayout::padRect(mapArea, view.padAngle);
            const MapProjection projection(pad, view.pictureAngle);
            for (int fingers = 1; fingers <= 5; ++fingers) {
                const std::vector<MapLayout::Spot> spots = MapLayout::spots(fingers);
                const int rows = MapLayout::rowCount(spots);
                std::vector<MapRect> cards;
                for (const MapLayout::Spot& spot : spots) {
                    const MapRect rect = MapLayout::frame(spot.place, rows, fingers, pad);
                    const MapPoint center = projection.project(rect.center());
                    const double s = projection.scale(rect.center());
                    // The tilted card is treated as an upright rectangle about its projected
                    // centre: its size is multiplied by the scale at that centre and by the cosine
                    // of each turn.
                    const double width = rect.width * s * projection.cosYaw;
                    const double height = rect.height * s * projection.cosPitch;
                    // Drawing each card in by 1 keeps cards that merely touch from counting as
                    // overlapping.
                    cards.push_back(
                        MapRect { center.x - width / 2, center.y - height / 2, width, height }.insetBy(1, 1));
                }
                // cards and spots run in parallel, one card pushed per spot, so an index names the
                // gesture in both. Starting j after i meets each pair once.
                for (std::size_t i = 0; i < cards.size(); ++i)
                    for (std::size_t j = i + 1; j < cards.size(); ++j)
                        if (cards[i].intersects(cards[j]))
                            failures.push_back(view.label + " " + std::to_string(fingers) + " 本 "
                                + spots[i].gesture.code() + "×" + spots[j].gesture.code());
            }
        }
        list.record("地図: どのページでもカードどうしが重ならない（平ら・傾き・左から・右から・追従のいちばん端）"
                + failurePart(failures, 4),
            failures.empty(), failures.empty() ? "" : "spots of one page overlap");
    }

    {
        // The arrow keys go from any spot to every other, by some way, on
        // the pads of a wide map, tilted or flat, and of a narrow one whose
        // spots stack, at their usual heights and grown by long texts.
        const MapRect narrow { 0, 0, 333, 560 };
        std::vector<std::string> failures;
        for (const MapRect& pad : { MapLayout::padRect(mapArea, { 0, 0 }), MapLayout::padRect(mapArea, { 20, 0 }),
                 MapLayout::padRect({ narrow.width, narrow.height }, { 20, 0 }) }) {
            // The area must belong to the same map as the pad, and whether the pad stacks tells
            // which one that is.
            const MapRect area = MapLayout::stacks(pad) ? narrow : MapRect { 0, 0, mapArea.width, mapArea.height };
            for (int fingers = 1; fingers <= 5; ++fingers) {
                const std::vector<MapLayout::Spot> spots = MapLayout::spots(fingers);
                // 0 leaves the spots at their usual heights; 90 gives each spot that height, and
                // the last argument switches with it.
                for (const double tall : { 0.0, 90.0 }) {
                    const std::vector<MapRect> places = MapLayout::frames(
                        spots, fingers, pad, std::vector<double>(spots.size(), tall), area, tall > 0);
                    // Each spot is tried as a start, because a way from one card to another does
                    // not prove a way back.
                    for (std::size_t start = 0; start < places.size(); ++start) {
                        std::vector<bool> reached(places.size(), false);
                        std::vector<std::size_t> waiting { start };
                        reached[start] = true;
                        while (!waiting.empty()) {
                            const std::size_t here = waiting.back();
                            waiting.pop_back();
                            for (const SwipeDirection toward : { SwipeDirection::left, SwipeDirection::right,
                                     SwipeDirection::up, SwipeDirection::down })
                                if (const auto next = MapLayout::neighbour(places, here, toward);
                                    next && !reached[*next]) {
                                    // Marked when queued, not when visited, so no place is queued
                                    // twice and the search ends.
                                    reached[*next] = true;
                                    waiting.push_back(*next);
                                }
                        }
                        // The start is marked from the outset and so is never listed as
                        // unreachable from itself.
                        for (std::size_t index = 0; index < places.size(); ++index)
                            if (!reached[index])
                                failures.push_back(std::to_string(int(pad.width)) + " " + std::to_string(fingers)
                                    + " 本 " + spots[start].gesture.code() + "→" + spots[index].gesture.code());
                    }
                }
            }
        }
        list.record(
            "地図: 矢印キーでどのカードからもほかのすべてのカードに行ける（平ら・傾き・並べた板、長い文で伸びたカード）"
                + failurePart(failures, 4),
            failures.empty(), failures.empty() ? "" : "a spot cannot be reached with the arrow keys");
    }

    CheckResults results = list.take();
    results.push_back(GuideCheck::demosStayOnThePad());
    return results;
}

} // namespace quorlin::LayoutCheck
