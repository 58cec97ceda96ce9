// How a pasted text reaches the application in front on the desktop the
// program runs on. On X11 Qt's clipboard is the X server's, and the program
// sets it from the background. On Wayland a program without the keyboard's
// focus (the program in the tray always is) may not set the clipboard, and
// Qt's read-back gives only its own copy: the compositor's data control
// lends the clipboard where it is offered, and the text is typed where not.
#pragma once

#include <memory>

#include "quorlin/engine/Clipboard.hpp"
#include "quorlin/platform/linux/DataControlPasteboard.hpp"

namespace quorlin {

struct DesktopPaste {
    // The compositor's clipboard, where it lends it.
    std::unique_ptr<DataControlPasteboard> control;
    ClipboardLoan loan;

    // Needs a QGuiApplication; `own` is Qt's clipboard, which must outlive
    // the loan.
    static DesktopPaste choose(Pasteboard& own);
};

} // namespace quorlin
