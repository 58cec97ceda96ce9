/*
 * Paints a checkable button whose checked state, kept by QAbstractButton, decides the track's
 * colour and the knob's side. A disabled switch is left to the theme to paint.
 */
#include "quorlin/views/settings/cards/Switch.hpp"

#include <QPainter>

#include "quorlin/views/common/FocusRing.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

Switch::Switch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setProperty(FocusRing::roundEnds, true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Switch::sizeHint() const
{
    return { 32, 18 };
}

void Switch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    if (!isEnabled()) {
        Theme::paintDisabledSwitch(painter, *this, track, isChecked());
        return;
    }
    const QColor fill = isChecked() ? Theme::accent.in(*this) : Theme::textColour(*this, 0.18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // The knob keeps 2 pixels from the track on each side. At the hinted 32 by 18 the track is 30
    // by 16 and the knob 12 wide, at x 3 when off and 31 - 2 - 12 = 17 when on.
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(QColor(Qt::white));
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace quorlin
