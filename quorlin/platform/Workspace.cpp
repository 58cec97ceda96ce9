/*
 * Answers for the case where the program itself is in front, and words the line that says why no
 * other application can be known. Focus comes from Qt and the identity from fixed names, so
 * neither asks the desktop.
 */
#include "quorlin/platform/Workspace.hpp"

#include <string>

#include <QCoreApplication>
#include <QGuiApplication>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"

namespace quorlin {

bool ownWindowHasFocus()
{
    // The cast gives null when there is no application object or it is a plain QCoreApplication,
    // as in a command-line tool; the answer is then false.
    const auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return gui != nullptr && QGuiApplication::focusWindow() != nullptr;
}

Workspace::FrontApp ownFrontApp()
{
    return { std::string(Workspace::ownAppID), std::string(QuorlinInfo::productName) };
}

std::string gapLine(Workspace::Gap gap)
{
    // Each reason is a clause without a full stop, because the shared ending is joined on with a
    // semicolon: "no X server answered; the application in front is known only when ...".
    std::string why;
    switch (gap) {
    case Workspace::Gap::noXServer:
        why = "no X server answered";
        break;
    case Workspace::Gap::noToplevelList:
        why = "this Wayland compositor tells other programs nothing of its windows (neither wlroots' "
              "foreign-toplevel list, nor KWin, nor GNOME Shell)";
        break;
    case Workspace::Gap::kwinRefusedScript:
        why = "KWin did not run Quorlin's script";
        break;
    case Workspace::Gap::noSessionBus:
        why = "no session bus answered (DBUS_SESSION_BUS_ADDRESS), so the desktop's shell could not be asked which "
              "application is in front";
        break;
    case Workspace::Gap::extensionMissing:
        why = "Quorlin's GNOME Shell extension is not installed for this GNOME Shell";
        break;
    case Workspace::Gap::extensionAwaitingLogin:
        why = "Quorlin's GNOME Shell extension is installed, and GNOME Shell loads it at the next login";
        break;
    case Workspace::Gap::extensionOff:
        why = "Quorlin's GNOME Shell extension is switched off";
        break;
    case Workspace::Gap::extensionUnfit:
        why = "Quorlin's GNOME Shell extension is not made for this version of GNOME Shell";
        break;
    }
    return why
        + "; the application in front is known only when it is Quorlin itself, so assignments for "
          "particular applications do not apply";
}

} // namespace quorlin
