#include "quorlin/views/common/SettingsRow.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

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

// The room a title asks for beside its control: enough for a few words a line.
int titleNeeds(const QLabel& title)
{
    constexpr int fewWords = 120;
    return BesideOrBelow::wordsNeed(title, fewWords);
}

constexpr int controlGap = 6;

} // namespace

RowTitle::RowTitle(const QString& title, QWidget* parent)
    : ToneLabel(title, 1.0, Theme::bodyFont(), parent)
{
    setAccessibleName(title);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

QSize RowTitle::sizeHint() const
{
    const int width = fontMetrics().horizontalAdvance(text()) + 1;
    return { width, heightForWidth(width) };
}

SettingsRow::SettingsRow(const Fields& fields, QWidget* control, QWidget* parent)
    : QWidget(parent)
    , control_(control)
{
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(sidePadding, endPadding, sidePadding, endPadding);
    row_->setSpacing(spacing);

    row_->addWidget(new SymbolView(fields.symbol, this), 0, Qt::AlignVCenter);

    column_ = new QVBoxLayout;
    column_->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(5);
    title_ = new RowTitle(fields.title, this);
    titleLine->addWidget(title_, 0, Qt::AlignVCenter);
    if (fields.help) {
        help_ = new HelpMark(*fields.help, this);
        titleLine->addWidget(help_, 0, Qt::AlignTop);
    }
    titleLine->addStretch(1);
    column_->addLayout(titleLine);
    if (fields.detail) {
        // Wraps onto as many lines as it needs; never cut.
        detail_ = new ToneLabel(*fields.detail, Theme::secondaryOpacity, Theme::calloutFont(), this);
        detail_->setWordWrap(true);
        column_->addWidget(detail_);
    }
    row_->addLayout(column_, 1);

    row_->addSpacerItem(new QSpacerItem(spacing, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    if (control_) {
        ownMinimumWidth_ = control_->minimumWidth();
        row_->addWidget(control_, 0, Qt::AlignVCenter);
        // Under the title it ends the column, a little further from the
        // lines above than they are from each other.
        placement_ = BesideOrBelow(control_,
            { .row = row_,
                .rowAlignment = Qt::AlignVCenter,
                .column = column_,
                .extraGap = controlGap - column_->spacing() });
    }
}

int SettingsRow::columnWidth(int width) const
{
    return width - 2 * sidePadding - symbolWidth - spacing;
}

bool SettingsRow::wantsControlBelow(int width) const
{
    if (!control_ || control_->isHidden())
        return false;
    int room = columnWidth(width) - 2 * spacing - control_->sizeHint().width();
    if (help_)
        room -= help_->sizeHint().width() + 5;
    return room < titleNeeds(*title_);
}

void SettingsRow::placeControl(bool below)
{
    if (!control_)
        return;
    // Beside the title the control keeps its whole width (a drop-down its
    // words and its arrow): the title is what wraps.
    const int whole = below ? ownMinimumWidth_ : std::max(ownMinimumWidth_, control_->sizeHint().width());
    if (control_->minimumWidth() != whole)
        control_->setMinimumWidth(whole);
    if (placement_.place(below))
        updateGeometry();
}

QSize SettingsRow::minimumSizeHint() const
{
    // The narrowest row has its control under the title.
    int inner = titleNeeds(*title_) + (help_ ? help_->sizeHint().width() + 5 : 0);
    if (control_ && !control_->isHidden())
        inner = std::max(inner, control_->minimumSizeHint().width());
    // The height a row needs follows from the width it is given
    // (heightForWidth); the narrowest row's height would be the least
    // height of every row.
    return { 2 * sidePadding + symbolWidth + spacing + inner, QWidget::minimumSizeHint().height() };
}

int SettingsRow::heightForWidth(int width) const
{
    const bool below = wantsControlBelow(width);
    if (below == placement_.below() && layout())
        return QWidget::heightForWidth(width);
    const int column = columnWidth(width);
    int height = title_->heightForWidth(column - (help_ ? help_->sizeHint().width() + 5 : 0));
    if (detail_)
        height += column_->spacing() + detail_->heightForWidth(column);
    if (below)
        return 2 * endPadding + height + controlGap + control_->sizeHint().height();
    return 2 * endPadding + std::max(height, control_ ? control_->sizeHint().height() : 0);
}

bool SettingsRow::event(QEvent* event)
{
    // A control whose words changed asks its row to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        placeControl(wantsControlBelow(width()));
    return QWidget::event(event);
}

void SettingsRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControl(wantsControlBelow(width()));
}

} // namespace quorlin
