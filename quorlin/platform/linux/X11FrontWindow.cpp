/*
 * Finds the active window, checks that a window still exists and asks for one to be activated, all
 * through the X connection Qt already holds. Each method fetches that connection anew and, without
 * it, returns an empty result or does nothing. The two queries wait for the server's reply, while
 * activation only sends a request, so its outcome is not known on return.
 */
#include "quorlin/platform/linux/X11FrontWindow.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace quorlin {

namespace {

xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* x)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    return screen ? screen->root : 0;
}

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    // The 0 lets the server create a missing atom, so XCB_ATOM_NONE here means that the request
    // failed. xcb replies are allocated with malloc, hence std::free.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

std::optional<FrontWindow::WindowID> X11FrontWindow::active() const
{
    xcb_connection_t* x = connection();
    if (!x)
        return std::nullopt;
    const xcb_atom_t property = atom(x, "_NET_ACTIVE_WINDOW");
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(x, xcb_get_property(x, 0, rootWindow(x), property, XCB_ATOM_WINDOW, 0, 1), nullptr),
        &std::free);
    // A property that is not set still gets a reply, with type none; one window id takes 4 bytes,
    // so anything shorter must not be read.
    if (!reply || reply->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    if (window == XCB_WINDOW_NONE)
        return std::nullopt;
    return window;
}

bool X11FrontWindow::exists(WindowID window) const
{
    xcb_connection_t* x = connection();
    if (!x)
        return false;
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr), &std::free);
    // For a window that is gone the server answers with an error, which leaves the reply null.
    return reply != nullptr;
}

void X11FrontWindow::activate(WindowID window)
{
    xcb_connection_t* x = connection();
    if (!x)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(x, "_NET_ACTIVE_WINDOW");
    // Source 2: a pager, which window managers obey without the focus-stealing rules.
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root window with these two masks, the message reaches the window manager rather
    // than the window named in it.
    xcb_send_event(x, 0, rootWindow(x), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&message));
    // xcb buffers requests; without the flush this one could wait until something else is sent.
    xcb_flush(x);
}

} // namespace quorlin
