// `quorlin --check-settings` and `quorlin --settings-guide` as a shell sees
// them: what they print, how they end, and that odd files (folders, devices,
// pipes, files over the size limit) never make the checker hang or read on.
#include <gtest/gtest.h>

#include "tests/Support.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quorlin::testing::Outcome;

// Ends the expected output for a file that exists but cannot be used: wrong type, broken JSON or
// too large. A missing file gets nothingThere instead, without this line. The tests compare the
// whole output, so a change in the program's wording has to be made here too.
const std::string keeps = "Quorlin keeps the settings it had until the file can be read again.\n";
// What stands at the path is named after the system's words.
std::string wrongType(const std::string& what)
{
    return "The file cannot be read: Inappropriate file type or format (" + what + ", not a file)\n" + keeps;
}
const std::string nothingThere = "There is no settings file there. Quorlin writes its own when it starts.\n";
// Belongs to oneAssignment: the counts hold only for a file with exactly one complete assignment,
// so the two constants change together.
const std::string fineOne = "Read: 1 assignment (1 in use, 0 switched off or not filled in).\n"
                            "Nothing was found in the file that Quorlin does not use as it is written.\n";
const std::string oneAssignment = R"({"assignments":[{"gesture":"tap3","action":{"type":"key","key":"a"}}]})";

// The tests here share one scale of exit statuses: 0 when the file is used as written, 1 when it
// was read but some of it is not used, 2 when it is missing or cannot be read.
class SettingsCommandLine : public quorlin::testing::FolderTest {
protected:
    SettingsCommandLine()
        : FolderTest("settings-cli")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        // std::ofstream creates no folders, so both must exist before a test writes a settings
        // file into them.
        fs::create_directories(folder_ / "config" / "Quorlin");
        fs::create_directories(folder_ / "home");
    }

    // Runs the program with HOME and XDG_CONFIG_HOME inside the test's folder.
    Outcome run(const std::vector<std::string>& arguments) const
    {
        return quorlin::testing::runProgram(arguments, folder_, folder_ / "home", folder_ / "config");
    }

    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test starts the program on it.
    void write(const fs::path& path, const std::string& bytes) const { std::ofstream(path, std::ios::binary) << bytes; }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
};

TEST_F(SettingsCommandLine, GuideIsPrintedAsItIsAndEndsInOneLineFeed)
{
    const Outcome outcome = run({ "--settings-guide" });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // Stops the test on shorter output, where size() - 2 below would wrap around to a huge index.
    ASSERT_GE(outcome.out.size(), 2u);
    EXPECT_EQ(outcome.out.back(), '\n');
    EXPECT_NE(outcome.out[outcome.out.size() - 2], '\n');
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast.
    for (const char c : outcome.out)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_NE(outcome.out.find("\n    quorlin --check-settings\n"), std::string::npos);
}

// The guide names the settings file the program really uses: where
// XDG_CONFIG_HOME puts it, with the home folder written as "~".
TEST_F(SettingsCommandLine, GuideNamesTheSettingsFileWhereItReallyIs)
{
    struct Case {
        std::string configHome;
        std::string named;
    };
    const std::string home = (folder_ / "home").string();
    // The config folder lies beside home, not in it, so its path stays written out, while one
    // under home is shortened to "~". An empty or relative XDG_CONFIG_HOME counts as unset and
    // gives ~/.config.
    const std::vector<Case> cases {
        { (folder_ / "config").string(), (folder_ / "config" / "Quorlin" / "settings.json").string() },
        { home + "/elsewhere", "~/elsewhere/Quorlin/settings.json" },
        { "", "~/.config/Quorlin/settings.json" },
        { "relative/config", "~/.config/Quorlin/settings.json" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configHome);
        // Not run(), which always passes the fixture's config folder: here the variable has to
        // take each case's value, the empty one included.
        const Outcome outcome = quorlin::testing::runProgram(
            { "--settings-guide" }, folder_, folder_ / "home", {}, { { "XDG_CONFIG_HOME", c.configHome } });
        EXPECT_EQ(outcome.status, 0);
        EXPECT_NE(outcome.out.find("\n  " + c.named + "\n"), std::string::npos) << outcome.out.substr(0, 600);
        // Only the first case gets here. The default place must then appear nowhere in the guide,
        // not just be missing from the line checked above.
        if (c.named.front() != '~') {
            EXPECT_EQ(outcome.out.find("~/.config/Quorlin"), std::string::npos);
        }
    }
}

TEST_F(SettingsCommandLine, FileUsedAsWrittenIsFine)
{
    write(path("fine.json"), oneAssignment);
    const Outcome outcome = run({ "--check-settings", path("fine.json") });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, fineOne);
}

TEST_F(SettingsCommandLine, UnknownNamesGiveNotes)
{
    // One unknown name and one unknown value in an otherwise readable file: each gives its own
    // note, and the status is 1 rather than 2.
    write(path("notes.json"), R"({"assignmnets": [], "language": "jp"})");
    const Outcome outcome = run({ "--check-settings", path("notes.json") });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out,
        "Read: 0 assignments (0 in use, 0 switched off or not filled in).\n"
        "Not used as written:\n"
        "- \"assignmnets\" is not a name Quorlin knows (it stays in the file and is not used)\n"
        "- \"language\" is \"jp\", which is not one of \"en\", \"ja\", \"zh-Hans\", \"zh-Hant\", "
        "\"ko\", \"de\", \"fr\", \"es\": the system's language is used\n");
}

TEST_F(SettingsCommandLine, TrailingCommaNamesLineAndColumn)
{
    write(path("comma.json"), "{\n  \"assignments\": [\n    {\"gesture\": \"tap3\",}\n  ]\n}");
    const Outcome outcome = run({ "--check-settings", path("comma.json") });
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "The file cannot be read: line 3, column 24: remove the comma before this }\n" + keeps);
}

TEST_F(SettingsCommandLine, WhatIsNotARegularFileIsUnreadableAtOnce)
{
    const std::string pipe = path("pipe");
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_symlink(pipe, folder_ / "link-to-pipe");
    // A link is judged by what it leads to. /dev/zero would never reach an end, and /dev/null
    // would read as an empty file, yet both are refused by type.
    const std::vector<std::pair<std::string, std::string>> cases { { folder_.string(), "a folder" },
        { "/dev/zero", "a device" }, { "/dev/null", "a device" }, { pipe, "a pipe" },
        { path("link-to-pipe"), "a pipe" } };
    for (const auto& [odd, what] : cases) {
        const Outcome outcome = run({ "--check-settings", odd });
        EXPECT_EQ(outcome.status, 2) << odd;
        EXPECT_EQ(outcome.out, wrongType(what)) << odd;
    }
}

TEST_F(SettingsCommandLine, MissingFiles)
{
    // A missing parent folder gives the same answer as a missing file.
    for (const std::string& missing : { path("missing.json"), path("no/such/folder.json") }) {
        const Outcome outcome = run({ "--check-settings", missing });
        EXPECT_EQ(outcome.status, 2) << missing;
        EXPECT_EQ(outcome.out, nothingThere) << missing;
    }
}

TEST_F(SettingsCommandLine, SizeLimitIsTwoMillionBytes)
{
    // The two bytes of "{}" and 1,999,998 spaces make exactly 2,000,000, which is still accepted;
    // the next file has one byte more. Spaces after the value are valid JSON, so only the size
    // tells the two apart.
    write(path("exact.json"), "{}" + std::string(1'999'998, ' '));
    write(path("over.json"), "{}" + std::string(1'999'999, ' '));
    const Outcome exact = run({ "--check-settings", path("exact.json") });
    EXPECT_EQ(exact.status, 0);
    const Outcome over = run({ "--check-settings", path("over.json") });
    EXPECT_EQ(over.status, 2);
    // 2,000,001 bytes are 2000 whole KB of 1000 bytes, so one byte over the limit shows the same
    // figure twice.
    EXPECT_EQ(over.out, "The file is too large to be read (2000 KB, limit 2000 KB).\n" + keeps);
}

TEST_F(SettingsCommandLine, OwnFileTildeAndLaunchArguments)
{
    // With no path given, the checker reads this file, found through the XDG_CONFIG_HOME that
    // run() sets.
    write(folder_ / "config" / "Quorlin" / "settings.json", oneAssignment);
    write(folder_ / "home" / "mine.json", oneAssignment);
    // Unlike the link to a pipe above, this one leads to a regular file and has to be accepted.
    fs::create_symlink(folder_ / "home" / "mine.json", folder_ / "link.json");

    const Outcome own = run({ "--check-settings" });
    EXPECT_EQ(own.status, 0);
    EXPECT_EQ(own.out, fineOne);
    // A launch argument of a development tool and its value are not the file.
    const Outcome dropped = run({ "--check-settings", "-NSFoo", "bar" });
    // With both arguments dropped no path is left, so the program's own file is checked; "bar"
    // taken as a path would give status 2.
    EXPECT_EQ(dropped.status, 0);
    EXPECT_EQ(dropped.out, fineOne);
    // "~" stands for the HOME that run() sets, the only folder where mine.json was written.
    const Outcome tilde = run({ "--check-settings", "~/mine.json" });
    EXPECT_EQ(tilde.status, 0);
    EXPECT_EQ(tilde.out, fineOne);
    const Outcome link = run({ "--check-settings", path("link.json") });
    EXPECT_EQ(link.status, 0);
    EXPECT_EQ(link.out, fineOne);
}

} // namespace
