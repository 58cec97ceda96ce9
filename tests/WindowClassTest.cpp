// Windows name their application by WM_CLASS or a Wayland app id, which
// toolkits and vendors spell in their own letter case ("firefox" against
// Firefox.desktop, "org.gnome.Nautilus" against org.gnome.nautilus.desktop).
// The desktop files come from the tests' own desktop, through GIO.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/Support.hpp"

namespace {

using quorlin::appForWindowClass;
using quorlin::WindowNames;
using quorlin::testing::TestDesktop;

struct WindowCase {
    const char* what;
    std::string instance;
    std::string windowClass;
    // The desktop-file id and name expected; an unmatched window is named by
    // its class (or its instance, when it gives no class).
    std::string id;
    std::string name;
};

TEST(WindowClass, AClassThatDiffersFromADesktopIdOnlyInLetterCaseFindsThatApplication)
{
    TestDesktop::get();
    const std::string cased = TestDesktop::capitalisedApp;
    const std::string viewer = TestDesktop::reverseDomainApp;
    const WindowCase cases[] {
        { "both names in lower case", "quorlintestcased", "quorlintestcased", cased, "Quorlin Test Cased" },
        { "both names in capitals", "QUORLINTESTCASED", "QUORLINTESTCASED", cased, "Quorlin Test Cased" },
        { "only the class, mixed case", "", "quorlinTESTcased", cased, "Quorlin Test Cased" },
        { "only the instance matches", "quorlintestcased", "SomethingElse", cased, "Quorlin Test Cased" },
        { "a reverse-domain app id with capitals", "org.example.QuorlinTest.Viewer", "org.example.QuorlinTest.Viewer",
            viewer, "Quorlin Test Viewer" },
        { "the id exactly", "", viewer, viewer, "Quorlin Test Viewer" },
        { "one letter short", "", "quorlintestcase", "quorlintestcase", "quorlintestcase" },
        { "one letter more", "", "QuorlinTestCasedX", "QuorlinTestCasedX", "QuorlinTestCasedX" },
        { "dashes between the words", "", "quorlin-test-cased", "quorlin-test-cased", "quorlin-test-cased" },
        { "the file name with its suffix", "", "QuorlinTestCased.desktop", "QuorlinTestCased.desktop",
            "QuorlinTestCased.desktop" },
        { "the application's shown name", "", "Quorlin Test Cased", "Quorlin Test Cased", "Quorlin Test Cased" },
        { "the last part of a reverse-domain id", "viewer", "Viewer", "Viewer", "Viewer" },
        { "underscores for the dots", "", "org_example_quorlintest_viewer", "org_example_quorlintest_viewer",
            "org_example_quorlintest_viewer" },
        { "only an instance, no match", "quorlintestcasedd", "", "quorlintestcasedd", "quorlintestcasedd" },
        // Both twins are installed: each window finds its own.
        { "the capitalised twin", "", "QuorlinTestTwin", "QuorlinTestTwin", "Quorlin Test Twin" },
        { "the lower-case twin", "", "quorlintesttwin", "quorlintesttwin", "quorlin test twin" },
        { "the lower-case twin by instance", "quorlintesttwin", "QUORLINTESTTWIN", "quorlintesttwin",
            "quorlin test twin" },
    };
    for (const WindowCase& c : cases) {
        const quorlin::Workspace::FrontApp found = appForWindowClass(c.instance, c.windowClass);
        EXPECT_EQ(found.bundleID.value_or("(none)"), c.id) << c.what;
        EXPECT_EQ(found.name.value_or("(none)"), c.name) << c.what;
    }
}

// What a window tells of its application, matched as the desktops match it:
// the desktop file KDE's or GTK's property names, then StartupWMClass, then
// the id, then the Exec program, each letter case aside. The entries are
// those of common programs, in a folder of the test's own.
class WindowNamesTest : public quorlin::testing::FolderTest {
protected:
    WindowNamesTest()
        : FolderTest("window-names")
    {
    }

    // An entry whose Exec starts `program` with `words`; GIO takes only
    // entries whose program is there, so each is an empty file of the test's.
    void entry(const std::string& id, const std::string& program, const std::string& words,
        const std::string& lines = {}) const
    {
        std::filesystem::create_directories(folder_ / "bin");
        const std::filesystem::path file = folder_ / "bin" / program;
        std::ofstream { file };
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        std::ofstream(folder_ / (id + ".desktop"))
            << "[Desktop Entry]\nType=Application\nName=" << id << "\nExec=" << file.string() << words << "\n"
            << lines;
    }
};

TEST_F(WindowNamesTest, AWindowIsNamedByTheEntryTheDesktopsWouldGiveIt)
{
    entry("org.gnome.TextEditor", "gnome-text-editor", " %U");
    entry("org.example.Notes", "notes-app", "");
    entry("org.kde.konsole", "konsole", "");
    entry("debian-xterm", "xterm", "", "StartupWMClass=XTerm\n");
    entry("debian-uxterm", "uxterm", "", "StartupWMClass=UXTerm\n");
    entry("org.example.Viewer", "viewer", "", "StartupWMClass=ExampleViewer\n");
    entry("org.gnome.Settings", "gnome-control-center", "");
    entry("gnome-network-panel", "gnome-control-center", " network");
    entry("gnome-mouse-panel", "gnome-control-center", " mouse", "NoDisplay=true\n");
    // What Wine writes for each Windows program, and two Java programs.
    entry("wine-Programs-Notepad", "wine", " C:/windows/notepad.exe");
    entry("wine-Programs-Paint", "wine", " C:/windows/paint.exe");
    entry("org.example.JavaA", "java", " -jar /opt/a/a.jar");
    entry("org.example.JavaB", "java", " -jar /opt/b/b.jar");
    entry("org.example.Removed", "removed-program", "", "StartupWMClass=Removed\nHidden=true\n");
    // env runs the program named after its settings and options.
    std::ofstream(folder_ / "org.example.Wrapped.desktop")
        << "[Desktop Entry]\nType=Application\nName=Wrapped\n"
           "Exec=env GDK_BACKEND=x11 -u LANG /opt/wrapped/bin/wrapped-program --safe %f\n";
    const std::shared_ptr<const quorlin::DesktopEntrySet> entries = quorlin::DesktopEntrySet::read({ folder_ }, {});
    ASSERT_EQ(entries->entries().size(), 15u);

    struct Case {
        const char* what;
        WindowNames window;
        // The entry's id; empty for none.
        std::string id;
    };
    const Case cases[] {
        { "GTK's application id, the class a script's interpreter", { { "org.example.Notes" }, "python3", "Python3" },
            "org.example.Notes" },
        { "GTK's application id where no entry claims the class",
            { { "org.gnome.TextEditor" }, "gnome-text-editor", "gnome-text-editor" }, "org.gnome.TextEditor" },
        { "GTK's application id in another letter case", { { "org.gnome.texteditor" }, "", "" },
            "org.gnome.TextEditor" },
        { "KDE's desktop file as a path", { { "/usr/share/applications/org.kde.konsole.desktop" }, "x", "X" },
            "org.kde.konsole" },
        { "KDE's desktop file before GTK's id", { { "org.kde.konsole", "org.example.Notes" }, "", "" },
            "org.kde.konsole" },
        { "an id that names no entry leaves the class to decide", { { "org.example.Unknown" }, "xterm", "XTerm" },
            "debian-xterm" },
        { "StartupWMClass as X11 gives it", { {}, "xterm", "XTerm" }, "debian-xterm" },
        { "StartupWMClass in KWin's lower case", { {}, "xterm", "xterm" }, "debian-xterm" },
        { "StartupWMClass in lower case, its program named otherwise", { {}, "exampleviewer", "exampleviewer" },
            "org.example.Viewer" },
        { "StartupWMClass in capitals, the instance alone", { {}, "UXTERM", "" }, "debian-uxterm" },
        { "the Exec program, not the panels that start it with words",
            { {}, "gnome-control-center", "Gnome-control-center" }, "org.gnome.Settings" },
        { "the Exec program past env and its options", { {}, "wrapped-program", "Wrapped-program" },
            "org.example.Wrapped" },
        { "a Wine window, whose program every Wine entry starts", { {}, "notepad.exe", "Wine" }, "" },
        { "a Java window, whose program two entries start", { {}, "java", "java" }, "" },
        { "a removed entry's class", { {}, "removed-program", "Removed" }, "" },
        { "no entry at all", { {}, "someprogram", "SomeProgram" }, "" },
        { "an empty window", { {}, "", "" }, "" },
    };
    for (const Case& c : cases) {
        const quorlin::DesktopEntry* found = entries->forWindow(c.window);
        EXPECT_EQ(found != nullptr ? found->id : std::string(), c.id) << c.what;
    }
}

// The name a window's application is given: its entry's, else the class as
// the window spells it, else the first id it names.
TEST(WindowClass, AWindowWithoutAnEntryIsNamedByItsClass)
{
    TestDesktop::get();
    using App = quorlin::Workspace::FrontApp;
    const std::string files = TestDesktop::filesApp;
    EXPECT_EQ(quorlin::appForWindow({ { files }, "python3", "Python3" }), (App { files, "Quorlin Test Files" }));
    EXPECT_EQ(
        quorlin::appForWindow({ { "org.example.NoEntry" }, "noentry", "NoEntry" }), (App { "NoEntry", "NoEntry" }));
    EXPECT_EQ(quorlin::appForWindow({ { "org.example.NoEntry" }, "", "" }),
        (App { "org.example.NoEntry", "org.example.NoEntry" }));
    EXPECT_EQ(quorlin::appForWindow({}), App {});
}

} // namespace
