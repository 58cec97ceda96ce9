// Application names from desktop files, through GIO, in the tests' shared
// desktop: GIO reads the XDG folders once per process (even for an entry the
// program reads itself), so the shared desktop's folders are the ones set
// before the first lookup, and these entries are added to them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/Support.hpp"

namespace {

namespace fs = std::filesystem;

// Asks the real desktop files, and counts what reaches them.
class CountingNames final : public quorlin::AppNames {
public:
    std::optional<std::string> installedName(std::string_view bundleID) const override
    {
        asked.emplace_back(bundleID);
        return desktop.installedName(bundleID);
    }

    quorlin::DesktopAppNames desktop;
    mutable std::vector<std::string> asked;
};

class AppNamesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dataHome() = quorlin::testing::TestDesktop::get().work().parent_path() / "data";
        entry("applications/org.quorlin.Named.desktop", "Named Editor");
        // A line break written as the desktop-file escape, and a right-to-left override.
        entry("applications/org.quorlin.Evil.desktop", "Invoice\u202Etxt.exe\\nSecond line");
        // What "../x" would name if it were looked up as a desktop-file id.
        entry("x.desktop", "Outside");
        // The names the program shows are the desktop files' as its start hands them in.
        static const quorlin::DesktopAppNames desktop;
        quorlin::useSystemAppNames(&desktop);
    }

    static void TearDownTestSuite()
    {
        quorlin::useSystemAppNames(nullptr);
        for (const char* relative :
            { "applications/org.quorlin.Named.desktop", "applications/org.quorlin.Evil.desktop", "x.desktop" })
            fs::remove(dataHome() / relative);
    }

    static fs::path& dataHome()
    {
        static fs::path folder;
        return folder;
    }

    static void entry(const std::string& relative, const std::string& name)
    {
        quorlin::testing::writeBytes(
            dataHome() / relative, "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=true\n");
    }
};

TEST_F(AppNamesTest, InstalledApplicationIsNamedByItsDesktopFile)
{
    EXPECT_EQ(quorlin::appDisplayName("org.quorlin.Named"), "Named Editor");
}

TEST_F(AppNamesTest, HostileNameComesBackMarkedOnOneLine)
{
    const std::string name = quorlin::appDisplayName("org.quorlin.Evil");
    EXPECT_EQ(name, quorlin::ActionWords::label("Invoice\u202Etxt.exe\nSecond line", 100));
    EXPECT_EQ(name.find('\n'), std::string::npos);
    EXPECT_EQ(name.find("\u202E"), std::string::npos);
    EXPECT_NE(name.find("⟨U+202E⟩"), std::string::npos);
}

TEST_F(AppNamesTest, IdentifierWithSlashNeverReachesTheDesktopFiles)
{
    CountingNames names;
    const std::string name = quorlin::appDisplayName("../x", names);
    EXPECT_TRUE(names.asked.empty());
    EXPECT_NE(name, "Outside");
    EXPECT_EQ(name, quorlin::ActionWords::label(quorlin::TargetAppList::nameFromIdentifier("../x"), 100));
    EXPECT_NE(quorlin::appDisplayName("../x"), "Outside");
}

TEST_F(AppNamesTest, UnknownIdentifierGivesTheNameMadeFromIt)
{
    CountingNames names;
    EXPECT_EQ(quorlin::appDisplayName("org.quorlin.NotInstalled", names), "NotInstalled");
    EXPECT_EQ(names.asked, std::vector<std::string> { "org.quorlin.NotInstalled" });
}

} // namespace
