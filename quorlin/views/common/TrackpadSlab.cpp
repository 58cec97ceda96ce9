#include "quorlin/views/common/TrackpadSlab.hpp"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

#include "quorlin/views/common/Dither.hpp"

namespace quorlin {

namespace {

QPainterPath pathOf(const std::vector<MapPoint>& points)
{
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            path.moveTo(points[i].x, points[i].y);
        else
            path.lineTo(points[i].x, points[i].y);
    }
    path.closeSubpath();
    return path;
}

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level));
}

QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, float(opacity));
}

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

// A point given in the unit square of the face's bounding box.
QPointF inBox(const QRectF& box, double u, double v)
{
    return { box.left() + u * box.width(), box.top() + v * box.height() };
}

// The picture's shape in black at `opacity`, blurred by `radius` points. The
// blur is worked at half size: a soft shadow loses nothing by it and the map
// redraws it on every step of its tilt.
QImage shadowOf(const QImage& picture, double opacity, double radius)
{
    const QSize half = picture.size() / 2;
    if (half.isEmpty())
        return {};
    // Worked in device pixels: a picture drawn at a device pixel ratio of 2
    // would otherwise go into the scene at a quarter of its size and come
    // out as a small block in its top left corner.
    QImage shape = picture.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shape.setDevicePixelRatio(1);
    {
        QPainter tint(&shape);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shape.rect(), black(opacity));
    }
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(shape));
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(radius * picture.devicePixelRatio() / 2);
    blur->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage blurred(half, QImage::Format_ARGB32_Premultiplied);
    blurred.fill(Qt::transparent);
    {
        QPainter painter(&blurred);
        scene.render(&painter, QRectF(blurred.rect()), QRectF(QPointF(0, 0), QSizeF(half)));
    }
    QImage full = blurred.scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    full.setDevicePixelRatio(picture.devicePixelRatio());
    return full;
}

} // namespace

TrackpadSlab::TrackpadSlab(SlabLook look, QWidget* parent)
    : QWidget(parent)
    , look_(look)
{
    // A picture only: the views over it speak for the pad.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrackpadSlab::setLook(SlabLook look)
{
    if (look == look_)
        return;
    look_ = look;
    update();
}

QPainterPath TrackpadSlab::topPath(const SlabLook& look)
{
    return pathOf(projectedRoundedRect(look.pad, look.pad, look.cornerRadius, look.angle));
}

QPointF TrackpadSlab::sideOffset(const SlabLook& look)
{
    return { 1.6 * look.depth * std::sin(look.angle.yaw * M_PI / 180), look.depth };
}

QImage TrackpadSlab::render(const SlabLook& look, QSizeF size, qreal devicePixelRatio)
{
    if (size.width() < 1 || size.height() < 1)
        return {};
    const QSize pixels(
        int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    // The face's greys span few levels over many points: drawn at 16 bits
    // and dithered down, they show no bands.
    QImage group = Dither::deepCanvas(pixels, devicePixelRatio);
    const bool dark = look.dark;
    const QPainterPath top = topPath(look);
    const QPainterPath inner
        = pathOf(projectedRoundedRect(look.pad, look.pad.insetBy(3, 3), look.cornerRadius - 3, look.angle));
    const QRectF box = top.boundingRect();
    {
        QPainter painter(&group);
        painter.setRenderHint(QPainter::Antialiasing);
        // Side: the face's outline moved down by the depth, and across with the turn.
        QLinearGradient side(inBox(box, 0.5, 0.6), inBox(box, 0.5, 1));
        side.setColorAt(0, grey(dark ? 0.21 : 0.8));
        side.setColorAt(1, grey(dark ? 0.12 : 0.66));
        const QPainterPath sidePath = top.translated(sideOffset(look));
        painter.setBrush(side);
        painter.setPen(QPen(black(dark ? 0.55 : 0.1), 1));
        painter.drawPath(sidePath);
        // Face.
        QLinearGradient face(inBox(box, 0, 0), inBox(box, 1, 1));
        face.setColorAt(0, grey(dark ? 0.31 : 0.975));
        face.setColorAt(1, grey(dark ? 0.235 : 0.885));
        painter.setPen(Qt::NoPen);
        painter.setBrush(face);
        painter.drawPath(top);
        // Sheen.
        QLinearGradient sheen(inBox(box, 0, 0), inBox(box, 1, 1));
        sheen.setColorAt(0, white(dark ? 0.09 : 0.6));
        sheen.setColorAt(0.5, white(0));
        painter.setBrush(sheen);
        painter.drawPath(top);
        // Bevel: a 4-point stroke clipped to the face, so only its inner half shows.
        painter.save();
        painter.setClipPath(top);
        QLinearGradient bevel(inBox(box, 0.5, 0), inBox(box, 0.5, 1));
        bevel.setColorAt(0, white(dark ? 0.3 : 1.0));
        bevel.setColorAt(0.5, white(dark ? 0.05 : 0.3));
        bevel.setColorAt(1, black(dark ? 0.4 : 0.16));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QBrush(bevel), 4));
        painter.drawPath(top);
        painter.restore();
        // Inner line.
        painter.setPen(QPen(black(dark ? 0.28 : 0.06), 0.75));
        painter.drawPath(inner);
    }

    QImage slab = Dither::deepCanvas(pixels, devicePixelRatio);
    {
        QPainter painter(&slab);
        const QImage soft = shadowOf(group, dark ? 0.55 : 0.18, 22);
        const QImage hard = shadowOf(group, dark ? 0.45 : 0.1, 2);
        if (!soft.isNull())
            painter.drawImage(QPointF(0, 16), soft);
        if (!hard.isNull())
            painter.drawImage(QPointF(0, 1), hard);
        painter.drawImage(QPointF(0, 0), group);
    }
    return Dither::toEightBits(slab);
}

void TrackpadSlab::paint(QPainter& painter, const SlabLook& look, QSizeF size)
{
    const QImage slab = render(look, size, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    if (!slab.isNull())
        painter.drawImage(QPointF(0, 0), slab);
}

void TrackpadSlab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    picture_.paint(painter, look_, size());
}

void SlabPicture::paint(QPainter& painter, const SlabLook& look, QSizeF size)
{
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (image_.isNull() || look != look_ || size != size_ || ratio != devicePixelRatio_) {
        image_ = TrackpadSlab::render(look, size, ratio);
        look_ = look;
        size_ = size;
        devicePixelRatio_ = ratio;
    }
    if (!image_.isNull())
        painter.drawImage(QPointF(0, 0), image_);
}

} // namespace quorlin
