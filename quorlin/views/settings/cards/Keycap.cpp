#include "quorlin/views/settings/cards/Keycap.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

Keycap::Keycap(QString text, bool dimmed, QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , dimmed_(dimmed)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont Keycap::capFont() const
{
    QFont font = Theme::bodyFont();
    font.setWeight(QFont::Medium);
    return font;
}

QSize Keycap::sizeHint() const
{
    const QFontMetricsF metrics(capFont());
    // One point more below for the cap's lower edge.
    return { int(std::ceil(metrics.horizontalAdvance(text_))) + 2 * horizontalPadding,
        int(std::ceil(metrics.height())) + 2 * verticalPadding + 1 };
}

void Keycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF cap(0, 0, width(), height() - 1);
    QPainterPath outline;
    outline.addRoundedRect(cap, cornerRadius, cornerRadius);
    // The hard lower edge: the cap's shape one point down, without blur.
    painter.fillPath(outline.translated(0, 1), QColor(0, 0, 0, int(std::lround(0.12 * 255))));
    painter.fillPath(outline, palette().color(QPalette::Base));
    // Stroked inside the bounds: the line's middle runs half a point in.
    QPainterPath edge;
    edge.addRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.setPen(QPen(Theme::textColour(*this, 0.18), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
    painter.setFont(capFont());
    painter.setPen(Theme::textColour(*this, dimmed_ ? Theme::secondaryOpacity : 1.0));
    painter.drawText(cap.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding),
        Qt::AlignCenter | Qt::TextSingleLine, text_);
}

} // namespace quorlin
