// A settings file kept in a dotfiles repository: settings.json is a symbolic
// link into it. Saves go where the link leads and the link stays; a link that
// leads nowhere or round in a loop is named and left as it is, by the store
// and by `quorlin --check-settings`.
#include <gtest/gtest.h>

#include "tests/Support.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/settings/SettingsStore.hpp"

namespace {

namespace fs = std::filesystem;

using quorlin::FileSettingsDisk;
using quorlin::PretendClock;
using quorlin::Settings;
using quorlin::SettingsStore;
using quorlin::testing::Outcome;

const std::string oneAssignment = R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"a"}}]})";

enum class Form { toAFile, toNothing, inALoop };

class LinkedSettings : public quorlin::testing::FolderTest {
protected:
    LinkedSettings()
        : FolderTest("linked-settings")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        fs::create_directories(settingsFolder());
        fs::permissions(settingsFolder(), fs::perms::owner_all);
        fs::create_directories(dotfiles());
    }

    fs::path settingsFolder() const { return folder_ / "config" / "Quorlin"; }
    fs::path settingsPath() const { return settingsFolder() / "settings.json"; }
    fs::path dotfiles() const { return folder_ / "dotfiles"; }
    fs::path dotfile() const { return dotfiles() / "quorlin.json"; }

    // Makes settings.json a link of the form, relative as a dotfiles manager
    // makes it; gives the link's text.
    std::string plant(Form form)
    {
        switch (form) {
        case Form::toAFile:
            quorlin::testing::writeBytes(dotfile(), oneAssignment);
            fs::permissions(dotfile(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
            fs::create_symlink("../../dotfiles/quorlin.json", settingsPath());
            return "../../dotfiles/quorlin.json";
        case Form::toNothing:
            fs::create_symlink("../../dotfiles/absent.json", settingsPath());
            return "../../dotfiles/absent.json";
        case Form::inALoop:
            fs::create_symlink("settings.json", settingsFolder() / "other.json");
            fs::create_symlink("other.json", settingsPath());
            return "other.json";
        }
        return {};
    }

    // Asserts that settings.json is still the link planted, with its text.
    void expectLinkKept(const std::string& text) const
    {
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(settingsPath()))) << "the link was replaced";
        if (fs::is_symlink(fs::symlink_status(settingsPath()))) {
            EXPECT_EQ(fs::read_symlink(settingsPath()).string(), text);
        }
    }

    // The names in a folder other than those given: what a save left behind.
    static std::vector<std::string> namesBesides(const fs::path& folder, const std::vector<std::string>& known)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end())
                names.push_back(name);
        }
        return names;
    }

    static mode_t modeOf(const fs::path& path)
    {
        struct stat info { };
        ::stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }
};

// The store's first load and save in each form: a link to a file is saved
// through, keeping the file's mode and the link; the others are named on the
// store's report (standard error in the program) and as the save error the
// settings window shows, and nothing is written.
TEST_F(LinkedSettings, TheStoreSavesThroughALinkAndNamesOneThatLeadsNowhere)
{
    const std::string nowhere = (dotfiles() / "absent.json").string();
    const struct {
        std::string label;
        Form form;
        // What the save error and the report say; empty when the save works.
        std::string said;
    } cases[] = {
        { "a link to a file", Form::toAFile, "" },
        { "a link to nothing", Form::toNothing, "a link to a file that does not exist (" + nowhere + ")" },
        { "a loop of links", Form::inALoop, "a link in a loop of links that never reaches a file" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        SetUp(); // a fresh folder for each form
        const std::string text = plant(each.form);

        FileSettingsDisk disk(settingsPath().string());
        PretendClock clock;
        std::vector<std::string> reported;
        SettingsStore store(
            settingsPath().string(), disk, clock, [](const Settings&) {},
            [&reported](const std::string& line) { reported.push_back(line); });
        store.start();
        Settings edited = store.settings();
        edited.language = "de";
        store.save(edited);

        expectLinkKept(text);
        if (each.said.empty()) {
            EXPECT_FALSE(store.saveError().has_value()) << store.saveError().value_or("");
            const std::string saved = quorlin::testing::readBytes(dotfile());
            EXPECT_NE(saved.find("\"language\": \"de\""), std::string::npos) << saved;
            EXPECT_NE(saved.find("tap3"), std::string::npos) << "the assignment was lost: " << saved;
            EXPECT_EQ(modeOf(dotfile()), 0644u) << "the file's mode was not kept";
            EXPECT_EQ(namesBesides(dotfiles(), { "quorlin.json" }), std::vector<std::string> {});
            EXPECT_EQ(namesBesides(settingsFolder(), { "settings.json" }), std::vector<std::string> {});
            EXPECT_EQ(reported, std::vector<std::string> {});
        } else {
            ASSERT_TRUE(store.saveError().has_value());
            EXPECT_NE(store.saveError()->find(settingsPath().string() + ": " + each.said), std::string::npos)
                << *store.saveError();
            EXPECT_TRUE(std::any_of(reported.begin(), reported.end(), [&](const std::string& line) {
                return line.find(each.said) != std::string::npos;
            })) << ::testing::PrintToString(reported);
            EXPECT_FALSE(fs::exists(dotfiles() / "absent.json")) << "a file was made where the link leads";
            EXPECT_EQ(namesBesides(settingsFolder(), { "settings.json", "other.json" }), std::vector<std::string> {});
        }
    }
}

// A linked file that cannot be read is kept aside, after its notice was on
// screen, as a copy of its bytes: a second name for the link would lead to
// the new settings once the save wrote through it.
TEST_F(LinkedSettings, AnUnreadableLinkedFileIsKeptAsItsBytes)
{
    const std::string text = plant(Form::toAFile);
    const std::string broken = R"({"assignments": [,]})";
    quorlin::testing::writeBytes(dotfile(), broken);

    FileSettingsDisk disk(settingsPath().string());
    PretendClock clock;
    SettingsStore store(settingsPath().string(), disk, clock, [](const Settings&) {});
    store.start();
    ASSERT_TRUE(store.fileIsBroken());
    store.noteNoticeShown();
    clock.advance(SettingsStore::noticeWaitSeconds + 1);
    Settings edited = store.settings();
    edited.language = "fr";
    store.save(edited);

    EXPECT_FALSE(store.saveError().has_value()) << store.saveError().value_or("");
    expectLinkKept(text);
    const fs::path kept = settingsFolder() / FileSettingsDisk::brokenName;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(kept)));
    EXPECT_EQ(quorlin::testing::readBytes(kept), broken);
    EXPECT_NE(quorlin::testing::readBytes(dotfile()).find("\"language\": \"fr\""), std::string::npos);
}

// The checker names what the link is instead of saying no file is there.
TEST_F(LinkedSettings, TheCheckerSaysWhatTheLinkIs)
{
    const std::string nowhere = (dotfiles() / "absent.json").string();
    const struct {
        std::string label;
        Form form;
        int status;
        std::string out;
    } cases[] = {
        { "a link to a file", Form::toAFile, 0,
            "Read: 1 assignment (1 in use, 0 switched off or not filled in).\n"
            "Nothing was found in the file that Quorlin does not use as it is written.\n" },
        { "a link to nothing", Form::toNothing, 2,
            "The settings file is a link to a file that does not exist (" + nowhere + ").\n" },
        { "a loop of links", Form::inALoop, 2,
            "The settings file is a link in a loop of links that never reaches a file.\n" },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.label);
        SetUp(); // a fresh folder for each form
        const std::string text = plant(each.form);
        // The program's own file, and the same link named.
        for (const std::vector<std::string>& arguments : { std::vector<std::string> { "--check-settings" },
                 std::vector<std::string> { "--check-settings", settingsPath().string() } }) {
            const Outcome result
                = quorlin::testing::runProgram(arguments, folder_, folder_ / "home", folder_ / "config");
            EXPECT_EQ(result.status, each.status);
            EXPECT_EQ(result.out, each.out);
            EXPECT_EQ(result.err, "");
        }
        expectLinkKept(text);
    }
}

} // namespace
