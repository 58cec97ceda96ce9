#include "quorlin/views/common/Card.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

Card::Card(QWidget* parent)
    : QWidget(parent)
    , column_(new QVBoxLayout(this))
{
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // Content sits at the top of a taller card. A trailing stretch does that;
    // aligning the layout instead would size content that wraps (chips) for
    // its one-line width and squeeze the rows above it.
    column_->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Card::add(QWidget* content)
{
    column_->insertWidget(column_->count() - 1, content);
}

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The border is stroked inside the edge: half a pixel in on every side.
    const QRectF edge = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(edge, cornerRadius, cornerRadius);
    painter.fillPath(shape, Theme::cardFill.in(*this));
    painter.setPen(QPen(Theme::cardBorder.in(*this), 1));
    painter.drawPath(shape);
}

} // namespace quorlin
