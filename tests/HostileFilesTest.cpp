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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QSettings>

#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/Settings/SettingsDisk.hpp"
#include "Support.hpp"
#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/engine/ApprovalStore.hpp"
#include "quorlin/platform/FileDescriptor.hpp"
#include "quorlin/platform/FileSettingsDisk.hpp"
#include "quorlin/platform/RegularFile.hpp"
#include "quorlin/platform/Updates.hpp"
#include "quorlin/platform/UserDefaults.hpp"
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
                    && reading.reason == SettingsDisk::wrongTypeReason;
            },
            [](const fs::path&, const fs::path& path) {
                try {
                    quorlin::FileSettingsDisk::writeFile("{}", path.string());
                } catch (const std::exception&) {
                }
            },
            true },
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
                return !quorlin::AppUpdates::feedURL(std::optional<fs::path>(folder)).has_value();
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
            if (intruder == Intruder::link) {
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

} // namespace
