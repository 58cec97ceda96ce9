/*
 * Lists the windows an X11 window manager reports and marks which of them are ordinary application
 * windows. clientWindows opens its own connection for the call, looks up the atoms, reads the list
 * from the root window, then sends the property requests for the whole list before collecting
 * replies. A window may close between the list and its properties, so a missing or unexpectedly
 * typed reply counts as an absent property and the window stays in the result. Failure to connect
 * or to read the list gives an empty result.
 */
#include "quorlin/platform/linux/ClientWindows.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

namespace quorlin {

namespace {

// xcb allocates replies with malloc and leaves them to the caller, hence free and not delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply>;

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    // The 1 asks for existing atoms: a name nobody on the server has used yields XCB_ATOM_NONE
    // instead of being created.
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t { XCB_ATOM_NONE };
}

// Asked of all windows before any answer is read, so a long list costs one
// round trip per property instead of one per window.
xcb_get_property_cookie_t ask(
    xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type, uint32_t length)
{
    return xcb_get_property(connection, 0, window, property, type, 0, length);
}

std::vector<xcb_atom_t> atoms(const PropertyReply& reply)
{
    // A null reply is a failed request, such as one for a window already gone. Any other type or
    // format would make the cast below misread the bytes.
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return {};
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four: 12 bytes give 3 atoms.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return { values, values + std::max(count, 0) };
}

// A property's text up to its first zero byte (STRING or UTF8_STRING).
std::string text(const PropertyReply& reply)
{
    if (!reply || reply->format != 8)
        return {};
    const std::string value(static_cast<const char*>(xcb_get_property_value(reply.get())),
        static_cast<std::size_t>(std::max(xcb_get_property_value_length(reply.get()), 0)));
    // Without a zero byte find gives npos and the whole value is kept.
    return value.substr(0, value.find('\0'));
}

bool isOwnWindow(xcb_window_t window)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    // winId() would create a native window for a QWindow that has none, so the handle is checked
    // first.
    return std::any_of(windows.begin(), windows.end(), [window](const QWindow* own) {
        return own->handle() != nullptr && static_cast<xcb_window_t>(own->winId()) == window;
    });
}

} // namespace

std::vector<ClientWindow> clientWindows(const std::string& display)
{
    // xcb_connect returns an object even when connecting fails, and that too must be disconnected,
    // so it is owned before the error check.
    const std::unique_ptr<xcb_connection_t, Disconnect> connection(
        xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr));
    if (xcb_connection_has_error(connection.get()) != 0)
        return {};
    xcb_connection_t* x = connection.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t clientList = atom(x, "_NET_CLIENT_LIST");
    const xcb_atom_t windowType = atom(x, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t normal = atom(x, "_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t dialog = atom(x, "_NET_WM_WINDOW_TYPE_DIALOG");
    const xcb_atom_t state = atom(x, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = atom(x, "_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t kdeDesktopFile = atom(x, "_KDE_NET_WM_DESKTOP_FILE");
    const xcb_atom_t gtkApplicationID = atom(x, "_GTK_APPLICATION_ID");
    // The other atoms may be missing: requests for them fail and read as absent properties.
    if (clientList == XCB_ATOM_NONE)
        return {};

    // A window manager lists a few hundred windows at most; the bound only
    // keeps a broken list from asking for gigabytes.
    constexpr uint32_t mostWindows = 4096;
    const PropertyReply list(
        xcb_get_property_reply(x, ask(x, root, clientList, XCB_ATOM_WINDOW, mostWindows), nullptr));
    if (!list || list->type != XCB_ATOM_WINDOW || list->format != 32)
        return {};
    const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const std::vector<xcb_window_t> windows(ids, ids + std::max(xcb_get_property_value_length(list.get()) / 4, 0));

    // Cookies of one window's requests. Replies are matched by cookie, so the loop below may
    // collect them in another order than they were sent.
    struct Asked {
        xcb_get_property_cookie_t windowClass, type, state, kdeDesktopFile, gtkApplicationID;
    };
    std::vector<Asked> asked;
    asked.reserve(windows.size());
    // Lengths are in units of four bytes: 256 allows 1024 bytes of WM_CLASS, 64 allows 256 bytes
    // of an id, 32 allows 32 atoms.
    for (const xcb_window_t window : windows)
        asked.push_back(
            { ask(x, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 256), ask(x, window, windowType, XCB_ATOM_ATOM, 32),
                ask(x, window, state, XCB_ATOM_ATOM, 32), ask(x, window, kdeDesktopFile, XCB_GET_PROPERTY_TYPE_ANY, 64),
                ask(x, window, gtkApplicationID, XCB_GET_PROPERTY_TYPE_ANY, 64) });

    std::vector<ClientWindow> found;
    found.reserve(windows.size());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ClientWindow client;
        const PropertyReply classReply(xcb_get_property_reply(x, asked[i].windowClass, nullptr));
        if (classReply && classReply->type == XCB_ATOM_STRING && classReply->format == 8) {
            // WM_CLASS: the instance name and the class name, each ended by a zero byte.
            const std::string value(static_cast<const char*>(xcb_get_property_value(classReply.get())),
                static_cast<std::size_t>(std::max(xcb_get_property_value_length(classReply.get()), 0)));
            const std::size_t zero = value.find('\0');
            client.instance = value.substr(0, zero);
            // For "app\0App\0" zero is 3 and the next zero byte is at 7, so 7 - 3 - 1 = 3
            // characters from position 4 give "App". If the closing byte is missing, the count is
            // huge and substr stops at the end.
            if (zero != std::string::npos)
                client.windowClass = value.substr(zero + 1, value.find('\0', zero + 1) - zero - 1);
        }
        for (const xcb_get_property_cookie_t cookie : { asked[i].kdeDesktopFile, asked[i].gtkApplicationID }) {
            std::string id = text(PropertyReply(xcb_get_property_reply(x, cookie, nullptr)));
            if (!id.empty())
                client.desktopIDs.push_back(std::move(id));
        }
        const std::vector<xcb_atom_t> types = atoms(PropertyReply(xcb_get_property_reply(x, asked[i].type, nullptr)));
        const std::vector<xcb_atom_t> states = atoms(PropertyReply(xcb_get_property_reply(x, asked[i].state, nullptr)));
        // The first type the window names is the one it asks for; no type
        // means a normal window.
        const bool workingType = types.empty() || types.front() == normal || types.front() == dialog;
        const bool offTaskbar = std::find(states.begin(), states.end(), skipTaskbar) != states.end();
        client.regular = workingType && !offTaskbar;
        client.own = isOwnWindow(windows[i]);
        found.push_back(std::move(client));
    }
    return found;
}

} // namespace quorlin
