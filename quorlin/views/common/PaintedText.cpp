#include "quorlin/views/common/PaintedText.hpp"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <tuple>
#include <vector>

namespace quorlin::PaintedText {

namespace {

struct Laid {
    QStringList lines;
    std::vector<qsizetype> starts;
    double widest = 0;
};

// The lines Qt's line breaking makes at one width: between words where it
// can, inside a word only where the word alone is wider than the line.
Laid laid(const QString& text, const QFont& font, double width, const QPaintDevice* device)
{
    Laid out;
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        out.lines.push_back(text.mid(line.textStart(), line.textLength()).trimmed());
        out.starts.push_back(line.textStart());
        out.widest = std::max(out.widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return out;
}

// The widest piece between two places where the text may break: no line is
// narrower than it without breaking inside a word.
double widestPiece(const QString& text, const QFontMetricsF& metrics)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    double widest = 0;
    qsizetype start = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, at - start).trimmed()));
        start = at;
    }
    return widest;
}

} // namespace

Broken broken(const QString& text, const QFont& font, double width, int most, const QPaintDevice* device)
{
    Broken result;
    if (text.isEmpty() || most < 1)
        return result;
    const QFontMetricsF metrics(font, device);
    Laid chosen = laid(text, font, width, device);
    const qsizetype count = chosen.lines.size();
    if (count > most) {
        chosen.lines = chosen.lines.mid(0, most - 1);
        chosen.lines.push_back(
            metrics.elidedText(text.mid(chosen.starts[std::size_t(most - 1)]).simplified(), Qt::ElideRight, width));
        result.cut = true;
    } else if (count >= 2) {
        // The narrowest width that still needs no more lines: the greedy
        // breaking fills the first lines and leaves the rest to the last.
        // Never narrower than the widest piece between breaks, which would
        // break a word where the full width did not; a word wider than the
        // full width breaks inside anyway, and is evened out like the rest.
        const double piece = widestPiece(text, metrics);
        const double even = metrics.horizontalAdvance(text) / double(count);
        const double floor = piece <= width ? std::max(piece, even) : even;
        double tight = std::min(floor, width);
        double loose = width;
        if (laid(text, font, tight, device).lines.size() <= count)
            loose = tight;
        // Half a pixel is finer than any two breaks lie apart.
        while (loose - tight > 0.5) {
            const double middle = (tight + loose) / 2;
            if (laid(text, font, middle, device).lines.size() <= count)
                loose = middle;
            else
                tight = middle;
        }
        if (loose < width)
            chosen = laid(text, font, loose, device);
    }
    result.lines = chosen.lines;
    for (const QString& line : result.lines)
        result.widest = std::max(result.widest, metrics.horizontalAdvance(line));
    return result;
}

bool Memo::Key::operator<(const Key& other) const
{
    return std::tie(text, font, width, most, pixelRatio, dpiX, dpiY)
        < std::tie(other.text, other.font, other.width, other.most, other.pixelRatio, other.dpiX, other.dpiY);
}

Broken Memo::broken(const QString& text, const QFont& font, double width, int most, const QPaintDevice* device)
{
    // The font's description names its families, size, weight and style;
    // the device's ratio and resolution decide the metrics it draws with.
    Key key { text, font.toString() + QLatin1Char('|') + font.families().join(QLatin1Char(',')), width, most,
        device ? device->devicePixelRatioF() : 0.0, device ? device->logicalDpiX() : 0,
        device ? device->logicalDpiY() : 0 };
    if (const auto found = now_.find(key); found != now_.end())
        return found->second;
    if (auto kept = before_.extract(key))
        return now_.insert(std::move(kept)).position->second;
    ++breaks_;
    Broken result = PaintedText::broken(text, font, width, most, device);
    now_.emplace(std::move(key), result);
    return result;
}

void Memo::nextPaint()
{
    before_ = std::move(now_);
    now_.clear();
}

std::vector<std::string> lineTexts(const Broken& broken)
{
    std::vector<std::string> lines;
    for (const QString& line : broken.lines)
        lines.push_back(line.toStdString());
    return lines;
}

int signCount(const QString& line)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    int count = 0;
    qsizetype start = 0;
    for (qsizetype at = finder.toNextBoundary(); at != -1; at = finder.toNextBoundary()) {
        if (!line.mid(start, at - start).trimmed().isEmpty())
            ++count;
        start = at;
    }
    return count;
}

} // namespace quorlin::PaintedText
