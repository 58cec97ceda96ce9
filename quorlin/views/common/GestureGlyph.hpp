// A small line icon of a gesture: fingers as dots, motion as arrows, taps as
// rings around the dots. It is always 2.4 times as wide as it is high, and
// every size in it scales with its height.
#pragma once

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"

#include <QColor>
#include <QPointF>
#include <QWidget>

class QPainter;

namespace quorlin {

class GestureGlyph : public QWidget {
    Q_OBJECT

public:
    static constexpr double widthPerHeight = 2.4;

    GestureGlyph(Gesture gesture, double height, QWidget* parent = nullptr);

    const Gesture& gesture() const { return gesture_; }
    double glyphHeight() const { return height_; }
    void setGesture(Gesture gesture);

    // Draws the glyph with its top left corner at `origin`: `ink` for dots,
    // arrows, arcs, rings and shapes; `secondary` for the pad outline of a
    // corner tap and the edge line of an edge swipe.
    static void paint(QPainter& painter, QPointF origin, const Gesture& gesture, double height, const QColor& ink,
        const QColor& secondary);

    // The same for a drawn shape whose drawing is known: that drawing, in a
    // square of the glyph's height in the middle of its box, with a dot where
    // it starts. Without a drawing (or for another gesture) the usual glyph.
    static void paint(QPainter& painter, QPointF origin, const Gesture& gesture, const Stroke& drawing, double height,
        const QColor& ink, const QColor& secondary);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Gesture gesture_;
    double height_;
};

} // namespace quorlin
