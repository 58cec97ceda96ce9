// What a picture of a window cannot show by itself, read from its widget
// tree and from what it draws: text cut short, controls lying on each other,
// text too faint against what is drawn behind it, and a chosen item that
// looks like the others. The snapshot renderer and the window tests walk
// every page with it, in both appearances and every language they draw.
#pragma once

#include <QColor>
#include <QPolygonF>
#include <QRect>
#include <QRectF>

#include <optional>
#include <string>
#include <vector>

class QImage;
class QWidget;

namespace quorlin::LookAudit {

// WCAG's thresholds: body text against its background, and the parts that
// tell one state from another.
inline constexpr double textContrast = 4.5;
inline constexpr double largeTextContrast = 3.0;
inline constexpr double stateContrast = 3.0;
// A coloured fill tells its state by hue as plainly as a darker one does by
// lightness: the accent on a white chip is 1.6:1 but far apart in colour.
inline constexpr double stateColourDistance = 40.0;
// A property a checkable button carries (true) when words beside it name
// its chosen state as well, so that its fill may be as faint as the
// desktop's own: a sidebar row beside the page titled with its name.
inline constexpr const char* stateNamedElsewhere = "quorlinStateNamedElsewhere";

// WCAG's contrast ratio of two opaque colours, 1 to 21.
double contrast(const QColor& a, const QColor& b);
// CIE 1976 colour difference in L*a*b*.
double colourDistance(const QColor& a, const QColor& b);

// A text a widget draws itself, at its role's one size, wrapped onto the
// lines its room holds; `cut` when even they were not enough. `lines` as
// drawn, and `box`, the card or spot that holds the text in the widget's
// coordinates (its own lines where nothing holds it): texts in one holder
// share its box, and the boxes of two holders must not lie on each other.
// Either may be left empty where the widget does not say. `within`, where
// the holder stands on a drawn shape (a spot on the pad), is that shape's
// outline: the box must not cross it. `apart`, where the holder stands
// beside a drawn shape (a key cap beside the pad), is that shape's outline:
// the box must not lie on it. Every box lies inside the widget that draws it.
struct FittedText {
    std::string text;
    bool cut = false;
    std::vector<std::string> lines = {};
    QRectF box = {};
    QPolygonF within = {};
    QPolygonF apart = {};
};
// A widget that draws texts itself keeps what its last paint drew; the audit
// asks it when it runs, and a paint does nothing more for it.
class DrawnTexts {
public:
    virtual ~DrawnTexts() = default;
    // The texts the widget's last paint drew.
    virtual const std::vector<FittedText>& fittedTexts() const = 0;
};

// What the window manager's title bar and borders add to a window.
inline constexpr int windowTitleRoom = 48;
inline constexpr int windowBorderRoom = 16;

// Whether the window, at its size and at the smallest its layout allows,
// leaves the screen's free area (the screen less its panels) with its title
// bar; the fault's line when it does.
std::optional<std::string> tooLarge(const QWidget& window, const QRect& available);

// The scroll areas of the tree that scroll up and down at their present
// size, one line each: a page that should show whole at its size names them.
std::vector<std::string> scrolling(const QWidget& root);

// One line per fault, naming the widget by its text or object name; none
// when the window is sound. The root is laid out and drawn once.
std::vector<std::string> faults(QWidget& root);

// The same, for a widget tree drawn to the given picture already.
std::vector<std::string> faults(QWidget& root, const QImage& picture);

} // namespace quorlin::LookAudit
