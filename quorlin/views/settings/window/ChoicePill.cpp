/*
 * Draws a checkable capsule button made of optional finger dots, a word and an optional count, and
 * the trough that joins several such buttons into one control. display() stores the parts and sets
 * the button's text and checked state; sizeHint() measures those parts and paintEvent() draws
 * them, so both must use the same sizes and gaps. Each paint also rebuilds the record of where the
 * texts fell and whether they were cut.
 */
#include "quorlin/views/settings/window/ChoicePill.hpp"

#include <QHBoxLayout>
#include <QPainter>

#include "quorlin/views/common/FocusRing.hpp"
#include "quorlin/views/common/Theme.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"

namespace quorlin {

namespace {

constexpr qreal dotSize = 4.5;
constexpr qreal dotGap = 2;
constexpr int partGap = 6;
const QMargins padding(10, 4, 10, 4);

} // namespace

ChoicePill::ChoicePill(int fingers, QWidget* parent)
    : QPushButton(parent)
    , fingers_(fingers)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setProperty(FocusRing::roundEnds, true);
    setFont(Theme::bodyFont());
}

// The checked state is compared with the button's own, since a click toggles a checkable button
// without coming through here. displayed_ lets the first call through even when its values equal
// the initial ones, such as an empty word with a count of 0.
void ChoicePill::display(const QString& word, int assigned, bool on)
{
    // The window shows its pills again on every change of the settings:
    // unchanged, they keep their size and picture.
    if (displayed_ && word == word_ && assigned == assigned_ && on == isChecked())
        return;
    displayed_ = true;
    word_ = word;
    assigned_ = assigned;
    // Three fingers, "Swipe" and 2 give three bullets, "Swipe" and "2", two spaces apart. Painting
    // uses word_ and assigned_, not this text.
    QString words = fingers_ > 0 ? QString(fingers_, QChar(0x2022)) + QStringLiteral("  ") + word : word;
    if (assigned >= 1)
        words += QStringLiteral("  %1").arg(assigned);
    setText(words);
    setChecked(on);
    updateGeometry();
    update();
}

void ChoicePill::setSegment(bool segment)
{
    segment_ = segment;
    update();
}

QFont ChoicePill::countFont() const
{
    QFont small = Theme::calloutFont();
    small.setPixelSize(11);
    small.setWeight(QFont::DemiBold);
    return small;
}

QSize ChoicePill::countSize() const
{
    // The default QSize is invalid, which is how sizeHint() and paintEvent() learn that there is
    // no count to place.
    if (assigned_ < 1)
        return {};
    const QFontMetrics metrics(countFont());
    return QSize(metrics.horizontalAdvance(QString::number(assigned_)) + 10, metrics.height() + 2);
}

QSize ChoicePill::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Three fingers take 3 * 4.5 + 2 * 2 = 17.5, rounded up to 18, plus the gap of 6: 24 pixels
    // before the word.
    const int dots = fingers_ > 0 ? qCeil(fingers_ * dotSize + (fingers_ - 1) * dotGap) + partGap : 0;
    int width = dots + metrics.horizontalAdvance(word_);
    int height = metrics.height();
    if (const QSize count = countSize(); count.isValid()) {
        width += partGap + count.width();
        height = std::max(height, count.height());
    }
    return QSize(width, height).grownBy(padding);
}

QSize ChoicePill::minimumSizeHint() const
{
    return sizeHint();
}

void ChoicePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    if (!segment_ || on)
        Pill::drawCapsule(painter, *this, rect(), on);
    const QColor ink = on ? Theme::onAccent.in(*this) : Theme::textColour(*this);
    const QRect inside = rect().marginsRemoved(padding);
    const QSize wanted = sizeHint().shrunkBy(padding);
    // Spare width is split evenly between the sides. In a pill narrower than its hint the parts
    // start at the left padding and overrun on the right.
    qreal x = inside.left() + std::max(0, (inside.width() - wanted.width()) / 2);
    const qreal middle = QRectF(inside).center().y();

    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    for (int i = 0; i < fingers_; ++i) {
        painter.drawEllipse(QRectF(x, middle - dotSize / 2, dotSize, dotSize));
        x += dotSize + (i + 1 < fingers_ ? dotGap : partGap);
    }

    // A part that runs past the padding runs into the capsule's round end,
    // or past the button's edge.
    drawn_.clear();
    // The + 1.0 is needed because QRect::right() is left + width - 1 while QRectF::right() is left
    // + width: with left 10 and width 50, a word that just fits ends at 60, against 59 + 1, and is
    // not cut.
    const auto keep = [this, &inside](const QString& text, const QRectF& box) {
        drawn_.push_back({ .text = text.toStdString(),
            .cut = box.right() > inside.right() + 1.0 || box.bottom() > inside.bottom() + 1.0,
            .lines = { text.toStdString() },
            .box = box });
    };

    const QFontMetrics metrics(font());
    const int wordWidth = metrics.horizontalAdvance(word_);
    painter.setPen(ink);
    painter.setFont(font());
    const QRectF wordBox(x, inside.top(), wordWidth, inside.height());
    painter.drawText(wordBox, Qt::AlignVCenter | Qt::AlignLeft, word_);
    if (!word_.isEmpty())
        keep(word_, wordBox);
    x += wordWidth + partGap;

    if (const QSize count = countSize(); count.isValid()) {
        const QRectF capsule(x, middle - count.height() / 2.0, count.width(), count.height());
        keep(QString::number(assigned_), capsule);
        QColor fill = ink;
        fill.setAlphaF(0.09);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.setPen(ink);
        painter.setFont(countFont());
        painter.drawText(capsule, Qt::AlignCenter, QString::number(assigned_));
    }
}

// ---------------------------------------------------------------------------
// Segments

Segments::Segments(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
}

void Segments::add(ChoicePill* segment)
{
    segment->setSegment(true);
    // Adding to the layout also makes the segment a child of this widget, which then owns it.
    layout()->addWidget(segment);
}

void Segments::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor trough = Theme::textColour(*this);
    trough.setAlphaF(0.08f);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trough);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

} // namespace quorlin
