// The defaults file and the approvals carry-over at start, in a folder of the
// test's own standing for the user's home.
#include <gtest/gtest.h>

#include "tests/Support.hpp"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/Approvals/Approvals.hpp"
#include "QuorlinCore/Approvals/ApprovalsFile.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "quorlin/engine/ApprovalsCarryOver.hpp"
#include "quorlin/platform/MachineID.hpp"
#include "quorlin/platform/UserDefaults.hpp"
#include "quorlin/platform/linux/FileUserDefaults.hpp"
#include "quorlin/platform/linux/LinuxMachineID.hpp"

namespace {

using quorlin::ApprovalsCarryOver;
using quorlin::FileUserDefaults;
using quorlin::JSONValue;
using quorlin::UserDefaults;

// Adds a check of permission bits to the shared folder fixture, as the defaults and approvals
// files are expected to be for their owner only.
class UserDefaultsTest : public quorlin::testing::FolderTest {
protected:
    UserDefaultsTest()
        : FolderTest("defaults")
    {
    }

    // The mask removes the file type but keeps the set-ID and sticky bits, so 0600 matches only if
    // those are clear too. If stat fails, the expectation reports it and the zeroed struct gives
    // 0, which no test here expects.
    unsigned mode(const std::string& name) const
    {
        struct stat info { };
        EXPECT_EQ(::stat(at(name).c_str(), &info), 0);
        return info.st_mode & 07777;
    }
};

TEST_F(UserDefaultsTest, NoFileGivesNoDomainAndNoFlag)
{
    // A missing file gives no domain, which flag() takes as "not set" rather than as an error.
    const FileUserDefaults defaults(at("defaults.json"));
    EXPECT_FALSE(defaults.domain().has_value());
    EXPECT_FALSE(UserDefaults::flag(defaults.domain(), "ApprovalsCarriedOver"));
}

TEST_F(UserDefaultsTest, SettingAFlagKeepsTheOtherKeysAndIsOwnerOnly)
{
    // The file starts out readable by others (0644 below), so the 0600 at the end proves that
    // set() narrows the mode of an existing file.
    put("defaults.json", "{\"frame\": {\"x\": 10, \"y\": 1.5}, \"name\": \"é\"}");
    ::chmod(at("defaults.json").c_str(), 0644);
    FileUserDefaults defaults(at("defaults.json"));
    ASSERT_TRUE(defaults.set("ApprovalsCarriedOver", JSONValue::boolean(true)));

    const JSONValue written = JSONValue::parse(slurp("defaults.json"));
    ASSERT_NE(written.members(), nullptr);
    // The two keys from before plus the flag.
    EXPECT_EQ(written.members()->size(), 3u);
    // Compared as parsed values, so the rewrite may lay the text out differently but must not lose
    // anything.
    EXPECT_EQ(*written.member("frame"), JSONValue::parse("{\"x\": 10, \"y\": 1.5}"));
    EXPECT_EQ(*written.member("name"), JSONValue::string("é"));
    EXPECT_EQ(written.member("ApprovalsCarriedOver")->boolValue(), true);
    EXPECT_TRUE(UserDefaults::flag(defaults.domain(), "ApprovalsCarriedOver"));
    EXPECT_EQ(mode("defaults.json"), 0600u);
}

TEST_F(UserDefaultsTest, AMissingFileAndFolderAreMadePrivate)
{
    // Neither the folder nor the file exists yet; set() has to make both, with 0700 for the folder
    // and 0600 for the file.
    FileUserDefaults defaults(at("Quorlin/defaults.json"));
    ASSERT_TRUE(defaults.set("key", JSONValue::number(1)));
    EXPECT_EQ(mode("Quorlin"), 0700u);
    EXPECT_EQ(mode("Quorlin/defaults.json"), 0600u);
    // Fixes the exact bytes: two spaces of indent, a whole number without a decimal point, and a
    // newline at the end.
    EXPECT_EQ(slurp("Quorlin/defaults.json"), "{\n  \"key\": 1\n}\n");
}

TEST_F(UserDefaultsTest, AFileThatIsNotAnObjectIsNeverOverwritten)
{
    // In turn an array, an object cut short, a bare string, an empty file, and an object holding a
    // byte that is never valid in UTF-8.
    const std::string contents[] = { "[true]", "{\"a\": 1", "\"text\"", "", "{\"a\":\xff}" };
    for (const std::string& bytes : contents) {
        SCOPED_TRACE(bytes);
        put("defaults.json", bytes);
        FileUserDefaults defaults(at("defaults.json"));
        EXPECT_FALSE(defaults.domain().has_value());
        // The refusal has to show in the result as well as in the untouched bytes, so that a
        // caller knows the flag was not stored.
        EXPECT_FALSE(defaults.set("ApprovalsCarriedOver", JSONValue::boolean(true)));
        EXPECT_EQ(slurp("defaults.json"), bytes);
    }
    // Nor is a folder in its place, or a file past the size limit.
    std::filesystem::create_directory(at("folder.json"));
    EXPECT_FALSE(FileUserDefaults(at("folder.json")).set("key", JSONValue::boolean(true)));
    // A well-formed object, so only its size can be the reason for the refusal: maxBytes of filler
    // plus 11 characters around it.
    const std::string large = "{\"pad\": \"" + std::string(FileUserDefaults::maxBytes, 'x') + "\"}";
    put("large.json", large);
    EXPECT_FALSE(FileUserDefaults(at("large.json")).set("key", JSONValue::boolean(true)));
    EXPECT_EQ(slurp("large.json"), large);
}

TEST(UserDefaultsFlag, OnlyTheJSONTrueUnderTheExactKeyCounts)
{
    // The near misses are a number, a string and an array that a looser test might take for true,
    // and a key that differs only in case.
    const struct {
        const char* domain;
        bool flag;
    } rows[] = {
        { "{\"F\": true}", true },
        { "{\"F\": false}", false },
        { "{\"F\": 1}", false },
        { "{\"F\": \"true\"}", false },
        { "{\"F\": [true]}", false },
        { "{\"f\": true}", false },
        { "{}", false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.domain);
        // members() gives a pointer into the parsed value, a temporary that lives until the end of
        // this full expression; keeping the pointer for a later line would leave it dangling. Each
        // row is an object, so the pointer is not null.
        EXPECT_EQ(UserDefaults::flag(*JSONValue::parse(row.domain).members(), "F"), row.flag);
    }
    EXPECT_FALSE(UserDefaults::flag(std::nullopt, "F"));
}

// The start's pass with HOME in the test's folder: an unmarked approvals
// file stays untouched (this system has no earlier release to carry from),
// the flag is written once and a second start writes nothing.
class CarryOverAtStartTest : public UserDefaultsTest {
protected:
    void SetUp() override
    {
        // Runs first because the lines below already need the test's folder.
        UserDefaultsTest::SetUp();
        for (const char* name : { "HOME", "XDG_CONFIG_HOME" }) {
            const char* value = std::getenv(name);
            // Copies the text, since a later setenv may invalidate what getenv returned. A
            // variable that was not set is kept as nullopt, apart from one set to an empty string.
            saved_.emplace_back(name, value == nullptr ? std::nullopt : std::optional<std::string>(value));
        }
        ::setenv("HOME", folder_.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        std::filesystem::create_directories(folder_ / ".config/Quorlin");
    }
    // Puts the environment back for the tests that follow in the same process. Variables that were
    // not set are removed again, because setting them to an empty string would not be the same.
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        UserDefaultsTest::TearDown();
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Gives the same identifier on any computer, so that the mark written into the approvals file can
// be worked out beforehand.
class FixedMachineID final : public quorlin::MachineID {
public:
    Reading read() const override { return { std::string("0123456789abcdef0123456789abcdef"), {} }; }
};

TEST_F(CarryOverAtStartTest, TheFirstStartSettlesWithoutTouchingTheApprovalsFile)
{
    // Unmarked means without the "machine" member that a carry-over adds.
    const std::string unmarked
        = "{\n  \"agreed\": {\n    \"5F0B6A61-4C4D-4E8E-9B7A-3D2C1B0A9F8E\": \"terms\"\n  }\n}\n";
    put(".config/Quorlin/approved.json", unmarked);
    // Takes no path, so the file is found through HOME; it has to be built after SetUp has pointed
    // HOME at the test's folder.
    FileUserDefaults defaults;
    const FixedMachineID machine;

    // With no defaults file there is no sign of an earlier start, so the outcome is newHere and
    // only the flag is written.
    EXPECT_EQ(ApprovalsCarryOver::runAtLaunch(defaults, machine), ApprovalsCarryOver::Outcome::newHere);
    const std::string written = slurp(".config/Quorlin/defaults.json");
    EXPECT_EQ(JSONValue::parse(written).member("ApprovalsCarriedOver")->boolValue(), true);
    EXPECT_EQ(mode(".config/Quorlin/defaults.json"), 0600u);
    EXPECT_EQ(slurp(".config/Quorlin/approved.json"), unmarked);

    // A new object, so the flag must come from the disk and not from memory. The computer's own ID
    // is used this time: once settled, the outcome must not depend on it.
    FileUserDefaults again;
    EXPECT_EQ(
        ApprovalsCarryOver::runAtLaunch(again, quorlin::LinuxMachineID()), ApprovalsCarryOver::Outcome::settledBefore);
    // Compares the bytes, which would also show a rewrite in another layout.
    EXPECT_EQ(slurp(".config/Quorlin/defaults.json"), written);
    EXPECT_EQ(slurp(".config/Quorlin/approved.json"), unmarked);
}

TEST_F(CarryOverAtStartTest, AStartAfterAnEarlierReleaseCarriesTheFileOver)
{
    // Built from the same fixed identifier that is passed to runAtLaunch below, so the two marks
    // can be compared.
    const quorlin::Approvals::MachineMark mark(FixedMachineID().read().identifier.value());
    put(".config/Quorlin/approved.json", "{\"agreed\": {\"5F0B6A61-4C4D-4E8E-9B7A-3D2C1B0A9F8E\": \"terms\"}}");
    // LaunchedBefore is what makes this start carry the file over instead of ending as newHere.
    // The key "other" is there to show that unrelated settings outlive the write.
    put(".config/Quorlin/defaults.json", "{\"LaunchedBefore\": true, \"other\": [1, 2]}");
    FileUserDefaults defaults;

    EXPECT_EQ(ApprovalsCarryOver::runAtLaunch(defaults, FixedMachineID()), ApprovalsCarryOver::Outcome::carried);
    const JSONValue approvals = JSONValue::parse(slurp(".config/Quorlin/approved.json"));
    // Carrying over puts this machine's mark into the approvals file.
    EXPECT_EQ(*approvals.member("machine")->text(), mark.text);
    EXPECT_EQ(mode(".config/Quorlin/approved.json"), 0600u);
    const JSONValue stored = JSONValue::parse(slurp(".config/Quorlin/defaults.json"));
    EXPECT_EQ(stored.member("ApprovalsCarriedOver")->boolValue(), true);
    EXPECT_EQ(*stored.member("other"), JSONValue::parse("[1, 2]"));
}

TEST_F(CarryOverAtStartTest, ADefaultsFileThatIsNotAnObjectStaysAndTheNextStartTriesAgain)
{
    // Text that does not parse makes set() refuse, so the flag cannot be stored.
    put(".config/Quorlin/defaults.json", "not json");
    FileUserDefaults defaults;
    EXPECT_EQ(ApprovalsCarryOver::runAtLaunch(defaults, FixedMachineID()), ApprovalsCarryOver::Outcome::newHere);
    EXPECT_EQ(slurp(".config/Quorlin/defaults.json"), "not json");
    // Without a stored flag the second pass ends as newHere again and not as settledBefore.
    EXPECT_EQ(ApprovalsCarryOver::runAtLaunch(defaults, FixedMachineID()), ApprovalsCarryOver::Outcome::newHere);
}

} // namespace
