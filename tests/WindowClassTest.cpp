// Windows name their application by WM_CLASS or a Wayland app id, which
// toolkits and vendors spell in their own letter case ("firefox" against
// Firefox.desktop, "org.gnome.Nautilus" against org.gnome.nautilus.desktop).
// The desktop files come from the tests' own desktop, through GIO.
#include <gtest/gtest.h>

#include <string>

#include "quorlin/platform/Workspace.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"
#include "tests/DesktopSupport.hpp"

namespace {

using quorlin::appForWindowClass;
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

} // namespace
