// Emptying a layout whose widgets are about to be made anew, and keeping the
// keyboard's place across a part made anew.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

class QLayout;
class QWidget;

namespace quorlin {

// Takes every item out of `layout` and out of the layouts inside it. Their
// widgets are hidden at once, since until the event loop deletes them they
// would still draw under their successors, and deleted later, since one of
// them may be the sender of the signal that asked for the emptying.
void emptyLayout(QLayout* layout);

// Hides `part` at once and deletes it later, as emptyLayout does each widget
// it takes. Hidden while it holds the keyboard, it would hand it on to the
// next stop as Tab does, with the ring and a scroll to it: it lets go first.
void takeAway(QWidget* part);

// Where the window's keyboard is within a part about to be made anew, to be
// put on the same place of the part made in its stead.
class FocusPlace {
public:
    // The place of the window's focus within `part`; none when it is
    // elsewhere (or nowhere).
    static std::optional<FocusPlace> within(const QWidget& part);

    // Puts the keyboard on the same place within `successor`: the part of
    // the same kind and name (of several, the nearest the position); else
    // the part that takes the focus at the same position, when it is of the
    // same kind; else the first that takes the focus.
    // Given as by the program, it shows a ring only where the keyboard
    // brought the focus before.
    void restoreIn(QWidget& successor) const;

private:
    std::size_t position_ = 0;
    QByteArray kind_;
    QString name_;
};

} // namespace quorlin
