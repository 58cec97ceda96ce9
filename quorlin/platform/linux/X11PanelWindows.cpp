/*
 * Answers whether panels can be translucent and marks a panel for every desktop, using raw xcb
 * requests on Qt's own connection. Both methods look up their atom by name first, which costs a
 * round trip, and stop early when there is no connection or no atom. They keep no state between
 * calls, so a compositor that starts or quits is noticed at the next question.
 */
#include "quorlin/platform/linux/X11PanelWindows.hpp"

#include <QGuiApplication>
#include <QWidget>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

namespace quorlin {

namespace {

xcb_connection_t* x11Connection()
{
    if (const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

} // namespace

// Whether windows can be translucent: a compositor owns the screen's
// _NET_WM_CM_S selection on X11; elsewhere the window system composites.
bool X11PanelWindows::composited() const
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return true;
    // Gives "_NET_WM_CM_S0", the selection of screen 0.
    const std::string name = "_NET_WM_CM_S" + std::to_string(0);
    const xcb_atom_t selection = atom(connection, name.c_str());
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* reply
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    // A selection without an owner means that no compositor is running; a failed request counts
    // the same.
    const bool owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
    return owned;
}

// On X11, asks the window manager to show the panel on every desktop.
void X11PanelWindows::showOnEveryDesktop(QWidget& panel) const
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const xcb_atom_t desktop = atom(connection, "_NET_WM_DESKTOP");
    if (desktop == XCB_ATOM_NONE)
        return;
    const std::uint32_t every = 0xFFFFFFFF;
    // winId() creates the native window if the panel has none yet, so the property can be set
    // before the panel is first shown. Replace mode overwrites a desktop number set earlier.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(panel.winId()), desktop,
        XCB_ATOM_CARDINAL, 32, 1, &every);
    xcb_flush(connection);
}

} // namespace quorlin
