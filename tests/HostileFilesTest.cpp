// Files that are not what they seem: a pipe, a folder or a symbolic link in
// the place of each file the program opens. Nothing waits on a pipe, nothing
// that is not a regular file is taken for one, and nothing is ever written
// through a link to a file elsewhere.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <QSettings>

#include "DesktopSupport.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/Settings/SettingsDisk.hpp"
#include "Support.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/engine/ApprovalStore.hpp"
#include "quorlin/platform/AppLauncher.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/platform/UserDefaults.hpp"
#include "quorlin/platform/linux/AutostartEntry.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/FileUserDefaults.hpp"
#include "quorlin/platform/linux/GioAppLauncher.hpp"
#include "quorlin/platform/linux/LinuxFileSystem.hpp"
#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"
#include "quorlin/platform/linux/RegularFile.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/platform/linux/UpdateFeed.hpp"
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"
#include "quorlin/settings/ProbeLog.hpp"

namespace {

namespace fs = std::filesystem;
using quorlin::SettingsDisk;

enum class Intruder { pipe, folder, link };

std::string nameOf(Intruder intruder)
{
    switch (intruder) {
    case Intruder::pipe:
        return "pipe";
    case Intruder::folder:
        return "folder";
    case Intruder::link:
        return "link";
    }
    return "?";
}

// One file the program opens: where it lives in the folder, how the program
// reads it (true: refused), how it writes it (none: never written), and
// whether reading it through a link is meant (the settings file may be kept
// elsewhere; the installed update file may be a packager's link).
struct FileCase {
    std::string label;
    std::string name;
    std::function<bool(const fs::path& folder, const fs::path& path)> refusesToRead;
    std::function<void(const fs::path& folder, const fs::path& path)> write;
    bool readsThroughLinks = false;
    // A folder in its place is meant (the self-test reads the recordings in it).
    bool readsFolders = false;
    // Writing through a link to a file is meant: the settings file kept in a
    // dotfiles repository is saved where the link leads, as an editor does.
    bool writesThroughLinks = false;
};

std::vector<FileCase> fileCases()
{
    const auto clock = [] { return std::chrono::system_clock::time_point(); };
    return {
        { "the probe log", "probe.log",
            [clock](const fs::path& folder, const fs::path&) {
                quorlin::ProbeLog log(folder.string(), clock);
                return !log.isOpen() && log.failure()
                    && log.failure()->find(SettingsDisk::wrongTypeReason) != std::string::npos;
            },
            [clock](const fs::path& folder, const fs::path&) {
                quorlin::ProbeLog log(folder.string(), clock);
                log.write("a line");
            } },
        { "the settings file", "settings.json",
            [](const fs::path&, const fs::path& path) {
                const SettingsDisk::Reading reading = quorlin::FileSettingsDisk::readFile(path.string());
                return reading.kind == SettingsDisk::Reading::Kind::failed
                    && reading.reason.starts_with(SettingsDisk::wrongTypeReason)
                    && reading.reason.ends_with(", not a file)");
            },
            [](const fs::path&, const fs::path& path) {
                try {
                    quorlin::FileSettingsDisk::writeFile("{}", path.string());
                } catch (const std::exception&) {
                }
            },
            true, false, true },
        { "the approvals file", "approved.json",
            [](const fs::path&, const fs::path& path) {
                return !quorlin::ApprovalStore::readFile(path.string()).has_value();
            },
            [](const fs::path&, const fs::path& path) { quorlin::ApprovalStore::writeFile("{}", path.string()); } },
        { "the defaults file", "defaults.json",
            [](const fs::path&, const fs::path& path) {
                return !quorlin::FileUserDefaults(path.string()).domain().has_value();
            },
            [](const fs::path&, const fs::path& path) {
                quorlin::FileUserDefaults(path.string()).set("Flag", quorlin::JSONValue::boolean(true));
            } },
        { "the window places", "defaults.ini",
            [](const fs::path&, const fs::path& path) {
                return quorlin::AppDelegate::openPlaces(QString::fromStdString(path.string())) == nullptr;
            },
            [](const fs::path&, const fs::path& path) {
                if (auto places = quorlin::AppDelegate::openPlaces(QString::fromStdString(path.string()))) {
                    places->setValue(QStringLiteral("windows/settings"), QPoint(10, 20));
                    places->sync();
                }
            } },
        { "the update file", "update.ini",
            [](const fs::path& folder, const fs::path&) {
                return !quorlin::UpdateFeed::feedURL(std::optional<fs::path>(folder)).has_value();
            },
            {}, true },
        { "a recording given to the self-test", "touches.json",
            [](const fs::path&, const fs::path& path) {
                std::vector<std::string> lines;
                const int failed = quorlin::SelfTest::runRecordings(
                    { path.string() }, [&lines](const std::string& line) { lines.push_back(line); });
                return failed != 0 && std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
                    return line.starts_with("FAIL ") && line.find(SettingsDisk::wrongTypeReason) != std::string::npos;
                });
            },
            {}, true, true },
    };
}

class HostileFiles : public quorlin::testing::FolderTest {
protected:
    HostileFiles()
        : FolderTest("hostile")
    {
    }

    // Puts the intruder at the path; a link leads to a file outside the
    // folder holding `outsideBytes`.
    void plant(Intruder intruder, const fs::path& path)
    {
        switch (intruder) {
        case Intruder::pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Intruder::folder:
            fs::create_directory(path);
            break;
        case Intruder::link:
            quorlin::testing::writeBytes(outside(), outsideBytes);
            fs::create_symlink(outside(), path);
            break;
        }
    }

    fs::path outside() const { return folder_ / "elsewhere.txt"; }
    fs::path inner() const { return folder_ / "Quorlin"; }

    const std::string outsideBytes = "not the program's file\n";
};

TEST_F(HostileFiles, EachFileOpenedIsRefusedUnlessRegularAndNeverWrittenThroughALink)
{
    for (const FileCase& file : fileCases()) {
        for (const Intruder intruder : { Intruder::pipe, Intruder::folder, Intruder::link }) {
            SCOPED_TRACE(file.label + " as a " + nameOf(intruder));
            fs::remove_all(inner());
            fs::remove(outside());
            fs::create_directories(inner());
            const fs::path path = inner() / file.name;
            plant(intruder, path);

            // No writer and no reader on the pipe: an open that waits would
            // never come back.
            const bool meant = (intruder == Intruder::link && file.readsThroughLinks)
                || (intruder == Intruder::folder && file.readsFolders);
            if (!meant) {
                EXPECT_TRUE(file.refusesToRead(inner(), path));
            }

            // With a reader on the pipe a write would not wait, and would
            // land in it.
            std::optional<quorlin::FileDescriptor> reader;
            if (intruder == Intruder::pipe)
                reader.emplace(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
            if (file.write)
                file.write(inner(), path);
            if (reader) {
                char byte = 0;
                EXPECT_LE(::read(reader->get(), &byte, 1), 0) << "something was written into the pipe";
            }
            if (intruder == Intruder::link && file.writesThroughLinks) {
                EXPECT_EQ(quorlin::testing::readBytes(outside()), "{}") << "not written through the link";
                EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path))) << "the link was replaced";
            } else if (intruder == Intruder::link) {
                EXPECT_EQ(quorlin::testing::readBytes(outside()), outsideBytes) << "written through the link";
            }
            if (intruder == Intruder::folder) {
                EXPECT_TRUE(fs::is_directory(fs::symlink_status(path)));
            }
        }
    }
}

// The shared opening itself, case by case: what it refuses and in which words.
TEST_F(HostileFiles, TheOpeningJudgesWhatWasOpened)
{
    using quorlin::RegularFile::Links;
    quorlin::testing::writeBytes(folder_ / "plain", "bytes");
    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder");
    fs::create_symlink(folder_ / "plain", folder_ / "link");

    struct Case {
        std::string name;
        int flags;
        Links links;
        bool opens;
        std::string reason;
    };
    const std::string wrongType(SettingsDisk::wrongTypeReason);
    const std::vector<Case> cases {
        { "plain", O_RDONLY, Links::refuse, true, "" },
        { "plain", O_WRONLY | O_APPEND, Links::refuse, true, "" },
        { "link", O_RDONLY, Links::follow, true, "" },
        { "link", O_RDONLY, Links::refuse, false, wrongType },
        { "link", O_WRONLY | O_APPEND | O_CREAT, Links::refuse, false, wrongType },
        { "pipe", O_RDONLY, Links::follow, false, wrongType },
        { "pipe", O_WRONLY | O_APPEND, Links::refuse, false, wrongType },
        { "folder", O_RDONLY, Links::follow, false, wrongType },
        { "folder", O_WRONLY | O_APPEND | O_CREAT, Links::refuse, false, wrongType },
        { "missing", O_RDONLY, Links::follow, false, "No such file or directory" },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name + " flags " + std::to_string(item.flags));
        const quorlin::RegularFile::Opened opened
            = quorlin::RegularFile::open((folder_ / item.name).string(), item.flags, item.links);
        EXPECT_EQ(opened.isOpen(), item.opens);
        EXPECT_EQ(opened.reason, item.reason);
    }
    EXPECT_EQ(quorlin::testing::readBytes(folder_ / "plain"), "bytes");
}

// What the desktop may have put in the place of a file it owns: a pipe
// nobody writes (an open that waits would never come back), a link to an
// endless device (a read that does not stop would fill the memory), and a
// file far larger than any such file is.
enum class DesktopIntruder { pipe, endless, huge };

std::string nameOf(DesktopIntruder intruder)
{
    switch (intruder) {
    case DesktopIntruder::pipe:
        return "pipe";
    case DesktopIntruder::endless:
        return "link to /dev/zero";
    case DesktopIntruder::huge:
        return "file of 64 MiB";
    }
    return "?";
}

// One file of the desktop's that the program reads: where it lives under
// the test's folder (or under the tests' shared desktop, for what GIO finds
// by the XDG folders), a sound form of it, and what the program makes of it.
struct DesktopFileCase {
    std::string label;
    std::string place;
    bool inSharedDesktop = false;
    std::string sound;
    // True when the sound form was read.
    std::function<bool(const fs::path& folder)> readsSound;
    // True when the file counts as not there (the defaults, no application).
    std::function<bool(const fs::path& folder)> setsAside;
};

std::vector<DesktopFileCase> desktopFileCases()
{
    const auto kde = [](const fs::path& folder) {
        quorlin::RecordingAppLauncher launcher;
        quorlin::LinuxSystemPreferences::Environment kdeSession;
        kdeSession.currentDesktop = "KDE";
        kdeSession.configHome = (folder / "config").string();
        return quorlin::LinuxSystemPreferences(launcher, kdeSession).read().touchpad;
    };
    const std::string appID = "org.quorlin.Hostile";
    const auto appName = [appID](const fs::path&) {
        // The entries are read once and kept current by a watch whose news
        // needs an event loop: the file just planted is read now.
        quorlin::DesktopEntryIndex::shared().readNow();
        quorlin::GioAppLauncher launcher;
        const std::optional<std::string> name = quorlin::DesktopAppNames().installedName(appID);
        const bool listed = std::ranges::any_of(quorlin::DesktopEntries::all(),
            [&](const quorlin::DesktopEntries::Listed& entry) { return entry.id == appID + ".desktop"; });
        if (name != launcher.appName(appID))
            ADD_FAILURE() << "the names and the launcher read the entry differently";
        return std::make_pair(name, listed);
    };
    const std::string form = std::string(quorlin::ShellReport::extensionForms) + "/45/"
        + quorlin::ShellReport::extensionUUID + "/metadata.json";
    return {
        { "KDE's touchpad settings", "config/kcminputrc", false, "[Libinput][1][2][Touchpad]\nTapToClick=true\n",
            [kde](const fs::path& folder) { return kde(folder).tapToClick; },
            [kde](const fs::path& folder) { return kde(folder) == quorlin::TouchpadSettings {}; } },
        { "an application's desktop entry", "data/applications/" + appID + ".desktop", true,
            "[Desktop Entry]\nType=Application\nName=Hostile Editor\nExec=true\n",
            [appName](const fs::path& folder) {
                const auto [name, listed] = appName(folder);
                return name == "Hostile Editor" && listed && quorlin::DesktopEntries::gioMayRead();
            },
            [appName](const fs::path& folder) {
                const auto [name, listed] = appName(folder);
                // GIO is never asked which application opens a folder.
                return !name && !listed && !quorlin::DesktopEntries::gioMayRead()
                    && quorlin::GioAppLauncher().folderHandler().empty();
            } },
        // A desktop's own list, beside the shared desktop's.
        { "a list of default applications", "config/quorlin-hostile-mimeapps.list", true,
            "[Default Applications]\ntext/plain=org.quorlin.Hostile.desktop\n",
            [](const fs::path&) { return quorlin::DesktopEntries::gioMayRead(); },
            [](const fs::path&) {
                return !quorlin::DesktopEntries::gioMayRead()
                    && quorlin::LinuxFileSystem().defaultHandler("text/plain").empty();
            } },
        { "the login entry", "config/autostart/" + std::string(quorlin::QuorlinInfo::appID) + ".desktop", false,
            "[Desktop Entry]\nType=Application\nName=Quorlin\nExec=quorlin\n",
            [](const fs::path& folder) {
                return quorlin::AutostartEntry::status(folder / "config" / "autostart")
                    == quorlin::LoginItem::Status::enabled;
            },
            [](const fs::path& folder) {
                return quorlin::AutostartEntry::status(folder / "config" / "autostart")
                    == quorlin::LoginItem::Status::notRegistered;
            } },
        { "the system's keyboard settings", "keyboard", false, "XKBLAYOUT=\"de\"\n",
            [](const fs::path& folder) {
                const auto names = quorlin::readKeyboardDefaults((folder / "keyboard").string());
                return names && names->layout == "de";
            },
            [](const fs::path& folder) { return !quorlin::readKeyboardDefaults((folder / "keyboard").string()); } },
        { "the GNOME Shell extension's description", "resources/" + form, false, R"({"shell-version": ["45"]})",
            [](const fs::path& folder) {
                return std::holds_alternative<fs::path>(
                    quorlin::ShellReport::extensionForm(folder / "resources", "45"));
            },
            [](const fs::path& folder) {
                return std::holds_alternative<std::string>(
                    quorlin::ShellReport::extensionForm(folder / "resources", "45"));
            } },
    };
}

// GIO reads the XDG folders once per process: the entries GIO is asked
// about go into the tests' shared desktop, and leave it again.
class HostileDesktopFiles : public quorlin::testing::FolderTest {
protected:
    HostileDesktopFiles()
        : FolderTest("hostile-desktop")
    {
    }

    // The shared desktop's folder, holding its data/ and config/.
    static fs::path sharedDesktop() { return quorlin::testing::TestDesktop::get().work().parent_path(); }

    void plant(DesktopIntruder intruder, const fs::path& path)
    {
        switch (intruder) {
        case DesktopIntruder::pipe:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case DesktopIntruder::endless:
            fs::create_symlink("/dev/zero", path);
            break;
        case DesktopIntruder::huge:
            // Sparse: the size is there, the disk is not used.
            quorlin::testing::writeBytes(path, "[Desktop Entry]\n");
            fs::resize_file(path, 64 * 1024 * 1024);
            break;
        }
    }
};

TEST_F(HostileDesktopFiles, EachFileOfTheDesktopIsReadOnlyWhenARegularFileOfSensibleSize)
{
    for (const DesktopFileCase& file : desktopFileCases()) {
        const fs::path path = (file.inSharedDesktop ? sharedDesktop() : folder_) / file.place;
        {
            SCOPED_TRACE(file.label + " as a sound file");
            fs::create_directories(path.parent_path());
            quorlin::testing::writeBytes(path, file.sound);
            EXPECT_TRUE(file.readsSound(folder_));
            fs::remove(path);
        }
        for (const DesktopIntruder intruder :
            { DesktopIntruder::pipe, DesktopIntruder::endless, DesktopIntruder::huge }) {
            SCOPED_TRACE(file.label + " as a " + nameOf(intruder));
            plant(intruder, path);
            // Comes back at all: a reading that waits or reads on would not.
            EXPECT_TRUE(file.setsAside(folder_));
            fs::remove(path);
        }
    }
}

// Links to folders among the applications: one that leads back into its own
// folder ("selfdir -> .", "sub/up -> ..") made GIO walk the folders until the
// paths grew too long, billions of them, whenever it was asked about any
// application. Every folder is read once, only real folders are watched, and
// GIO is not asked while such a loop is there; two ways to one folder are no
// loop.
TEST_F(HostileDesktopFiles, FolderLinksInALoopAreReadOnceAndGioIsNotAskedWhileTheyAreThere)
{
    namespace DesktopEntries = quorlin::DesktopEntries;
    using quorlin::testing::TestDesktop;
    const fs::path applications = sharedDesktop() / "data" / "applications";
    const fs::path links = applications / "quorlin-links";
    struct Case {
        std::string label;
        std::vector<std::pair<std::string, std::string>> made; // link, where it leads
        bool loop;
    };
    const std::vector<Case> cases = {
        { "a folder that holds itself", { { "selfdir", "." } }, true },
        { "two loops", { { "selfdir", "." }, { "sub/up", ".." } }, true },
        { "two ways to one folder", { { "again", "sub" } }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::create_directories(links / "sub");
        quorlin::testing::writeBytes(
            links / "sub" / "only.desktop", "[Desktop Entry]\nType=Application\nName=Linked Only\nExec=true\n");
        for (const auto& [link, to] : c.made)
            fs::create_directory_symlink(to, links / link);

        // The reading ends, with the one entry, and watches the two real folders alone.
        quorlin::DesktopEntryIndex::shared().readNow();
        const std::shared_ptr<const quorlin::DesktopEntrySet> set = quorlin::DesktopEntryIndex::shared().current();
        std::vector<std::string> names;
        for (const quorlin::DesktopEntry& entry : set->entries())
            if (entry.name == "Linked Only")
                names.push_back(entry.id);
        ASSERT_EQ(names.size(), 1u);
        if (c.loop) {
            EXPECT_EQ(names.front(), "quorlin-links-sub-only");
        }
        std::vector<fs::path> watched;
        for (const fs::path& folder : set->watched())
            if (folder.string().starts_with(links.string()))
                watched.push_back(folder);
        std::sort(watched.begin(), watched.end());
        ASSERT_EQ(watched.size(), 2u);
        EXPECT_EQ(watched.front(), links);
        if (c.loop) {
            EXPECT_EQ(watched.back(), links / "sub");
        }

        const DesktopEntries::Walk found = DesktopEntries::walk(applications);
        EXPECT_LE(found.subfolders.size(), 2u);
        EXPECT_EQ(found.endsForGio, !c.loop);
        EXPECT_EQ(DesktopEntries::gioMayWalk(), !c.loop);
        EXPECT_EQ(DesktopEntries::gioMayRead(), !c.loop);
        // GIO would walk the loop for any entry it is handed.
        EXPECT_EQ(static_cast<bool>(DesktopEntries::findApp(TestDesktop::filesApp)), !c.loop);
        EXPECT_EQ(DesktopEntries::all().empty(), c.loop);
        fs::remove_all(links);
    }
    EXPECT_TRUE(DesktopEntries::gioMayWalk());
    EXPECT_TRUE(DesktopEntries::findApp(TestDesktop::filesApp));
}

} // namespace
