/*
 * Draws a small picture of a touchpad gesture: dots for fingers, with arrows, rings or lines for
 * what they do. All lengths are fractions of one height, worked out once per drawing, so the
 * picture scales as a whole. The widget only fixes its size and picks colours; draw takes all it
 * needs as arguments and can paint on another painter too. Within draw, dots are filled without a
 * pen, and the line pen is set again before strokes, because the helpers use whatever pen and
 * brush they find.
 */
#include "quorlin/views/settings/GestureGlyph.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

namespace {

struct Sizes {
    double H, W, D, G, L, R, A, B, cx, cy;
    explicit Sizes(double height)
        : H(height)
        , W(2.4 * height)
        , D(0.26 * height)
        , G(0.55 * D)
        , L(std::max(0.07 * height, 1.2))
        , R(std::max(0.05 * height, 1.0))
        , A(0.36 * height)
        , B(0.13 * height)
        , cx(W / 2)
        , cy(height / 2)
    {
    }
};

// Draws n dots centred on `center` and returns the box around them, from which callers place
// arrows and rings. At height 20 three dots take 3 * 5.2 + 2 * 2.86 = 21.32, so a row centred at
// 24 runs from 13.34 to 34.66.
QRectF dotRow(QPainter& painter, const Sizes& s, int n, QPointF center)
{
    const double rowWidth = n * s.D + (n - 1) * s.G;
    for (int i = 0; i < n; ++i)
        painter.drawEllipse(QRectF(center.x() - rowWidth / 2 + i * (s.D + s.G), center.y() - s.D / 2, s.D, s.D));
    return { center.x() - rowWidth / 2, center.y() - s.D / 2, rowWidth, s.D };
}

void arrow(QPainter& painter, const Sizes& s, QPointF p, QPointF q)
{
    const double theta = std::atan2(q.y() - p.y(), q.x() - p.x());
    QPainterPath path(p);
    path.lineTo(q);
    // Each half of the head starts at the tip and turns 144 degrees from the direction of travel,
    // so it points back at 36 degrees to the shaft.
    for (const double turn : { 144.0, -144.0 }) {
        const double a = theta + turn * std::numbers::pi / 180;
        path.moveTo(q);
        path.lineTo(q.x() + s.B * std::cos(a), q.y() + s.B * std::sin(a));
    }
    painter.drawPath(path);
}

// Draws a capsule `margin` outside the given box; around a single dot it is a circle. The colour
// is taken from the painter's pen, so the line pen has to be set again after dots drawn with no
// pen.
void ring(QPainter& painter, const Sizes& s, QRectF around, double margin)
{
    const QRectF r = around.adjusted(-margin, -margin, margin, margin);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(painter.pen().color(), s.R));
    painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.restore();
}

} // namespace

GestureGlyph::GestureGlyph(Gesture gesture, double height, QWidget* parent)
    : QWidget(parent)
    , gesture_(std::move(gesture))
    , height_(height)
{
    // Rounded up so that the drawing is not cut off: a height of 18 needs a width of 43.2 and gets
    // 44. The drawing itself keeps the unrounded height.
    setFixedSize(int(std::ceil(2.4 * height)), int(std::ceil(height)));
    setAccessibleName(QString::fromStdString(label(gesture_)));
}

void GestureGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colours are looked up at each paint, so a changed theme shows at the next repaint.
    draw(painter, gesture_, height_, Theme::accentText.in(*this), Theme::textColour(*this, Theme::secondaryOpacity));
}

void GestureGlyph::draw(
    QPainter& painter, const Gesture& gesture, double height, const QColor& ink, const QColor& secondary)
{
    const Sizes s(height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen line(ink, s.L, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(ink);
    const auto strokeOnly = [&] { painter.setBrush(Qt::NoBrush); };
    const auto filled = [&] { painter.setBrush(ink); };
    // A gesture that reports no fingers still gets one dot, and dotRow never sees a count below
    // one.
    const int n = std::max(1, gesture.fingers());
    switch (gesture.kind()) {
    case Gesture::Kind::tap:
    case Gesture::Kind::doubleTap: {
        // With the line pen on, each dot would grow by the width of the stroke, at height 20 from
        // 5.2 to 6.6.
        painter.setPen(Qt::NoPen);
        const QRectF row = dotRow(painter, s, n, { s.cx, s.cy });
        painter.setPen(line);
        const int rings = gesture.kind() == Gesture::Kind::tap ? 1 : 2;
        for (int i = 0; i < rings; ++i)
            ring(painter, s, row, (0.45 + 0.42 * i) * s.D);
        break;
    }
    case Gesture::Kind::swipe: {
        const auto direction = gesture.as<Gesture::Swipe>()->direction;
        // The dots move against the swipe to make room for the arrow. At height 20 a left swipe of
        // three fingers shifts them by 4.4: they span 17.74 to 39.06 and the arrow runs from 15.14
        // to 7.94, so the whole stays near the middle at 24. For up and down, y grows downwards.
        const double k = 0.22 * s.H;
        QPointF c(s.cx, s.cy);
        switch (direction) {
        case SwipeDirection::left:
            c.rx() += k;
            break;
        case SwipeDirection::right:
            c.rx() -= k;
            break;
        case SwipeDirection::up:
            c.ry() += k;
            break;
        case SwipeDirection::down:
            c.ry() -= k;
            break;
        }
        painter.setPen(Qt::NoPen);
        const QRectF r = dotRow(painter, s, n, c);
        painter.setPen(line);
        strokeOnly();
        switch (direction) {
        case SwipeDirection::left:
            arrow(painter, s, { r.left() - s.D / 2, r.center().y() }, { r.left() - s.D / 2 - s.A, r.center().y() });
            break;
        case SwipeDirection::right:
            arrow(painter, s, { r.right() + s.D / 2, r.center().y() }, { r.right() + s.D / 2 + s.A, r.center().y() });
            break;
        case SwipeDirection::up:
            arrow(painter, s, { r.center().x(), r.top() - s.D / 2 }, { r.center().x(), r.top() - s.D / 2 - s.A });
            break;
        case SwipeDirection::down:
            arrow(painter, s, { r.center().x(), r.bottom() + s.D / 2 }, { r.center().x(), r.bottom() + s.D / 2 + s.A });
            break;
        }
        break;
    }
    case Gesture::Kind::pinch: {
        painter.setPen(Qt::NoPen);
        const QRectF r = dotRow(painter, s, n, { s.cx, s.cy });
        painter.setPen(line);
        strokeOnly();
        const bool open = gesture.as<Gesture::Pinch>()->direction == PinchDirection::open;
        const double y = r.center().y();
        // The arrows are shorter here, as one stands on either side. At height 20 four dots begin
        // at 9.31, so the outer end is at 0.95; a full A would pass the left border. Opening and
        // closing use the same points with start and end swapped.
        const QPointF leftInner(r.left() - s.D / 2, y), leftOuter(r.left() - s.D / 2 - 0.8 * s.A, y);
        const QPointF rightInner(r.right() + s.D / 2, y), rightOuter(r.right() + s.D / 2 + 0.8 * s.A, y);
        arrow(painter, s, open ? leftInner : leftOuter, open ? leftOuter : leftInner);
        arrow(painter, s, open ? rightInner : rightOuter, open ? rightOuter : rightInner);
        break;
    }
    case Gesture::Kind::rotate: {
        painter.setPen(Qt::NoPen);
        const QRectF r = dotRow(painter, s, n, { s.cx, s.cy });
        painter.setPen(line);
        strokeOnly();
        const double radius = 0.9 * s.D + std::max(s.D, r.width()) / 2;
        const bool right = gesture.as<Gesture::Rotate>()->direction == RotateDirection::right;
        // As y grows downwards, going from 200 to 340 degrees passes 270 at the top, which is
        // clockwise. The other direction runs the same arc backwards. It is drawn as 24 short
        // lines.
        const double from = right ? 200 : 340, to = right ? 340 : 200;
        QPainterPath arc;
        for (int i = 0; i <= 24; ++i) {
            const double a = (from + (to - from) * i / 24.0) * std::numbers::pi / 180;
            const QPointF p(s.cx + radius * std::cos(a), s.cy + radius * std::sin(a));
            if (i == 0)
                arc.moveTo(p);
            else
                arc.lineTo(p);
        }
        painter.drawPath(arc);
        const double endAngle = to * std::numbers::pi / 180;
        const QPointF e(s.cx + radius * std::cos(endAngle), s.cy + radius * std::sin(endAngle));
        // Only the head is wanted here, so the shaft is a mere 0.01 long and just gives arrow a
        // direction. That is the tangent at the arc's end: 340 + 90 is 70 degrees clockwise, and
        // 200 - 90 is 110 the other way.
        const double tau = (right ? 70.0 : 110.0) * std::numbers::pi / 180;
        arrow(painter, s, { e.x() - 0.01 * std::cos(tau), e.y() - 0.01 * std::sin(tau) }, e);
        break;
    }
    case Gesture::Kind::edgeSwipe: {
        const auto edge = gesture.as<Gesture::EdgeSwipe>()->edge;
        const double e = 0.08 * s.H;
        painter.save();
        painter.setPen(QPen(secondary, 1.4 * s.L, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
        switch (edge) {
        case PadEdge::left:
            painter.drawLine(QPointF(e, e), QPointF(e, s.H - e));
            break;
        case PadEdge::right:
            painter.drawLine(QPointF(s.W - e, e), QPointF(s.W - e, s.H - e));
            break;
        case PadEdge::top:
            painter.drawLine(QPointF(s.cx - 0.6 * s.H, e), QPointF(s.cx + 0.6 * s.H, e));
            break;
        case PadEdge::bottom:
            painter.drawLine(QPointF(s.cx - 0.6 * s.H, s.H - e), QPointF(s.cx + 0.6 * s.H, s.H - e));
            break;
        }
        painter.restore();
        QPointF c;
        switch (edge) {
        case PadEdge::left:
            // The distance grows with the number of dots, so that a longer row still clears the
            // edge line. At height 20 the line is at 1.6; two dots are centred at 12 and begin at
            // 5.37, four are centred at 22.4 and begin at 7.71.
            c = { e + n * s.D, s.cy };
            break;
        case PadEdge::right:
            c = { s.W - e - n * s.D, s.cy };
            break;
        case PadEdge::top:
            c = { s.cx, e + s.D };
            break;
        case PadEdge::bottom:
            c = { s.cx, s.H - e - s.D };
            break;
        }
        painter.setPen(Qt::NoPen);
        const QRectF r = dotRow(painter, s, n, c);
        painter.setPen(line);
        strokeOnly();
        // The arrow points inwards from the edge in all four cases. For top and bottom it stands
        // beside the row, not past it, because the glyph is much wider than high.
        const QPointF side(r.right() + s.D / 2, r.center().y());
        switch (edge) {
        case PadEdge::left:
            arrow(painter, s, side, side + QPointF(s.A, 0));
            break;
        case PadEdge::right: {
            const QPointF start(r.left() - s.D / 2, r.center().y());
            arrow(painter, s, start, start - QPointF(s.A, 0));
            break;
        }
        case PadEdge::top:
            arrow(painter, s, side, side + QPointF(0, 0.8 * s.A));
            break;
        case PadEdge::bottom:
            arrow(painter, s, side, side - QPointF(0, 0.8 * s.A));
            break;
        }
        break;
    }
    case Gesture::Kind::cornerTap: {
        // The pad is an outline in the secondary colour, 28 by 16 at height 20. The finger count
        // is not used: one dot stands 0.9 * D in from both sides of its corner, for the top left
        // at 14.68, 6.68.
        const QRectF pad(s.cx - 0.7 * s.H, 0.1 * s.H, 1.4 * s.H, 0.8 * s.H);
        painter.save();
        painter.setPen(QPen(secondary, s.R));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(pad, 0.12 * s.H, 0.12 * s.H);
        painter.restore();
        const auto corner = gesture.as<Gesture::CornerTap>()->corner;
        const bool left = corner == PadCorner::topLeft || corner == PadCorner::bottomLeft;
        const bool top = corner == PadCorner::topLeft || corner == PadCorner::topRight;
        const QPointF c(left ? pad.left() + 0.9 * s.D : pad.right() - 0.9 * s.D,
            top ? pad.top() + 0.9 * s.D : pad.bottom() - 0.9 * s.D);
        const QRectF dot(c.x() - s.D / 2, c.y() - s.D / 2, s.D, s.D);
        painter.setPen(Qt::NoPen);
        filled();
        painter.drawEllipse(dot);
        painter.setPen(line);
        ring(painter, s, dot, 0.45 * s.D);
        break;
    }
    case Gesture::Kind::tipTap: {
        const bool left = gesture.as<Gesture::TipTap>()->side == TipSide::left;
        // The tapping finger is the filled dot with a ring, on the side the gesture names; the
        // resting one is an empty circle on the other side.
        const QPointF tapping(s.cx + (left ? -1.1 : 1.1) * s.D, s.cy), resting(s.cx + (left ? 1.1 : -1.1) * s.D, s.cy);
        const QRectF dot(tapping.x() - s.D / 2, tapping.y() - s.D / 2, s.D, s.D);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(dot);
        painter.setPen(line);
        ring(painter, s, dot, 0.45 * s.D);
        strokeOnly();
        // Shrunk by half the stroke on each side, so that the circle's outer edge is as wide as a
        // filled dot.
        painter.drawEllipse(QRectF(resting.x() - s.D / 2, resting.y() - s.D / 2, s.D, s.D)
                                .adjusted(s.L / 2, s.L / 2, -s.L / 2, -s.L / 2));
        break;
    }
    case Gesture::Kind::shape: {
        // With a brush set, the open curve would be closed and filled. The same curve stands for
        // any shape; only the dot at its start is filled.
        strokeOnly();
        const QPointF start(0.18 * s.W, 0.62 * s.H);
        QPainterPath path(start);
        path.cubicTo(QPointF(0.25 * s.W, 0.05 * s.H), QPointF(0.42 * s.W, 0.05 * s.H), QPointF(0.5 * s.W, 0.3 * s.H));
        path.cubicTo(QPointF(0.58 * s.W, 0.95 * s.H), QPointF(0.75 * s.W, 0.95 * s.H), QPointF(0.82 * s.W, 0.4 * s.H));
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        filled();
        painter.drawEllipse(QRectF(start.x() - s.D / 2, start.y() - s.D / 2, s.D, s.D));
        break;
    }
    case Gesture::Kind::hold: {
        painter.setPen(Qt::NoPen);
        // The row sits a little above the middle to balance the bar below it, which is as wide as
        // the row.
        const QRectF r = dotRow(painter, s, n, { s.cx, s.cy - 0.3 * s.D });
        painter.setPen(line);
        painter.drawLine(QPointF(r.left(), r.bottom() + 0.7 * s.D), QPointF(r.right(), r.bottom() + 0.7 * s.D));
        break;
    }
    }
    // Pairs with the save at the top, so the caller gets its pen, brush and hints back.
    painter.restore();
}

} // namespace quorlin
