// The running applications as the settings window lists them, read from the
// window manager's client list on a private X server. Xvfb runs no window
// manager, so the test writes the list itself, as a window manager would.
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "quorlin/platform/linux/ClientWindows.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"
#include "tests/x11/X11Support.hpp"

using quorlin::testing::x11Application;

namespace {

xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : 0;
    std::free(reply);
    return value;
}

xcb_window_t makeWindow(xcb_connection_t* x, xcb_window_t root, const std::string& instance,
    const std::string& windowClass, std::vector<xcb_atom_t> types, std::vector<xcb_atom_t> states)
{
    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    const std::string value = instance + '\0' + windowClass + '\0';
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        static_cast<uint32_t>(value.size()), value.data());
    if (!types.empty())
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, atom(x, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
            static_cast<uint32_t>(types.size()), types.data());
    if (!states.empty())
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, atom(x, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
            static_cast<uint32_t>(states.size()), states.data());
    return window;
}

} // namespace

TEST(RunningApps, TheClientListGivesRegularWindowsOncePerApplication)
{
    // No desktop file of the user's is read: the data folders are empty ones.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string folder = home.path().toStdString();
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder + "/none").c_str(), 1);

    x11Application();
    QWidget own;
    own.resize(100, 100);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own, quorlin::testing::windowPatienceMS));

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t dock = atom(x, "_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t normal = atom(x, "_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t skip = atom(x, "_NET_WM_STATE_SKIP_TASKBAR");
    const std::vector<xcb_window_t> clients {
        makeWindow(x, root, "zeta10", "Zeta10", { normal }, {}),
        makeWindow(x, root, "panel", "Panel", { dock }, {}),
        makeWindow(x, root, "zeta2", "Zeta2", {}, {}),
        makeWindow(x, root, "zeta2", "Zeta2", {}, {}),
        makeWindow(x, root, "helper", "Helper", { normal }, { skip }),
        makeWindow(x, root, "odd", "a/b", {}, {}),
        static_cast<xcb_window_t>(own.winId()),
    };
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom(x, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
        static_cast<uint32_t>(clients.size()), clients.data());
    xcb_flush(x);
    // A round trip: the server has taken every request above.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    const std::vector<quorlin::ClientWindow> windows = quorlin::clientWindows();
    ASSERT_EQ(windows.size(), clients.size());
    EXPECT_EQ(windows[0].instance, "zeta10");
    EXPECT_EQ(windows[0].windowClass, "Zeta10");
    std::vector<bool> regular;
    for (const auto& window : windows)
        regular.push_back(window.regular);
    EXPECT_EQ(regular, (std::vector<bool> { true, false, true, true, false, true, true }));
    EXPECT_TRUE(windows.back().own);
    EXPECT_FALSE(windows.front().own);

    // Numbers by value, one entry per application, the odd class left out,
    // this program under its own id.
    const std::vector<quorlin::AppChoice> apps = quorlin::runningApps(quorlin::DesktopAppCatalog());
    EXPECT_EQ(apps,
        (std::vector<quorlin::AppChoice> {
            { "com.example.Quorlin", "Quorlin" }, { "Zeta2", "Zeta2" }, { "Zeta10", "Zeta10" } }));
    xcb_disconnect(x);
}
