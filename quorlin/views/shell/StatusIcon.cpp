/*
 * Paints the status icon in its states and picks the icon that stands for the program. Two forms
 * share one dot routine: draw() paints a given icon and its dots, while drawBadge() paints a
 * rounded pad and the recoloured symbol, then calls draw() with a null icon for the dots alone.
 * image() and badgeImage() run these on a transparent picture, and badgeIcon() gathers such
 * pictures at several sizes. The functions keep no state between calls, so a changed state needs a
 * new picture.
 */
#include "quorlin/views/shell/StatusIcon.hpp"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace quorlin::StatusIcon {

namespace {

void drawDot(QPainter& painter, const QRectF& square, const QColor& colour)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(square);
    // The white disc fills the square and the coloured one lies inset on top, leaving the ring. A
    // dot 10 wide has a ring of 1.4 and a coloured disc of 7.2.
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
    // The icon reaches beyond `r`: for a width of 20 it is drawn 24 wide, and image() cuts off the
    // overhang at the picture's edge.
    const QRectF iconRect = r.adjusted(-grow, -grow, grow, grow);
    if (!icon.isNull()) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Attention outranks dimming, so a paused icon that needs the user is drawn at full
        // strength.
        painter.setOpacity((paused || trying) && !attention ? dimmedOpacity : 1.0);
        // Asking for device pixels keeps the icon sharp on scaled screens: 24 units at ratio 2 ask
        // for 48 pixels.
        const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QSize pixels(qRound(iconRect.width() * ratio), qRound(iconRect.height() * ratio));
        QPixmap pixmap = icon.pixmap(pixels);
        painter.drawPixmap(iconRect, pixmap, QRectF(pixmap.rect()));
        painter.setOpacity(1.0);
    }
    // Two dots take 0.84 of the width, so both can show without touching.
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
    // A new QImage holds uninitialised pixels, so it must be cleared before painting.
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
        // One size that fails gives up the whole icon; trayIcon() then falls back and drawBadge()
        // leaves the symbol out.
        if (picture.isNull())
            return {};
        picture = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            // The symbol's shape and its shades of opacity, in one colour.
            QPainter painter(&picture);
            // SourceIn scales the ink by the alpha already there, so a half-transparent edge pixel
            // becomes half-transparent ink.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(picture.rect(), ink);
        }
        // The painter has ended with its block, so the picture is finished before it is copied.
        coloured.addPixmap(QPixmap::fromImage(picture));
    }
    return coloured;
}

namespace {

// The symbol's pad in its 16-unit square, with the badge's rim around it.
const QRectF padFrame(0.5, 2.5, 15, 11);
constexpr double padCorner = 2.5;
// With the rim the pad is 15 + 2 * 1.25 = 17.5 units wide, about 0.98 of the icon's side.
constexpr double badgeRim = 1.25;
// The symbol's square is this part of the icon's side: the badge's rim
// then just fits across.
constexpr double symbolPart = 0.9;

} // namespace

QRectF badgeSymbolRect(const QRectF& r)
{
    // The shorter side decides, so the symbol stays square and centred: 30 by 20 gives a side of
    // 18 at (6, 1).
    const double side = symbolPart * std::min(r.width(), r.height());
    return { r.center().x() - side / 2, r.center().y() - side / 2, side, side };
}

void drawBadge(QPainter& painter, const QRectF& r, bool paused, bool trying, bool attention)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF symbolRect = badgeSymbolRect(r);
    const double unit = symbolRect.width() / 16;
    const QRectF pad(symbolRect.left() + padFrame.left() * unit, symbolRect.top() + padFrame.top() * unit,
        padFrame.width() * unit, padFrame.height() * unit);
    const double rim = badgeRim * unit;
    // Adding the rim to the radius keeps the rim equally thick round the corners.
    const double corner = (padCorner + badgeRim) * unit;
    painter.setPen(Qt::NoPen);
    painter.setBrush(badgeColour);
    painter.drawRoundedRect(pad.adjusted(-rim, -rim, rim, rim), corner, corner);
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QIcon symbol = symbolicIcon(badgeInk);
    if (!symbol.isNull()) {
        painter.setOpacity((paused || trying) && !attention ? dimmedInk : 1.0);
        const QSize pixels(qRound(symbolRect.width() * ratio), qRound(symbolRect.height() * ratio));
        const QPixmap pixmap = symbol.pixmap(pixels);
        painter.drawPixmap(symbolRect, pixmap, QRectF(pixmap.rect()));
        painter.setOpacity(1.0);
    }
    painter.restore();
    // The dots alone, where draw() puts them.
    draw(painter, QIcon(), r, false, trying, attention);
}

QImage badgeImage(int pixels, bool paused, bool trying, bool attention)
{
    QImage picture(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawBadge(painter, QRectF(0, 0, pixels, pixels), paused, trying, attention);
    return picture;
}

QIcon badgeIcon(bool paused, bool trying, bool attention)
{
    QIcon icon;
    for (const int side : { 16, 22, 24, 32, 44, 48, 64 })
        icon.addPixmap(QPixmap::fromImage(badgeImage(side, paused, trying, attention)));
    return icon;
}

QColor panelInk()
{
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    // The variable may hold a colon-separated list such as "ubuntu:GNOME", hence a search instead
    // of a comparison.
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
    // A QIcon made from a file name is not null even when the file is missing, so the sizes are
    // tested instead.
    if (!shipped.availableSizes().isEmpty())
        return shipped;
    return QIcon::fromTheme(QStringLiteral("input-touchpad-symbolic"));
}

} // namespace quorlin::StatusIcon
