#include "quorlin/views/common/ToneLabel.hpp"

#include <QPainter>
#include <QStyle>

#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

ToneLabel::ToneLabel(const QString& text, double opacity, const QFont& font, QWidget* parent)
    : QLabel(text, parent)
    , opacity_(opacity)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
}

void ToneLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Theme::textColour(*this, opacity_));
    int flags = static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    style()->drawItemText(&painter, contentsRect(), flags, palette, isEnabled(), text(), QPalette::WindowText);
}

void ToneLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Nested box layouts can settle on a height measured at another width;
    // a wrapping label asks for the height its lines need at the width it got,
    // so the text is never cut.
    if (wordWrap()) {
        const int needed = heightForWidth(width());
        if (needed > 0 && needed != minimumHeight())
            setMinimumHeight(needed);
    }
}

} // namespace quorlin
