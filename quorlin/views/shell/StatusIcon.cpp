#include "quorlin/views/shell/StatusIcon.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cstdlib>
#include <string_view>

namespace quorlin::StatusIcon {

namespace {

void drawDot(QPainter& painter, const QRectF& square, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(square);
    const double ring = ringPart * square.width();
    painter.setBrush(colour);
    painter.drawEllipse(square.adjusted(ring, ring, -ring, -ring));
}

} // namespace

bool draw(QPainter& painter, const QIcon& icon, const QRectF& r, bool paused, bool trying, bool attention)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = r.width();
    const double grow = iconGrowth * w;
    const QRectF iconRect = r.adjusted(-grow, -grow, grow, grow);
    if (!icon.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setOpacity((paused || trying) && !attention ? dimmedOpacity : 1.0);
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QSize pixels(qRound(iconRect.width() * ratio), qRound(iconRect.height() * ratio));
        QPixmap pixmap = icon.pixmap(pixels);
        painter.drawPixmap(iconRect, pixmap, QRectF(pixmap.rect()));
        painter.setOpacity(1.0);
    }
    const double d = dotPart * w;
    // The corners are the lower ones of a y-up picture: here y grows
    // downwards, so they lie at the rectangle's bottom edge.
    if (attention)
        drawDot(painter, QRectF(r.right() - d, r.bottom() - d, d, d), attentionColour);
    if (trying)
        drawDot(painter, QRectF(r.left(), r.bottom() - d, d, d), tryingColour);
    painter.restore();
    return true;
}

QImage image(const QIcon& icon, int pixels, bool paused, bool trying, bool attention)
{
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    draw(painter, icon, QRectF(0, 0, pixels, pixels), paused, trying, attention);
    return picture;
}

QIcon symbolicIcon(const QColor& ink)
{
    const QIcon symbol(QStringLiteral(":/quorlin/quorlin-symbolic.svg"));
    QIcon coloured;
    for (const int side : { 16, 22, 24, 32, 44, 48, 64, 72, 96, 128 }) {
        QImage picture = symbol.pixmap(QSize(side, side)).toImage();
        if (picture.isNull())
            return {};
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            // The symbol's shape and its shades of opacity, in one colour.
            QPainter painter(&picture);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(picture.rect(), ink);
        }
        coloured.addPixmap(QPixmap::fromImage(picture));
    }
    return coloured;
}

QColor panelInk()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktop != nullptr && std::string_view(desktop).find("GNOME") != std::string_view::npos)
        return QColor(255, 255, 255);
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

QIcon trayIcon()
{
    const QIcon symbol = symbolicIcon(panelInk());
    return symbol.isNull() ? programIcon() : symbol;
}

QIcon programIcon()
{
    const QIcon own = QGuiApplication::windowIcon();
    if (!own.isNull())
        return own;
    const QIcon shipped(QStringLiteral(":/quorlin/quorlin.png"));
    if (!shipped.availableSizes().isEmpty())
        return shipped;
    return QIcon::fromTheme(QStringLiteral("input-touchpad-symbolic"));
}

} // namespace quorlin::StatusIcon
