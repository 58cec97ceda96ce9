#include "quorlin/views/settings/map/PadMap.hpp"

#include <QHelpEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/LookAudit.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/cards/ActionFields.hpp"

namespace quorlin {

namespace {

using K = TextKey;

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

// One line of a spot: at its natural size when it fits, else drawn smaller
// down to `smallest` of that size, and only then cut. Gives what it did.
LookAudit::FittedText drawFitted(QPainter& painter, const QRectF& box, const QString& text, double smallest)
{
    const double natural = painter.fontMetrics().horizontalAdvance(text);
    const double scale = natural > box.width() ? std::max(smallest, box.width() / natural) : 1.0;
    painter.save();
    painter.translate(box.left(), box.center().y());
    painter.scale(scale, scale);
    const QRectF line(0, -box.height() / scale / 2, box.width() / scale, box.height() / scale);
    const QString shown = natural * scale <= box.width() + 0.5
        ? text
        : painter.fontMetrics().elidedText(text, Qt::ElideRight, int(std::floor(line.width())));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter.restore();
    return { text.toStdString(), scale, smallest, shown != text };
}

// The assignment a spot shows, and how many more the gesture has.
struct SpotItem {
    std::optional<Assignment> item;
    int others = 0;
};

SpotItem itemFor(const Gesture& gesture, const std::vector<Assignment>& assignments)
{
    std::vector<const Assignment*> list;
    for (const Assignment& assignment : assignments)
        if (assignment.gesture == gesture)
            list.push_back(&assignment);
    SpotItem spot;
    for (const Assignment* assignment : list)
        if (assignment->isActive()) {
            spot.item = *assignment;
            break;
        }
    if (!spot.item && !list.empty())
        spot.item = *list.front();
    spot.others = std::max(0, static_cast<int>(list.size()) - 1);
    return spot;
}

} // namespace

PadMap::PadMap(Inputs inputs, QWidget* parent)
    : QWidget(parent)
    , inputs_(std::move(inputs))
{
    setMouseTracking(true);
    setMinimumSize(400, 360);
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
    const MapRect pad = MapLayout::padRect({ double(width()), double(height()) }, angle);
    const MapProjection projection(pad, effectiveAngle());
    const int fingers = inputs_.fingers();
    const std::vector<MapLayout::Spot> spots = MapLayout::spots(fingers);
    const int rows = MapLayout::rowCount(spots);
    std::vector<Drawn> drawn;
    for (const MapLayout::Spot& spot : spots) {
        const MapRect flat = MapLayout::frame(spot.place, rows, fingers, pad);
        const MapPoint center = projection.project(flat.center());
        const double s = projection.scale(flat.center());
        const double w = flat.width * projection.cosYaw * s;
        const double h = flat.height * projection.cosPitch * s;
        drawn.push_back({ spot.gesture, flat, { center.x - w / 2, center.y - h / 2, w, h } });
    }
    return drawn;
}

void PadMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::isDark(*this);
    const MapRect pad = MapLayout::padRect({ double(width()), double(height()) }, angle);
    const MapAngle tilt = effectiveAngle();
    slab_.paint(painter, { pad, tilt, 26, 9, dark }, size());

    // Spots.
    const std::vector<Assignment>& assignments = inputs_.assignments();
    const Gesture selected = inputs_.selected();
    const std::optional<Gesture> flash = inputs_.flash ? inputs_.flash() : std::nullopt;
    const QColor primary = Theme::textColour(*this);
    std::vector<LookAudit::FittedText> fitted;
    for (const Drawn& spot : layout()) {
        const SpotItem content = itemFor(spot.gesture, assignments);
        const std::vector<SystemGestures::Overlap> overlaps
            = inputs_.overlaps ? inputs_.overlaps(spot.gesture) : std::vector<SystemGestures::Overlap> {};
        const bool isSelected = spot.gesture == selected;
        const bool flashing = flash && *flash == spot.gesture;
        const bool free = !content.item;
        QRectF rect(spot.shown.x, spot.shown.y, spot.shown.width, spot.shown.height);
        if (isSelected)
            rect.translate(0, -2);
        painter.save();
        if (content.item && !content.item->needsKey && (!content.item->enabled || !content.item->action.isFilledIn()))
            painter.setOpacity(0.6);
        if (!free || isSelected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int((isSelected ? (dark ? 0.55 : 0.22) : (dark ? 0.4 : 0.12)) * 120)));
            painter.drawRoundedRect(rect.translated(0, isSelected ? 5 : 1), 9, 9);
        }
        QColor fill = Theme::cardFill.in(*this);
        if (free && !isSelected) {
            fill = primary;
            fill.setAlphaF(!overlaps.empty() ? (dark ? 0.1 : 0.06) : (dark ? 0.05 : 0.025));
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
        painter.drawRoundedRect(
            rect.adjusted(pen.widthF() / 2, pen.widthF() / 2, -pen.widthF() / 2, -pen.widthF() / 2), 9, 9);

        // The text, scaled with the spot.
        const double sx = spot.shown.width / spot.flat.width;
        const double sy = spot.shown.height / spot.flat.height;
        painter.translate(rect.topLeft());
        painter.scale(sx, sy);
        const QRectF area(8, 5, spot.flat.width - 16, spot.flat.height - 10);
        QFont callout = Theme::calloutFont();
        painter.setFont(callout);
        painter.setPen(primary);
        // A row of five dots fills the glyph's whole width: the title keeps a
        // clear gap after it, so the dots never read as part of the word.
        constexpr double glyphHeight = 11;
        constexpr double glyphLeft = -2;
        constexpr double titleLeft = glyphLeft + GestureGlyph::widthPerHeight * glyphHeight + 4;
        painter.save();
        painter.translate(area.left() + glyphLeft, area.top() + 3.5);
        GestureGlyph::paint(painter, QPointF(0, 0), spot.gesture, glyphHeight, Theme::accentText.in(*this),
            Theme::textColour(*this, Theme::secondaryOpacity));
        painter.restore();
        painter.setPen(primary);
        fitted.push_back(drawFitted(painter, QRectF(area.left() + titleLeft, area.top(), area.width() - titleLeft, 18),
            q(mapLabel(spot.gesture)), 0.8));
        QString second;
        double smallest = 1.0;
        QColor secondColour = Theme::textColour(*this, Theme::secondaryOpacity);
        if (!content.item) {
            second = overlaps.empty() ? QStringLiteral("+ ") + q(quorlin::tr(K::mapFree))
                                      : q(quorlin::tr(K::mapMacUses, label(overlaps.front())));
            smallest = overlaps.empty() ? 0.85 : 0.75;
        } else if (content.item->needsKey) {
            second = q(quorlin::tr(K::mapNotSet));
            secondColour = QColor(255, 149, 0);
        } else if (content.item->action.isFilledIn()) {
            second = q(badgeText(content.item->action, [](std::string_view id) { return appDisplayName(id); }));
            if (const auto shortcut = content.item->action.shortcut())
                second = q(label(*shortcut));
            secondColour = primary;
        } else {
            second = q(quorlin::tr(K::mapIncomplete));
            secondColour = QColor(255, 149, 0);
        }
        if (content.item && content.others >= 1)
            second += QStringLiteral("  ") + q(quorlin::tr(K::mapMore, content.others));
        QFont caption = callout;
        caption.setPixelSize(11);
        painter.setFont(caption);
        painter.setPen(secondColour);
        fitted.push_back(drawFitted(painter, QRectF(area.left(), area.top() + 19, area.width(), 16), second, smallest));
        painter.restore();
    }
    LookAudit::noteFittedTexts(*this, std::move(fitted));

    if (inputs_.fingers() == 1) {
        painter.setFont(Theme::calloutFont());
        painter.setPen(Theme::textColour(*this, Theme::secondaryOpacity));
        painter.drawText(QRectF(pad.minX(), pad.maxY() + 22, pad.width, 24), Qt::AlignCenter | Qt::TextWordWrap,
            q(quorlin::tr(K::mapOneFingerHint)));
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
    if (const std::optional<Gesture> gesture = spotAt(event->position()); gesture && inputs_.select)
        inputs_.select(*gesture);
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
