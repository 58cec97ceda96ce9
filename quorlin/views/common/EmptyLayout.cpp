#include "quorlin/views/common/EmptyLayout.hpp"

#include <QApplication>
#include <QLayout>
#include <QWidget>

namespace quorlin {

void emptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Hidden while it holds the keyboard, it would hand it on to the
            // next stop as Tab does, with the ring and a scroll to it; the
            // view that makes its parts anew puts the keyboard back itself.
            if (QWidget* focus = QApplication::focusWidget(); focus == widget || widget->isAncestorOf(focus))
                focus->clearFocus();
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout())
            emptyLayout(inner);
        delete item;
    }
}

} // namespace quorlin
