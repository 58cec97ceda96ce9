// Application names from desktop files, through GIO, in the tests' shared
// desktop: GIO reads the XDG folders once per process (even for an entry the
// program reads itself), so the shared desktop's folders are the ones set
// before the first lookup, and these entries are added to them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/GioAppLauncher.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/Support.hpp"

#include <QEventLoop>
#include <QTimer>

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
        entry("applications/org.quorlin.Translated.desktop",
            "Files\nName[de]=Dateien\nName[ja]=ファイル\nName[zh_CN]=文件\nName[zh_TW]=檔案");
        // Written after any earlier question of this process: read them now.
        quorlin::DesktopEntryIndex::shared().readNow();
        static const quorlin::DesktopAppNames desktop;
        quorlin::useSystemAppNames(&desktop);
    }

    static void TearDownTestSuite()
    {
        quorlin::useSystemAppNames(nullptr);
        for (const char* relative : { "applications/org.quorlin.Named.desktop", "applications/org.quorlin.Evil.desktop",
                 "x.desktop", "applications/org.quorlin.Translated.desktop", "applications/org.quorlin.Later.desktop" })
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

// The interface language names the applications where the desktop file has
// that translation, whatever the process's locale: the chips and the
// window's texts, the chooser's list, and the front application the history
// records, and the name the launcher gives an application it opens.
// Chinese entries are keyed by region, the interface by script.
TEST_F(AppNamesTest, TranslatedNamesFollowTheInterfaceLanguage)
{
    ASSERT_TRUE(quorlin::testing::ensureGuiApplication());
    quorlin::DesktopEntryIndex& index = quorlin::DesktopEntryIndex::shared();
    index.keepNamesIn({ "en", "ja", "zh-Hans", "zh-Hant", "ko", "de", "fr", "es" });
    index.readNow();
    const std::string id = "org.quorlin.Translated";
    const struct {
        std::string language;
        std::string name;
    } cases[] = {
        { "de", "Dateien" },
        { "ja", "ファイル" },
        { "zh-Hans", "文件" },
        { "zh-Hant", "檔案" },
        { "fr", "Files" },
        { "en", "Files" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.language);
        index.showNamesIn(each.language);
        EXPECT_EQ(quorlin::appDisplayName(id), each.name);
        const std::vector<quorlin::AppCatalog::Listed> listed = quorlin::DesktopAppCatalog().listed();
        const auto found = std::find_if(
            listed.begin(), listed.end(), [&](const quorlin::AppCatalog::Listed& app) { return app.bundleID == id; });
        ASSERT_NE(found, listed.end());
        EXPECT_EQ(found->name.value_or("(none)"), each.name);
        EXPECT_EQ(quorlin::ShellReport::appForReport(id + ".desktop", "").name.value_or("(none)"), each.name);
        // What an assignment that opens the application shows and reports.
        EXPECT_EQ(quorlin::GioAppLauncher().appName(id).value_or("(none)"), each.name);
    }
    index.showNamesIn("");
}

// An entry installed while the program runs is found once the watch on the
// application folders has brought the new reading, without anyone asking
// for the folders to be read again.
TEST_F(AppNamesTest, AnEntryInstalledWhileRunningIsFoundThroughTheWatch)
{
    ASSERT_TRUE(quorlin::testing::ensureGuiApplication());
    const std::string id = "org.quorlin.Later";
    quorlin::DesktopEntryIndex::shared().readNow();
    ASSERT_EQ(quorlin::DesktopAppNames().installedName(id), std::nullopt);
    entry("applications/" + id + ".desktop", "Later Editor");

    QEventLoop loop;
    QTimer ask;
    QObject::connect(&ask, &QTimer::timeout, &loop, [&] {
        if (quorlin::DesktopAppNames().installedName(id))
            loop.quit();
    });
    ask.start(20);
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
    bound.start(quorlin::testing::generousWaitSeconds * 1000);
    loop.exec();
    EXPECT_EQ(quorlin::DesktopAppNames().installedName(id), "Later Editor");
    // No reading left running when the process ends.
    quorlin::DesktopEntryIndex::shared().readNow();
}

} // namespace
