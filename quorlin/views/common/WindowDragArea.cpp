#include "quorlin/views/common/WindowDragArea.hpp"

#include <QApplication>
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
    // The move starts once the pointer has gone a drag's distance with the
    // button held, not at the press: a window manager told to move the
    // window at the press of a click whose release follows at once (a
    // touchpad's tap) may miss the release and leave the window on the
    // pointer.
    pressedAt_ = event->globalPosition().toPoint();
    event->accept();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->globalPosition().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance())
        return;
    pressedAt_.reset();
    if (QWindow* handle = window()->windowHandle())
        handle->startSystemMove();
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent*)
{
    pressedAt_.reset();
}

} // namespace quorlin
