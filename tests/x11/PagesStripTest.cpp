// The target strip in the settings window on a real X server: its add menu's
// new-group item makes a group in the window's draft, which reaches
// settings.json, and selects it; its editor opens under the edit button.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/map/TargetApps.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/Support.hpp"
#include "tests/x11/WindowSupport.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

using namespace quorlin;

// The running program's store: settings.json in the application folder.
SettingsStore runningStore()
{
    static const UptimeClock uptime;
    return SettingsStore(std::make_unique<FileSettingsDisk>(AppFiles::settingsURL()), uptime);
}

// Waits are for events, not for speed: a loaded machine may take long.
constexpr int patienceMS = 120000;

class PagesStripTest : public quorlin::testing::FolderTest {
protected:
    PagesStripTest()
        : FolderTest("pages-strip")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        ::setenv("XDG_CONFIG_HOME", at("config").c_str(), 1);
        ::setenv("HOME", at("home").c_str(), 1);
        quorlin::testing::x11Application();
    }
};

TEST_F(PagesStripTest, TheNewGroupItemAddsANamedGroupAndSelectsIt)
{
    QtScheduler scheduler;
    SettingsStore store = runningStore();
    store.start();
    ASSERT_TRUE(std::filesystem::exists(AppFiles::settingsURL()));

    SettingsWindow window(std::make_unique<PretendWindowEngine>(quorlin::testing::linkedStore(store)), scheduler);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, patienceMS));

    TargetApps* strip = window.targetStrip();
    ASSERT_NE(strip, nullptr);
    auto* add = strip->findChild<QToolButton*>(QStringLiteral("targetAdd"));
    ASSERT_NE(add, nullptr);
    // The add button opens its menu; the new-group item is chosen in it.
    onNextTurn(add, [add] {
        QMenu* menu = add->menu();
        ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, patienceMS));
        QAction* fresh = menu->findChild<QAction*>(QStringLiteral("groupsNew"));
        ASSERT_NE(fresh, nullptr);
        ASSERT_TRUE(fresh->isEnabled());
        menu->setActiveAction(fresh);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(add, Qt::LeftButton);

    ASSERT_TRUE(QTest::qWaitFor([&] { return window.model().draft().appGroups.size() == 1; }, patienceMS));
    const AppGroup group = window.model().draft().appGroups.front();
    EXPECT_TRUE(std::regex_match(group.id, std::regex("g[0-9a-f]{8}"))) << group.id;
    EXPECT_EQ(group.name, tr(TextKey::groupsNewName));
    EXPECT_TRUE(group.bundleIDs.empty());
    ASSERT_TRUE(window.model().scope().has_value());
    EXPECT_EQ(*window.model().scope(), TargetScope::group(group.id));

    // Saved with the draft, into the file.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const Settings saved = Settings::decode(quorlin::testing::readBytes(AppFiles::settingsURL()));
            return saved.appGroups.size() == 1 && saved.appGroups.front().id == group.id;
        },
        patienceMS));
    const Settings saved = Settings::decode(quorlin::testing::readBytes(AppFiles::settingsURL()));
    EXPECT_EQ(saved.appGroups.front().name, tr(TextKey::groupsNewName));

    // A quarter of a second later the group's editor opens.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return strip->editor() != nullptr && strip->editor()->isVisible(); }, patienceMS));
    // Its name field has the keyboard with the name selected: typing renames.
    auto* name = strip->editor()->findChild<QLineEdit*>(QStringLiteral("groupName"));
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }, patienceMS)) << "the name field has no focus";
    EXPECT_EQ(name->selectedText().toStdString(), tr(TextKey::groupsNewName));
    QTest::keyClicks(name, QStringLiteral("Browsers"));
    EXPECT_EQ(name->text(), QStringLiteral("Browsers"));
    strip->editor()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->strip().editing().has_value(); }, patienceMS));
}

} // namespace
