/*
 * Moves one control between a row layout and a column layout, remembering its side so that a
 * repeated request changes nothing.
 */
#include "quorlin/views/common/BesideOrBelow.hpp"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace quorlin {

BesideOrBelow::BesideOrBelow(QWidget* control, Places places)
    : control_(control)
    , places_(places)
{
}

int BesideOrBelow::wordsNeed(const QLabel& words, int fewWords)
{
    const QFontMetrics metrics(words.font());
    int longestWord = 0;
    for (const QString& word : words.text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longestWord = std::max(longestWord, metrics.horizontalAdvance(word));
    // With fewWords 120 and a longest word of 80, a 300 pixel text asks for 120 and a 90 pixel
    // text for 90.
    return std::min(metrics.horizontalAdvance(words.text()), std::max(longestWord, fewWords));
}

bool BesideOrBelow::place(bool below)
{
    // Without a control this returns before the layouts, which may be null, are dereferenced.
    if (!control_ || below == below_)
        return false;
    below_ = below;
    QBoxLayout& row = *places_.row;
    QBoxLayout& column = *places_.column;
    if (below) {
        row.removeWidget(control_);
        int at = places_.columnAfter ? column.indexOf(places_.columnAfter) + 1 : column.count();
        if (places_.extraGap != 0)
            column.insertSpacing(at++, places_.extraGap);
        column.insertWidget(at, control_, 0, Qt::AlignLeading);
    } else {
        const int at = column.indexOf(control_);
        column.removeWidget(control_);
        // The spacer was inserted just ahead of the control; takeAt gives up its ownership, hence
        // the delete.
        if (places_.extraGap != 0)
            delete column.takeAt(at - 1);
        // Index -1 appends.
        row.insertWidget(places_.rowBefore ? row.indexOf(places_.rowBefore) : -1, control_, 0, places_.rowAlignment);
    }
    return true;
}

} // namespace quorlin
