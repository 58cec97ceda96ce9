/*
 * The left margin set in the constructor is what paintEvent leaves unpainted, by filling only
 * contentsRect.
 */
#include "quorlin/views/common/RowDivider.hpp"

#include <QPainter>

#include "quorlin/views/common/SettingsRow.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

// Changing the row's side padding, symbol width or spacing stops the build until indent matches.
static_assert(RowDivider::indent == SettingsRow::titleStart, "the divider starts under the row titles");

RowDivider::RowDivider(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setContentsMargins(indent, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void RowDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(contentsRect(), Theme::divider.in(*this));
}

} // namespace quorlin
