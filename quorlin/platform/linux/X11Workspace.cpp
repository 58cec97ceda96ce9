#include "quorlin/platform/linux/X11Workspace.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include <xcb/xcb.h>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/Scheduler.hpp"

namespace quorlin {

namespace {

bool isOwnWindow(xcb_window_t window)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    for (const QWindow* own : QGuiApplication::allWindows()) {
        if (own->handle() != nullptr && static_cast<xcb_window_t>(own->winId()) == window)
            return true;
    }
    return false;
}

template <class Reply> struct Owned {
    Reply* reply = nullptr;
    explicit Owned(Reply* r)
        : reply(r)
    {
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

} // namespace

Workspace::FrontApp appForWindow(const WindowNames& window)
{
    std::string shownClass = window.windowClass.empty() ? window.instance : window.windowClass;
    if (shownClass.empty() && !window.desktopIDs.empty())
        shownClass = window.desktopIDs.front();
    if (shownClass.empty())
        return {};
    DesktopEntryIndex& index = DesktopEntryIndex::shared();
    if (const DesktopEntry* entry = index.current()->forWindow(window)) {
        const std::string& name = entry->nameIn(index.language());
        return { entry->id, name.empty() ? shownClass : name };
    }
    // No desktop file: the class still tells one program from another.
    return { shownClass, shownClass };
}

Workspace::FrontApp appForWindowClass(const std::string& instance, const std::string& windowClass)
{
    return appForWindow({ {}, instance, windowClass });
}

struct X11Workspace::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = 0;
    xcb_atom_t kdeDesktopFile = 0;
    xcb_atom_t gtkApplicationID = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    // The application last reported in front, to tell a change from a new
    // window of the same application.
    std::optional<std::string> lastID;
    // Windows' names matched to desktop files.
    mutable WindowAppMatches<WindowNames> known;
    // A change of the active window was seen and not yet reported.
    mutable bool activeChanged = false;
    bool reading = false;

    // Takes the events that have arrived, from the socket too when `fromSocket`.
    // A request's reply makes xcb read every event before it off the socket
    // into its queue, where the socket notifier no longer sees them: every
    // read of properties is followed by this.
    void takeEvents(bool fromSocket) const
    {
        while (xcb_generic_event_t* event
            = fromSocket ? xcb_poll_for_event(connection) : xcb_poll_for_queued_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                if (notify->window == root && notify->atom == activeWindow)
                    activeChanged = true;
            }
            std::free(event);
        }
    }

    xcb_atom_t atom(const char* name) const
    {
        const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : 0;
    }

    std::optional<xcb_window_t> active() const
    {
        const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, activeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
        if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32
            || xcb_get_property_value_length(reply.reply) < 4)
            return std::nullopt;
        const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.reply));
        if (window == XCB_WINDOW_NONE)
            return std::nullopt;
        return window;
    }

    // What the window tells of its application; none when it is gone or
    // tells nothing. Its three properties are asked for at once.
    std::optional<WindowNames> names(xcb_window_t window) const
    {
        // Longer than any desktop-file id or class a program gives.
        constexpr uint32_t longest = 256;
        const auto ask = [&](xcb_atom_t property) {
            return xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longest / 4);
        };
        const xcb_get_property_cookie_t asked[] { ask(kdeDesktopFile), ask(gtkApplicationID), ask(XCB_ATOM_WM_CLASS) };
        // Each a text of bytes (STRING or UTF8_STRING); WM_CLASS holds two,
        // the instance name and the class name, each ended by a zero byte.
        std::vector<std::string> values;
        for (const xcb_get_property_cookie_t cookie : asked) {
            const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
            const int length = reply && reply->format == 8 ? xcb_get_property_value_length(reply.reply) : 0;
            values.emplace_back(length > 0 ? static_cast<const char*>(xcb_get_property_value(reply.reply)) : "",
                static_cast<std::size_t>(std::max(length, 0)));
        }
        WindowNames found;
        for (std::size_t i = 0; i < 2; ++i) {
            std::string id = values[i].substr(0, values[i].find('\0'));
            if (!id.empty())
                found.desktopIDs.push_back(std::move(id));
        }
        const std::string& windowClass = values[2];
        const std::size_t zero = windowClass.find('\0');
        found.instance = windowClass.substr(0, zero);
        if (zero != std::string::npos)
            found.windowClass = windowClass.substr(zero + 1, windowClass.find('\0', zero + 1) - zero - 1);
        if (found.desktopIDs.empty() && found.instance.empty() && found.windowClass.empty())
            return std::nullopt;
        return found;
    }
};

X11Workspace::X11Workspace(const std::string& display)
    : x_(std::make_unique<Connection>())
{
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        return;
    }
    x_->connection = connection;
    x_->root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    x_->activeWindow = x_->atom("_NET_ACTIVE_WINDOW");
    x_->kdeDesktopFile = x_->atom("_KDE_NET_WM_DESKTOP_FILE");
    x_->gtkApplicationID = x_->atom("_GTK_APPLICATION_ID");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, x_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    x_->lastID = frontApp().bundleID;
    if (QCoreApplication::instance() != nullptr) {
        x_->notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        QObject::connect(x_->notifier.get(), &QSocketNotifier::activated, [this] { readNotices(); });
    }
}

X11Workspace::~X11Workspace()
{
    x_->notifier.reset();
    if (x_->connection != nullptr)
        xcb_disconnect(x_->connection);
}

bool X11Workspace::connected() const
{
    return x_->connection != nullptr;
}

std::optional<Workspace::Gap> X11Workspace::gap() const
{
    return connected() ? std::nullopt : std::optional(Gap::noXServer);
}

std::string X11Workspace::sourceLine() const
{
    return connected() ? "the application in front comes from X11 (_NET_ACTIVE_WINDOW)" : gapLine(Gap::noXServer);
}

Workspace::FrontApp X11Workspace::frontApp() const
{
    if (ownWindowHasFocus())
        return ownFrontApp();
    if (x_->connection == nullptr)
        return {};
    const FrontApp found = readFrontApp();
    x_->takeEvents(false);
    // A notice that arrived while we asked is reported from the event loop.
    if (x_->activeChanged && !x_->reading && x_->notifier)
        onNextTurn(x_->notifier.get(), [this] { const_cast<X11Workspace*>(this)->readNotices(); });
    return found;
}

Workspace::FrontApp X11Workspace::readFrontApp() const
{
    const std::optional<xcb_window_t> window = x_->active();
    if (!window)
        return {};
    if (isOwnWindow(*window))
        return ownFrontApp();
    const std::optional<WindowNames> names = x_->names(*window);
    if (!names)
        return {};
    return x_->known(*names, [](const WindowNames& names) { return appForWindow(names); });
}

void X11Workspace::readNotices()
{
    if (x_->connection == nullptr)
        return;
    if (xcb_connection_has_error(x_->connection) != 0) {
        // The server is gone: its socket would stay readable for ever.
        x_->notifier.reset();
        return;
    }
    x_->reading = true;
    x_->takeEvents(true);
    while (x_->activeChanged) {
        x_->activeChanged = false;
        const std::optional<std::string> id = frontApp().bundleID;
        if (id == x_->lastID)
            continue;
        x_->lastID = id;
        emit frontAppChanged();
    }
    x_->reading = false;
}

} // namespace quorlin
