#include "quorlin/views/common/EmptyLayout.hpp"

#include <QLayout>
#include <QWidget>

namespace quorlin {

void emptyLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout* inner = item->layout())
            emptyLayout(inner);
        delete item;
    }
}

} // namespace quorlin
