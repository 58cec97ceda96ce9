/*
 * Walks and relinks Qt's focus chain, a ring through the window's widgets; a stop found by
 * tabStopBefore can serve as chainAfter's start for the stops tabStops gathered.
 */
#include "quorlin/views/common/TabChain.hpp"

#include <QWidget>

namespace quorlin {

namespace {

// Tab passes over a widget that hands its focus to another.
bool isTabStop(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

} // namespace

std::vector<QWidget*> tabStops(QWidget* block)
{
    std::vector<QWidget*> stops;
    QWidget* each = block;
    // The walk ends at the first widget outside block, so descendants chained after it are missed.
    do {
        if (isTabStop(each))
            stops.push_back(each);
        each = each->nextInFocusChain();
    } while (each != block && block->isAncestorOf(each));
    return stops;
}

QWidget* tabStopBefore(QWidget* widget)
{
    if (widget->isWindow())
        return nullptr;
    QWidget* window = widget->window();
    // Meeting the window means the ring has wrapped; the window itself is never tested.
    for (QWidget* each = widget->previousInFocusChain(); each != widget && each != window;
         each = each->previousInFocusChain())
        if (isTabStop(each) && !widget->isAncestorOf(each))
            return each;
    return nullptr;
}

QWidget* chainAfter(QWidget* after, const std::vector<QWidget*>& stops)
{
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(after, stop);
        after = stop;
    }
    return after;
}

} // namespace quorlin
