// The trackpad drawn as a physical slab seen from above and a little in
// front, tilted through MapProjection: its side, face, sheen, bevel and inner
// line composited as one picture, then a soft and a hard shadow under it. The
// pad map, the guide's stage and the touch check draw it under their scenes.
#pragma once

#include <QImage>
#include <QPainterPath>
#include <QWidget>

#include "quorlin/settings/MapProjection.hpp"

class QPainter;

namespace quorlin {

struct SlabLook {
    MapRect pad;
    MapAngle angle;
    double cornerRadius = 26;
    // The slab's thickness in points.
    double depth = 9;
    bool dark = false;

    friend bool operator==(const SlabLook&, const SlabLook&) = default;
};

// A view's last slab, drawn again as long as its look, size and pixel ratio
// stay: the shadows' blurs cost most of a slab, and the scenes drawn over it
// repaint many times a second.
class SlabPicture {
public:
    void paint(QPainter& painter, const SlabLook& look, QSizeF size);

private:
    SlabLook look_;
    QSizeF size_;
    qreal devicePixelRatio_ = 0;
    QImage image_;
};

class TrackpadSlab : public QWidget {
    Q_OBJECT

public:
    explicit TrackpadSlab(SlabLook look = {}, QWidget* parent = nullptr);

    void setLook(SlabLook look);
    const SlabLook& look() const { return look_; }

    // The outline of the slab's top face.
    static QPainterPath topPath(const SlabLook& look);
    // How far the side layer lies from the face: 1.6·depth·sin(yaw) across
    // and depth down.
    static QPointF sideOffset(const SlabLook& look);
    // The slab in an area of `size` points, its shadows included, at the
    // device pixel ratio given. An area under one point draws nothing.
    static QImage render(const SlabLook& look, QSizeF size, qreal devicePixelRatio);
    static void paint(QPainter& painter, const SlabLook& look, QSizeF size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SlabLook look_;
    SlabPicture picture_;
};

} // namespace quorlin
