// Small pieces the general, history, help and shapes pages share: the
// amber switch of a settings row, a scrolling page column, and text labels.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QString>

#include <string>
#include <vector>

#include "quorlin/text/TextKey.hpp"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QScrollBar;
class QVBoxLayout;
class QWidget;

namespace quorlin {

class Card;

// An on/off switch drawn as a capsule with a sliding knob, amber when on.
class PageSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit PageSwitch(const QString& accessibleName, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

namespace PageParts {

QString q(const std::string& text);
QString text(TextKey key);
QFont sized(int pixels, QFont::Weight weight = QFont::Normal);
// A label in the given font; a valid colour overrides the text colour.
QLabel* label(const QString& words, const QFont& font, QColor colour = {});
// Secondary text that wraps onto as many lines as it needs.
QLabel* secondary(const QString& words, const QWidget& styleFrom, const QFont& font);

// The widest a page's column grows, margins included.
inline constexpr int readingWidth = 860;
// Lays `host` out as a column no wider than `widest` (the reading width), in
// its middle (named "pageColumn"), and returns the column's layout; the row
// around it comes with it.
QVBoxLayout* readingColumn(QWidget& host, QHBoxLayout** across = nullptr, int widest = readingWidth);
// A page: a scroll area without frame whose content is a column with 10 px
// between its pieces and 12 px of padding below, no wider than the reading
// width and centred. The column is returned.
QScrollArea* scrollingPage(QVBoxLayout*& column);
// Scrolls `bar` to `value` as soon as the page below it is tall enough,
// which a page just made is only once laid out; a scroll of the user's own
// ends the wait, so it is never undone later.
void scrollOnceLaidOut(QScrollBar& bar, int value);
// Where the bar stands, or is still to go while its page is laid out.
int scrolledTo(const QScrollBar& bar);
// A card holding the widgets with a row divider between every two.
Card* cardOf(const std::vector<QWidget*>& rows);

} // namespace PageParts

} // namespace quorlin
