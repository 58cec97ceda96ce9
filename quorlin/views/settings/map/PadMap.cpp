#include "quorlin/views/settings/map/PadMap.hpp"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <variant>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/FocusRing.hpp"
#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/PaintedText.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/ActionFields.hpp"

namespace quorlin {

namespace {

using K = TextKey;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

void drawLines(QPainter& painter, const QRectF& box, const QStringList& lines, double lineHeight)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(box.left(), box.top() + double(i) * lineHeight, box.width(), lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
}

// A spot's text has 5 points above and below it; a spot whose text needs
// more lines than its height holds grows by them, about its middle.
constexpr double textPadding = 5;
constexpr int mostTitleLines = 2;
constexpr int mostSecondLines = 4;
constexpr int mostHintLines = 3;

// The map keeps this much room around the pad, and a band below it for
// the one-finger hint.
constexpr double padMargin = 12;
constexpr double hintBand = 44;
// The slab's corners, and its thickness.
constexpr double padCorner = 26;
constexpr double padDepth = 9;
// A spot's corners.
constexpr double spotRadius = 9;

// A spot moved onto the slanting face of a turned pad keeps this much
// inside its edge.
constexpr double faceKeep = 2;
// A pad that stacks its spots keeps this much above and below them.
constexpr double stackInset = 10;
// How much taller the pad grows in a turn where such a spot finds no way
// onto the face clear of the others.
constexpr double offFaceGrowth = 10;

// Tilted, a side swipe keeps this much room from the middle block.
constexpr double spotClearance = 6;
constexpr double glyphHeight = 11;
constexpr double glyphLeft = -2;
constexpr double titleLeft = glyphLeft + GestureGlyph::widthPerHeight * glyphHeight + 4;

QFont spotTitleFont()
{
    return Theme::calloutFont();
}

QFont spotCaptionFont()
{
    QFont font = Theme::calloutFont();
    font.setPixelSize(Theme::captionPixels);
    return font;
}

// A spot's texts broken onto the lines its width holds, and the height they
// take with the glyph.
struct SpotText {
    PaintedText::Broken title;
    PaintedText::Broken second;
    double glyphRow = 0;
    double height = 0;
};

SpotText spotText(const PadMap::SpotLook& look, double spotWidth, PaintedText::Memo& memo, const QWidget* widget)
{
    // The text at one size per role, never scaled with the spot.
    const QFont title = spotTitleFont();
    const QFont caption = spotCaptionFont();
    const double textWidth = spotWidth - 16;
    const double titleLine = std::ceil(QFontMetricsF(title).lineSpacing());
    const double captionLine = std::ceil(QFontMetricsF(caption).lineSpacing());
    SpotText text;
    // Each role's text at that role's one size, broken onto as many lines as
    // it needs up to its most, and cut only past them.
    text.title = memo.broken(look.title, title, textWidth - titleLeft, mostTitleLines, widget);
    // A spot narrowed by the tilt may not hold the title beside the glyph:
    // the glyph then stands on a line of its own above it, and the title
    // takes the spot's whole width.
    if (text.title.cut) {
        const PaintedText::Broken under = memo.broken(look.title, title, textWidth, mostTitleLines, widget);
        if (!under.cut) {
            text.title = under;
            text.glyphRow = std::ceil(glyphHeight) + 3;
        }
    }
    text.second = memo.broken(look.second, caption, textWidth, mostSecondLines, widget);
    text.height = text.glyphRow + double(text.title.lines.size()) * titleLine + 1
        + double(text.second.lines.size()) * captionLine;
    return text;
}

QPolygonF outline(const std::vector<MapPoint>& points)
{
    QPolygonF polygon;
    for (const MapPoint& point : points)
        polygon << QPointF(point.x, point.y);
    return polygon;
}

bool standsOn(const MapRect& rect, const QPolygonF& face)
{
    for (const QPointF corner : { QPointF(rect.minX(), rect.minY()), QPointF(rect.maxX(), rect.minY()),
             QPointF(rect.minX(), rect.maxY()), QPointF(rect.maxX(), rect.maxY()) })
        if (!face.containsPoint(corner, Qt::OddEvenFill))
            return false;
    return true;
}

// The rectangle moved the shortest way that puts all its corners on the
// face and keeps it clear of the others: towards `middle`, or straight
// across or down towards it, or across away from it (a slanting top edge
// rises that way). As it was where no way does within a few points.
MapRect ontoFace(const MapRect& rect, const QPolygonF& face, MapPoint middle, const std::vector<MapRect>& others)
{
    if (standsOn(rect, face))
        return rect;
    const double dx = middle.x - rect.midX();
    const double dy = middle.y - rect.midY();
    const double length = std::max(std::hypot(dx, dy), 1.0);
    const QPointF ways[] = { { dx / length, dy / length }, { dx < 0 ? -1.0 : 1.0, 0 }, { dx < 0 ? 1.0 : -1.0, 0 },
        { 0, dy < 0 ? -1.0 : 1.0 } };
    const auto moved = [&](QPointF way, double by) {
        MapRect next = rect;
        next.x += way.x() * by;
        next.y += way.y() * by;
        return next;
    };
    const auto clear = [&](const MapRect& next) {
        return std::none_of(
            others.begin(), others.end(), [&](const MapRect& other) { return next.insetBy(-1, -1).intersects(other); });
    };
    constexpr double farthest = 40;
    std::optional<MapRect> best;
    double shortest = farthest;
    for (const QPointF way : ways) {
        if (!standsOn(moved(way, farthest), face))
            continue;
        double near = 0;
        double far = farthest;
        while (far - near > 0.25) {
            const double half = (near + far) / 2;
            (standsOn(moved(way, half), face) ? far : near) = half;
        }
        if (far <= shortest && clear(moved(way, far))) {
            shortest = far;
            best = moved(way, far);
        }
    }
    return best.value_or(rect);
}

} // namespace

PadMap::PadMap(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , inputs_(std::move(inputs))
{
    setMouseTracking(true);
    setMinimumSize(leastWidth, wideHeight);
    // Tab stops at the map, and the arrow keys go from spot to spot in it:
    // the ring goes round the spot, not round the whole map.
    setFocusPolicy(Qt::StrongFocus);
    setProperty(FocusRing::ownFocus, true);
    pointerAnimation_.setEasingCurve(QEasingCurve::OutCubic);
    connect(&pointerAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (value.isValid())
            pointer_ = value.toPointF();
        update();
    });
}

MapAngle PadMap::effectiveAngle() const
{
    if (!followsPointer || angle.isFlat() || !pointer_)
        return angle;
    return { angle.pitch + 4 * std::clamp(pointer_->y(), -1.0, 1.0),
        angle.yaw + 10 * std::clamp(pointer_->x(), -1.0, 1.0) };
}

std::vector<PadMap::Drawn> PadMap::layout() const
{
    return layout(looks());
}

std::vector<PadMap::Drawn> PadMap::layout(const std::vector<SpotLook>& now) const
{
    return place(now).spots;
}

QPolygonF PadMap::faceOf(const MapRect& pad, MapAngle tilt) const
{
    return outline(projectedRoundedRect(pad, pad.insetBy(faceKeep, faceKeep), padCorner - faceKeep, tilt));
}

std::vector<PadMap::Drawn> PadMap::spotsOn(
    const MapRect& pad, const std::vector<SpotLook>& now, MapAngle tilt, MapSize map) const
{
    const MapProjection projection(pad, MapLayout::stacks(pad) ? MapAngle::flat() : tilt);
    const int fingers = inputs_.fingers();
    const std::vector<MapLayout::Spot> spots = MapLayout::spots(fingers);
    const MapRect area { 0, 0, map.width, std::max(map.height, pad.maxY() + padMargin) };
    // The frames grow to what their texts need at the width the tilt leaves
    // them; a grown row moves the others, and their widths with them, so a
    // few rounds settle it. Where the middle block then leaves the spots
    // above and below it too little height at their usual widths, they take
    // the pad's width and settle again.
    std::vector<Drawn> drawn;
    for (const bool widened : { false, true }) {
        std::vector<double> heights(spots.size(), 0);
        for (int round = 0; round < 8; ++round) {
            const std::vector<MapRect> flats = MapLayout::frames(spots, fingers, pad, heights, area, widened);
            drawn.clear();
            std::vector<double> perFlat;
            for (std::size_t index = 0; index < spots.size(); ++index) {
                const MapRect& flat = flats[index];
                const MapPoint center = projection.project(flat.center());
                const double s = projection.scale(flat.center());
                const double w = flat.width * projection.cosYaw * s;
                const double h = flat.height * projection.cosPitch * s;
                perFlat.push_back(projection.cosPitch * s);
                drawn.push_back({ spots[index].gesture, flat, { center.x - w / 2, center.y - h / 2, w, h } });
            }
            // Tilted, the near side swipe widens into the middle block: it
            // gives up its inner edge there.
            for (std::size_t index = 0; index < spots.size(); ++index) {
                const auto* side = std::get_if<MapLayout::Side>(&spots[index].place);
                if (!side || (side->direction != SwipeDirection::left && side->direction != SwipeDirection::right))
                    continue;
                MapRect& shown = drawn[index].shown;
                for (std::size_t other = 0; other < spots.size(); ++other) {
                    const MapRect& next = drawn[other].shown;
                    if (other == index || next.maxY() <= shown.minY() || next.minY() >= shown.maxY())
                        continue;
                    if (side->direction == SwipeDirection::left && next.minX() > shown.midX())
                        shown.width = std::min(shown.width, next.minX() - spotClearance - shown.minX());
                    if (side->direction == SwipeDirection::right && next.maxX() < shown.midX()) {
                        const double right = shown.maxX();
                        shown.x = std::max(shown.x, next.maxX() + spotClearance);
                        shown.width = right - shown.x;
                    }
                }
            }
            bool grown = false;
            for (std::size_t index = 0; index < spots.size() && index < now.size(); ++index) {
                const double needed
                    = spotText(now[index], drawn[index].shown.width, texts_, this).height + 2 * textPadding;
                if (needed > drawn[index].shown.height + 0.5) {
                    heights[index] = std::max(heights[index], needed / perFlat[index] + 1);
                    grown = true;
                }
            }
            // Far from the pad's middle the perspective turns a row's gap
            // aslant: a spot that comes down onto the next row below grows at
            // its foot, which moves that row down.
            for (std::size_t upper = 0; upper < spots.size(); ++upper) {
                for (std::size_t lower = 0; lower < spots.size(); ++lower) {
                    const MapRect& a = drawn[upper].shown;
                    const MapRect& b = drawn[lower].shown;
                    if (flats[upper].maxY() > flats[lower].minY() || a.maxX() <= b.minX() || b.maxX() <= a.minX())
                        continue;
                    const double into = a.maxY() + spotClearance - b.minY();
                    if (into > 0) {
                        heights[upper] = std::max(heights[upper], flats[upper].height) + into / perFlat[upper] + 1;
                        grown = true;
                    }
                }
            }
            if (!grown)
                break;
        }
        std::vector<MapRect> flats;
        for (const Drawn& spot : drawn)
            flats.push_back(spot.flat);
        if (MapLayout::pastInset(flats, pad) < 0.5)
            break;
    }
    // Turned sideways, the pad's far corners and edges slant, and an upright
    // spot near them stands past the face with a corner: it moves towards
    // the pad's middle until it stands on the face.
    if (!MapLayout::stacks(pad) && projection.sinYaw != 0) {
        const QPolygonF face = faceOf(pad, tilt);
        const MapPoint middle = projection.project(pad.center());
        for (std::size_t index = 0; index < drawn.size(); ++index) {
            std::vector<MapRect> others;
            for (std::size_t other = 0; other < drawn.size(); ++other)
                if (other != index)
                    others.push_back(drawn[other].shown);
            drawn[index].shown = ontoFace(drawn[index].shown, face, middle, others);
        }
    }
    return drawn;
}

PadMap::Placed PadMap::stackedPlace(MapRect pad, const std::vector<SpotLook>& now, MapSize map) const
{
    // Flat, at the top of the map, and as tall as its stack of spots with
    // the pad's inset above and below it: every spot stands on it.
    pad.y = padMargin;
    Placed placed { pad, spotsOn(pad, now, MapAngle::flat(), map) };
    for (int round = 0; round < 4; ++round) {
        double top = placed.pad.maxY();
        double bottom = placed.pad.minY();
        for (const Drawn& spot : placed.spots) {
            top = std::min(top, spot.flat.minY());
            bottom = std::max(bottom, spot.flat.maxY());
        }
        const double tall = bottom - top + 2 * stackInset;
        if (top >= placed.pad.minY() + stackInset - 0.5 && bottom <= placed.pad.maxY() - stackInset + 0.5)
            break;
        placed.pad.height = std::max(placed.pad.height, tall);
        placed.spots = spotsOn(placed.pad, now, MapAngle::flat(), map);
    }
    return placed;
}

int PadMap::barBeside() const
{
    const QWidget* viewport = parentWidget();
    const auto* area
        = qobject_cast<const QAbstractScrollArea*>(viewport != nullptr ? viewport->parentWidget() : nullptr);
    if (area == nullptr || area->viewport() != viewport || !area->verticalScrollBar()->isVisibleTo(area))
        return 0;
    return area->verticalScrollBar()->width();
}

MapRect PadMap::usualPad() const
{
    // Whether the spots stack follows from the map's room alone, the width
    // it has without a scroll bar beside it: the map is never lower than
    // the usual pad needs unless they stack. Were it the map's width, the
    // wide pad's height could bring the bar, and so narrow the map until
    // its spots stack, and the stacked spots' height take the bar away
    // again; and a map that stacked once could not tell, back at its width,
    // whether the bar or the window had narrowed it.
    const double tall = std::max(double(height()), double(wideHeight));
    const double room = width() + barBeside();
    MapRect pad = MapLayout::padRect({ room, tall }, angle);
    if (room == width())
        return pad;
    if (MapLayout::stacks(pad))
        return MapLayout::padRect({ double(width()), tall }, angle);
    // The wide pad keeps its width, into the margins the bar leaves.
    pad.x -= (room - width()) / 2;
    return pad;
}

bool PadMap::spotsStack() const
{
    return MapLayout::stacks(usualPad());
}

double PadMap::neededHeight(const std::vector<SpotLook>& now) const
{
    const MapRect usual = usualPad();
    if (!MapLayout::stacks(usual))
        return wideNeededHeight(now);
    const MapRect pad = stackedPlace(usual, now, { double(width()), double(height()) }).pad;
    if (inputs_.fingers() != 1)
        return pad.maxY() + padMargin;
    // The one-finger hint under the pad, on as many lines as it takes.
    const QFont font = Theme::calloutFont();
    const PaintedText::Broken lines
        = texts_.broken(q(quorlin::tr(K::mapOneFingerHint)), font, pad.width, mostHintLines, this);
    return pad.maxY() + 22 + double(lines.lines.size()) * std::ceil(QFontMetricsF(font, this).lineSpacing())
        + padMargin;
}

void PadMap::fitHeight()
{
    if (fitting_)
        return;
    const QScopedValueRollback<bool> guard(fitting_, true);
    const std::vector<SpotLook> now = looks();
    int needed = int(std::ceil(neededHeight(now)));
    // A stacked pad is the taller the wider the map: the height a width
    // needs can bring the scroll bar, and the narrower map's height take it
    // away again, turn by turn. Back at the width of the fit before last,
    // a bar's width from the last, the map keeps the lower height, which
    // costs it a little of its margin below the pad, and rests.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    if (width() != fittedWidth_) {
        if (width() == widthBefore_ && std::abs(width() - fittedWidth_) <= 2 * bar)
            needed = std::min(needed, minimumHeight());
        widthBefore_ = fittedWidth_;
        fittedWidth_ = width();
    }
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

void PadMap::fitHeightLater()
{
    if (fitWaiting_ || width() == fittedWidth_)
        return;
    fitWaiting_ = true;
    QTimer::singleShot(0, this, [this] {
        fitWaiting_ = false;
        if (width() != fittedWidth_)
            fitHeight();
    });
}

void PadMap::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Not from here: a new least height resizes the scroll area's content,
    // which is this map, inside this very event.
    fitHeightLater();
}

PadMap::Placed PadMap::place(const std::vector<SpotLook>& now) const
{
    return place(now, { double(width()), double(height()) }, true);
}

PadMap::Placed PadMap::place(const std::vector<SpotLook>& now, MapSize size, bool leaning) const
{
    if (const MapRect usual = usualPad(); MapLayout::stacks(usual))
        return stackedPlace(usual, now, size);
    return widePlace(now, size, leaning);
}

PadMap::Placed PadMap::widePlace(const std::vector<SpotLook>& now, MapSize size, bool leaning) const
{
    Placed placed { MapLayout::padRect(size, angle), {} };
    // Texts too long for the pad's height even on its wider rows make the
    // pad taller, about its middle, as far as the map leaves room above it
    // and below it (above the hint's band, on the one-finger map); the
    // spots then lie out again on it.
    const double highest = padMargin;
    const double lowest
        = std::max(placed.pad.maxY(), size.height - padMargin - (inputs_.fingers() == 1 ? hintBand : 0.0));
    // The pad's size is settled at the tilt the pointer leans away from, so
    // that it holds still while the map follows the pointer; only the spots
    // move with the lean.
    placed.spots = spotsOn(placed.pad, now, angle, size);
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<MapRect> flats;
        for (const Drawn& spot : placed.spots)
            flats.push_back(spot.flat);
        double past = MapLayout::pastInset(flats, placed.pad);
        // A far spot of a pad turned sideways that found no clear way onto
        // the face gets more room between the rows.
        if (!MapLayout::stacks(placed.pad) && angle.yaw != 0) {
            const QPolygonF face = faceOf(placed.pad, angle);
            if (std::any_of(placed.spots.begin(), placed.spots.end(),
                    [&](const Drawn& spot) { return !standsOn(spot.shown, face); }))
                past = std::max(past, offFaceGrowth);
        }
        const double top = std::min(highest, placed.pad.minY());
        const double tall = std::min(placed.pad.height + past + 1, lowest - top);
        if (past < 0.5 || tall <= placed.pad.height + 0.5)
            break;
        placed.pad
            = { placed.pad.x, std::clamp(placed.pad.midY() - tall / 2, top, lowest - tall), placed.pad.width, tall };
        placed.spots = spotsOn(placed.pad, now, angle, size);
    }
    if (const MapAngle lean = effectiveAngle(); leaning && lean != angle)
        placed.spots = spotsOn(placed.pad, now, lean, size);
    return placed;
}

bool PadMap::holdsItsSpots(const Placed& placed, const std::vector<SpotLook>& now) const
{
    // A spot narrowed where its row crowds it cuts its words.
    for (std::size_t index = 0; index < placed.spots.size() && index < now.size(); ++index) {
        const SpotText text = spotText(now[index], placed.spots[index].shown.width, texts_, this);
        if (text.title.cut || text.second.cut)
            return false;
    }
    std::vector<MapRect> flats;
    for (const Drawn& spot : placed.spots)
        flats.push_back(spot.flat);
    if (MapLayout::pastInset(flats, placed.pad) >= 0.5)
        return false;
    if (angle.yaw == 0)
        return true;
    const QPolygonF face = faceOf(placed.pad, angle);
    return std::all_of(
        placed.spots.begin(), placed.spots.end(), [&](const Drawn& spot) { return standsOn(spot.shown, face); });
}

double PadMap::wideNeededHeight(const std::vector<SpotLook>& now) const
{
    // A lower map makes the pad smaller, and its spots, whose texts then
    // need more lines, taller: the lowest height whose pad keeps the wide
    // layout and holds them, found by halves between a pad too low for that
    // layout and the height with room to spare. Only the spots and their
    // words, the width and the tilt bear on it: a refresh that changes none
    // of them, such as a recognised gesture's flash, finds it again without
    // laying out.
    QStringList words;
    for (const SpotLook& look : now)
        words << QString::fromStdString(look.gesture.code()) << look.title << look.second;
    if (wideFit_.width == width() && wideFit_.angle == angle && wideFit_.words == words)
        return wideFit_.height;
    const double wide = width();
    int low = wideHeight / 2;
    int high = wideHeight;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        const MapSize size { wide, double(middle) };
        if (!MapLayout::stacks(MapLayout::padRect(size, angle)) && holdsItsSpots(widePlace(now, size, false), now))
            high = middle;
        else
            low = middle;
    }
    wideFit_ = { width(), angle, std::move(words), double(high) };
    return high;
}

std::vector<PadMap::SpotLook> PadMap::looks() const
{
    const std::vector<MapLayout::Spot> spots = MapLayout::spots(inputs_.fingers());
    // Each spot's assignments in the list's order, from one walk over a list
    // that may hold thousands.
    std::vector<std::vector<const Assignment*>> named(spots.size());
    for (const Assignment& assignment : inputs_.assignments())
        for (std::size_t index = 0; index < spots.size(); ++index)
            if (assignment.gesture == spots[index].gesture)
                named[index].push_back(&assignment);
    const Gesture selected = inputs_.selected();
    const std::optional<Gesture> flash = inputs_.flash ? inputs_.flash() : std::nullopt;
    std::vector<SpotLook> looks;
    looks.reserve(spots.size());
    for (std::size_t index = 0; index < spots.size(); ++index) {
        const Gesture& gesture = spots[index].gesture;
        const std::vector<const Assignment*>& list = named[index];
        // The first active assignment shows, else the first; the others are counted.
        const auto active = std::find_if(list.begin(), list.end(), [](const Assignment* a) { return a->isActive(); });
        const Assignment* item = active != list.end() ? *active : list.empty() ? nullptr : list.front();
        const int others = std::max(0, static_cast<int>(list.size()) - 1);
        const std::vector<SystemGestures::Overlap> overlaps
            = inputs_.overlaps ? inputs_.overlaps(gesture) : std::vector<SystemGestures::Overlap> {};
        SpotLook look;
        look.gesture = gesture;
        look.selected = gesture == selected;
        look.flashing = flash && *flash == gesture;
        look.free = !item;
        // The defaults name the browsers of every distribution: where none of
        // them is installed the gesture can never run, and says so quietly.
        const bool nowhere = item && inputs_.reachesNoApp && inputs_.reachesNoApp(*item);
        look.dimmed = item && !item->needsKey && (!item->enabled || !item->action.isFilledIn() || nowhere);
        look.overlapped = !overlaps.empty();
        look.title = q(mapLabel(gesture));
        if (!item) {
            look.second = overlaps.empty() ? QStringLiteral("+ ") + q(quorlin::tr(K::mapFree))
                                           : q(quorlin::tr(K::mapMacUses, label(overlaps.front())));
        } else if (item->needsKey) {
            look.second = q(quorlin::tr(K::mapNotSet));
            look.tone = SpotLook::Tone::warning;
        } else if (item->action.isFilledIn() && !runsHere(item->action.kind())) {
            look.second = q(quorlin::tr(K::mapNotOnLinux));
            look.tone = SpotLook::Tone::warning;
        } else if (nowhere) {
            look.second = q(quorlin::tr(K::mapNoAppInstalled));
        } else if (item->action.isFilledIn()) {
            look.second = q(badgeText(item->action, [](std::string_view id) { return appDisplayName(id); }));
            if (const auto shortcut = item->action.shortcut())
                look.second = q(label(*shortcut));
            look.tone = SpotLook::Tone::primary;
        } else {
            look.second = q(quorlin::tr(K::mapIncomplete));
            look.tone = SpotLook::Tone::warning;
        }
        if (item && others >= 1)
            look.second += QStringLiteral("  ") + q(quorlin::tr(K::mapMore, others));
        looks.push_back(std::move(look));
    }
    return looks;
}

QRect PadMap::reach(const Drawn& spot)
{
    // Half of what three lines and a glyph's own line more than a spot holds add.
    constexpr int growRoom = 30;
    // Lifted 2 when selected, its shadow 5 below, and room for the edges'
    // and the letters' smoothing.
    return QRectF(spot.shown.x, spot.shown.y, spot.shown.width, spot.shown.height)
        .adjusted(-8, -10 - growRoom, 8, 13 + growRoom)
        .toAlignedRect();
}

void PadMap::refresh()
{
    std::vector<SpotLook> now = looks();
    const bool sameSpots = refreshed_.size() == now.size()
        && std::equal(now.begin(), now.end(), refreshed_.begin(),
            [](const SpotLook& a, const SpotLook& b) { return a.gesture == b.gesture; });
    QString hint = q(quorlin::tr(K::mapOneFingerHint));
    if (!sameSpots || hint != refreshedHint_) {
        update();
    } else {
        // A spot grown by its new text can move the others, widen their rows
        // or make the pad taller; then the whole map is drawn again.
        const Placed placed = place(now);
        const auto same = [](const MapRect& a, const MapRect& b) {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        };
        bool moved = !same(placed.pad, painted_.pad) || placed.spots.size() != painted_.spots.size();
        for (std::size_t index = 0; !moved && index < now.size(); ++index)
            moved = refreshed_[index] == now[index] && !same(placed.spots[index].shown, painted_.spots[index].shown);
        if (moved) {
            update();
        } else {
            for (std::size_t index = 0; index < now.size(); ++index) {
                if (!(refreshed_[index] == now[index])) {
                    update(reach(painted_.spots[index]));
                    update(reach(placed.spots[index]));
                }
            }
        }
    }
    refreshed_ = std::move(now);
    refreshedHint_ = std::move(hint);
    fitHeight();
}

void PadMap::paintEvent(QPaintEvent* event)
{
    texts_.nextPaint();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::isDark(*this);
    const std::vector<SpotLook> now = looks();
    const Placed placed = place(now);
    painted_ = placed;
    const MapRect& pad = placed.pad;
    // A pad that stacks its spots lies flat under them.
    const MapAngle tilt = MapLayout::stacks(pad) ? MapAngle::flat() : effectiveAngle();
    const SlabLook slab { pad, tilt, padCorner, padDepth, dark };
    slab_.paint(painter, slab, size());
    // Every spot stands on the pad's face.
    const QPolygonF face = TrackpadSlab::topPath(slab).toFillPolygon();

    // Spots. One outside the region drawn stays as it is, and so do its
    // lines, as long as the map has the same spots.
    const std::vector<Drawn>& places = placed.spots;
    const bool sameSpots = lines_.size() == now.size()
        && std::equal(now.begin(), now.end(), lines_.begin(),
            [](const SpotLook& look, const Lines& lines) { return look.gesture == lines.gesture; });
    if (!sameSpots) {
        lines_.clear();
        for (const SpotLook& look : now)
            lines_.push_back({ look.gesture, {} });
    }
    const QRegion& region = event->region();
    const QColor primary = Theme::textColour(*this);
    const std::optional<Gesture> ringed = ringShown_ ? keyboardSpot() : std::nullopt;
    for (std::size_t index = 0; index < now.size(); ++index) {
        const SpotLook& look = now[index];
        const Drawn& spot = places[index];
        if (sameSpots && !region.intersects(reach(spot)))
            continue;
        std::vector<LookAudit::FittedText>& fitted = lines_[index].fitted;
        fitted.clear();
        const bool isSelected = look.selected;
        const bool flashing = look.flashing;
        const bool free = look.free;
        QRectF rect(spot.shown.x, spot.shown.y, spot.shown.width, spot.shown.height);
        if (isSelected)
            rect.translate(0, -2);
        const QFont titleFont = spotTitleFont();
        const QFont captionFont = spotCaptionFont();
        const double titleLine = std::ceil(QFontMetricsF(titleFont).lineSpacing());
        const double captionLine = std::ceil(QFontMetricsF(captionFont).lineSpacing());
        const SpotText text = spotText(look, rect.width(), texts_, this);
        const PaintedText::Broken& title = text.title;
        const PaintedText::Broken& second = text.second;
        const double glyphRow = text.glyphRow;
        const double textHeight = text.height;
        const double titleStart = glyphRow > 0 ? 0 : titleLeft;
        const double grow = std::max(0.0, textHeight + 2 * textPadding - rect.height());
        rect.adjust(0, -grow / 2, 0, grow / 2);
        // The spot's frame holds both its texts: the look audit keeps two
        // frames from lying on each other.
        fitted.push_back({ look.title.toStdString(), title.cut, PaintedText::lineTexts(title), rect, face });
        fitted.push_back({ look.second.toStdString(), second.cut, PaintedText::lineTexts(second), rect, face });
        painter.save();
        if (look.dimmed)
            painter.setOpacity(0.6);
        if (!free || isSelected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int((isSelected ? (dark ? 0.55 : 0.22) : (dark ? 0.4 : 0.12)) * 120)));
            painter.drawRoundedRect(rect.translated(0, isSelected ? 5 : 1), 9, 9);
        }
        QColor fill = Theme::cardFill.in(*this);
        if (free && !isSelected) {
            fill = primary;
            fill.setAlphaF(look.overlapped ? (dark ? 0.1 : 0.06) : (dark ? 0.05 : 0.025));
        }
        QColor border = Theme::cardBorder.in(*this);
        if (flashing)
            border = QColor(52, 199, 89);
        else if (isSelected)
            border = Theme::accentText.in(*this);
        else if (free) {
            border = primary;
            border.setAlphaF(dark ? 0.3 : 0.24);
        }
        QPen pen(border, flashing || isSelected ? 2 : 1);
        if (free && !flashing && !isSelected)
            pen.setDashPattern({ 4, 3 });
        painter.setPen(pen);
        painter.setBrush(fill);
        painter.drawRoundedRect(rect.adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2, -pen.widthF() / 2),
            spotRadius, spotRadius);

        const QRectF area = rect.adjusted(8, 0, -8, 0);
        const double top = rect.center().y() - textHeight / 2;
        painter.setFont(titleFont);
        painter.setPen(primary);
        // A row of five dots fills the glyph's whole width: the title keeps a
        // clear gap after it, so the dots never read as part of the word.
        painter.save();
        painter.translate(area.left() + glyphLeft, glyphRow > 0 ? top : top + (titleLine - glyphHeight) / 2);
        GestureGlyph::paint(painter, QPointF(0, 0), spot.gesture, glyphHeight, Theme::accentText.in(*this),
            Theme::textColour(*this, Theme::secondaryOpacity));
        painter.restore();
        painter.setPen(primary);
        drawLines(painter, QRectF(area.left() + titleStart, top + glyphRow, area.width() - titleStart, 0), title.lines,
            titleLine);
        // On the dark slab the usual secondary text falls below 4.5:1: the
        // spots' second lines are drawn stronger there.
        QColor secondColour = Theme::textColour(*this, dark ? 0.82 : Theme::secondaryOpacity);
        if (look.tone == SpotLook::Tone::warning)
            secondColour = Theme::warning.in(*this);
        else if (look.tone == SpotLook::Tone::primary)
            secondColour = primary;
        painter.setFont(captionFont);
        painter.setPen(secondColour);
        drawLines(painter,
            QRectF(area.left(), top + glyphRow + double(title.lines.size()) * titleLine + 1, area.width(), 0),
            second.lines, captionLine);
        painter.restore();
        if (ringed && *ringed == look.gesture)
            FocusRing::paint(painter,
                rect.adjusted(-FocusRing::margin, -FocusRing::margin, FocusRing::margin, FocusRing::margin), spotRadius,
                dark);
    }
    std::vector<LookAudit::FittedText>& fitted = fitted_;
    fitted.clear();
    for (const Lines& lines : lines_)
        fitted.insert(fitted.end(), lines.fitted.begin(), lines.fitted.end());

    if (inputs_.fingers() == 1) {
        const QFont font = Theme::calloutFont();
        const QString hint = q(quorlin::tr(K::mapOneFingerHint));
        const PaintedText::Broken lines = texts_.broken(hint, font, pad.width, mostHintLines, this);
        const double lineHeight = std::ceil(QFontMetricsF(font, this).lineSpacing());
        // Below the pad, or below the spots where a narrow pad stacks them
        // past its edge.
        double hintTop = pad.maxY() + 22;
        for (const Drawn& spot : places)
            hintTop = std::max(hintTop, spot.shown.maxY() + 12);
        painter.setFont(font);
        painter.setPen(Theme::textColour(*this, Theme::secondaryOpacity));
        for (qsizetype i = 0; i < lines.lines.size(); ++i)
            painter.drawText(QRectF(pad.minX(), hintTop + double(i) * lineHeight, pad.width, lineHeight),
                Qt::AlignHCenter | Qt::AlignVCenter, lines.lines[i]);
        // Lines past the map's bottom edge are as lost as the ones cut.
        const bool below = hintTop + double(lines.lines.size()) * lineHeight > height() + 1;
        fitted.push_back({ hint.toStdString(), lines.cut || below, PaintedText::lineTexts(lines) });
    }
}

std::optional<Gesture> PadMap::spotAt(QPointF point) const
{
    const std::vector<Drawn> drawn = layout();
    // Later spots are drawn on top and win.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
        if (QRectF(it->shown.x, it->shown.y, it->shown.width, it->shown.height).contains(point))
            return it->gesture;
    return std::nullopt;
}

void PadMap::mousePressEvent(QMouseEvent* event)
{
    // A click takes the keyboard's ring away, as everywhere.
    ringShown_ = false;
    keyed_.reset();
    update();
    if (const std::optional<Gesture> gesture = spotAt(event->position()); gesture && inputs_.select)
        inputs_.select(*gesture);
}

std::optional<Gesture> PadMap::keyboardSpot() const
{
    if (!hasFocus())
        return std::nullopt;
    // A spot of another finger count, or none yet: the chosen one.
    const std::vector<MapLayout::Spot> spots = MapLayout::spots(inputs_.fingers());
    if (keyed_ && std::any_of(spots.begin(), spots.end(), [this](const MapLayout::Spot& spot) {
            return spot.gesture == *keyed_;
        }))
        return keyed_;
    return inputs_.selected();
}

void PadMap::keyTo(const Gesture& gesture)
{
    keyed_ = gesture;
    ringShown_ = true;
    update();
    for (const Drawn& spot : layout()) {
        if (!(spot.gesture == gesture))
            continue;
        // A map lower than its spots scrolls by itself: the spot comes into view.
        for (QWidget* outer = parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(outer); scroll != nullptr && scroll->widget() == this) {
                const QRect seen = reach(spot);
                scroll->ensureVisible(seen.center().x(), seen.center().y(), seen.width() / 2, seen.height() / 2);
                break;
            }
        }
    }
}

void PadMap::keyPressEvent(QKeyEvent* event)
{
    const std::optional<Gesture> here = keyboardSpot();
    std::optional<SwipeDirection> toward;
    switch (event->key()) {
    case Qt::Key_Left:
        toward = SwipeDirection::left;
        break;
    case Qt::Key_Right:
        toward = SwipeDirection::right;
        break;
    case Qt::Key_Up:
        toward = SwipeDirection::up;
        break;
    case Qt::Key_Down:
        toward = SwipeDirection::down;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (here && inputs_.select) {
            keyTo(*here);
            inputs_.select(*here);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (!here)
        return;
    const std::vector<Drawn> drawn = layout();
    std::vector<MapRect> places;
    std::optional<std::size_t> from;
    for (const Drawn& spot : drawn) {
        if (spot.gesture == *here)
            from = places.size();
        places.push_back(spot.shown);
    }
    // At the map's edge the keyboard stays on its spot, and the ring shows
    // where that is.
    const std::optional<std::size_t> next = from ? MapLayout::neighbour(places, *from, *toward) : std::nullopt;
    keyTo(next ? drawn[*next].gesture : *here);
}

void PadMap::focusInEvent(QFocusEvent* event)
{
    // The focus given back with the window keeps the spot it was on.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        keyed_.reset();
    ringShown_ = FocusRing::cameByKeyboard();
    update();
    QWidget::focusInEvent(event);
}

void PadMap::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void PadMap::movePointer(std::optional<QPointF> target, int milliseconds)
{
    pointerAnimation_.stop();
    pointerAnimation_.setDuration(milliseconds);
    pointerAnimation_.setStartValue(pointer_.value_or(QPointF(0, 0)));
    // Leaving eases back to the middle, then the pointer is forgotten.
    pointerAnimation_.setEndValue(target.value_or(QPointF(0, 0)));
    if (!target)
        connect(
            &pointerAnimation_, &QVariantAnimation::finished, this, [this] { pointer_.reset(); },
            Qt::SingleShotConnection);
    pointerAnimation_.start();
}

void PadMap::mouseMoveEvent(QMouseEvent* event)
{
    if (!followsPointer || angle.isFlat())
        return;
    // The tilt holds still while the pointer is over a spot.
    if (spotAt(event->position()))
        return;
    const double halfW = std::max(width() / 2.0, 1.0);
    const double halfH = std::max(height() / 2.0, 1.0);
    movePointer(QPointF((event->position().x() - halfW) / halfW, (event->position().y() - halfH) / halfH), 180);
}

void PadMap::leaveEvent(QEvent*)
{
    if (followsPointer && !angle.isFlat() && pointer_)
        movePointer(std::nullopt, 500);
}

bool PadMap::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const std::optional<Gesture> gesture = spotAt(help->pos())) {
            const std::vector<SystemGestures::Overlap> overlaps
                = inputs_.overlaps ? inputs_.overlaps(*gesture) : std::vector<SystemGestures::Overlap> {};
            std::string text;
            if (overlaps.empty()) {
                text = label(*gesture, {});
            } else {
                std::vector<std::string> names;
                for (const auto overlap : overlaps)
                    names.push_back(label(overlap));
                text = overlapWarningText(names);
            }
            QToolTip::showText(help->globalPos(), q(text), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

} // namespace quorlin
