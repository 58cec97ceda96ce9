#include "quorlin/views/notice/NoticeView.hpp"

#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/Theme.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace quorlin {

namespace {

constexpr double paddingX = 18;
constexpr double paddingY = 11;
constexpr double glyphHeight = 24;
constexpr double glyphWidth = GestureGlyph::widthPerHeight * glyphHeight;
constexpr double glyphSpacing = 12;
constexpr double lineSpacing = 8;
constexpr double columnSpacing = 2;
constexpr double symbolSize = 13;
constexpr int titleLinesAtMost = 2;
constexpr QSize proposal { 620, 400 };

QFont pixelFont(int pixels, QFont::Weight weight)
{
    QFont font = Theme::bodyFont();
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont titleFont()
{
    return pixelFont(15, QFont::DemiBold);
}
QFont nameFont()
{
    return pixelFont(15, QFont::Normal);
}
QFont detailFont()
{
    return pixelFont(12, QFont::Normal);
}

// What was not done is marked in the program's one warning colour.
QColor warningColour(bool dark)
{
    return Theme::warning.in(dark);
}

// Breaks the title into at most two lines of the given width, breaking
// between words where it can and inside a word where it must; what does
// not fit ends the last line in "…".
QStringList titleLines(const QString& title, double width)
{
    const QFont font = titleFont();
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    int consumed = 0;
    while (lines.size() < titleLinesAtMost) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << title.mid(line.textStart(), line.textLength());
        consumed = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (consumed < title.size() && !lines.isEmpty()) {
        const QFontMetricsF metrics(font);
        lines.back() = metrics.elidedText(lines.back() + title.mid(consumed), Qt::ElideRight, width);
    }
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

struct NoticeView::Layout {
    QSizeF size;
    QRectF card;
    QPointF glyph;
    QRectF symbol;
    QPointF title; // top left of the first title line
    QStringList titleLines;
    double titleLineHeight = 0;
    QRectF name;
    QString nameText;
    QRectF detail;
    QString detailText;
};

NoticeView::NoticeView(Notice notice, QWidget* parent)
    : QWidget(parent)
    , notice_(std::move(notice))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QString::fromStdString(notice_.summary()));
}

void NoticeView::setNotice(Notice notice)
{
    notice_ = std::move(notice);
    setAccessibleName(QString::fromStdString(notice_.summary()));
    updateGeometry();
    update();
}

NoticeView::Layout NoticeView::layout(int widthLimit) const
{
    Layout out;
    const QFontMetricsF titleMetrics(titleFont());
    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF detailMetrics(detailFont());
    const QString title = QString::fromStdString(notice_.title);
    const QString name = QString::fromStdString(notice_.name);
    const QString detail = QString::fromStdString(notice_.detail);

    const double inset = margin + paddingX;
    const double columnLimit = std::max(0.0, widthLimit - 2 * inset - glyphWidth - glyphSpacing);
    const bool hasSymbol = notice_.tone != Notice::Tone::done;
    const double symbolPart = hasSymbol ? symbolSize + lineSpacing : 0;
    const double nameGap = name.isEmpty() ? 0 : lineSpacing;
    const double room = std::max(0.0, columnLimit - symbolPart - nameGap);

    // The title comes first; the note keeps a quarter of the room at most
    // when the two do not fit side by side, and is cut short.
    const double titleIdeal = std::ceil(titleMetrics.horizontalAdvance(title));
    const double nameIdeal = name.isEmpty() ? 0 : std::ceil(nameMetrics.horizontalAdvance(name));
    double nameWidth = nameIdeal;
    double titleWidth = titleIdeal;
    if (titleIdeal + nameIdeal > room) {
        nameWidth = std::min(nameIdeal, std::max(room - titleIdeal, room / 4));
        titleWidth = std::min(titleIdeal, room - nameWidth);
    }
    out.titleLines = titleIdeal <= titleWidth ? QStringList { title } : titleLines(title, titleWidth);
    if (titleIdeal > titleWidth) {
        double widest = 0;
        for (const QString& line : out.titleLines)
            widest = std::max(widest, titleMetrics.horizontalAdvance(line));
        titleWidth = std::min(titleWidth, std::ceil(widest));
    }
    out.titleLineHeight = titleMetrics.lineSpacing();
    out.nameText = nameMetrics.elidedText(name, Qt::ElideRight, nameWidth);
    const double lineWidth = symbolPart + titleWidth + nameGap + nameWidth;
    const double lineHeight = std::max(out.titleLines.size() * out.titleLineHeight, nameMetrics.height());

    const double detailWidth = std::min(std::ceil(detailMetrics.horizontalAdvance(detail)), columnLimit);
    out.detailText = detailMetrics.elidedText(detail, Qt::ElideRight, detailWidth);
    const double columnWidth = std::max(lineWidth, detail.isEmpty() ? 0.0 : detailWidth);
    const double columnHeight = lineHeight + (detail.isEmpty() ? 0 : columnSpacing + detailMetrics.height());

    const double contentHeight = std::max(glyphHeight, columnHeight);
    const double cardWidth = 2 * paddingX + glyphWidth + glyphSpacing + columnWidth;
    const double cardHeight = 2 * paddingY + contentHeight;
    out.size = QSizeF(std::ceil(cardWidth + 2 * margin), std::ceil(cardHeight + 2 * margin));
    out.card = QRectF(margin, margin, cardWidth, cardHeight);

    const double top = margin + paddingY;
    const double middle = top + contentHeight / 2;
    out.glyph = QPointF(inset, middle - glyphHeight / 2);
    const double columnX = inset + glyphWidth + glyphSpacing;
    const double columnTop = middle - columnHeight / 2;
    out.symbol = QRectF(columnX, columnTop + (out.titleLineHeight - symbolSize) / 2, symbolSize, symbolSize);
    out.title = QPointF(columnX + symbolPart, columnTop);
    out.name = QRectF(out.title.x() + titleWidth + nameGap, columnTop, nameWidth, nameMetrics.height());
    out.detail = QRectF(columnX, columnTop + lineHeight + columnSpacing, columnLimit, detailMetrics.height());
    return out;
}

QSize NoticeView::sizeFor(QSize offer) const
{
    const QSizeF size = layout(offer.width()).size;
    return { static_cast<int>(std::min<double>(size.width(), offer.width())),
        static_cast<int>(std::min<double>(size.height(), offer.height())) };
}

QSize NoticeView::sizeHint() const
{
    return sizeFor(proposal);
}

void NoticeView::paintEvent(QPaintEvent*)
{
    const Layout at = layout(width());
    const bool dark = Theme::isDark(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // A soft shadow 4 px down, spread over about 10 px, inside the margin.
    painter.setPen(Qt::NoPen);
    constexpr int shadowSteps = 10;
    for (int step = shadowSteps; step >= 1; --step) {
        const double spread = step;
        QPainterPath ring;
        ring.addRoundedRect(at.card.translated(0, 4).adjusted(-spread, -spread, spread, spread), cornerRadius + spread,
            cornerRadius + spread);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.22f / shadowSteps));
        painter.drawPath(ring);
    }

    QPainterPath card;
    card.addRoundedRect(at.card, cornerRadius, cornerRadius);
    // The card is drawn opaque over the shadow first, so the shadow never
    // shows through its translucent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setBrush(Theme::noticeFill.in(dark));
    painter.drawPath(card);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPainterPath edge;
    edge.addRoundedRect(at.card.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Theme::noticeBorder.in(dark), 1));
    painter.drawPath(edge);

    const QColor ink = Theme::accentText.in(dark);
    GestureGlyph::paint(
        painter, at.glyph, notice_.gesture, glyphHeight, ink, Theme::textColour(*this, Theme::secondaryOpacity));

    if (notice_.tone == Notice::Tone::notDone) {
        // A filled circle with an exclamation mark cut out of it.
        painter.setPen(Qt::NoPen);
        painter.setBrush(warningColour(dark));
        painter.drawEllipse(at.symbol);
        painter.setBrush(Theme::noticeFill.in(dark));
        const QPointF c = at.symbol.center();
        const double s = at.symbol.width();
        painter.drawRoundedRect(QRectF(c.x() - 0.06 * s, c.y() - 0.3 * s, 0.12 * s, 0.38 * s), 0.06 * s, 0.06 * s);
        painter.drawEllipse(QPointF(c.x(), c.y() + 0.24 * s), 0.075 * s, 0.075 * s);
    } else if (notice_.tone == Notice::Tone::tried) {
        // An eye: a lens-shaped outline with its pupil, in the blue the
        // window's try-mode banner and status dot have.
        const QColor ink(10, 132, 255);
        const QRectF r = at.symbol;
        QPainterPath eye(QPointF(r.left(), r.center().y()));
        eye.quadTo(r.center().x(), r.top() - 0.1 * r.height(), r.right(), r.center().y());
        eye.quadTo(r.center().x(), r.bottom() + 0.1 * r.height(), r.left(), r.center().y());
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(eye);
        painter.setBrush(Theme::noticeFill.in(dark));
        painter.drawEllipse(r.center(), 0.26 * r.width(), 0.26 * r.width());
        painter.setBrush(ink);
        painter.drawEllipse(r.center(), 0.14 * r.width(), 0.14 * r.width());
    }

    painter.setPen(Theme::textColour(*this));
    painter.setFont(titleFont());
    const QFontMetricsF titleMetrics(titleFont());
    for (int i = 0; i < at.titleLines.size(); ++i)
        painter.drawText(at.title + QPointF(0, i * at.titleLineHeight + titleMetrics.ascent()), at.titleLines[i]);
    const QColor secondary = Theme::textColour(*this, Theme::secondaryOpacity);
    painter.setPen(secondary);
    if (!at.nameText.isEmpty()) {
        painter.setFont(nameFont());
        painter.drawText(at.name.topLeft() + QPointF(0, QFontMetricsF(nameFont()).ascent()), at.nameText);
    }
    if (!at.detailText.isEmpty()) {
        painter.setFont(detailFont());
        painter.drawText(at.detail.topLeft() + QPointF(0, QFontMetricsF(detailFont()).ascent()), at.detailText);
    }
}

} // namespace quorlin
