/*
 * Turns a gesture into a small figure of dots, strokes and arrows, either as a widget of fixed
 * size or straight onto a painter the caller passes in. Metrics derives the proportions from the
 * height, figure() picks the layout for the gesture's kind, and Pen carries it out. The static
 * paint() runs figure() twice with the same metrics: first with a measuring pen that gathers the
 * bounds, then with a drawing pen, shrunk if the bounds leave the box. The second paint() draws a
 * recorded stroke instead and falls back to the first when there is none to draw.
 */
#include "quorlin/views/common/GestureGlyph.hpp"

#include "quorlin/text/Wording.hpp"
#include "quorlin/views/common/Theme.hpp"

#include "QuorlinCore/Foundation/Overloaded.hpp"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quorlin {

namespace {

constexpr double degrees = std::numbers::pi / 180.0;

// The sizes of one glyph, all scaled from its height.
struct Metrics {
    // Members are initialised in this order, so D must stay ahead of G, which is computed from it.
    // L and R are line widths with a floor in absolute units: at height 10, L would be 0.7 but
    // becomes 1.2, so small glyphs keep visible lines.
    double H, W, D, G, L, R, A, B, cx, cy;

    explicit Metrics(double height)
        : H(height)
        , W(GestureGlyph::widthPerHeight * height)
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

    // The box around n dots of diameter D with gaps of G between them, centred on the point. At
    // height 100, three dots take 3 * 26 + 2 * 14.3 = 106.6 across and 26 down.
    QRectF row(int n, QPointF centre) const
    {
        const double width = n * D + (n - 1) * G;
        return { centre.x() - width / 2, centre.y() - D / 2, width, D };
    }
};

// Carries out the drawing steps of figure() in one of two modes. Both modes go through the same
// calls, so a new drawing step needs a measuring branch too, or the fit in paint() will not
// account for it.
class Pen {
public:
    Pen(QPainter& painter, const Metrics& m, const QColor& ink, const QColor& secondary)
        : p(painter)
        , m(m)
        , ink(ink)
        , secondary(secondary)
    {
    }

    // Uses just the left top corner of the row and lays the dots out from there, so the rectangle
    // should come from Metrics::row() with the same n, or be a square of side D for one dot.
    void dots(const QRectF& row, int n)
    {
        if (measuring) {
            bounds |= QRectF(row.left(), row.top(), n * m.D + (n - 1) * m.G, m.D);
            return;
        }
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int i = 0; i < n; ++i)
            p.drawEllipse(QRectF(row.left() + i * (m.D + m.G), row.top(), m.D, m.D));
    }

    void stroke(const QPainterPath& path, const QColor& colour, double width, Qt::PenJoinStyle join = Qt::RoundJoin)
    {
        if (measuring) {
            // The path's own box ignores the pen, so half the line width is added on each side.
            // That also covers the round caps, and gives a straight line, whose box has no height
            // or no width, a real extent.
            bounds |= path.boundingRect().adjusted(-width / 2, -width / 2, width / 2, width / 2);
            return;
        }
        QPen pen(colour, width, Qt::SolidLine, Qt::RoundCap, join);
        // Matters for the miter join alone; round joins ignore it.
        pen.setMiterLimit(10);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }

    // Adds the two short lines of an arrow head at q, for a motion heading along theta in radians.
    // Turning 144 degrees from the heading points each line backwards, 36 degrees off the shaft:
    // for theta 0 and length 10 they end about 8.1 behind the tip and 5.9 to either side.
    static void barbs(QPainterPath& path, QPointF q, double theta, double length)
    {
        for (double turn : { 144.0, -144.0 }) {
            path.moveTo(q);
            path.lineTo(q + QPointF(std::cos(theta + turn * degrees), std::sin(theta + turn * degrees)) * length);
        }
    }

    void arrow(QPointF from, QPointF to) { arrow(from, to, m.B); }

    void arrow(QPointF from, QPointF to, double barb)
    {
        QPainterPath path(from);
        path.lineTo(to);
        barbs(path, to, std::atan2(to.y() - from.y(), to.x() - from.x()), barb);
        stroke(path, ink, m.L);
    }

    // The corner radius is half the grown height, which makes a circle around one dot and a
    // capsule around a row.
    void ring(const QRectF& around, double margin)
    {
        const QRectF grown = around.adjusted(-margin, -margin, margin, margin);
        QPainterPath path;
        path.addRoundedRect(grown, grown.height() / 2, grown.height() / 2);
        stroke(path, ink, m.R);
    }

    // Painter and metrics are held by reference, so both must outlive the pen.
    QPainter& p;
    const Metrics& m;
    QColor ink;
    QColor secondary;
    // A measuring pen draws nothing and only notes where it would draw.
    bool measuring = false;
    // Starts as a null rectangle, which a union ignores, so the first shape sets the bounds
    // without pulling in the point (0, 0). It is in the glyph's own coordinates, with the box's
    // corner at zero.
    QRectF bounds;
};

QPointF rowMiddleLeft(const QRectF& r)
{
    return { r.left(), r.center().y() };
}
QPointF rowMiddleRight(const QRectF& r)
{
    return { r.right(), r.center().y() };
}

// Lays out one gesture in a box of W by H with its corner at zero. std::visit needs a handler for
// each kind the payload can hold, so a new kind must get its lambda here before this compiles.
void figure(Pen& pen, const Metrics& m, const Gesture& gesture)
{
    const QPointF centre(m.cx, m.cy);
    const QColor ink = pen.ink;
    const QColor secondary = pen.secondary;
    std::visit(
        Overloaded {
            [&](const Gesture::Tap& tap) {
                const QRectF row = m.row(tap.fingers, centre);
                pen.dots(row, tap.fingers);
                pen.ring(row, 0.45 * m.D);
            },
            [&](const Gesture::DoubleTap& tap) {
                const QRectF row = m.row(tap.fingers, centre);
                pen.dots(row, tap.fingers);
                for (int i = 0; i < 2; ++i)
                    pen.ring(row, (0.45 + 0.42 * i) * m.D);
            },
            [&](const Gesture::Swipe& swipe) {
                // The row moves against the swipe to make room for the arrow, so row and arrow
                // together sit near the middle. For a left swipe the row's centre goes 0.22 H to
                // the right, while the arrow reaches 0.13 H + 0.36 H = 0.49 H past the row's left
                // end.
                const double shift = 0.22 * m.H;
                QPointF at = centre;
                switch (swipe.direction) {
                case SwipeDirection::left:
                    at.rx() += shift;
                    break;
                case SwipeDirection::right:
                    at.rx() -= shift;
                    break;
                case SwipeDirection::up:
                    at.ry() += shift;
                    break;
                case SwipeDirection::down:
                    at.ry() -= shift;
                    break;
                }
                const QRectF row = m.row(swipe.fingers, at);
                pen.dots(row, swipe.fingers);
                const double gap = m.D / 2;
                switch (swipe.direction) {
                case SwipeDirection::left:
                    pen.arrow(rowMiddleLeft(row) - QPointF(gap, 0), rowMiddleLeft(row) - QPointF(gap + m.A, 0));
                    break;
                case SwipeDirection::right:
                    pen.arrow(rowMiddleRight(row) + QPointF(gap, 0), rowMiddleRight(row) + QPointF(gap + m.A, 0));
                    break;
                case SwipeDirection::up:
                    pen.arrow({ row.center().x(), row.top() - gap }, { row.center().x(), row.top() - gap - m.A });
                    break;
                case SwipeDirection::down:
                    pen.arrow({ row.center().x(), row.bottom() + gap }, { row.center().x(), row.bottom() + gap + m.A });
                    break;
                }
            },
            [&](const Gesture::Pinch& pinch) {
                const QRectF row = m.row(pinch.fingers, centre);
                pen.dots(row, pinch.fingers);
                // At the map's size the two directions differ only by where
                // the heads are: heads as wide as a dot, on arrows as long as
                // a swipe's, and a closing pinch's heads kept clear of the
                // dots they point at.
                const bool open = pinch.direction == PinchDirection::open;
                const double clear = open ? m.D / 2 : 0.8 * m.D;
                const QPointF leftInner = rowMiddleLeft(row) - QPointF(clear, 0);
                const QPointF rightInner = rowMiddleRight(row) + QPointF(clear, 0);
                const QPointF leftOuter = leftInner - QPointF(m.A, 0);
                const QPointF rightOuter = rightInner + QPointF(m.A, 0);
                // Half the line width is added because the stroke thickens the head. At height 100
                // the barb is 13 + 3.5 = 16.5, its ends lie about 19.4 apart, and with the line's
                // 7 the head comes to about 26.4, against a dot of 26.
                const double barb = std::max(m.B, 0.5 * m.D + m.L / 2);
                if (open) {
                    pen.arrow(leftInner, leftOuter, barb);
                    pen.arrow(rightInner, rightOuter, barb);
                } else {
                    pen.arrow(leftOuter, leftInner, barb);
                    pen.arrow(rightOuter, rightInner, barb);
                }
            },
            [&](const Gesture::Rotate& rotate) {
                const QRectF row = m.row(rotate.fingers, centre);
                pen.dots(row, rotate.fingers);
                // Half the row plus 0.9 D, so the arc passes clear of the outermost dots whatever
                // the number of fingers.
                const double radius = 0.9 * m.D + std::max(m.D, row.width()) / 2;
                const bool right = rotate.direction == RotateDirection::right;
                // Angles grow clockwise on screen because y points down, and 270 is the top. Going
                // from 200 up to 340 therefore runs over the top from left to right, and a left
                // rotation runs the same arc backwards.
                const double start = right ? 200 : 340;
                const double end = right ? 340 : 200;
                const auto at = [&](double angle) {
                    return centre + QPointF(std::cos(angle * degrees), std::sin(angle * degrees)) * radius;
                };
                QPainterPath arc(at(start));
                // Each of the 48 chords spans under 3 degrees, short enough to look round.
                for (int step = 1; step <= 48; ++step)
                    arc.lineTo(at(start + (end - start) * step / 48.0));
                pen.stroke(arc, ink, m.L);
                // The heading at the arc's end is its tangent: 340 + 90 = 430, the same as 70,
                // when the angle grows, and 200 - 90 = 110 when it falls. Changing the end angles
                // means changing these too.
                const double tau = (right ? 70 : 110) * degrees;
                const QPointF e = at(end);
                QPainterPath head(e - 0.01 * QPointF(std::cos(tau), std::sin(tau)));
                head.lineTo(e);
                Pen::barbs(head, e, tau, m.B);
                pen.stroke(head, ink, m.L);
            },
            [&](const Gesture::EdgeSwipe& swipe) {
                const double e = 0.08 * m.H;
                const int n = swipe.fingers;
                QPainterPath edge;
                QPointF rowCentre;
                switch (swipe.edge) {
                case PadEdge::left:
                    edge.moveTo(e, e);
                    edge.lineTo(e, m.H - e);
                    // Moving the centre by n * D keeps the row off the edge line for any number of
                    // fingers. The space between e and the nearest dot is (0.225 n + 0.275) D:
                    // half a dot for one finger, 0.725 D for two.
                    rowCentre = { e + n * m.D, m.cy };
                    break;
                case PadEdge::right:
                    edge.moveTo(m.W - e, e);
                    edge.lineTo(m.W - e, m.H - e);
                    rowCentre = { m.W - e - n * m.D, m.cy };
                    break;
                case PadEdge::top:
                    edge.moveTo(m.cx - 0.6 * m.H, e);
                    edge.lineTo(m.cx + 0.6 * m.H, e);
                    rowCentre = { m.cx, e + m.D };
                    break;
                case PadEdge::bottom:
                    edge.moveTo(m.cx - 0.6 * m.H, m.H - e);
                    edge.lineTo(m.cx + 0.6 * m.H, m.H - e);
                    rowCentre = { m.cx, m.H - e - m.D };
                    break;
                }
                pen.stroke(edge, secondary, 1.4 * m.L, Qt::MiterJoin);
                const QRectF row = m.row(n, rowCentre);
                pen.dots(row, n);
                // For the left, top and bottom edges the arrow starts beside the row's right end.
                // From the top or bottom it then runs parallel to the motion next to the dots, not
                // beyond them; the right edge uses the row's left end instead.
                const QPointF right = rowMiddleRight(row) + QPointF(m.D / 2, 0);
                switch (swipe.edge) {
                case PadEdge::left:
                    pen.arrow(right, right + QPointF(m.A, 0));
                    break;
                case PadEdge::right: {
                    const QPointF left = rowMiddleLeft(row) - QPointF(m.D / 2, 0);
                    pen.arrow(left, left - QPointF(m.A, 0));
                    break;
                }
                case PadEdge::top:
                    pen.arrow(right, right + QPointF(0, 0.8 * m.A));
                    break;
                case PadEdge::bottom:
                    pen.arrow(right, right - QPointF(0, 0.8 * m.A));
                    break;
                }
            },
            [&](const Gesture::CornerTap& tap) {
                const QRectF pad(m.cx - 0.7 * m.H, 0.1 * m.H, 1.4 * m.H, 0.8 * m.H);
                QPainterPath outline;
                outline.addRoundedRect(pad, 0.12 * m.H, 0.12 * m.H);
                pen.stroke(outline, secondary, m.R);
                // The dot's centre lies this far in from both sides of the chosen corner. At
                // height 100 the pad's top left is (50, 10), so the dot for that corner is centred
                // on (73.4, 33.4).
                const double in = 0.9 * m.D;
                const bool left = tap.corner == PadCorner::topLeft || tap.corner == PadCorner::bottomLeft;
                const bool top = tap.corner == PadCorner::topLeft || tap.corner == PadCorner::topRight;
                const QPointF dot(left ? pad.left() + in : pad.right() - in, top ? pad.top() + in : pad.bottom() - in);
                const QRectF square(dot.x() - m.D / 2, dot.y() - m.D / 2, m.D, m.D);
                pen.dots(square, 1);
                pen.ring(square, 0.45 * m.D);
            },
            [&](const Gesture::TipTap& tip) {
                // The tapping finger is a filled dot with a ring on the side the gesture names;
                // the resting one is a hollow dot opposite. Their centres are 2.2 D apart, which
                // leaves room for the ring between them.
                const double sign = tip.side == TipSide::left ? -1 : 1;
                const QPointF tapping(m.cx + sign * 1.1 * m.D, m.cy);
                const QPointF resting(m.cx - sign * 1.1 * m.D, m.cy);
                const QRectF tapSquare(tapping.x() - m.D / 2, tapping.y() - m.D / 2, m.D, m.D);
                pen.dots(tapSquare, 1);
                pen.ring(tapSquare, 0.45 * m.D);
                QPainterPath outline;
                // The outline is drawn half inside and half outside its path, so the path shrinks
                // by half a line to make the hollow dot exactly as large as a filled one.
                const double inset = m.L / 2;
                outline.addEllipse(QRectF(resting.x() - m.D / 2, resting.y() - m.D / 2, m.D, m.D)
                                       .adjusted(inset, inset, -inset, -inset));
                pen.stroke(outline, ink, m.L);
            },
            [&](const Gesture::DrawnShape&) {
                const QPointF s(0.18 * m.W, 0.62 * m.H);
                QPainterPath path(s);
                path.cubicTo({ 0.25 * m.W, 0.05 * m.H }, { 0.42 * m.W, 0.05 * m.H }, { 0.5 * m.W, 0.3 * m.H });
                path.cubicTo({ 0.58 * m.W, 0.95 * m.H }, { 0.75 * m.W, 0.95 * m.H }, { 0.82 * m.W, 0.4 * m.H });
                pen.stroke(path, ink, m.L);
                pen.dots(QRectF(s.x() - m.D / 2, s.y() - m.D / 2, m.D, m.D), 1);
            },
            [&](const Gesture::Hold& hold) {
                // Raised a little so that the dots and the bar beneath them are together roughly
                // centred: the dots begin 0.8 D above the middle and the bar lies 0.9 D below it.
                const QRectF row = m.row(hold.fingers, centre - QPointF(0, 0.3 * m.D));
                pen.dots(row, hold.fingers);
                QPainterPath bar(QPointF(row.left(), row.bottom() + 0.7 * m.D));
                bar.lineTo(row.right(), row.bottom() + 0.7 * m.D);
                pen.stroke(bar, ink, m.L);
            },
        },
        gesture.payload);
}

} // namespace

// The parameter has been moved from by the time the body runs, so the label is taken from
// gesture_. The size depends on height_ alone, which is why setGesture() need not set it again.
GestureGlyph::GestureGlyph(Gesture gesture, double height, QWidget* parent)
    : QWidget(parent)
    , gesture_(std::move(gesture))
    , height_(height)
{
    setFixedSize(sizeHint());
    setAccessibleName(QString::fromStdString(label(gesture_)));
}

void GestureGlyph::setGesture(Gesture gesture)
{
    gesture_ = std::move(gesture);
    setAccessibleName(QString::fromStdString(label(gesture_)));
    update();
}

QSize GestureGlyph::sizeHint() const
{
    // Rounded up so that no part of the box is lost: height 18 gives a width of 43.2 and a widget
    // 44 wide. paintEvent() splits the spare 0.8 evenly between both sides.
    return { static_cast<int>(std::ceil(widthPerHeight * height_)), static_cast<int>(std::ceil(height_)) };
}

void GestureGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPointF origin((width() - widthPerHeight * height_) / 2, (height() - height_) / 2);
    paint(painter, origin, gesture_, height_, Theme::accentText.in(*this),
        Theme::textColour(*this, Theme::secondaryOpacity));
}

void GestureGlyph::paint(QPainter& painter, QPointF origin, const Gesture& gesture, double height, const QColor& ink,
    const QColor& secondary)
{
    const Metrics m(height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(origin);
    const QPointF centre(m.cx, m.cy);
    // Many fingers with their motion can reach past the glyph's box, into
    // the words beside it or over a spot's edge: such a figure is drawn
    // smaller, about the box's centre, until it fits.
    Pen measure(painter, m, ink, secondary);
    measure.measuring = true;
    // Must run before any scaling, since the bounds are compared with the unscaled box.
    figure(measure, m, gesture);
    if (!QRectF(0, 0, m.W, m.H).contains(measure.bounds)) {
        const QRectF& used = measure.bounds;
        // The larger reach to either side of the centre counts, because the scaling keeps the
        // centre in place. An open pinch of five fingers at height 100 reaches 93.6 + 13 + 36 +
        // 3.5 = 146.1 sideways where the box allows 120, so it is drawn at about 0.82. Line widths
        // shrink with it.
        const double across = std::max(used.right() - m.cx, m.cx - used.left());
        const double down = std::max(used.bottom() - m.cy, m.cy - used.top());
        const double fit = std::min({ 1.0, m.cx / across, m.cy / down });
        painter.translate(centre);
        painter.scale(fit, fit);
        painter.translate(-centre);
    }
    Pen pen(painter, m, ink, secondary);
    figure(pen, m, gesture);
    painter.restore();
}

void GestureGlyph::paint(QPainter& painter, QPointF origin, const Gesture& gesture, const Stroke& drawing,
    double height, const QColor& ink, const QColor& secondary)
{
    // One point makes no line, and the size check also guarantees that drawing.front() exists
    // below.
    if (!gesture.as<Gesture::DrawnShape>() || drawing.size() < 2) {
        paint(painter, origin, gesture, height, ink, secondary);
        return;
    }
    const Metrics m(height);
    // A stored drawing lies within -0.5 to 0.5 on both axes, y upwards.
    const double side = m.H - m.L;
    const QPointF middle = origin + QPointF(m.cx, m.cy);
    // Negating y turns the drawing's upward axis into the painter's downward one.
    const auto place = [&](const StrokePoint& p) { return middle + QPointF(side * p.x, -side * p.y); };
    QPainterPath path(place(drawing.front()));
    for (std::size_t i = 1; i < drawing.size(); ++i)
        path.lineTo(place(drawing[i]));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, m.L, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawEllipse(place(drawing.front()), m.D / 2, m.D / 2);
    painter.restore();
}

} // namespace quorlin
