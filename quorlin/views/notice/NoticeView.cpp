#include "quorlin/views/notice/NoticeView.hpp"

#include "quorlin/views/common/GestureGlyph.hpp"
#include "quorlin/views/common/Theme.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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
constexpr int linesAtMost = 2;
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

// A text broken into at most two lines of the given width, between words
// where it can and inside a word where it must; what does not fit ends the
// last line in "…". `clean` when no word had to be broken.
struct Wrapped {
    QStringList lines;
    double widest = 0;
    bool cut = false;
    bool clean = true;
};

Wrapped wrapped(const QString& text, const QFont& font, double width)
{
    Wrapped out;
    if (text.isEmpty())
        return out;
    const auto lay = [&](QTextOption::WrapMode mode, QTextLayout& layout) {
        QTextOption option;
        option.setWrapMode(mode);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(width);
        layout.endLayout();
    };
    QTextLayout between(text, font);
    lay(QTextOption::WordWrap, between);
    for (int i = 0; i < between.lineCount(); ++i)
        out.clean = out.clean && between.lineAt(i).naturalTextWidth() <= width;
    out.clean = out.clean && between.lineCount() <= linesAtMost;

    QTextLayout anywhere(text, font);
    lay(QTextOption::WrapAtWordBoundaryOrAnywhere, anywhere);
    QTextLayout& used = out.clean ? between : anywhere;
    for (int i = 0; i < std::min(used.lineCount(), linesAtMost); ++i)
        out.lines << text.mid(used.lineAt(i).textStart(), used.lineAt(i).textLength());
    const QFontMetricsF metrics(font);
    if (used.lineCount() > linesAtMost) {
        const QTextLine last = used.lineAt(linesAtMost - 1);
        out.lines.back() = metrics.elidedText(text.mid(last.textStart()), Qt::ElideRight, width);
        out.cut = true;
    }
    for (QString& line : out.lines) {
        line = line.trimmed();
        out.widest = std::max(out.widest, std::ceil(metrics.horizontalAdvance(line)));
    }
    return out;
}

// How the title and the note share their line when they do not fit on it
// side by side: each wraps onto two lines at most, and the note gives way
// only when both together are longer than those two lines hold. Where the
// room allows, the note keeps one line and the title wraps, then the title
// keeps one line and the note wraps, then the two wrap together; a split
// that breaks no word comes before one that must.
struct Shared {
    Wrapped title;
    Wrapped note;
    double noteWidth = 0;
};

Shared shared(const QString& title, const QString& note, double room)
{
    const QFont titleOne = titleFont();
    const QFont noteOne = nameFont();
    const double titleIdeal = std::ceil(QFontMetricsF(titleOne).horizontalAdvance(title));
    const double noteIdeal = std::ceil(QFontMetricsF(noteOne).horizontalAdvance(note));
    double widestWord = 0;
    for (const QString& word : note.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, std::ceil(QFontMetricsF(noteOne).horizontalAdvance(word)));

    std::vector<double> widths { noteIdeal + 1, room - titleIdeal - 1 };
    constexpr double step = 6;
    for (double width = std::max(std::ceil(noteIdeal / 2), widestWord); width < noteIdeal; width += step)
        widths.push_back(width);
    // The note whole first, then the title whole, then no word broken.
    const auto faults = [](const Shared& split) {
        return 4 * int(split.note.cut) + 2 * int(split.title.cut) + int(!split.title.clean || !split.note.clean);
    };
    std::optional<Shared> best;
    for (const double width : widths) {
        if (width <= 0 || width >= room)
            continue;
        Shared tried { wrapped(title, titleOne, room - width), wrapped(note, noteOne, width), width };
        if (faults(tried) == 0)
            return tried;
        if (!tried.note.cut && (!best || faults(tried) < faults(*best)))
            best = std::move(tried);
    }
    if (best)
        return *best;
    // Longer than two lines hold even together: each keeps a share.
    const double width = std::clamp(room * noteIdeal / (noteIdeal + titleIdeal), room / 4, room / 2);
    return { wrapped(title, titleOne, room - width), wrapped(note, noteOne, width), width };
}

} // namespace

struct NoticeView::Layout {
    QSizeF size;
    QRectF card;
    QPointF glyph;
    QRectF symbol;
    QPointF title; // top left of the first title line
    Wrapped titleText;
    double lineHeight = 0;
    QPointF name; // top left of the note's first line
    Wrapped nameText;
    QRectF detail;
    QString detailText;
    bool detailCut = false;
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

    // Side by side on one line when they fit; else both wrap onto two lines
    // at most, the note whole wherever the two lines hold both.
    const double titleIdeal = std::ceil(titleMetrics.horizontalAdvance(title));
    const double nameIdeal = name.isEmpty() ? 0 : std::ceil(nameMetrics.horizontalAdvance(name));
    double titleWidth = 0;
    if (titleIdeal + nameIdeal <= room) {
        out.titleText = wrapped(title, titleFont(), titleIdeal + 1);
        out.nameText = wrapped(name, nameFont(), nameIdeal + 1);
        titleWidth = titleIdeal;
    } else if (name.isEmpty()) {
        out.titleText = wrapped(title, titleFont(), room);
        titleWidth = out.titleText.widest;
    } else {
        const Shared both = shared(title, name, room);
        out.titleText = both.title;
        out.nameText = both.note;
        titleWidth = std::min(room - both.noteWidth, out.titleText.widest);
    }
    const double nameWidth = out.nameText.widest;
    out.lineHeight = std::max(titleMetrics.lineSpacing(), nameMetrics.lineSpacing());
    const qsizetype lines = std::max<qsizetype>({ 1, out.titleText.lines.size(), out.nameText.lines.size() });
    const double lineWidth = symbolPart + titleWidth + nameGap + nameWidth;
    const double lineHeight = double(lines) * out.lineHeight;

    const double detailIdeal = std::ceil(detailMetrics.horizontalAdvance(detail));
    const double detailWidth = std::min(detailIdeal, columnLimit);
    out.detailText = detailMetrics.elidedText(detail, Qt::ElideRight, detailWidth);
    out.detailCut = detailIdeal > detailWidth;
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
    out.symbol = QRectF(columnX, columnTop + (out.lineHeight - symbolSize) / 2, symbolSize, symbolSize);
    out.title = QPointF(columnX + symbolPart, columnTop);
    out.name = QPointF(out.title.x() + titleWidth + nameGap, columnTop);
    out.detail = QRectF(columnX, columnTop + lineHeight + columnSpacing, columnLimit, detailMetrics.height());
    return out;
}

QSize NoticeView::sizeFor(QSize offer) const
{
    const QSizeF size = layout(offer.width()).size;
    return { static_cast<int>(std::min<double>(size.width(), offer.width())),
        static_cast<int>(std::min<double>(size.height(), offer.height())) };
}

NoticeView::Whole NoticeView::wholeTexts(int width) const
{
    const Layout at = layout(width);
    return { !at.titleText.cut, !at.nameText.cut, !at.detailCut };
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
    GestureGlyph::paint(painter, at.glyph, notice_.gesture, notice_.drawing, glyphHeight, ink,
        Theme::textColour(*this, Theme::secondaryOpacity));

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
    const double titleAscent = QFontMetricsF(titleFont()).ascent();
    for (qsizetype i = 0; i < at.titleText.lines.size(); ++i)
        painter.drawText(at.title + QPointF(0, double(i) * at.lineHeight + titleAscent), at.titleText.lines[i]);
    const QColor secondary = Theme::textColour(*this, Theme::secondaryOpacity);
    painter.setPen(secondary);
    painter.setFont(nameFont());
    const double nameAscent = QFontMetricsF(nameFont()).ascent();
    for (qsizetype i = 0; i < at.nameText.lines.size(); ++i)
        painter.drawText(at.name + QPointF(0, double(i) * at.lineHeight + nameAscent), at.nameText.lines[i]);
    if (!at.detailText.isEmpty()) {
        painter.setFont(detailFont());
        painter.drawText(at.detail.topLeft() + QPointF(0, QFontMetricsF(detailFont()).ascent()), at.detailText);
    }
    fitted_
        = { { notice_.title, at.titleText.cut }, { notice_.name, at.nameText.cut }, { notice_.detail, at.detailCut } };
}

} // namespace quorlin
