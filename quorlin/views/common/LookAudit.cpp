#include "quorlin/views/common/LookAudit.hpp"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include "quorlin/views/common/PaintedText.hpp"
#include "quorlin/views/common/SettingsRow.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace quorlin::LookAudit {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour)
{
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

struct Lab {
    double l, a, b;
};

Lab lab(const QColor& colour)
{
    const double r = linear(colour.redF()), g = linear(colour.greenF()), b = linear(colour.blueF());
    // sRGB to XYZ, relative to the D65 white.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return { 116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z)) };
}

QColor over(const QColor& ink, const QColor& ground)
{
    const double alpha = ink.alphaF();
    return QColor::fromRgbF(float(ink.redF() * alpha + ground.redF() * (1 - alpha)),
        float(ink.greenF() * alpha + ground.greenF() * (1 - alpha)),
        float(ink.blueF() * alpha + ground.blueF() * (1 - alpha)));
}

std::string shortText(const QString& text)
{
    QString shown = text.simplified();
    if (shown.size() > 40)
        shown = shown.left(39) + QChar(0x2026);
    return shown.toStdString();
}

std::string nameOf(const QWidget& widget)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
        text = button->text();
    else if (const auto* row = qobject_cast<const SettingsRow*>(&widget))
        text = row->titleView()->title();
    if (text.trimmed().isEmpty())
        text = widget.accessibleName();
    if (text.trimmed().isEmpty())
        text = widget.objectName();
    return std::string(widget.metaObject()->className()) + " “" + shortText(text) + "”";
}

// The part of the widget the window shows: its rectangle cut by every
// ancestor's (a scroll area's viewport hides what is scrolled away).
QRect shownRect(const QWidget& widget, const QWidget& root)
{
    QRect rect(widget.mapTo(&root, QPoint(0, 0)), widget.size());
    for (const QWidget* up = widget.parentWidget(); up && up != &root; up = up->parentWidget())
        rect &= QRect(up->mapTo(&root, QPoint(0, 0)), up->size());
    return rect & root.rect();
}

bool isClickLayer(const QWidget& widget);

bool isControl(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget))
        return !label->text().trimmed().isEmpty() || !label->pixmap().isNull();
    // A button with neither words nor icon draws nothing itself: it is
    // the click layer over a row that draws its own content.
    if (qobject_cast<const QAbstractButton*>(&widget))
        return !isClickLayer(widget);
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget)
        || qobject_cast<const QAbstractSpinBox*>(&widget) || qobject_cast<const QAbstractSlider*>(&widget)
        || qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

// The colour most pixels of the given ones have.
std::optional<QColor> commonest(const QImage& picture, const std::vector<QPoint>& points)
{
    std::map<QRgb, int> seen;
    for (const QPoint& point : points)
        if (picture.rect().contains(point))
            ++seen[picture.pixel(point) | 0xff000000u];
    if (seen.empty())
        return std::nullopt;
    const auto most
        = std::max_element(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor::fromRgb(most->first);
}

// The colour of most of the pixels along the inside of the rectangle's edge.
std::optional<QColor> groundOf(const QImage& picture, const QRect& rect)
{
    std::vector<QPoint> edge;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        edge.emplace_back(x, rect.top());
        edge.emplace_back(x, rect.bottom());
    }
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        edge.emplace_back(rect.left(), y);
        edge.emplace_back(rect.right(), y);
    }
    return commonest(picture, edge);
}

// What is drawn behind a label's words: the colour of most of its pixels
// (words cover less than half of their box; a badge's disc more than half).
std::optional<QColor> behindWords(const QImage& picture, const QRect& rect)
{
    std::vector<QPoint> points;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            points.emplace_back(x, y);
    return commonest(picture, points);
}

// A control's fill: the colour of most of its face, leaving out what is
// drawn behind it (a switch's track is narrower than the switch).
// `wordsOnGround`: a face mostly its ground colour, with words or a symbol
// on it, is the ground's colour rather than its words'; right only where
// the faces compared stand on one ground, whose colour then says nothing
// of their state.
std::optional<QColor> fillOf(const QImage& picture, const QRect& rect, bool wordsOnGround)
{
    // The ground just outside: a capsule's own fill reaches its edge.
    const std::optional<QColor> ground = groundOf(picture, rect.adjusted(-2, -2, 2, 2));
    const QRect face = rect.adjusted(2, 2, -2, -2);
    std::vector<QPoint> points;
    for (int y = face.top(); y <= face.bottom(); ++y)
        for (int x = face.left(); x <= face.right(); ++x)
            if (!ground || QColor::fromRgb(picture.pixel(x, y) | 0xff000000u) != *ground)
                points.emplace_back(x, y);
    // A face the colour of its ground is that colour.
    const std::size_t area = static_cast<std::size_t>(std::max(0, face.width()) * std::max(0, face.height()));
    if (points.size() < 20 || (wordsOnGround && ground && points.size() * 3 < area))
        return ground;
    return commonest(picture, points);
}

// A rectangle of the widget tree in the picture's own pixels: at a scale
// above 1 the picture has more pixels than the window has points.
QRect inPicture(const QImage& picture, const QRect& rect)
{
    const qreal ratio = picture.devicePixelRatio();
    if (ratio == 1.0)
        return rect;
    return QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio).toAlignedRect()
        & picture.rect();
}

int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool isClickLayer(const QWidget& widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    return button && button->text().isEmpty() && button->icon().isNull() && button->findChildren<QWidget*>().isEmpty();
}

// Whether something unrelated lies over the widget's middle, such as a menu
// drawn over the window.
bool isCovered(const QWidget& widget, const QRect& shown, QWidget& root)
{
    const QWidget* top = root.childAt(shown.center());
    if (!top || top == &widget || widget.isAncestorOf(top) || top->isAncestorOf(&widget))
        return false;
    return !isClickLayer(*top);
}

// A wrapping label is cut when its lines need more height than it has, or
// a word longer than its width cannot be broken (lines break at spaces and
// after hyphens).
std::optional<std::string> wrappedCut(const QLabel& label)
{
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    if (room.width() < 1)
        return std::string("has no width");
    const bool rich = label.textFormat() == Qt::RichText
        || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
    if (!rich) {
        const QFontMetrics metrics = label.fontMetrics();
        int longest = 0;
        QString longestWord;
        for (const QString& word :
            label.text().split(QRegularExpression(QStringLiteral("[\\s\\x{200B}]+|(?<=-)")), Qt::SkipEmptyParts)) {
            const int width = metrics.horizontalAdvance(word);
            if (width > longest) {
                longest = width;
                longestWord = word;
            }
        }
        // Scripts written without spaces break between any two signs.
        const QString words = label.text();
        const bool breaksAnywhere = std::any_of(words.begin(), words.end(), [](QChar c) {
            return c.script() == QChar::Script_Han || c.script() == QChar::Script_Hiragana
                || c.script() == QChar::Script_Katakana || c.script() == QChar::Script_Hangul;
        });
        if (!breaksAnywhere && longest > room.width() + 1)
            return "word “" + longestWord.toStdString() + "” needs " + std::to_string(longest) + " px, has "
                + std::to_string(room.width());
    }
    const int needed = label.heightForWidth(label.width());
    if (needed > 0 && needed > label.height() + 1)
        return "lines need " + std::to_string(needed) + " px, have " + std::to_string(label.height());
    return std::nullopt;
}

std::optional<std::string> cut(const QWidget& widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        const QString text = label->text();
        if (text.isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        if (label->wordWrap())
            return wrappedCut(*label);
        int needed = 0;
        if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(text);
            needed = int(std::ceil(document.idealWidth()));
        } else {
            needed = widestLine(label->fontMetrics(), text);
        }
        const int indent = std::max(0, label->indent());
        const int room = label->contentsRect().width() - 2 * label->margin() - indent;
        if (needed > room + 1)
            return "text needs " + std::to_string(needed) + " px, has " + std::to_string(room);
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        const int tall = label->fontMetrics().ascent() + (lines - 1) * label->fontMetrics().lineSpacing();
        if (label->contentsRect().height() + 1 < tall)
            return "text is " + std::to_string(tall) + " px tall, has "
                + std::to_string(label->contentsRect().height());
        return std::nullopt;
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        // The chosen item's words beside the arrow, which the style keeps.
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.currentText = combo->currentText();
        option.rect = combo->rect();
        const QRect arrow
            = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
        if (arrow.width() < 4 || !combo->rect().contains(arrow))
            return std::string("its arrow has no room");
        // Every choice whole in the field beside the arrow, which the style
        // draws one pixel in from each side: a narrower drop-down cuts the
        // longer choices short when they are chosen.
        const QRect field
            = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        if (combo->isEditable())
            return std::nullopt;
        for (int index = 0; index < combo->count(); ++index) {
            const QString choice = combo->itemText(index);
            int needed = widestLine(combo->fontMetrics(), choice) + 2;
            if (!combo->itemIcon(index).isNull())
                needed += combo->iconSize().width() + 4;
            if (!choice.isEmpty() && needed > field.width())
                return "choice “" + shortText(choice) + "” needs " + std::to_string(needed) + " px, has "
                    + std::to_string(field.width()) + " (the drop-down asks "
                    + std::to_string(combo->sizeHint().width()) + " px, is " + std::to_string(combo->width()) + ")";
        }
        return std::nullopt;
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        // A button that paints its own parts (dots for a count, a word, a
        // badge) says what its paint drew, and where; its text is only for
        // the screen reader.
        if (dynamic_cast<const DrawnTexts*>(button) != nullptr)
            return std::nullopt;
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        if (text.isEmpty())
            return std::nullopt;
        int needed = widestLine(button->fontMetrics(), text) + 8;
        if (!button->icon().isNull())
            needed += button->iconSize().width() + 7;
        if (needed > button->width() + 1)
            return "label needs " + std::to_string(needed) + " px, has " + std::to_string(button->width());
    }
    return std::nullopt;
}

// How far the farthest corner of the box lies outside the outline: its
// distance to the outline's nearest side; none inside or without an outline.
double pastOutline(const QRectF& box, const QPolygonF& outline)
{
    double farthest = 0;
    if (outline.size() < 2)
        return farthest;
    for (const QPointF corner : { box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight() }) {
        if (outline.containsPoint(corner, Qt::OddEvenFill))
            continue;
        double nearest = -1;
        for (qsizetype i = 0; i < outline.size(); ++i) {
            const QPointF a = outline[i];
            const QPointF b = outline[(i + 1) % outline.size()];
            const QPointF side = b - a;
            const double length = QPointF::dotProduct(side, side);
            const double along
                = length > 0 ? std::clamp(QPointF::dotProduct(corner - a, side) / length, 0.0, 1.0) : 0.0;
            const QPointF gap = corner - (a + along * side);
            const double distance = std::sqrt(QPointF::dotProduct(gap, gap));
            nearest = nearest < 0 ? distance : std::min(nearest, distance);
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

} // namespace

double contrast(const QColor& a, const QColor& b)
{
    const double one = luminance(a), other = luminance(b);
    return (std::max(one, other) + 0.05) / (std::min(one, other) + 0.05);
}

double colourDistance(const QColor& a, const QColor& b)
{
    const Lab one = lab(a), other = lab(b);
    return std::sqrt(std::pow(one.l - other.l, 2) + std::pow(one.a - other.a, 2) + std::pow(one.b - other.b, 2));
}

std::optional<std::string> tooLarge(const QWidget& window, const QRect& available)
{
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    const QSize needed = window.size().expandedTo(smallest) + QSize(windowBorderRoom, windowTitleRoom);
    if (needed.width() <= available.width() && needed.height() <= available.height())
        return std::nullopt;
    return "too large: " + std::string(window.metaObject()->className()) + " needs " + std::to_string(needed.width())
        + "×" + std::to_string(needed.height()) + " with its title bar, the screen has "
        + std::to_string(available.width()) + "×" + std::to_string(available.height());
}

std::vector<std::string> scrolling(const QWidget& root)
{
    std::vector<std::string> found;
    for (const QAbstractScrollArea* area : root.findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisibleTo(&root) || qobject_cast<const QTextEdit*>(area)
            || qobject_cast<const QPlainTextEdit*>(area))
            continue;
        if (const int by = area->verticalScrollBar()->maximum() - area->verticalScrollBar()->minimum(); by > 0)
            found.push_back("scrolls: " + nameOf(*area) + " scrolls by " + std::to_string(by) + " px");
    }
    return found;
}

std::vector<std::string> faults(QWidget& root)
{
    root.ensurePolished();
    const QImage picture = root.grab().toImage();
    return faults(root, picture);
}

std::vector<std::string> faults(QWidget& root, const QImage& picture)
{
    std::vector<std::string> found;
    struct Shown {
        QWidget* widget;
        QRect rect;
    };
    std::vector<Shown> controls;
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root) || widget->isWindow() || !isControl(*widget))
            continue;
        const QRect rect = shownRect(*widget, root);
        if (rect.width() < 2 || rect.height() < 2 || isCovered(*widget, rect, root))
            continue;
        controls.push_back({ widget, rect });
    }

    for (const Shown& shown : controls) {
        if (const std::optional<std::string> why = cut(*shown.widget))
            found.push_back("cut: " + nameOf(*shown.widget) + ": " + *why);
    }
    // What widgets paint themselves: each text whole, its lines even, and
    // no two of the cards or spots holding them on each other.
    struct Holder {
        const QWidget* widget;
        QRectF box;
        std::string text;
    };
    std::vector<Holder> holders;
    QList<QWidget*> tree = root.findChildren<QWidget*>();
    tree.prepend(&root);
    for (const QWidget* widget : std::as_const(tree)) {
        const auto* drawn = dynamic_cast<const DrawnTexts*>(widget);
        if (drawn == nullptr)
            continue;
        const char* kind = widget->metaObject()->className();
        for (const FittedText& text : drawn->fittedTexts()) {
            const QString words = QString::fromStdString(text.text);
            if (text.cut)
                found.push_back("cut: “" + shortText(words) + "” in " + kind + " does not fit its room");
            if (text.lines.size() >= 2 && PaintedText::signCount(words) > 1) {
                for (const std::string& line : text.lines) {
                    const QString shown = QString::fromStdString(line);
                    if (PaintedText::signCount(shown) == 1) {
                        found.push_back("lone: “" + shortText(words) + "” in " + kind + " leaves “"
                            + shown.trimmed().toStdString() + "” alone on a line");
                        break;
                    }
                }
            }
            if (text.box.isEmpty() || (widget != &root && !widget->isVisibleTo(&root)))
                continue;
            const QRectF box = text.box.translated(QPointF(widget->mapTo(&root, QPoint(0, 0))));
            const bool known = std::any_of(holders.begin(), holders.end(),
                [&](const Holder& holder) { return holder.widget == widget && holder.box == box; });
            if (known)
                continue;
            holders.push_back({ widget, box, text.text });
            if (!QRectF(widget->rect()).adjusted(-1, -1, 1, 1).contains(text.box))
                found.push_back("outside: painted “" + shortText(words) + "” in " + kind
                    + " stands past the edge of what draws it");
            if (text.apart.size() >= 3) {
                const QRectF both = QPolygonF(text.box).intersected(text.apart).boundingRect();
                if (both.width() > 1 && both.height() > 1)
                    found.push_back("overlap: painted “" + shortText(words) + "” in " + kind
                        + " lies on the drawn shape beside it");
            }
            // A pixel's smoothing may reach past the shape; a box's corner
            // past it by more stands off the drawn shape.
            if (const double past = pastOutline(text.box, text.within); past > 1)
                found.push_back("outside: painted “" + shortText(words) + "” in " + kind
                    + " crosses the edge of the shape it stands on by " + std::to_string(int(std::ceil(past))) + " px");
        }
    }
    for (std::size_t i = 0; i < holders.size(); ++i) {
        for (std::size_t j = i + 1; j < holders.size(); ++j) {
            const QRectF both = holders[i].box & holders[j].box;
            if (both.width() > 1 && both.height() > 1)
                found.push_back("overlap: painted “" + shortText(QString::fromStdString(holders[i].text)) + "” and “"
                    + shortText(QString::fromStdString(holders[j].text)) + "” in "
                    + holders[i].widget->metaObject()->className() + " lie on each other");
        }
    }

    // A row of settings says what it sets, and keeps its control at its
    // right edge beside the words, which wrap instead.
    for (const SettingsRow* row : root.findChildren<SettingsRow*>()) {
        if (!row->isVisibleTo(&root) || shownRect(*row, root).height() < 2)
            continue;
        const RowTitle* title = row->titleView();
        if (!title->isVisibleTo(&root) || title->width() < 2 || title->height() < 2)
            found.push_back("untitled: row “" + shortText(title->title()) + "” shows no title");
        const QWidget* control = row->control();
        if (!control || !control->isVisibleTo(&root) || control->width() < 2)
            continue;
        const QRect placed(control->mapTo(row, QPoint(0, 0)), control->size());
        // The words are the title and the detail under it, beside which
        // the control stands centred.
        QRect words(title->mapTo(row, QPoint(0, 0)), title->size());
        if (const QWidget* detail = row->detailView(); detail && detail->isVisibleTo(row))
            words |= QRect(detail->mapTo(row, QPoint(0, 0)), detail->size());
        const int end = row->width() - SettingsRow::sidePadding;
        if (std::abs(placed.right() + 1 - end) > 2)
            found.push_back("aside: row “" + shortText(title->title()) + "” has its control "
                + std::to_string(end - placed.right() - 1) + " px from its right edge");
        else if (placed.top() >= words.bottom() || placed.left() < words.right())
            found.push_back("aside: row “" + shortText(title->title()) + "” has its control under its title");
    }
    // A scrolling column (the inspector beside the map) inside a scrolling
    // page shows whole in the page's view: one that reaches past it hides
    // its last rows there however far it is scrolled itself, and the two
    // scroll apart. Text fields and lists scroll with the page like any
    // other control.
    for (const QScrollArea* inner : root.findChildren<QScrollArea*>()) {
        if (!inner->isVisibleTo(&root) || inner->height() < 2)
            continue;
        for (const QWidget* up = inner->parentWidget(); up && up != &root; up = up->parentWidget()) {
            const auto* outer = qobject_cast<const QAbstractScrollArea*>(up);
            if (!outer || !outer->viewport()->isAncestorOf(inner))
                continue;
            const QRect placed(inner->mapTo(outer->viewport(), QPoint(0, 0)), inner->size());
            if (!outer->viewport()->rect().adjusted(-1, -1, 1, 1).contains(placed))
                found.push_back("unreachable: " + nameOf(*inner) + " reaches " + std::to_string(placed.bottom() + 1)
                    + " px down the " + std::to_string(outer->viewport()->height()) + " px that " + nameOf(*outer)
                    + " shows: its last rows lie past its view");
            break;
        }
    }
    // Nothing scrolls sideways: a page narrower than its content wraps it.
    for (const QAbstractScrollArea* area : root.findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisibleTo(&root) || qobject_cast<const QTextEdit*>(area)
            || qobject_cast<const QPlainTextEdit*>(area))
            continue;
        if (area->horizontalScrollBar()->isVisibleTo(&root))
            found.push_back("sideways: " + nameOf(*area) + " scrolls sideways");
        else if (const auto* scroll = qobject_cast<const QScrollArea*>(area); scroll && scroll->widget()
                 && scroll->widgetResizable() && scroll->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
                 && scroll->widget()->minimumSizeHint().width() > scroll->viewport()->width() + 1) {
            // Named by the innermost part that asks for more than the room.
            const int room = scroll->viewport()->width();
            const QWidget* widest = scroll->widget();
            int depth = 0;
            for (const QWidget* part : scroll->widget()->findChildren<QWidget*>()) {
                if (part->isHidden() || part->minimumSizeHint().width() <= room + 1)
                    continue;
                int partDepth = 0;
                for (const QWidget* up = part; up && up != scroll->widget(); up = up->parentWidget())
                    ++partDepth;
                if (partDepth > depth) {
                    depth = partDepth;
                    widest = part;
                }
            }
            found.push_back("sideways: " + nameOf(*area) + " holds content "
                + std::to_string(scroll->widget()->minimumSizeHint().width()) + " px wide in " + std::to_string(room)
                + " (" + nameOf(*widest) + " asks " + std::to_string(widest->minimumSizeHint().width()) + ", in "
                + nameOf(*widest->parentWidget()) + ")");
        }
    }
    // A control lies within its parent (what a scroll area's viewport hides
    // is scrolled away, not lost).
    for (const Shown& shown : controls) {
        const QWidget* parent = shown.widget->parentWidget();
        if (!parent || parent == &root || qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()))
            continue;
        const QRect inside = parent->rect().adjusted(-1, -1, 1, 1);
        if (!inside.contains(shown.widget->geometry()))
            found.push_back("outside: " + nameOf(*shown.widget) + " lies past the edge of " + nameOf(*parent));
    }

    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const Shown& a = controls[i];
            const Shown& b = controls[j];
            if (a.widget->isAncestorOf(b.widget) || b.widget->isAncestorOf(a.widget))
                continue;
            const QRect both = a.rect & b.rect;
            if (both.width() > 1 && both.height() > 1)
                found.push_back("overlap: " + nameOf(*a.widget) + " and " + nameOf(*b.widget));
        }
    }

    for (const Shown& shown : controls) {
        const auto* label = qobject_cast<const QLabel*>(shown.widget);
        if (!label || label->text().trimmed().isEmpty() || !label->isEnabled() || label->graphicsEffect()
            || shown.rect.height() < 4)
            continue;
        bool dimmed = false;
        for (const QWidget* up = label->parentWidget(); up && up != &root; up = up->parentWidget())
            dimmed = dimmed || up->graphicsEffect() || !up->isEnabled();
        if (dimmed)
            continue;
        const std::optional<QColor> ground = behindWords(picture, inPicture(picture, shown.rect));
        if (!ground)
            continue;
        const QColor ink = over(label->palette().color(QPalette::Active, label->foregroundRole()), *ground);
        const QFont font = label->font();
        const int pixels = font.pixelSize() > 0 ? font.pixelSize() : int(font.pointSizeF() * 4 / 3);
        const bool large = pixels >= 24 || (pixels >= 19 && font.bold());
        const double ratio = contrast(ink, *ground);
        if (ratio + 0.005 < (large ? largeTextContrast : textContrast))
            found.push_back("contrast: " + nameOf(*label) + ": " + QString::number(ratio, 'f', 2).toStdString() + ":1 ("
                + ink.name().toStdString() + " on " + ground->name().toStdString() + ")");
    }

    // What cannot be used is dimmed, yet still read: the words of a label
    // that is off, and a switch that is off, keep 3:1 against the ground
    // they stand on. A switch's strongest mark (its knob or outline) is
    // what is read.
    std::vector<Shown> off;
    for (const Shown& shown : controls)
        if (const auto* label = qobject_cast<const QLabel*>(shown.widget);
            label && !label->isEnabled() && !label->text().trimmed().isEmpty())
            off.push_back(shown);
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&root) && !button->isEnabled() && button->isCheckable() && button->text().isEmpty()
            && button->icon().isNull())
            if (const QRect rect = shownRect(*button, root);
                rect.width() >= 6 && rect.height() >= 6 && !isCovered(*button, rect, root))
                off.push_back({ button, rect });
    for (const Shown& shown : off) {
        if (shown.widget->graphicsEffect())
            continue;
        const auto* label = qobject_cast<const QLabel*>(shown.widget);
        const QRect rect = inPicture(picture, shown.rect);
        const std::optional<QColor> ground
            = label ? behindWords(picture, rect) : groundOf(picture, rect.adjusted(-2, -2, 2, 2));
        if (!ground)
            continue;
        QColor ink = *ground;
        if (label) {
            ink = over(label->palette().color(QPalette::Disabled, label->foregroundRole()), *ground);
        } else {
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left(); x <= rect.right(); ++x)
                    if (const QColor seen = QColor::fromRgb(picture.pixel(x, y) | 0xff000000u);
                        contrast(seen, *ground) > contrast(ink, *ground))
                        ink = seen;
        }
        if (const double ratio = contrast(ink, *ground); ratio + 0.005 < largeTextContrast)
            found.push_back("contrast: " + nameOf(*shown.widget)
                + ", which is off: " + QString::number(ratio, 'f', 2).toStdString() + ":1 (" + ink.name().toStdString()
                + " on " + ground->name().toStdString() + ")");
    }

    // Checkable buttons of one kind: each one chosen against each one not.
    // A click layer over a row counts with the row it covers.
    std::vector<Shown> choices;
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&root) || !button->isCheckable() || !button->isEnabled()
            || button->property(stateNamedElsewhere).toBool())
            continue;
        const QRect rect = shownRect(*button, root);
        if (rect.width() >= 6 && rect.height() >= 6 && !isCovered(*button, rect, root))
            choices.push_back({ button, rect });
    }
    std::map<std::string, std::vector<const Shown*>> kinds;
    for (const Shown& shown : choices)
        kinds[shown.widget->metaObject()->className()].push_back(&shown);
    for (const auto& [kind, buttons] : kinds) {
        for (const Shown* on : buttons) {
            if (!static_cast<QAbstractButton*>(on->widget)->isChecked())
                continue;
            for (const Shown* off : buttons) {
                if (static_cast<QAbstractButton*>(off->widget)->isChecked())
                    continue;
                const QRect onRect = inPicture(picture, on->rect);
                const QRect offRect = inPicture(picture, off->rect);
                const std::optional<QColor> onGround = groundOf(picture, onRect.adjusted(-2, -2, 2, 2));
                const bool oneGround = onGround && onGround == groundOf(picture, offRect.adjusted(-2, -2, 2, 2));
                const std::optional<QColor> onFill = fillOf(picture, onRect, oneGround);
                const std::optional<QColor> offFill = fillOf(picture, offRect, oneGround);
                if (!onFill || !offFill)
                    continue;
                const double ratio = contrast(*onFill, *offFill);
                if (ratio + 0.005 < stateContrast && colourDistance(*onFill, *offFill) < stateColourDistance) {
                    found.push_back("state: " + nameOf(*on->widget) + " chosen looks like " + nameOf(*off->widget)
                        + ": " + QString::number(ratio, 'f', 2).toStdString() + ":1 (" + onFill->name().toStdString()
                        + " and " + offFill->name().toStdString() + ")");
                    break;
                }
            }
        }
    }
    return found;
}

} // namespace quorlin::LookAudit
