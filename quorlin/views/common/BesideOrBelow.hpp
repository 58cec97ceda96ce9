// A row's control (a switch, a drop-down, a shortcut's keycap) that stands
// beside the row's words and moves under them when the row is too narrow for
// both. The words wrap first; the control moves down only once beside it the
// words would have less room than they need. The suggestion rows lay out
// this way.
#pragma once

#include <Qt>

class QBoxLayout;
class QLabel;
class QWidget;

namespace quorlin {

class BesideOrBelow {
public:
    // Where the control goes in each place.
    struct Places {
        // Beside the words: in the row, before `rowBefore` (none: at the
        // row's end), aligned by `rowAlignment`.
        QBoxLayout* row = nullptr;
        QWidget* rowBefore = nullptr;
        Qt::Alignment rowAlignment = {};
        // Under the words: in their column, after `columnAfter` (none: at
        // the column's end), `extraGap` pixels further from what is above
        // it than the column's spacing, aligned to the leading edge.
        QBoxLayout* column = nullptr;
        QWidget* columnAfter = nullptr;
        int extraGap = 0;
    };

    // No control: it never moves.
    BesideOrBelow() = default;
    // The control starts beside the words, already in the row.
    BesideOrBelow(QWidget* control, Places places);

    // The room words ask for beside a control: all of them on one line when
    // that is short, else their longest word or `fewWords` pixels, whichever
    // is wider, so that each line holds a few words.
    static int wordsNeed(const QLabel& words, int fewWords);

    bool below() const { return below_; }
    // Puts the control under the words or beside them; true when it moved,
    // and the row's geometry is then to be updated.
    bool place(bool below);

private:
    QWidget* control_ = nullptr;
    Places places_;
    bool below_ = false;
};

} // namespace quorlin
