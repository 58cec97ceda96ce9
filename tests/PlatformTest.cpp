// The Linux side of the application folder, the settings file on the disk and
// the timers: what only a real file system and a real event loop can show.
#include <gtest/gtest.h>

#include "tests/Support.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "QuorlinCore/Settings/SettingsDisk.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/BaseFolders.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/AutostartEntry.hpp"
#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/settings/SettingsCommands.hpp"
#include "quorlin/text/Localization.hpp"
#include "tests/GuiSupport.hpp"

namespace {

namespace fs = std::filesystem;
using quorlin::SettingsDisk;

// One environment variable, put back as it was when the scope ends.
class SavedVariable {
public:
    // Takes the present value at construction, so it has to be made before the first change to the
    // variable.
    explicit SavedVariable(const char* name)
        : name_(name)
    {
        // The value is copied because the pointer from getenv may not survive a later setenv. A
        // variable that is set but empty becomes an empty string, and one that is unset stays
        // nullopt, so each can be restored as it was.
        if (const char* value = std::getenv(name))
            value_ = value;
    }
    // Two copies would both restore the variable, the second perhaps over a newer value.
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;
    ~SavedVariable()
    {
        // The 1 tells setenv to overwrite what a test left there; a variable that did not exist
        // before is removed and not left empty.
        if (value_)
            ::setenv(name_, value_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

    // Const because it changes the environment of the process and not this object. nullopt removes
    // the variable, while an empty string sets it to nothing; the cases below need both.
    void set(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name has to outlive the object, as a string literal does.
    const char* name_;
    std::optional<std::string> value_;
};

// A umask for the scope, so modes are seen as the code asked for them.
class UmaskScope {
public:
    // umask() returns the mask it replaces, so one call both sets the new one and saves the old.
    // The mask belongs to the whole process, hence the need to put it back.
    explicit UmaskScope(mode_t mask)
        : saved_(::umask(mask))
    {
    }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;
    ~UmaskScope() { ::umask(saved_); }

private:
    mode_t saved_;
};

// Reads the path itself and not what a link points to. The mask 07777 keeps the permission, set-id
// and sticky bits and drops the file type. The value on failure has bits outside that mask, so it
// cannot equal a mode that a test expects.
unsigned modeOf(const fs::path& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return 0xFFFFFFFFu;
    return info.st_mode & 07777;
}

// Gives the inode of the path itself, without following a link, and 0 when it cannot be read.
ino_t inodeOf(const fs::path& path)
{
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// A fixture on FolderTest, from which folder_, at(), put() and slurp() come. The two aliases below
// give the tests of each subject their own suite name over the same fixture.
class PlatformFolder : public quorlin::testing::FolderTest {
protected:
    PlatformFolder()
        : FolderTest("platform")
    {
    }

    // Lists one level of the folder, hidden names included, so a temporary file left behind would
    // show up in the comparisons.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_))
            found.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted to be comparable with a
        // fixed list.
        std::sort(found.begin(), found.end());
        return found;
    }
};

using AppFilesPlatform = PlatformFolder;
using FileSettingsDiskPlatform = PlatformFolder;

// --- AppFiles ----------------------------------------------------------------

TEST_F(AppFilesPlatform, FolderFollowsConfigHomeElseHomeConfig)
{
    // Both variables are saved before the loop changes either one.
    const SavedVariable config("XDG_CONFIG_HOME");
    const SavedVariable home("HOME");
    const std::string root = folder_.string();

    // `expected` is the application folder; the files and folders inside it are derived from it in
    // the loop.
    struct Case {
        const char* label;
        std::optional<std::string> configHome;
        std::optional<std::string> home;
        std::string expected;
    };
    // In the second case root + "/config///" has to give root + "/config/Quorlin": the slashes go
    // before the name is added. Unset, empty and relative values all fall through to .config under
    // the home folder.
    const std::vector<Case> cases {
        { "absolute config home", root + "/config", root + "/home", root + "/config/Quorlin" },
        { "trailing slashes dropped", root + "/config///", root + "/home", root + "/config/Quorlin" },
        { "unset: home's .config", std::nullopt, root + "/home", root + "/home/.config/Quorlin" },
        { "empty: home's .config", std::string(), root + "/home", root + "/home/.config/Quorlin" },
        { "relative is ignored", std::string("relative/config"), root + "/home", root + "/home/.config/Quorlin" },
        { "home with a trailing slash", std::nullopt, root + "/home/", root + "/home/.config/Quorlin" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case sets both variables, so nothing carries over from the case before; nullopt
        // removes the value.
        config.set(c.configHome);
        home.set(c.home);
        EXPECT_EQ(quorlin::AppFiles::folder(), c.expected);
        EXPECT_EQ(quorlin::AppFiles::settingsURL(), c.expected + "/settings.json");
        EXPECT_EQ(quorlin::AppFiles::approvedURL(), c.expected + "/approved.json");
        EXPECT_EQ(quorlin::AppFiles::probeLogURL(), c.expected + "/probe.log");
        EXPECT_EQ(quorlin::AppFiles::recordingsFolder(), c.expected + "/recordings");
        EXPECT_EQ(quorlin::AppFiles::snapshotsFolder(), c.expected + "/snapshots");
    }
    // Naming a place never makes it.
    EXPECT_FALSE(fs::exists(folder_ / "config"));
    EXPECT_FALSE(fs::exists(folder_ / "home"));
}

// --- BaseFolders ---------------------------------------------------------------

// The one rule every reader of the user's folders follows: a base folder's
// variable counts only when it is an absolute path; else the default under
// the home folder, which is $HOME when that is absolute, else the account's
// entry, else the root. Never a relative path.
TEST(BaseFoldersPlatform, OneRuleForEveryEnvironment)
{
    using quorlin::BaseFolders::Base;
    // `account` plays the home folder from the account's entry, and the three expected values are
    // what home(), the config folder and the data folder must give.
    struct Case {
        const char* label;
        std::optional<std::string> home;
        std::string account;
        std::optional<std::string> configHome;
        std::optional<std::string> dataHome;
        std::string expectedHome;
        std::string expectedConfig;
        std::string expectedData;
    };
    // For example, with HOME missing, the account's home "/home/account" and the data variable
    // "rel", the relative value is dropped and the data folder becomes
    // "/home/account/.local/share". With the root as home the result is "/.config", with one slash
    // and not two.
    const std::vector<Case> cases {
        { "both set", "/home/u", "/home/account", "/cfg", "/dat", "/home/u", "/cfg", "/dat" },
        { "trailing slashes dropped", "/home/u//", "", "/cfg/", "/dat///", "/home/u", "/cfg", "/dat" },
        { "unset: under home", "/home/u", "", std::nullopt, std::nullopt, "/home/u", "/home/u/.config",
            "/home/u/.local/share" },
        { "empty: under home", "/home/u", "", "", "", "/home/u", "/home/u/.config", "/home/u/.local/share" },
        { "relative: ignored", "/home/u", "", "cfg", "./dat", "/home/u", "/home/u/.config", "/home/u/.local/share" },
        { "HOME missing: the account's", std::nullopt, "/home/account", std::nullopt, "rel", "/home/account",
            "/home/account/.config", "/home/account/.local/share" },
        { "HOME empty: the account's", "", "/home/account", std::nullopt, std::nullopt, "/home/account",
            "/home/account/.config", "/home/account/.local/share" },
        { "HOME relative: the account's", "home/u", "/home/account", std::nullopt, std::nullopt, "/home/account",
            "/home/account/.config", "/home/account/.local/share" },
        { "HOME missing, XDG set", std::nullopt, "/home/account", "/cfg", "/dat", "/home/account", "/cfg", "/dat" },
        { "no home at all: the root", std::nullopt, "", std::nullopt, std::nullopt, "/", "/.config", "/.local/share" },
        { "no home, a relative account entry: the root", std::nullopt, "account", "x", "y", "/", "/.config",
            "/.local/share" },
        { "home is the root", "/", "", std::nullopt, std::nullopt, "/", "/.config", "/.local/share" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Counts how often the account's entry is asked for, over the three calls below together.
        int accountAsked = 0;
        // The rule gets its inputs through two functions, one for the environment and one for the
        // account's home, so this test needs to change nothing in the real process.
        const quorlin::BaseFolders::Sources sources {
            [&](const char* name) {
                const std::optional<std::string>* value = nullptr;
                if (std::string_view(name) == "HOME")
                    value = &c.home;
                else if (std::string_view(name) == "XDG_CONFIG_HOME")
                    value = &c.configHome;
                else if (std::string_view(name) == "XDG_DATA_HOME")
                    value = &c.dataHome;
                else
                    ADD_FAILURE() << "asked for " << name;
                // Unset and empty both reach the rule as an empty string, which fits the cases:
                // they expect the same result for both.
                return value != nullptr && *value ? **value : std::string();
            },
            [&] {
                ++accountAsked;
                return c.account;
            },
        };
        EXPECT_EQ(quorlin::BaseFolders::home(sources), c.expectedHome);
        EXPECT_EQ(quorlin::BaseFolders::folder(Base::config, sources), c.expectedConfig);
        EXPECT_EQ(quorlin::BaseFolders::folder(Base::data, sources), c.expectedData);
        // The password database is asked only when HOME does not do.
        if (c.home && !c.home->empty() && c.home->front() == '/') {
            EXPECT_EQ(accountAsked, 0);
        }
    }
}

// Each reader of a user folder takes its place from that rule: with HOME
// gone and the base folders' variables relative, every place is still
// absolute, under the account's home folder.
TEST(BaseFoldersPlatform, EveryReaderFollowsTheRule)
{
    // The three savers put the real environment back when the test ends, also when an ASSERT
    // leaves it early.
    const SavedVariable home("HOME");
    const SavedVariable config("XDG_CONFIG_HOME");
    const SavedVariable data("XDG_DATA_HOME");
    home.set(std::nullopt);
    config.set("relative/config");
    data.set("relative/data");

    const std::string configHome = quorlin::BaseFolders::configHome();
    const std::string dataHome = quorlin::BaseFolders::dataHome();
    // The expectations below are built from these two values, so a relative path here would make
    // them agree with each other and still be wrong; the test stops instead.
    ASSERT_EQ(configHome.front(), '/');
    ASSERT_EQ(dataHome.front(), '/');
    // Ties the result to the real account, since HOME is gone and the relative variable may not
    // count.
    EXPECT_EQ(configHome, quorlin::BaseFolders::Sources::fromProcess().accountHome() + "/.config");
    EXPECT_EQ(quorlin::AppFiles::folder(), configHome + "/Quorlin");
    EXPECT_EQ(quorlin::AutostartEntry::autostartFolder(), fs::path(configHome) / "autostart");
    EXPECT_EQ(quorlin::ShellReport::userExtensionsFolder(), fs::path(dataHome) / "gnome-shell" / "extensions");
    EXPECT_EQ(quorlin::LinuxSystemPreferences::Environment::fromProcess().configHome, configHome);
    EXPECT_EQ(quorlin::SettingsCommands::ownSettingsPath(), configHome + "/Quorlin/settings.json");
    const std::vector<fs::path> applications = quorlin::DesktopEntries::folders();
    // front() on an empty vector is undefined, so the test has to stop here if there are no
    // folders.
    ASSERT_FALSE(applications.empty());
    // The user's own folder has to come first; the folders after it are not compared.
    EXPECT_EQ(applications.front(), fs::path(dataHome) / "applications");
    // The running program's index of the entries reads the same folders first.
    quorlin::DesktopEntryIndex::shared().readNow();
    const std::vector<fs::path>& indexed = quorlin::DesktopEntryIndex::shared().current()->folders();
    ASSERT_FALSE(indexed.empty());
    EXPECT_EQ(indexed.front(), fs::path(dataHome) / "applications");
}

TEST_F(AppFilesPlatform, MakeFolderIsOwnerOnlyAndToleratesExistingFolders)
{
    // With a mask of 0 nothing is taken away from the mode that is asked for, so 0700 below can
    // come only from makeFolder().
    const UmaskScope open(0);
    const fs::path deep = folder_ / "a" / "b" / "c";
    quorlin::AppFiles::makeFolder(deep.string());
    // The folders made on the way are checked like the last one, since a parent that is too open
    // would be just as wrong.
    for (const fs::path& made : { folder_ / "a", folder_ / "a" / "b", deep }) {
        SCOPED_TRACE(made.string());
        EXPECT_TRUE(fs::is_directory(made));
        EXPECT_EQ(modeOf(made), 0700u);
    }
    // Again, and with a trailing slash: no error, nothing changed.
    EXPECT_NO_THROW(quorlin::AppFiles::makeFolder(deep.string()));
    EXPECT_NO_THROW(quorlin::AppFiles::makeFolder(deep.string() + "/"));
    EXPECT_EQ(modeOf(deep), 0700u);

    // A file where a folder should be is an error naming the path.
    put("plain", "x");
    // The second path lies below the file, but the file is still what blocks it, so both errors
    // have to name "plain".
    for (const std::string& blocked : { at("plain"), at("plain") + "/below" }) {
        SCOPED_TRACE(blocked);
        // Caught by hand because the message is examined too; the failure inside is reached only
        // when makeFolder() returns without throwing.
        try {
            quorlin::AppFiles::makeFolder(blocked);
            ADD_FAILURE() << "no error";
        } catch (const std::system_error& error) {
            EXPECT_NE(std::string(error.what()).find(at("plain")), std::string::npos) << error.what();
        }
    }
    // The failed calls must not have removed or rewritten the file that stood in the way.
    EXPECT_EQ(slurp("plain"), "x");
}

// Every folder the program makes, its own and the desktop's, is the user's
// alone whatever the umask: an autostart folder or an extensions folder that
// others could write would let them plant what runs as this user at the next
// login. A folder that was there before keeps its mode.
TEST_F(AppFilesPlatform, EveryFolderMadeIsOwnerOnlyWhateverTheUmask)
{
    const SavedVariable config("XDG_CONFIG_HOME");
    const SavedVariable data("XDG_DATA_HOME");
    const std::optional<fs::path>& resources = quorlin::InterfaceLanguage::resourceFolder();
    // The folder is dereferenced in the loop, so the test cannot go on without it.
    ASSERT_TRUE(resources.has_value());
    namespace AutostartEntry = quorlin::AutostartEntry;
    namespace ShellReport = quorlin::ShellReport;
    // Wide open, and stricter than owner-only (a folder the user could not write into).
    for (const mode_t mask : { mode_t(0), mode_t(0277) }) {
        // std::to_string prints the mask in decimal, so the octal 0277 shows up as 191, here and
        // in the name of the home folder. Each mask gets a home of its own and starts without any
        // of the folders.
        SCOPED_TRACE("umask " + std::to_string(mask));
        const fs::path home = folder_ / ("home-" + std::to_string(mask));
        // Made before the mask changes, and given its mode explicitly, so that this folder is
        // known to have 0755 whatever mask the test was started with. It is the folder that was
        // there before.
        fs::create_directories(home / ".local");
        fs::permissions(home / ".local", fs::perms(0755));
        config.set((home / ".config").string());
        data.set((home / ".local" / "share").string());
        {
            // The mask holds just for the calls that make folders. Under 0277 a plain mkdir with
            // 0700 would give 0500, which the owner cannot write into, so asking for the right
            // mode is not enough to pass.
            const UmaskScope scope(mask);
            AutostartEntry::set(true, "/usr/bin/quorlin");
            EXPECT_EQ(
                ShellReport::installExtension(*resources, ShellReport::userExtensionsFolder(), "47.2"), std::nullopt);
            quorlin::AppFiles::makeFolder(quorlin::AppFiles::recordingsFolder());
            quorlin::AppFiles::makeFolder(quorlin::AppFiles::snapshotsFolder());
        }
        EXPECT_EQ(AutostartEntry::status(), quorlin::LoginItem::Status::enabled);
        const fs::path shell = home / ".local" / "share" / "gnome-shell";
        // Lists the parents made on the way as well as the folders that were named, from .config
        // down to the extension's own folder.
        const std::vector<fs::path> made { home / ".config", home / ".config" / "autostart",
            home / ".config" / "Quorlin", home / ".config" / "Quorlin" / "recordings",
            home / ".config" / "Quorlin" / "snapshots", home / ".local" / "share", shell, shell / "extensions",
            shell / "extensions" / ShellReport::extensionUUID };
        for (const fs::path& folder : made) {
            SCOPED_TRACE(folder.string());
            // symlink_status looks at the path itself, so a link to a folder does not pass for a
            // folder.
            EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
            EXPECT_EQ(modeOf(folder), 0700u);
        }
        // Making .local/share must leave its parent, which existed, at 0755.
        EXPECT_EQ(modeOf(home / ".local"), 0755u);
    }
}

// Starts with no config folder at all, so one write has to make both levels and the file, each
// with its private mode, while the mask is 0.
TEST_F(AppFilesPlatform, SettingsDiskOnTheApplicationFolderMakesItPrivate)
{
    const SavedVariable config("XDG_CONFIG_HOME");
    const UmaskScope open(0);
    config.set(at("config"));

    quorlin::FileSettingsDisk file(quorlin::AppFiles::settingsURL());
    // The calls go through the interface, as a user of SettingsDisk makes them, and not through
    // the class itself.
    SettingsDisk& disk = file;
    // A file that is not there is a reading of its own, not an error, and it has no stamp.
    EXPECT_EQ(disk.read(), SettingsDisk::Reading::missing());
    EXPECT_FALSE(disk.stamp().has_value());
    disk.write("{\"version\":1}\n");

    const fs::path app = folder_ / "config" / "Quorlin";
    EXPECT_EQ(modeOf(folder_ / "config"), 0700u);
    EXPECT_EQ(modeOf(app), 0700u);
    EXPECT_EQ(modeOf(app / "settings.json"), 0600u);
    EXPECT_EQ(disk.read(), SettingsDisk::Reading::data("{\"version\":1}\n"));
    ASSERT_TRUE(disk.stamp().has_value());
    // {"version":1} is 13 bytes, and the newline makes 14.
    EXPECT_EQ(disk.stamp()->size, 14);
}

// --- FileSettingsDisk ----------------------------------------------------------

TEST_F(FileSettingsDiskPlatform, WriteReplacesTheFileWholeByRename)
{
    const UmaskScope open(0);
    put("settings.json", "old settings");
    // The old file is readable by others, so that 0600 after the write cannot have been taken over
    // from it.
    ASSERT_EQ(::chmod(at("settings.json").c_str(), 0644), 0);
    // A second name for the old file shows whether it was written in place.
    ASSERT_EQ(::link(at("settings.json").c_str(), at("witness").c_str()), 0);
    // The hard link keeps the old inode in use, so the file system cannot hand its number to the
    // new file and make the comparison below fail by chance.
    const ino_t before = inodeOf(at("settings.json"));

    // The contents go from empty, through a NUL in the middle, to 1,500,000 bytes and back to
    // five. A text cut at the NUL, a partial write or the tail of a longer file would each change
    // what is read back.
    const std::vector<std::string> contents {
        "{\"new\":true}\n",
        "",
        std::string("nul\0inside", 10),
        std::string(1'500'000, 'x'),
        "short",
    };
    for (const std::string& bytes : contents) {
        SCOPED_TRACE(bytes.size());
        quorlin::FileSettingsDisk::writeFile(bytes, at("settings.json"));
        EXPECT_EQ(slurp("settings.json"), bytes);
        EXPECT_EQ(modeOf(at("settings.json")), 0600u);
        // Only the file and the witness: no temporary file left behind.
        EXPECT_EQ(names(), (std::vector<std::string> { "settings.json", "witness" }));
    }
    EXPECT_NE(inodeOf(at("settings.json")), before);
    // Writing into the old file would have changed the witness too, since both names shared one
    // inode. It has to keep its bytes and, below, its mode.
    EXPECT_EQ(slurp("witness"), "old settings");
    EXPECT_EQ(modeOf(at("witness")), 0644u);
}

TEST_F(FileSettingsDiskPlatform, WriteGoesThroughALinkAndFailsWithoutDebris)
{
    // A link at the settings path (dotfiles kept elsewhere) stays a link: its
    // target is what gets the new bytes.
    put("target.json", "target");
    // The file at the settings path is now the link, and the write has to find out where it leads
    // before it replaces anything.
    fs::create_symlink(folder_ / "target.json", folder_ / "settings.json");
    quorlin::FileSettingsDisk::writeFile("mine", at("settings.json"));
    // A plain rename onto the settings path would have put a file in place of the link and left
    // the target with its old bytes.
    EXPECT_TRUE(fs::is_symlink(folder_ / "settings.json"));
    EXPECT_EQ(slurp("settings.json"), "mine");
    EXPECT_EQ(slurp("target.json"), "mine");

    // A folder in the way cannot be replaced: an error, and nothing else moves.
    fs::create_directories(folder_ / "taken" / "inside");
    // A file cannot be renamed over a folder, so the write fails at its last step, when the
    // temporary file may already exist; the list of names below shows that it was removed.
    EXPECT_THROW(quorlin::FileSettingsDisk::writeFile("lost?", at("taken")), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(folder_ / "taken" / "inside"));
    EXPECT_EQ(names(), (std::vector<std::string> { "settings.json", "taken", "target.json" }));
}

TEST_F(FileSettingsDiskPlatform, SetAsideKeepsTheFileInPlaceUntilTheWriteReplacesIt)
{
    const std::string path = at("settings.json");
    put("settings.json", "{broken");
    // Setting aside adds a second name and takes nothing away, so the settings path is not empty
    // at any time before the write.
    quorlin::FileSettingsDisk::setAsideFile(path);

    // Both names hold the broken bytes: a crash now loses nothing.
    EXPECT_EQ(quorlin::FileSettingsDisk::readFile(path), SettingsDisk::Reading::data("{broken"));
    EXPECT_EQ(slurp(quorlin::FileSettingsDisk::brokenName), "{broken");

    // Replaces the path with a new file. If it wrote into the old one, a broken copy sharing the
    // same inode would change along with it.
    quorlin::FileSettingsDisk::writeFile("{}\n", path);
    EXPECT_EQ(slurp("settings.json"), "{}\n");
    // Uses the name in full where the check above used brokenName, which fixes the value of that
    // constant as well.
    EXPECT_EQ(slurp("settings.broken.json"), "{broken");
    EXPECT_EQ(names(), (std::vector<std::string> { "settings.broken.json", "settings.json" }));
}

// The newest broken file gets the plain name, and the one that held it moves to the next free
// number. "first" goes to -2 because -1 is taken, then "second" goes to -3, and "third" ends up
// under the plain name.
TEST_F(FileSettingsDiskPlatform, SetAsideNeverLosesAnEarlierBrokenFile)
{
    const std::string path = at("settings.json");
    // An earlier unreadable file, kept from before.
    put("settings.broken.json", "first");
    // The next free numbered name is used, never one that is taken.
    put("settings.broken-1.json", "taken");

    for (const char* broken : { "second", "third" }) {
        // One round of what happens to a broken file: it appears, it is set aside, and good
        // settings replace it.
        quorlin::FileSettingsDisk::writeFile(broken, path);
        quorlin::FileSettingsDisk::setAsideFile(path);
        quorlin::FileSettingsDisk::writeFile("{}\n", path);
    }
    // In the sorted list '-' comes before '.', so the numbered names stand ahead of the plain one.
    EXPECT_EQ(names(),
        (std::vector<std::string> { "settings.broken-1.json", "settings.broken-2.json", "settings.broken-3.json",
            "settings.broken.json", "settings.json" }));
    EXPECT_EQ(slurp("settings.broken-1.json"), "taken");
    EXPECT_EQ(slurp("settings.broken-2.json"), "first");
    EXPECT_EQ(slurp("settings.broken-3.json"), "second");
    EXPECT_EQ(slurp("settings.broken.json"), "third");
    EXPECT_EQ(slurp("settings.json"), "{}\n");
}

TEST_F(FileSettingsDiskPlatform, SetAsideMakesNoCopyOfTheSameContent)
{
    const std::string path = at("settings.json");
    const std::vector<std::string> both { "settings.broken.json", "settings.json" };

    // Nothing at the path: nothing happens.
    EXPECT_NO_THROW(quorlin::FileSettingsDisk::setAsideFile(path));
    EXPECT_TRUE(names().empty());

    put("settings.json", "{same");
    quorlin::FileSettingsDisk::setAsideFile(path);
    // The second call finds the same content already kept and must not push it on to a numbered
    // name.
    quorlin::FileSettingsDisk::setAsideFile(path); // the same file again
    EXPECT_EQ(names(), both);

    // Equal bytes in a different file are no new copy either.
    quorlin::FileSettingsDisk::writeFile("{same", path);
    // writeFile() put a new file at the path, so the two can no longer be recognised as one by
    // their inode; the bytes have to be compared.
    quorlin::FileSettingsDisk::setAsideFile(path);
    EXPECT_EQ(names(), both);
    EXPECT_EQ(slurp("settings.broken.json"), "{same");

    // Same size, other bytes: kept apart.
    quorlin::FileSettingsDisk::writeFile("{diff", path);
    // "{same" and "{diff" are both five bytes long, so comparing sizes would take them for equal
    // and lose one of them.
    quorlin::FileSettingsDisk::setAsideFile(path);
    EXPECT_EQ(
        names(), (std::vector<std::string> { "settings.broken-1.json", "settings.broken.json", "settings.json" }));
    // The older content moved to the numbered name, and the newer one took the plain name.
    EXPECT_EQ(slurp("settings.broken-1.json"), "{same");
    EXPECT_EQ(slurp("settings.broken.json"), "{diff");
}

TEST_F(FileSettingsDiskPlatform, SetAsideOfALinkKeepsTheLinkedBytesNotASecondLink)
{
    // A second link would show whatever is written through the first one next.
    put("target.json", "target");
    // The link is relative, so it is resolved from the folder it lies in and not from the working
    // directory.
    fs::create_symlink("target.json", folder_ / "settings.json");
    // Has to follow the link and keep the bytes behind it; copying or hard-linking the link itself
    // would keep no content at all.
    quorlin::FileSettingsDisk::setAsideFile(at("settings.json"));
    EXPECT_FALSE(fs::is_symlink(folder_ / "settings.broken.json"));
    EXPECT_EQ(slurp("settings.broken.json"), "target");
    EXPECT_TRUE(fs::is_symlink(folder_ / "settings.json"));
    EXPECT_EQ(slurp("target.json"), "target");
}

TEST_F(FileSettingsDiskPlatform, StampChangesWithTheContents)
{
    const std::string path = at("settings.json");
    EXPECT_FALSE(quorlin::FileSettingsDisk::stampFile(path).has_value());
    fs::create_symlink(folder_ / "nowhere.json", folder_ / "dangling.json");
    // The link exists but its target does not, and the stamp describes the target, so there is
    // none.
    EXPECT_FALSE(quorlin::FileSettingsDisk::stampFile(at("dangling.json")).has_value());

    quorlin::FileSettingsDisk::writeFile("12345", path);
    // A known modification time, so the next same-size write must differ.
    const timespec times[2] = { { 1'600'000'000, 123'456'789 }, { 1'600'000'000, 123'456'789 } };
    // Sets the access and the modification time, both to the same known moment in the past.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    const auto first = quorlin::FileSettingsDisk::stampFile(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->size, 5);
    ASSERT_TRUE(first->modified.has_value());
    // The expected value is cut to the precision of the system clock, which may be coarser than
    // nanoseconds, so the comparison is exact on any clock.
    EXPECT_EQ(*first->modified,
        std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(1'600'000'000) + std::chrono::nanoseconds(123'456'789))));
    EXPECT_EQ(quorlin::FileSettingsDisk::stampFile(path), first); // unchanged

    // Through a link: the target's stamp.
    fs::create_symlink(folder_ / "settings.json", folder_ / "link.json");
    EXPECT_EQ(quorlin::FileSettingsDisk::stampFile(at("link.json")), first);

    // Again five bytes, so the size cannot tell the two files apart. The old file's time was set
    // far back, so the new one differs even where the file system keeps coarse times.
    quorlin::FileSettingsDisk::writeFile("54321", path);
    const auto sameSize = quorlin::FileSettingsDisk::stampFile(path);
    ASSERT_TRUE(sameSize.has_value());
    EXPECT_EQ(sameSize->size, 5);
    EXPECT_NE(sameSize, first);

    quorlin::FileSettingsDisk::writeFile("longer contents", path);
    const auto longer = quorlin::FileSettingsDisk::stampFile(path);
    ASSERT_TRUE(longer.has_value());
    // "longer contents" is 6 + 1 + 8 = 15 bytes.
    EXPECT_EQ(longer->size, 15);
}

// --- PretendClock --------------------------------------------------------------

struct TimerRun {
    // Says which timer ran, and `at` holds what the clock showed inside its action.
    std::string label;
    double at = 0;
    // Lets EXPECT_EQ compare whole vectors of runs, order and times included.
    friend bool operator==(const TimerRun&, const TimerRun&) = default;
};

// GoogleTest finds this by its name and the type's namespace, so it has to stay beside TimerRun; a
// failure then reads like "a@11" and not like raw bytes.
void PrintTo(const TimerRun& run, std::ostream* out)
{
    *out << run.label << "@" << run.at;
}

TEST(SchedulerPretendClock, RunsDueTimersEarliestFirstTiesInSchedulingOrder)
{
    // Starting at 10 keeps delays and clock times apart: a delay of 1 is due at 11.
    quorlin::PretendClock clock(10);
    std::vector<TimerRun> runs;
    // Makes an action that notes its label and the time. The label is copied because the action
    // runs after this call has returned.
    const auto record = [&](std::string label) {
        return [&runs, &clock, label] { runs.push_back({ label, clock.now() }); };
    };

    // Scheduled out of order on purpose. "b1" and "b2" share a time, and other timers are
    // scheduled between them. The delays are exact in binary, so the times can be compared with
    // ==.
    const std::vector<std::pair<double, std::string>> timers {
        { 3, "c" },
        { 1, "a" },
        { 2, "b1" },
        { 0, "now" },
        { 2, "b2" },
        { 2.5, "between" },
    };
    for (const auto& [delay, label] : timers)
        clock.once(delay, 0, record(label));
    // A delay of 0 does not run inside once(); the timer is due at 10 and waits for the clock to
    // be advanced.
    ASSERT_EQ(clock.nextDue(), 10.0);

    // Goes to 12.25, so the timers due at 10, 11 and 12 run and the one due at 12.5 does not.
    // Inside each action now() is the time it was due, not the end of the advance.
    clock.advance(2.25);
    EXPECT_EQ(runs, (std::vector<TimerRun> { { "now", 10 }, { "a", 11 }, { "b1", 12 }, { "b2", 12 } }));
    EXPECT_EQ(clock.now(), 12.25);
    EXPECT_EQ(clock.nextDue(), 12.5);

    // Nothing runs early, and going back counts as standing still.
    runs.clear();
    clock.advance(-5);
    EXPECT_EQ(clock.now(), 12.25);
    EXPECT_TRUE(runs.empty());

    // A timer scheduled by an action runs in the same advance when it falls due.
    clock.once(0.5, 0, [&] {
        clock.once(0.125, 0, record("follow-up"));
        runs.push_back({ "starter", clock.now() });
    });
    // Goes from 12.25 to 13.25. "starter" runs at 12.75 and schedules "follow-up" for 12.75 +
    // 0.125 = 12.875, which must still run before "c" at 13. A list of due timers made once at the
    // start would miss it.
    clock.advance(1);
    EXPECT_EQ(runs,
        (std::vector<TimerRun> { { "between", 12.5 }, { "starter", 12.75 }, { "follow-up", 12.875 }, { "c", 13 } }));
    EXPECT_EQ(clock.now(), 13.25);
    EXPECT_FALSE(clock.nextDue().has_value());
}

TEST(PretendClockTest, SkippingMovesTimeAndLeavesWhatFellDueToTheNextAdvance)
{
    quorlin::PretendClock clock(10);
    std::vector<TimerRun> runs;
    clock.once(0.5, 0, [&] { runs.push_back({ "late", clock.now() }); });
    // The timer was due at 10.5 and the clock now stands at 11, yet skip() itself runs nothing.
    clock.skip(1);
    EXPECT_EQ(clock.now(), 11.0);
    EXPECT_TRUE(runs.empty());
    clock.skip(-1);
    EXPECT_EQ(clock.now(), 11.0);
    // Moves no time, but runs what is overdue. The action sees 11 and not 10.5, because the clock
    // does not go back for a late timer.
    clock.advance(0);
    EXPECT_EQ(runs, (std::vector<TimerRun> { { "late", 11 } }));
}

TEST(SchedulerPretendClock, RepeatingTimersRepeatUntilCancelled)
{
    quorlin::PretendClock clock;
    std::vector<double> ticks;
    const auto id = clock.repeating(1, 0, [&] { ticks.push_back(clock.now()); });

    // Ticks at 1, 2 and 3. The next is due at 4, counted from the last tick and not from 3.5,
    // where the advance ended.
    clock.advance(3.5);
    EXPECT_EQ(ticks, (std::vector<double> { 1, 2, 3 }));
    EXPECT_EQ(clock.nextDue(), 4.0);
    EXPECT_TRUE(clock.isScheduled(id));

    // Ends exactly at 4, which shows that a timer due at the very end of an advance is part of it.
    clock.advance(0.5);
    EXPECT_EQ(ticks.back(), 4.0);
    clock.cancel(id);
    EXPECT_FALSE(clock.isScheduled(id));
    clock.advance(10);
    EXPECT_EQ(ticks.size(), 4u);

    // A repeating timer may stop itself from its own action.
    int count = 0;
    // Declared before the timer is made, because the action needs the id that repeating() returns
    // only afterwards; it is captured by reference for that reason.
    quorlin::Scheduler::TimerID self = 0;
    self = clock.repeating(0.25, 0, [&] {
        if (++count == 3)
            clock.cancel(self);
    });
    // Five seconds would hold 20 ticks of 0.25, so stopping at three is due to the cancel. The
    // clock must not schedule the next tick of a timer whose own action cancelled it.
    clock.advance(5);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(clock.isScheduled(self));
}

TEST(SchedulerPretendClock, CancelledTimersNeverRun)
{
    quorlin::PretendClock clock;
    std::vector<std::string> runs;
    const auto kept = clock.once(1, 0, [&] { runs.push_back("kept"); });
    const auto dropped = clock.once(1, 0, [&] { runs.push_back("dropped"); });
    // The id is filled in after the canceller has been scheduled, since "late" must come second to
    // run second at the same time.
    quorlin::Scheduler::TimerID late = 0;
    // The first timer due at 2 cancels one scheduled after it for the same time.
    clock.once(2, 0, [&] {
        runs.push_back("canceller");
        clock.cancel(late);
    });
    late = clock.once(2, 0, [&] { runs.push_back("late"); });
    // Due at the same moment and scheduled last; it shows that cancelling "late" takes out that
    // one timer and not the rest that are due with it.
    const auto lateTwin = clock.once(2, 0, [&] { runs.push_back("late twin"); });

    // Cancelled before any time has passed, while "kept", due at the same time, goes on.
    clock.cancel(dropped);
    clock.cancel(dropped); // twice: nothing
    clock.cancel(987654); // unknown: nothing
    EXPECT_FALSE(clock.isScheduled(dropped));
    EXPECT_TRUE(clock.isScheduled(kept));
    EXPECT_TRUE(clock.isScheduled(late));

    clock.advance(3);
    // "late" was already due when it was cancelled, so the clock has to look again before each
    // action and not run a batch collected in advance.
    EXPECT_EQ(runs, (std::vector<std::string> { "kept", "canceller", "late twin" }));
    EXPECT_FALSE(clock.isScheduled(kept));
    EXPECT_FALSE(clock.isScheduled(late));
    EXPECT_FALSE(clock.isScheduled(lateTwin));
    EXPECT_FALSE(clock.nextDue().has_value());
}

TEST(SchedulerPretendClock, TimerCancelsWhenDestroyedOrReplaced)
{
    quorlin::PretendClock clock;
    std::vector<std::string> runs;
    const auto schedule
        = [&](std::string label) { return clock.once(1, 0, [&runs, label] { runs.push_back(label); }); };

    quorlin::Scheduler::TimerID scoped = 0;
    {
        // The assignment inside the argument keeps a copy of the id, so the clock can be asked
        // about it after the Timer is gone.
        const quorlin::Timer timer(clock, scoped = schedule("scoped"));
        EXPECT_TRUE(timer.isScheduled());
    }
    // Leaving the block destroyed the Timer, which took its scheduled action off the clock.
    EXPECT_FALSE(clock.isScheduled(scoped));

    quorlin::Timer first(clock, schedule("moved"));
    // The move hands the id over. If `first` kept it, two objects would each cancel the same
    // timer.
    quorlin::Timer second(std::move(first));
    EXPECT_FALSE(first.isScheduled()); // NOLINT(bugprone-use-after-move): a moved-from timer is empty
    EXPECT_TRUE(second.isScheduled());

    const auto replaced = schedule("replaced");
    quorlin::Timer third(clock, replaced);
    third = std::move(second); // "replaced" is cancelled, "moved" lives on in third
    EXPECT_FALSE(clock.isScheduled(replaced));
    EXPECT_TRUE(third.isScheduled());

    quorlin::Timer explicitlyCancelled(clock, schedule("cancelled"));
    explicitlyCancelled.cancel();
    EXPECT_FALSE(explicitlyCancelled.isScheduled());
    explicitlyCancelled.cancel(); // again: nothing

    // A Timer made without a clock has nothing to ask and has to answer false.
    const quorlin::Timer empty;
    EXPECT_FALSE(empty.isScheduled());

    clock.advance(2);
    // Of all the labels only "moved" is left. It went through three Timer objects and ran once.
    EXPECT_EQ(runs, std::vector<std::string> { "moved" });
    // The object still exists, but its one-shot timer has run, so it is no longer scheduled.
    EXPECT_FALSE(third.isScheduled());
}

// --- QtScheduler -----------------------------------------------------------------

using quorlin::testing::ensureApplication;

// Runs the event loop until `loop.quit()`, or the guard's minute when a timer
// never fires: long enough that no busy machine reaches it.
void runLoop(QEventLoop& loop)
{
    // A local object, so the guard is stopped on return and cannot quit a loop that a later call
    // runs.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(60'000);
    // Returns in the same way for the caller's quit and for the guard's, so the caller has to
    // check afterwards that its timer really fired.
    loop.exec();
}

TEST(SchedulerQt, OneShotFiresInTheEventLoop)
{
    // Qt's timers fire through an event loop, which needs an application object.
    ensureApplication();
    quorlin::QtScheduler scheduler;
    QEventLoop loop;
    bool cancelledRan = false;
    std::optional<double> firedAfter;

    // Due at 0.005, well before the other timer at 0.02, so it would have had its turn in the loop
    // if cancelling did not work.
    const auto cancelled = scheduler.once(0.005, 0, [&] { cancelledRan = true; });
    // Read before the timer is scheduled, so the time measured covers at least the whole delay.
    // The lower bound below, 0.015, still leaves 5 ms for a timer that is rounded down.
    const double start = scheduler.now();
    const auto id = scheduler.once(0.02, 0, [&] {
        firedAfter = scheduler.now() - start;
        loop.quit();
    });
    scheduler.cancel(cancelled);
    EXPECT_FALSE(scheduler.isScheduled(cancelled));
    EXPECT_TRUE(scheduler.isScheduled(id));

    runLoop(loop);
    ASSERT_TRUE(firedAfter.has_value()) << "the timer did not fire within a minute";
    // Never early; how late depends on the machine's load.
    EXPECT_GE(*firedAfter, 0.015);
    EXPECT_FALSE(scheduler.isScheduled(id));
    EXPECT_FALSE(cancelledRan);
}

TEST(SchedulerQt, RepeatingRunsUntilCancelledAndNothingOutlivesTheScheduler)
{
    ensureApplication();
    QEventLoop loop;
    bool orphanRan = false;
    {
        // Goes out of scope with both timers pending and before any event loop has run. If either
        // outlived it, it would fire in the loop started below.
        quorlin::QtScheduler doomed;
        doomed.once(0.001, 0, [&] { orphanRan = true; });
        doomed.repeating(0.001, 0, [&] { orphanRan = true; });
    }

    quorlin::QtScheduler scheduler;
    int ticks = 0;
    quorlin::Scheduler::TimerID repeat = 0;
    // Cancels itself on the third tick from inside its own action, by way of an id captured by
    // reference and set once repeating() returns.
    repeat = scheduler.repeating(0.005, 0, [&] {
        if (++ticks == 3) {
            scheduler.cancel(repeat);
            // Some time for a wrongly living timer to tick again.
            scheduler.once(0.03, 0, [&] { loop.quit(); });
        }
    });
    runLoop(loop);
    // The loop ran on for 0.03 after the cancel, room for about six more ticks of 0.005, so a
    // count of 3 means that the timer really stopped.
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(scheduler.isScheduled(repeat));
    EXPECT_FALSE(orphanRan);
}

} // namespace
