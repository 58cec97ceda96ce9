/*
 * Picks the paste route by Qt's platform name: a live loan off Wayland, else one confirmed through
 * data control, or typing when no control connects.
 */
#include "quorlin/app/DesktopPaste.hpp"

#include <QGuiApplication>

namespace quorlin {

DesktopPaste DesktopPaste::choose(Pasteboard& own)
{
    DesktopPaste paste;
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        paste.loan = ClipboardLoan::live(own);
        return paste;
    }
    paste.control = DataControlPasteboard::connect(&own);
    paste.loan = paste.control ? ClipboardLoan::confirmed(*paste.control) : ClipboardLoan::typing();
    return paste;
}

} // namespace quorlin
