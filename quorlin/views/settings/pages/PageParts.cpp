#include "quorlin/views/settings/pages/PageParts.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "quorlin/text/Localization.hpp"
#include "quorlin/views/common/Card.hpp"
#include "quorlin/views/common/RowDivider.hpp"
#include "quorlin/views/common/Theme.hpp"

namespace quorlin {

PageSwitch::PageSwitch(const QString& accessibleName, QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PageSwitch::sizeHint() const
{
    return { 38, 22 };
}

void PageSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (!isEnabled()) {
        Theme::paintDisabledSwitch(painter, *this, track, isChecked());
        return;
    }
    const qreal radius = track.height() / 2;
    QColor off = Theme::textColour(*this, 0.16);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? Theme::accent.in(*this) : off);
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

namespace PageParts {

QString q(const std::string& text)
{
    return QString::fromStdString(text);
}

QString text(TextKey key)
{
    return q(tr(key));
}

QFont sized(int pixels, QFont::Weight weight)
{
    QFont font = Theme::bodyFont();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QLabel* label(const QString& words, const QFont& font, QColor colour)
{
    auto* view = new QLabel(words);
    view->setFont(font);
    view->setTextFormat(Qt::PlainText);
    if (colour.isValid()) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::WindowText, colour);
        view->setPalette(palette);
    }
    return view;
}

QLabel* secondary(const QString& words, const QWidget& styleFrom, const QFont& font)
{
    QLabel* view = label(words, font, Theme::textColour(styleFrom, Theme::secondaryOpacity));
    view->setWordWrap(true);
    return view;
}

namespace {

// A scroll bar that comes and goes would move a centred column by half its
// width, and pages that scroll would sit apart from those that do not: while
// it shows, the column gives up as much on its left, where there is room.
class SteadyColumn : public QObject {
public:
    SteadyColumn(QScrollArea& scroll, QHBoxLayout& across)
        : QObject(&scroll)
        , bar_(scroll.verticalScrollBar())
        , viewport_(scroll.viewport())
        , across_(&across)
    {
        bar_->installEventFilter(this);
        viewport_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize)
            steady();
        return false;
    }

private:
    // The bar and the viewport, not the scroll area: while the area is taken
    // down its parts still report, and the area is no longer one to ask.
    void steady()
    {
        if (!bar_ || !viewport_ || !across_)
            return;
        const int shown = bar_->isVisibleTo(bar_->window()) ? bar_->width() : 0;
        const int left = viewport_->width() - shown >= readingWidth ? shown : 0;
        if (across_->contentsMargins().left() != left)
            across_->setContentsMargins(left, 0, 0, 0);
    }

    QPointer<QScrollBar> bar_;
    QPointer<QWidget> viewport_;
    QPointer<QHBoxLayout> across_;
};

} // namespace

QVBoxLayout* readingColumn(QWidget& host, QHBoxLayout** across, int widest)
{
    // A wide window keeps the page at a reading width, in its middle, as the
    // desktop's own settings do; a narrow one gives it all its room.
    auto* row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* reading = new QWidget;
    reading->setObjectName(QStringLiteral("pageColumn"));
    reading->setMaximumWidth(widest);
    row->addStretch(1);
    row->addWidget(reading, 100);
    row->addStretch(1);
    if (across)
        *across = row;
    return new QVBoxLayout(reading);
}

QScrollArea* scrollingPage(QVBoxLayout*& column)
{
    auto* scroll = new QScrollArea;
    // No stop of Tab: the focus goes through what it holds, and it
    // scrolls to show where the focus is.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pageContent"));
    QHBoxLayout* across = nullptr;
    column = readingColumn(*content, &across);
    column->setContentsMargins(20, 26, 20, 12);
    column->setSpacing(10);
    column->setAlignment(Qt::AlignTop);
    scroll->setWidget(content);
    new SteadyColumn(*scroll, *across);
    Theme::showGroundThrough(*scroll);
    return scroll;
}

namespace {

// Where a bar is still to go until its page is laid out.
constexpr const char* pendingScroll = "pendingScroll";

} // namespace

void scrollOnceLaidOut(QScrollBar& bar, int value)
{
    auto reached = std::make_shared<QMetaObject::Connection>();
    auto moved = std::make_shared<QMetaObject::Connection>();
    const auto stop = [&bar, reached, moved] {
        QObject::disconnect(*reached);
        QObject::disconnect(*moved);
        bar.setProperty(pendingScroll, QVariant());
    };
    bar.setProperty(pendingScroll, value);
    *reached = QObject::connect(&bar, &QScrollBar::rangeChanged, &bar, [&bar, value, stop](int, int most) {
        bar.setValue(std::min(value, most));
        if (most >= value)
            stop();
    });
    *moved = QObject::connect(&bar, &QScrollBar::actionTriggered, &bar, stop);
    bar.setValue(value);
    if (bar.maximum() >= value)
        stop();
}

int scrolledTo(const QScrollBar& bar)
{
    const QVariant pending = bar.property(pendingScroll);
    return pending.isValid() ? pending.toInt() : bar.value();
}

Card* cardOf(const std::vector<QWidget*>& rows)
{
    auto* card = new Card;
    bool first = true;
    for (QWidget* row : rows) {
        if (!first)
            card->add(new RowDivider);
        first = false;
        card->add(row);
    }
    return card;
}

} // namespace PageParts

} // namespace quorlin
