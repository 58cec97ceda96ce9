// Texts the program paints itself (the map's spots, the guide's cards),
// broken into lines where their script allows it, as Qt's own line breaking
// finds those places: between words, and between most signs of the scripts
// written without spaces. The lines are evened out, so a title that just
// misses one line is not left with a single sign on its second.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class QPaintDevice;

namespace quorlin::PaintedText {

struct Broken {
    QStringList lines;
    // The widest line's advance.
    double widest = 0;
    // The text needed more lines than it was given: the last one ends in "…".
    bool cut = false;
};

// `text` in `font` on lines of at most `width`, no more than `most` of them,
// measured as `device` draws the font (the screen's own metrics at its
// scale); none for the font's own. As many lines as the width needs, each
// no wider than the one narrowest width that still needs no more lines.
Broken broken(const QString& text, const QFont& font, double width, int most, const QPaintDevice* device = nullptr);

// Broken texts kept from one paint to the next. A widget that paints often
// (the map tilts after the pointer) asks for the same texts at the same
// widths again and again; each breaking runs Qt's line layout up to a dozen
// times to even the lines out. A text is broken again only when its words,
// font, width, number of lines or the device's metrics differ.
class Memo {
public:
    // As PaintedText::broken, from the memo where it holds the same request.
    Broken broken(const QString& text, const QFont& font, double width, int most, const QPaintDevice* device = nullptr);
    // A paint begins: what neither it nor the paint before asks for is
    // forgotten, so a width the tilt passed through does not stay.
    void nextPaint();
    // How many texts the memo had to break itself.
    std::size_t breaks() const { return breaks_; }

private:
    struct Key {
        QString text;
        QString font;
        double width = 0;
        int most = 0;
        double pixelRatio = 0;
        int dpiX = 0;
        int dpiY = 0;

        bool operator<(const Key& other) const;
    };
    std::map<Key, Broken> now_;
    std::map<Key, Broken> before_;
    std::size_t breaks_ = 0;
};

// The lines as the look audit reads them.
std::vector<std::string> lineTexts(const Broken& broken);

// The signs a reader counts in a line (grapheme clusters), spaces left out.
int signCount(const QString& line);

} // namespace quorlin::PaintedText
