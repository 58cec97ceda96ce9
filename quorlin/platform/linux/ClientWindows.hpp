// The windows the window manager lists on the screen, from X11's
// _NET_CLIENT_LIST, with what tells an application's own windows from docks,
// panels and windows kept off the task bar. Without X11 the list is empty.
#pragma once

#include <string>
#include <vector>

namespace quorlin {

struct ClientWindow {
    // WM_CLASS's instance and class names; empty when the window has none.
    std::string instance;
    std::string windowClass;
    // The desktop-file ids the window names itself by: KDE's
    // _KDE_NET_WM_DESKTOP_FILE, then GTK's _GTK_APPLICATION_ID, those it has.
    std::vector<std::string> desktopIDs;
    // A window the user works in: of the normal or dialog type (or no type),
    // and not kept off the task bar. Docks, panels, the desktop, menus and
    // tool windows of other programs are not.
    bool regular = false;
    // One of this program's own windows.
    bool own = false;
};

// The managed windows in the order the window manager gives them (the order
// they were mapped). `display` as for XOpenDisplay; empty for $DISPLAY.
std::vector<ClientWindow> clientWindows(const std::string& display = {});

} // namespace quorlin
