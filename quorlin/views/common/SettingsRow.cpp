#include "quorlin/views/common/SettingsRow.hpp"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "quorlin/views/common/HelpMark.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/common/ToneLabel.hpp"

namespace quorlin {

namespace {

// The row's symbol in the secondary style, centred in its column.
class SymbolView : public QWidget {
public:
    SymbolView(std::string symbol, QWidget* parent)
        : QWidget(parent)
        , symbol_(std::move(symbol))
    {
        setFixedWidth(SettingsRow::symbolWidth);
        setMinimumHeight(SettingsRow::symbolPixels);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap pixmap = Theme::symbolPixmap(
            symbol_, SettingsRow::symbolPixels, Theme::textColour(*this, Theme::secondaryOpacity), devicePixelRatioF());
        if (pixmap.isNull())
            return;
        QPainter painter(this);
        const QSize size = pixmap.deviceIndependentSize().toSize();
        painter.drawPixmap(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), pixmap);
    }

private:
    std::string symbol_;
};

int advance(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

RowTitle::RowTitle(const QString& title, bool shrinks, QWidget* parent)
    : QWidget(parent)
    , title_(title)
    , shrinks_(shrinks)
{
    setAccessibleName(title);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void RowTitle::setRoom(std::function<int()> room)
{
    room_ = std::move(room);
    updateGeometry();
}

int RowTitle::offered() const
{
    return room_ ? room_() : width();
}

RowTitle::Look RowTitle::look() const
{
    if (!shrinks_ || offered() >= advance(Theme::bodyFont(), title_))
        return Look::body;
    if (offered() >= advance(Theme::calloutFont(), title_))
        return Look::callout;
    return Look::hidden;
}

QSize RowTitle::sizeHint() const
{
    const int height = QFontMetrics(Theme::bodyFont()).height();
    if (!room_)
        return { advance(Theme::bodyFont(), title_), height };
    // In a row the title takes the width of what it shows; hidden, one pixel.
    switch (look()) {
    case Look::body:
        return { advance(Theme::bodyFont(), title_), height };
    case Look::callout:
        return { advance(Theme::calloutFont(), title_), height };
    case Look::hidden:
        break;
    }
    return { 1, height };
}

QSize RowTitle::minimumSizeHint() const
{
    // A title that gives way keeps one pixel; one that may not is never replaced.
    return shrinks_ ? QSize(1, sizeHint().height()) : sizeHint();
}

void RowTitle::paintEvent(QPaintEvent*)
{
    const Look shown = look();
    if (shown == Look::hidden)
        return;
    QPainter painter(this);
    painter.setFont(shown == Look::body ? Theme::bodyFont() : Theme::calloutFont());
    painter.setPen(Theme::textColour(*this));
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, title_);
}

SettingsRow::SettingsRow(const Fields& fields, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , control_(control)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(sidePadding, endPadding, sidePadding, endPadding);
    row->setSpacing(spacing);

    row->addWidget(new SymbolView(fields.symbol, this), 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(5);
    title_ = new RowTitle(fields.title, fields.titleShrinks, this);
    titleLine->addWidget(title_, 0, Qt::AlignVCenter);
    if (fields.help) {
        help_ = new HelpMark(*fields.help, this);
        titleLine->addWidget(help_, 0, Qt::AlignVCenter);
    }
    titleLine->addStretch(1);
    if (fields.titleShrinks)
        title_->setRoom([this] { return titleRoom(); });
    column->addLayout(titleLine);
    if (fields.detail) {
        // Wraps onto as many lines as it needs; never cut.
        detail_ = new ToneLabel(*fields.detail, Theme::secondaryOpacity, Theme::calloutFont(), this);
        detail_->setWordWrap(true);
        column->addWidget(detail_);
    }
    row->addLayout(column, 1);

    row->addSpacerItem(new QSpacerItem(spacing, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    if (control_)
        row->addWidget(control_, 0, Qt::AlignVCenter);
}

int SettingsRow::titleRoom() const
{
    // symbol | column | minimum spacer | control, with the spacing between them.
    int room = width() - 2 * sidePadding - symbolWidth - spacing - 2 * spacing;
    if (control_)
        room -= control_->sizeHint().width() + spacing;
    if (help_)
        room -= help_->sizeHint().width() + 5;
    return room;
}

void SettingsRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (title_->shrinks())
        title_->updateGeometry();
}

} // namespace quorlin
