// The running applications as the settings window lists them, read from the
// window manager's client list on a private X server. Xvfb runs no window
// manager, so the test writes the list itself, as a window manager would.
#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "quorlin/platform/linux/ClientWindows.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/views/settings/cards/AppChips.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "quorlin/views/settings/map/TargetStrip.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"
#include "quorlin/views/settings/window/AppLookup.hpp"
#include "tests/x11/X11Support.hpp"

using quorlin::testing::x11Application;

namespace {

// Interns with only_if_exists set to 0, so the server makes the atom if nobody has named it yet,
// as may be so on a server without a window manager. Waits for the reply, one round trip a call,
// and gives 0 when none comes.
xcb_atom_t atom(xcb_connection_t* x, const char* name)
{
    xcb_intern_atom_reply_t* reply
        = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : 0;
    // The reply is xcb's malloc'd memory and the caller's to free; the atom is copied out first,
    // and freeing a null reply does nothing.
    std::free(reply);
    return value;
}

// Makes a 10x10 window that is never mapped; the tests need only its properties. An empty types or
// states list leaves that property unset instead of writing an empty one. The window belongs to
// the connection, so x must stay open for as long as the window is to be found.
xcb_window_t makeWindow(xcb_connection_t* x, xcb_window_t root, const std::string& instance,
    const std::string& windowClass, std::vector<xcb_atom_t> types, std::vector<xcb_atom_t> states)
{
    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
        XCB_COPY_FROM_PARENT, 0, nullptr);
    // WM_CLASS is two strings, each ended by a zero byte. Kept in a std::string, the zeros count
    // in size(): "zeta2" and "Zeta2" give 5 + 1 + 5 + 1 = 12 bytes.
    const std::string value = instance + '\0' + windowClass + '\0';
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
        static_cast<uint32_t>(value.size()), value.data());
    // At format 32 the length counts atoms, not bytes, unlike the 8-bit class above.
    if (!types.empty())
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, atom(x, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
            static_cast<uint32_t>(types.size()), types.data());
    if (!states.empty())
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, atom(x, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
            static_cast<uint32_t>(states.size()), states.data());
    return window;
}

// No desktop file of the user's is read but those a test writes in the
// home's data folder; the system's data folders are an empty one.
std::string livingIn(const QTemporaryDir& home)
{
    const std::string folder = home.path().toStdString();
    // These are set for the whole process and stay set after the test, so a test that depends on
    // them calls this with its own folder before it reads any desktop entry.
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (folder + "/none").c_str(), 1);
    return folder;
}

} // namespace

TEST(RunningApps, TheClientListGivesRegularWindowsOncePerApplication)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    livingIn(home);

    // Qt needs the application object before the first widget is made.
    x11Application();
    QWidget own;
    own.resize(100, 100);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own, quorlin::testing::windowPatienceMS));

    // A second connection beside Qt's own. The server keeps order only within one connection, so
    // what is sent here must be known to have arrived before the list is read over another.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t dock = atom(x, "_NET_WM_WINDOW_TYPE_DOCK");
    const xcb_atom_t normal = atom(x, "_NET_WM_WINDOW_TYPE_NORMAL");
    const xcb_atom_t skip = atom(x, "_NET_WM_STATE_SKIP_TASKBAR");
    // The order matters: the checks below go by position. There is a typed window, a dock, two
    // untyped windows of one class, one that skips the taskbar, one with a slash in its class, and
    // last this program's own.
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
    // The dock and the helper are still counted here: clientWindows reports each listed window and
    // only marks which are regular.
    ASSERT_EQ(windows.size(), clients.size());
    EXPECT_EQ(windows[0].instance, "zeta10");
    EXPECT_EQ(windows[0].windowClass, "Zeta10");
    std::vector<bool> regular;
    for (const auto& window : windows)
        regular.push_back(window.regular);
    // False stands at 1, the dock, and at 4, the window that skips the taskbar. A window without a
    // type counts as regular, and so does "a/b", which is dropped only in the list of
    // applications.
    EXPECT_EQ(regular, (std::vector<bool> { true, false, true, true, false, true, true }));
    EXPECT_TRUE(windows.back().own);
    EXPECT_FALSE(windows.front().own);

    // Numbers by value, one entry per application, the odd class left out,
    // this program under its own id.
    const std::vector<quorlin::AppChoice> apps = quorlin::runningApps(quorlin::DesktopAppCatalog());
    // By value 2 comes before 10, where plain text order would put "Zeta10" first. With no desktop
    // entry for them, both id and name are the class, not the lower-case instance.
    EXPECT_EQ(apps,
        (std::vector<quorlin::AppChoice> {
            { "com.example.Quorlin", "Quorlin" }, { "Zeta2", "Zeta2" }, { "Zeta10", "Zeta10" } }));
    // Closing the connection destroys the windows made on it; the program's own window is on Qt's
    // connection and stays.
    xcb_disconnect(x);
}

// The "+" menus that add a running application, the one of an assignment's
// applications and the one of the map's row, show each application with the
// icon its desktop entry names, the icon its chip and pill wear.
TEST(RunningApps, TheAddMenusShowEachRunningApplicationWithItsIcon)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string folder = livingIn(home);
    x11Application();

    // An icon of one colour no theme draws, named by its path.
    const QColor painted(0, 128, 255);
    // One flat colour stays the same when the picture is scaled from 32 to 16 pixels, so a single
    // pixel can be compared exactly below.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(painted);
    const std::string iconFile = folder + "/iconic.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(iconFile)));
    // The stream below creates the file but not its folders.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/data/applications")));
    // The temporary stream closes at the end of this statement, so the entry is complete on disk
    // before the catalog is made. The file name gives the id looked up below, and StartupWMClass
    // ties the entry to the window's class.
    std::ofstream(folder + "/data/applications/org.example.Iconic.desktop")
        << "[Desktop Entry]\nType=Application\nName=Iconic\nExec=true\nIcon=" << iconFile
        << "\nStartupWMClass=IconicClass\n";

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const std::vector<xcb_window_t> clients { makeWindow(x, root, "iconic", "IconicClass", {}, {}) };
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, atom(x, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
        static_cast<uint32_t>(clients.size()), clients.data());
    // Waiting for the reply also flushes what is queued, so the client list is in place before the
    // menus are asked for.
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));

    const quorlin::DesktopAppCatalog catalog;
    const quorlin::AppLookup apps = quorlin::AppLookup::system(catalog);
    // Checked first, so that a failed lookup is told apart from a menu that leaves the icon out.
    ASSERT_FALSE(apps.icon("org.example.Iconic").isNull()) << "the entry's icon is not found";

    std::vector<std::string> listed;
    auto chips
        = std::make_unique<quorlin::AppChips>(quorlin::Binding<std::vector<std::string>> { [&listed] { return listed; },
                                                  [&listed](std::vector<std::string> next) { listed = next; } },
            std::nullopt, std::vector<quorlin::AppGroup> {}, quorlin::AppScope::Mode::only, apps);

    // The bindings below capture these variables by reference, so they are declared before the row
    // and outlive it.
    std::optional<quorlin::TargetScope> scope;
    std::vector<std::string> extra;
    std::vector<quorlin::AppGroup> groups;
    std::vector<std::string> pills;
    quorlin::TargetStrip::Inputs inputs;
    inputs.scope = { [&scope] { return scope; }, [&scope](std::optional<quorlin::TargetScope> next) { scope = next; } };
    inputs.extraApps = { [&extra] { return extra; }, [&extra](std::vector<std::string> next) { extra = next; } };
    inputs.groups = { [&groups] { return groups; }, [&groups](std::vector<quorlin::AppGroup> next) { groups = next; } };
    // Hands out a reference, so the list needs a home that outlasts the call: pills is refreshed
    // from extra each time.
    inputs.apps = [&]() -> const std::vector<std::string>& {
        pills = extra;
        return pills;
    };
    inputs.assignments = [] { return std::vector<quorlin::Assignment>(); };
    inputs.remove = [](const std::string&) {};
    quorlin::QtScheduler scheduler;
    auto row = std::make_unique<quorlin::TargetApps>(std::move(inputs), scheduler, apps);

    const struct {
        const char* name;
        std::function<QMenu*()> menu;
    } menus[] {
        { "an assignment's applications", [&] { return chips->addMenu(); } },
        { "the map's row", [&] { return row->addMenu(); } },
    };
    for (const auto& each : menus) {
        SCOPED_TRACE(each.name);
        // Stays null when no action bears the entry's name.
        const QAction* offered = nullptr;
        for (const QAction* action : each.menu()->actions())
            if (action->text() == QStringLiteral("Iconic"))
                offered = action;
        ASSERT_NE(offered, nullptr) << "the running application is not offered";
        // The ratio of 1.0 keeps the picture at 16x16 at most whatever the screen's scale, which
        // puts (8, 8) at its middle.
        const QImage shown = offered->icon().pixmap(QSize(16, 16), 1.0).toImage();
        ASSERT_FALSE(shown.isNull()) << "no icon beside the application";
        EXPECT_EQ(shown.pixelColor(8, 8), painted) << "another picture than the entry's icon";
    }
    // Both go while the variables, scheduler and lookup they were given still exist. The functions
    // in menus refer to these two pointers and must not be called after this.
    row.reset();
    chips.reset();
    xcb_disconnect(x);
}
