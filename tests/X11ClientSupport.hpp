// An X client of a test's own: windows that tell what a program's windows
// tell of their application (WM_CLASS, KDE's and GTK's desktop-file
// properties), the window manager's root properties written as one would,
// and the windows real programs map, found by their class.
#pragma once

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace quorlin::testing {

// A variable of the test's environment, to be put back as it was.
inline std::optional<std::string> environmentVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

inline void restoreEnvironmentVariable(const char* name, const std::optional<std::string>& value)
{
    if (value)
        ::setenv(name, value->c_str(), 1);
    else
        ::unsetenv(name);
}

class X11Client {
public:
    explicit X11Client(const std::string& display)
        : connection_(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(connection_) != 0)
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        active_ = atom("_NET_ACTIVE_WINDOW");
    }
    X11Client(const X11Client&) = delete;
    X11Client& operator=(const X11Client&) = delete;
    ~X11Client() { xcb_disconnect(connection_); }

    bool ok() const { return xcb_connection_has_error(connection_) == 0 && active_ != 0; }

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : 0;
        std::free(reply);
        return value;
    }

    // A window with that WM_CLASS and the UTF8_STRING properties `texts`
    // (name, value); shown on the screen with `mapped`, where a window
    // manager takes it in.
    xcb_window_t window(const std::string& instance, const std::string& windowClass,
        const std::vector<std::pair<std::string, std::string>>& texts = {}, bool mapped = false)
    {
        const xcb_window_t window = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 200, 100, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string value = instance + '\0' + windowClass + '\0';
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
            static_cast<uint32_t>(value.size()), value.data());
        const xcb_atom_t utf8 = atom("UTF8_STRING");
        for (const auto& [name, text] : texts)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atom(name.c_str()), utf8, 8,
                static_cast<uint32_t>(text.size()), text.data());
        if (mapped)
            xcb_map_window(connection_, window);
        sync();
        return window;
    }

    void activate(xcb_window_t window)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, active_, XCB_ATOM_WINDOW, 32, 1, &window);
        sync();
    }

    // Writes the window manager's list of the windows it manages.
    void listClients(const std::vector<xcb_window_t>& windows)
    {
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
            static_cast<uint32_t>(windows.size()), windows.data());
        sync();
    }

    // A top-level window on the screen whose WM_CLASS instance is that; none
    // while there is none.
    std::optional<xcb_window_t> shownWindow(const std::string& instance)
    {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
        if (tree == nullptr)
            return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        const std::vector<xcb_window_t> windows(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
        for (const xcb_window_t window : windows) {
            xcb_get_window_attributes_reply_t* attributes
                = xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
            const bool shown = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!shown)
                continue;
            xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_,
                xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), nullptr);
            std::string value;
            if (reply != nullptr && reply->format == 8)
                value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                    static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
            if (value.substr(0, value.find('\0')) == instance)
                return window;
        }
        return std::nullopt;
    }

private:
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_atom_t active_ = 0;
};

} // namespace quorlin::testing
