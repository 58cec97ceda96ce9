#include "quorlin/views/common/WindowDragArea.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace quorlin {

WindowDragArea::WindowDragArea(const AdaptiveColour& background, QWidget* parent)
    : QWidget(parent)
    , background_(background)
{
}

void WindowDragArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_.in(*this));
}

void WindowDragArea::mousePressEvent(QMouseEvent* event)
{
    // Not on screen, there is no window to move: the press is left to others.
    QWindow* handle = window()->windowHandle();
    if (event->button() != Qt::LeftButton || !handle || !window()->isVisible()) {
        event->ignore();
        return;
    }
    handle->startSystemMove();
    event->accept();
}

} // namespace quorlin
