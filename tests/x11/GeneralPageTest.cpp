// The general page in the settings window against a real settings file: a
// feedback switch changes its one member of settings.json and nothing else.
#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/settings/SettingsStore.hpp"
#include "quorlin/views/settings/pages/GeneralPage.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"
#include "tests/x11/X11Support.hpp"

namespace {

namespace fs = std::filesystem;
using namespace quorlin;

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

TEST_F(GeneralPageTest, SwitchingHapticOnSetsOnlyThatMember)
{
    SettingsStore store;
    store.start();
    const fs::path file = folder_ / "config" / "Quorlin" / "settings.json";
    ASSERT_TRUE(fs::exists(file)) << "the store made no settings.json in the empty folder";
    const JSONValue before = JSONValue::parse(readFile(file));

    QtScheduler scheduler;
    WindowStore windowStore { [&store]() -> const Settings& { return store.settings(); },
        [&store] { return store.revision(); },
        [&store](const Settings& edited, const Settings&) { store.save(edited); } };
    WindowEngine engine;
    engine.paused = [] { return false; };
    engine.trying = [] { return false; };
    SettingsWindow window(std::move(windowStore), std::move(engine), scheduler);
    QObject::connect(
        &store, &SettingsStore::revisionChanged, &window, [&window] { window.model().storeRevisionChanged(); });
    window.model().setSection(WindowModel::Section::general);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, quorlin::testing::windowPatienceMS));
    QAbstractButton* haptic = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            haptic = window.findChild<QAbstractButton*>(QStringLiteral("haptic"));
            return haptic && haptic->isVisible();
        },
        quorlin::testing::windowPatienceMS));
    ASSERT_FALSE(haptic->isChecked());
    QTest::mouseClick(haptic, Qt::LeftButton);

    JSONValue after;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            after = JSONValue::parse(readFile(file));
            return !(after == before);
        },
        quorlin::testing::windowPatienceMS))
        << "settings.json did not change";
    JSONValue expected = before;
    ASSERT_NE(expected.mutableMembers(), nullptr);
    JSONValue& feedback = expected.mutableMembers()->at("feedback");
    ASSERT_NE(feedback.mutableMembers(), nullptr);
    feedback.mutableMembers()->at("haptic") = JSONValue::boolean(true);
    EXPECT_TRUE(after == expected) << "before:\n" << before.serialized() << "after:\n" << after.serialized();
}

} // namespace
