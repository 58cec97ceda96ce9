// The small line picture of a gesture: fingers as dots, motion as arrows,
// taps as rings around the dots. Its width is always 2.4 times its height.
#pragma once

#include <QWidget>

#include "QuorlinCore/Gestures/Gesture.hpp"

class QPainter;

namespace quorlin {

class GestureGlyph : public QWidget {
    Q_OBJECT

public:
    GestureGlyph(Gesture gesture, double height, QWidget* parent = nullptr);

    // Draws the glyph with its top left at the painter's origin.
    static void draw(
        QPainter& painter, const Gesture& gesture, double height, const QColor& ink, const QColor& secondary);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Gesture gesture_;
    double height_;
};

} // namespace quorlin
