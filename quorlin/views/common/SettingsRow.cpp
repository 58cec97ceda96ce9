#include "quorlin/views/common/SettingsRow.hpp"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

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

// The least room a title keeps beside its control: its longest word (lines
// break at spaces and after hyphens), a few signs of a script written
// without spaces, and a few words' room at least; it wraps onto more lines
// before it gets less.
int titleNeeds(const QLabel& title)
{
    constexpr int fewWords = 60;
    constexpr int fewSigns = 4;
    const QFontMetrics metrics(title.font());
    int longest = 0;
    static const QRegularExpression breaks(QStringLiteral("\\s+|(?<=-)"));
    for (const QString& word : title.text().split(breaks, Qt::SkipEmptyParts)) {
        const bool anywhere = std::any_of(word.begin(), word.end(), [](QChar c) {
            return c.script() == QChar::Script_Han || c.script() == QChar::Script_Hiragana
                || c.script() == QChar::Script_Katakana || c.script() == QChar::Script_Hangul;
        });
        longest = std::max(longest, metrics.horizontalAdvance(anywhere ? word.left(fewSigns) : word));
    }
    return std::min(metrics.horizontalAdvance(title.text()), std::max(longest, fewWords));
}

} // namespace

RowTitle::RowTitle(const QString& title, QWidget* parent)
    : ToneLabel(title, 1.0, Theme::bodyFont(), parent)
{
    setAccessibleName(title);
    setWordWrap(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

namespace {

// The title's lines at `width`, the last one short enough to leave `room`
// after its last word: where it would not, its last words move onto a line
// of their own. Gives the height of the lines.
qreal layOutLines(QTextLayout& layout, qreal width, qreal room)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int length = int(layout.text().size());
    qreal y = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (room > 0 && line.textStart() + line.textLength() >= length && line.naturalTextWidth() + room > width)
            line.setLineWidth(std::max<qreal>(1, width - room));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

void RowTitle::followWith(QWidget* mark, int gap)
{
    mark_ = mark;
    gap_ = gap;
    mark_->setParent(this);
    updateGeometry();
    placeMark();
}

int RowTitle::markRoom() const
{
    return mark_ ? gap_ + mark_->sizeHint().width() : 0;
}

QSize RowTitle::sizeHint() const
{
    // The words' width as the lines are laid out, which may exceed what the
    // font's metrics add up ("Touchpad- und …"): measured otherwise, the
    // words wrap at their own width and the row grows a line.
    QTextLayout layout(text(), font());
    QTextOption oneLine;
    oneLine.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(oneLine);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    qreal natural = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);
        natural = line.naturalTextWidth();
    }
    layout.endLayout();
    const QMargins margins = contentsMargins();
    const int width = int(std::ceil(natural)) + 1 + markRoom() + margins.left() + margins.right();
    return { width, heightForWidth(width) };
}

int RowTitle::heightForWidth(int width) const
{
    if (!mark_)
        return ToneLabel::heightForWidth(width);
    QTextLayout layout(text(), font());
    const QMargins margins = contentsMargins();
    const int lines = int(std::ceil(layOutLines(layout, width - margins.left() - margins.right(), markRoom())));
    return std::max(lines, mark_->sizeHint().height()) + margins.top() + margins.bottom();
}

void RowTitle::paintEvent(QPaintEvent* event)
{
    if (!mark_) {
        ToneLabel::paintEvent(event);
        return;
    }
    const QRect room = contentsRect();
    QTextLayout layout(text(), font());
    const qreal height = layOutLines(layout, room.width(), markRoom());
    QPainter painter(this);
    painter.setPen(Theme::textColour(*this, opacity()));
    const qreal top = alignment() & Qt::AlignVCenter ? (room.height() - height) / 2 : 0;
    layout.draw(&painter, QPointF(room.left(), room.top() + std::max<qreal>(0, top)));
}

void RowTitle::resizeEvent(QResizeEvent* event)
{
    ToneLabel::resizeEvent(event);
    placeMark();
}

void RowTitle::placeMark()
{
    if (!mark_)
        return;
    const QRect room = contentsRect();
    QTextLayout layout(text(), font());
    const qreal height = layOutLines(layout, room.width(), markRoom());
    const qreal top = std::max<qreal>(0, alignment() & Qt::AlignVCenter ? (room.height() - height) / 2 : 0);
    const QSize size = mark_->sizeHint();
    if (layout.lineCount() == 0) {
        mark_->setGeometry(QRect(room.topLeft(), size));
        return;
    }
    const QTextLine last = layout.lineAt(layout.lineCount() - 1);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int after = int(std::ceil(last.naturalTextWidth())) + gap_;
    const int x = rightToLeft ? room.right() + 1 - after - size.width() : room.left() + after;
    const int y = room.top() + int(std::round(top + last.y() + (last.height() - size.height()) / 2));
    mark_->setGeometry(QRect(QPoint(x, y), size));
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
    // The title takes the column's width; its mark follows the last word.
    title_ = new RowTitle(fields.title, this);
    if (fields.help) {
        help_ = new HelpMark(*fields.help, title_);
        title_->followWith(help_, 5);
    }
    column_->addWidget(title_);
    if (fields.detail) {
        // Wraps onto as many lines as it needs; never cut.
        detail_ = new ToneLabel(*fields.detail, Theme::secondaryOpacity, Theme::calloutFont(), this);
        detail_->setWordWrap(true);
        column_->addWidget(detail_);
    }
    row_->addLayout(column_, 1);

    if (control_) {
        ownMinimumWidth_ = control_->minimumWidth();
        // The control stays at the row's end whatever the width, as the
        // desktop's own rows keep it: only the words wrap.
        row_->addWidget(control_, 0, Qt::AlignVCenter);
    } else {
        row_->addSpacerItem(new QSpacerItem(spacing, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    }
}

void SettingsRow::addUnder(QWidget* below)
{
    below->setParent(this);
    under_ = below;
    column_->addWidget(below);
    updateGeometry();
}

// Between the words and the control, as between the symbol and the words.
constexpr int controlGap = SettingsRow::spacing;

int SettingsRow::columnWidth(int width) const
{
    return width - 2 * sidePadding - symbolWidth - spacing;
}

int SettingsRow::controlWidth(int width) const
{
    if (!control_ || control_->isHidden())
        return 0;
    // As wide as the control asks (a drop-down its longest choice), as far
    // as the title keeps its least room beside it.
    int room = columnWidth(width) - controlGap - titleNeeds(*title_);
    if (help_)
        room -= help_->sizeHint().width() + 5;
    const int least = std::max(ownMinimumWidth_, control_->minimumSizeHint().width());
    return std::max(least, std::min(control_->sizeHint().width(), room));
}

void SettingsRow::placeControl()
{
    if (!control_)
        return;
    const int whole = controlWidth(width());
    if (whole > 0 && control_->minimumWidth() != whole) {
        control_->setMinimumWidth(whole);
        updateGeometry();
    }
}

QSize SettingsRow::minimumSizeHint() const
{
    // The narrowest row has the title at its least beside the control at its least.
    int inner = titleNeeds(*title_) + (help_ ? help_->sizeHint().width() + 5 : 0);
    if (control_ && !control_->isHidden())
        inner += controlGap + std::max(ownMinimumWidth_, control_->minimumSizeHint().width());
    else if (!control_)
        // The room kept at the end of a row without a control, and the gap before it.
        inner += 2 * spacing;
    // The height a row needs follows from the width it is given
    // (heightForWidth); the narrowest row's height would be the least
    // height of every row.
    return { 2 * sidePadding + symbolWidth + spacing + inner, QWidget::minimumSizeHint().height() };
}

int SettingsRow::heightForWidth(int width) const
{
    const int control = controlWidth(width);
    const int column = columnWidth(width) - (control > 0 ? control + controlGap : 2 * spacing);
    int height = title_->heightForWidth(std::max(1, column));
    if (detail_)
        height += column_->spacing() + detail_->heightForWidth(std::max(1, column));
    if (under_)
        height += column_->spacing()
            + (under_->hasHeightForWidth() ? under_->heightForWidth(std::max(1, column)) : under_->sizeHint().height());
    int controlHeight = 0;
    if (control_ && !control_->isHidden())
        controlHeight
            = control_->hasHeightForWidth() ? control_->heightForWidth(control) : control_->sizeHint().height();
    return 2 * endPadding + std::max(height, controlHeight);
}

bool SettingsRow::event(QEvent* event)
{
    // A control whose words changed asks its row to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        placeControl();
    return QWidget::event(event);
}

void SettingsRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControl();
}

} // namespace quorlin
