// The general page in the settings window against a real settings file: a
// feedback switch changes its one member of settings.json and nothing else.
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/pages/GeneralPage.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/WindowSupport.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace quorlin;

// The running program's store: settings.json in the application folder.
SettingsStore runningStore()
{
    static const UptimeClock uptime;
    return SettingsStore(std::make_unique<FileSettingsDisk>(AppFiles::settingsURL()), uptime);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class GeneralPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quorlin::testing::x11Application();
        char pattern[] = "/tmp/quorlin-general-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        fs::create_directories(folder_ / "config");
        ::setenv("HOME", folder_.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    void TearDown() override
    {
        // Pages replaced while the window lived are deleted later: now,
        // while the application is whole.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
};

// Opens the General page of a settings window over `store`.
struct GeneralWindow {
    explicit GeneralWindow(SettingsStore& store)
        : engine(std::make_unique<PretendWindowEngine>(quorlin::testing::linkedStore(store)))
        , pretend(*engine)
        , window(std::move(engine), scheduler)
    {
        // The window hears the store read its file again.
        QObject::connect(&store, &SettingsStore::revisionChanged, &window, pretend.followers->storeReread);
        window.model().setSection(WindowModel::Section::general);
        window.show();
    }
    // The switch of that name once it shows.
    QAbstractButton* control(const char* name)
    {
        QAbstractButton* found = nullptr;
        // A switch that never shows is found hidden or not at all; the callers say which.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                found = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
                return found && found->isVisible();
            },
            quorlin::testing::windowPatienceMS));
        return found;
    }

    QtScheduler scheduler;
    std::unique_ptr<PretendWindowEngine> engine;
    PretendWindowEngine& pretend;
    SettingsWindow window;
};

JSONValue withFeedback(JSONValue tree, const char* member, bool on)
{
    JSONValue& feedback = tree.mutableMembers()->at("feedback");
    feedback.mutableMembers()->at(member) = JSONValue::boolean(on);
    return tree;
}

TEST_F(GeneralPageTest, SwitchingSoundOnSetsOnlyThatMember)
{
    SettingsStore store = runningStore();
    store.start();
    const fs::path file = folder_ / "config" / "Quorlin" / "settings.json";
    ASSERT_TRUE(fs::exists(file)) << "the store made no settings.json in the empty folder";
    const JSONValue before = JSONValue::parse(readFile(file));
    ASSERT_NE(before.members(), nullptr);

    GeneralWindow general(store);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&general.window, quorlin::testing::windowPatienceMS));
    QAbstractButton* sound = general.control("sound");
    ASSERT_NE(sound, nullptr);
    const bool was = sound->isChecked();
    QTest::mouseClick(sound, Qt::LeftButton);

    JSONValue after;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            after = JSONValue::parse(readFile(file));
            return !(after == before);
        },
        quorlin::testing::windowPatienceMS))
        << "settings.json did not change";
    const JSONValue expected = withFeedback(before, "sound", !was);
    EXPECT_TRUE(after == expected) << "before:\n" << before.serialized() << "after:\n" << after.serialized();
}

// No touchpad here can tap back: the feedback switch shows off, cannot be
// clicked on, says why in one line, and a file that has it on keeps it on
// through a save of another switch.
TEST_F(GeneralPageTest, TouchpadFeedbackIsShownOffAndDisabledAndTheFileKeepsItsValue)
{
    const fs::path file = folder_ / "config" / "Quorlin" / "settings.json";
    {
        SettingsStore first = runningStore();
        first.start();
    }
    const JSONValue made = JSONValue::parse(readFile(file));
    ASSERT_NE(made.members(), nullptr);
    {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << withFeedback(made, "haptic", true).serialized();
    }
    SettingsStore store = runningStore();
    store.start();
    const JSONValue before = JSONValue::parse(readFile(file));

    GeneralWindow general(store);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&general.window, quorlin::testing::windowPatienceMS));
    QAbstractButton* haptic = general.control("haptic");
    ASSERT_NE(haptic, nullptr);
    EXPECT_FALSE(haptic->isChecked());
    EXPECT_FALSE(haptic->isEnabled());
    bool said = false;
    for (const QLabel* label : general.window.findChildren<QLabel*>())
        said = said || (label->isVisible() && label->text().toStdString() == tr(TextKey::generalHapticLinux));
    EXPECT_TRUE(said) << "no line says why the switch is off";
    QTest::mouseClick(haptic, Qt::LeftButton);

    QAbstractButton* sound = general.control("sound");
    ASSERT_NE(sound, nullptr);
    const bool was = sound->isChecked();
    QTest::mouseClick(sound, Qt::LeftButton);
    JSONValue after;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            after = JSONValue::parse(readFile(file));
            return !(after == before);
        },
        quorlin::testing::windowPatienceMS))
        << "settings.json did not change";
    EXPECT_TRUE(after == withFeedback(before, "sound", !was)) << "before:\n"
                                                              << before.serialized() << "after:\n"
                                                              << after.serialized();
}

// A copy that cannot check for updates shows its version and no greyed
// button that could never be pressed.
TEST_F(GeneralPageTest, WithoutAnUpdaterTheVersionShowsWithoutACheckButton)
{
    SettingsStore store = runningStore();
    store.start();
    GeneralWindow general(store);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&general.window, quorlin::testing::windowPatienceMS));
    const QString version = QStringLiteral("Quorlin ")
        + QString::fromUtf8(QuorlinInfo::version.data(), qsizetype(QuorlinInfo::version.size()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QLabel* label : general.window.findChildren<QLabel*>())
                if (label->isVisible() && label->text() == version)
                    return true;
            return false;
        },
        quorlin::testing::windowPatienceMS))
        << "no line shows " << version.toStdString();
    auto* check = general.window.findChild<QPushButton*>(QStringLiteral("checkForUpdates"));
    ASSERT_NE(check, nullptr) << "the General page has no update button at all";
    EXPECT_FALSE(check->isVisible()) << "a button that cannot check is shown";
    for (const QPushButton* button : general.window.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isVisible() && button->text().toStdString() == tr(TextKey::menuCheckForUpdates))
            << "“" << tr(TextKey::menuCheckForUpdates) << "” is shown";
}

} // namespace
