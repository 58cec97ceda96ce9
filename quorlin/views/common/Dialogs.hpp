// What every dialog of the program shares: a parent window to stand over and
// a title. A compositor places a dialog without a parent as a window of its
// own (GNOME on Wayland puts it at the screen's top left), and a window
// without a title shows a blank bar and an unnamed entry in the task list.
#pragma once

#include <QString>

#include <string_view>

class QMessageBox;
class QWidget;

namespace quorlin::Dialogs {

// The window a dialog stands over: the given widget's window when there is
// one, else the window the user is in, else the first of the program's
// visible windows; nullptr only while the program shows no window at all.
QWidget* parentFor(QWidget* near = nullptr);

// A message box as the program's own: its title, and the symbol drawn in the
// look's text colour in place of the style's coloured stock picture.
void dress(QMessageBox& box, const QString& title, std::string_view symbol);

// A modal question before something that cannot be undone, in the desktop's
// form for it: the question as a centred heading, what follows under it,
// and two buttons of one width, the destructive one in the warning colour.
// Escape and the window's close cancel; nothing is the default, so Enter
// cannot delete by accident: it presses only the button the keyboard is on,
// as Space does. The window is titled by the action. True for the
// destructive button.
bool confirm(QWidget* near, const QString& question, const QString& consequence, const QString& destructive,
    const QString& cancel);

// A modal note with one "OK" button over the window of `near`.
void tell(QWidget* near, const QString& title, const QString& text, std::string_view symbol);

} // namespace quorlin::Dialogs
