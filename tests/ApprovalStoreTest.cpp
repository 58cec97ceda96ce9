// The approvals file as the engine's store reads and writes it: only a
// regular file within the limit is read, never through a link and never
// waiting on a pipe; it is written whole, private to the user.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <string>

#include "QuorlinCore/Approvals/ApprovalsFile.hpp"
#include "Support.hpp"
#include "quorlin/engine/ApprovalStore.hpp"

namespace {

namespace fs = std::filesystem;

class ApprovalStoreFile : public quorlin::testing::FolderTest {
protected:
    ApprovalStoreFile()
        : FolderTest("approvalstore")
    {
    }
};

TEST_F(ApprovalStoreFile, ReadsOnlyARegularFileWithinTheLimit)
{
    const std::string limit(quorlin::ApprovalsFile::maxBytes, 'a');
    put("exact.json", limit);
    put("over.json", limit + "a");
    fs::create_symlink(folder_ / "exact.json", folder_ / "link.json");
    ASSERT_EQ(::mkfifo(at("pipe.json").c_str(), 0600), 0);
    fs::create_directory(folder_ / "folder.json");

    EXPECT_EQ(quorlin::ApprovalStore::readFile(at("exact.json")), limit);
    struct Case {
        const char* name;
        const char* file;
    };
    for (const Case& refused : { Case { "2,000,001 bytes", "over.json" }, Case { "a symbolic link", "link.json" },
             Case { "a folder", "folder.json" }, Case { "no file", "absent.json" } })
        EXPECT_EQ(quorlin::ApprovalStore::readFile(at(refused.file)), std::nullopt) << refused.name;

    // A pipe with no writer would block a plain read for ever: this returns.
    EXPECT_EQ(quorlin::ApprovalStore::readFile(at("pipe.json")), std::nullopt);
}

TEST_F(ApprovalStoreFile, WritesAPrivateFileInAPrivateFolder)
{
    const std::string path = (folder_ / "Quorlin" / "approved.json").string();
    ASSERT_TRUE(quorlin::ApprovalStore::writeFile("{}\n", path));
    struct stat info { };
    ASSERT_EQ(::stat((folder_ / "Quorlin").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(quorlin::testing::readBytes(path), "{}\n");

    // A folder where the file should be cannot be written over.
    fs::create_directories(folder_ / "taken" / "approved.json");
    EXPECT_FALSE(quorlin::ApprovalStore::writeFile("{}\n", (folder_ / "taken" / "approved.json").string()));
}

TEST_F(ApprovalStoreFile, WritesOnlyWithAMarkAndOnlyWhenTheAnswersChange)
{
    int writes = 0;
    const auto count = [&writes](const std::string&) { ++writes; };
    quorlin::Assignment outside(quorlin::UUID::random(), true, quorlin::Gesture::tap(3),
        quorlin::AppTarget { "org.example.Notes" }, quorlin::AppScope(), "", false, false);

    quorlin::ApprovalStore unmarked(std::nullopt, std::optional<std::string>(), count);
    unmarked.agree(outside, {});
    EXPECT_TRUE(unmarked.covers(outside, {}));
    EXPECT_EQ(writes, 0);

    quorlin::ApprovalStore marked(
        quorlin::Approvals::MachineMark("0123456789abcdef"), std::optional<std::string>(), count);
    EXPECT_FALSE(marked.covers(outside, {}));
    marked.agree(outside, {});
    marked.agree(outside, {});
    EXPECT_EQ(writes, 1);
    marked.forget(outside.id);
    EXPECT_FALSE(marked.covers(outside, {}));
    EXPECT_EQ(writes, 2);
}

} // namespace
