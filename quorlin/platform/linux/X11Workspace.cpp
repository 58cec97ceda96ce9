#include "quorlin/platform/linux/X11Workspace.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

Workspace::FrontApp appForWindowClass(const std::string& instance, const std::string& windowClass)
{
    Workspace::FrontApp found;
    if (instance.empty() && windowClass.empty())
        return found;
    const std::string shownClass = windowClass.empty() ? instance : windowClass;
    DesktopEntryIndex& index = DesktopEntryIndex::shared();
    if (const DesktopEntry* entry = index.current()->forWindowClass(instance, windowClass)) {
        const std::string& name = entry->nameIn(index.language());
        found.bundleID = entry->id;
        found.name = name.empty() ? shownClass : name;
    } else {
        // No desktop file: the class still tells one program from another.
        found.bundleID = shownClass;
        found.name = shownClass;
    }
    return found;
}

struct X11Workspace::Connection {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    // The application last reported in front, to tell a change from a new
    // window of the same application.
    std::optional<std::string> lastID;
    // Classes already matched to desktop files.
    mutable std::map<std::pair<std::string, std::string>, FrontApp> known;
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

    // WM_CLASS: the instance name and the class name, each ended by a zero byte.
    std::optional<std::pair<std::string, std::string>> windowClass(xcb_window_t window) const
    {
        const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr));
        if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
            return std::nullopt;
        const int length = xcb_get_property_value_length(reply.reply);
        if (length <= 0)
            return std::nullopt;
        const std::string value(
            static_cast<const char*>(xcb_get_property_value(reply.reply)), static_cast<std::size_t>(length));
        const std::size_t zero = value.find('\0');
        const std::string instance = value.substr(0, zero);
        std::string windowClass;
        if (zero != std::string::npos) {
            windowClass = value.substr(zero + 1);
            if (const std::size_t end = windowClass.find('\0'); end != std::string::npos)
                windowClass.resize(end);
        }
        return std::pair { instance, windowClass };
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
    const auto windowClass = x_->windowClass(*window);
    if (!windowClass)
        return {};
    const auto known = x_->known.find(*windowClass);
    if (known != x_->known.end())
        return known->second;
    const FrontApp found = appForWindowClass(windowClass->first, windowClass->second);
    x_->known.emplace(*windowClass, found);
    return found;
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
