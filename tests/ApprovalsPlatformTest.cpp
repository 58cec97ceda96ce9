// The approvals file's platform side: the atomic writer, the limited reader,
// the machine id, and the digest the mark is made with.
#include <gtest/gtest.h>

#include "tests/Support.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "QuorlinCore/Approvals/ApprovalsFile.hpp"
#include "QuorlinCore/Foundation/Digest.hpp"
#include "quorlin/platform/MachineID.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/LinuxMachineID.hpp"

namespace {

namespace fs = std::filesystem;

// Checks, against real files in a folder made for each test, the steps that carry an approvals
// file to disk and back. An identifier is read from a machine-id file and hashed behind a fixed
// prefix into a mark; the approvals are turned into bytes under that mark, written by replacing
// the file, and read back under a size limit. The two aliases let the file tests and the
// machine-id tests share one fixture while they report as separate suites; the digest tests touch
// no files. Failures come back in three ways: the writer throws, the reader gives nullopt, and the
// machine id gives no mark but a notice.
class Folder : public quorlin::testing::FolderTest {
protected:
    Folder()
        : FolderTest("approvals")
    {
    }

    // Counts the folder's direct entries, hidden ones included, and a subfolder as one, so a
    // temporary file left beside the target shows up as one too many.
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }
};

using AtomicFileTest = Folder;
using MachineIDTest = Folder;

TEST(Digest, KnownVectors)
{
    EXPECT_EQ(quorlin::sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(quorlin::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes, with one byte of padding and eight of length, come to 65, one more than a
    // 64-byte block holds, so this vector also covers padding that spills into a second block.
    EXPECT_EQ(quorlin::sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
        "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // UTF-8 bytes as they are.
    EXPECT_EQ(quorlin::sha256Hex("\xC3\xA9").size(), 64u);
    // Both spell the same accented letter, one as a single code point and one as a letter with a
    // combining accent. The digests differ because nothing normalises the text before hashing.
    EXPECT_NE(quorlin::sha256Hex("\xC3\xA9"), quorlin::sha256Hex("e\xCC\x81"));
}

TEST(Digest, MarkIsPrefixThenIdentifier)
{
    const quorlin::Approvals::MachineMark mark("0123456789abcdef0123456789abcdef");
    EXPECT_EQ(mark.text,
        quorlin::sha256Hex(std::string(quorlin::ApprovalsFile::markPrefix) + "0123456789abcdef0123456789abcdef"));
}

TEST_F(AtomicFileTest, WritesWholeFileWithOwnerOnlyMode)
{
    // With the umask at 0 nothing is masked away, so the 0600 checked below must come from the
    // writer. The umask belongs to the whole process and is put back before the first expectation.
    const mode_t before = ::umask(0);
    quorlin::AtomicFile::write(at("approved.json"), "{}\n");
    ::umask(before);
    EXPECT_EQ(slurp("approved.json"), "{}\n");
    struct stat info { };
    ASSERT_EQ(::stat(at("approved.json").c_str(), &info), 0);
    // The mask keeps the permission, set-id and sticky bits and drops the file type that st_mode
    // also holds.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(entries(), 1u); // no temporary file left behind
}

TEST_F(AtomicFileTest, ReplacesAndNarrowsAnOpenFile)
{
    // The old text has 28 characters and the new one 3, so writing over it in place without
    // truncating would leave a tail behind.
    put("approved.json", "old contents that are longer");
    ::chmod(at("approved.json").c_str(), 0644);
    quorlin::AtomicFile::write(at("approved.json"), "new");
    EXPECT_EQ(slurp("approved.json"), "new");
    struct stat info { };
    ASSERT_EQ(::stat(at("approved.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(AtomicFileTest, ReplacesALinkInsteadOfFollowingIt)
{
    put("elsewhere", "keep me");
    fs::create_symlink(folder_ / "elsewhere", folder_ / "approved.json");
    // The write must replace the name approved.json itself; opening that name for writing would
    // follow the link and overwrite the other file.
    quorlin::AtomicFile::write(at("approved.json"), "mine");
    EXPECT_EQ(slurp("elsewhere"), "keep me");
    EXPECT_FALSE(fs::is_symlink(folder_ / "approved.json"));
    EXPECT_EQ(slurp("approved.json"), "mine");
}

TEST_F(AtomicFileTest, FailureLeavesTheOldFileAndNoTemporary)
{
    // The parent folder does not exist and the writer does not create it.
    EXPECT_THROW(quorlin::AtomicFile::write(at("missing/approved.json"), "x"), quorlin::AtomicFile::WriteError);
    put("approved.json", "old");
    fs::create_directory(folder_ / "dir");
    // A folder cannot be replaced by a file.
    EXPECT_THROW(quorlin::AtomicFile::write(at("dir"), "x"), quorlin::AtomicFile::WriteError);
    EXPECT_EQ(slurp("approved.json"), "old");
    // The two entries are approved.json and dir; a temporary file left by the failed replacement
    // would be a third.
    EXPECT_EQ(entries(), 2u);
}

TEST_F(AtomicFileTest, ReadKeepsToTheLimitAndToRegularFiles)
{
    // The limit is inclusive: with a limit of 100, a file of 100 bytes is returned whole, and one
    // of 101 is refused rather than cut short.
    put("exact", std::string(100, 'a'));
    put("over", std::string(101, 'a'));
    fs::create_symlink(folder_ / "exact", folder_ / "link");
    fs::create_directory(folder_ / "dir");
    ::mkfifo(at("pipe").c_str(), 0600);
    EXPECT_EQ(quorlin::AtomicFile::read(at("exact"), 100), std::string(100, 'a'));
    EXPECT_EQ(quorlin::AtomicFile::read(at("over"), 100), std::nullopt);
    EXPECT_EQ(quorlin::AtomicFile::read(at("link"), 100), std::nullopt);
    EXPECT_EQ(quorlin::AtomicFile::read(at("dir"), 100), std::nullopt);
    EXPECT_EQ(quorlin::AtomicFile::read(at("pipe"), 100), std::nullopt);
    EXPECT_EQ(quorlin::AtomicFile::read(at("none"), 100), std::nullopt);
    put("empty", "");
    // An empty file is a successful read of no bytes, which callers can tell from the nullopt of a
    // refused or absent one.
    EXPECT_EQ(quorlin::AtomicFile::read(at("empty"), 100), std::string());
}

TEST_F(AtomicFileTest, ApprovalsRoundTripThroughTheDisk)
{
    const quorlin::Approvals::MachineMark mark("0123456789abcdef0123456789abcdef");
    const std::string bytes = quorlin::Approvals().data(mark);
    quorlin::AtomicFile::write(at("approved.json"), bytes);
    const auto read = quorlin::AtomicFile::read(at("approved.json"), quorlin::ApprovalsFile::maxBytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, bytes);
}

TEST_F(MachineIDTest, ReadsTheId)
{
    put("machine-id", "0123456789abcdef0123456789abcdef\n");
    const auto reading = quorlin::LinuxMachineID(at("machine-id")).read();
    // The line break that ends the file is not part of the identifier; kept, it would change the
    // digest and so the mark.
    EXPECT_EQ(reading.identifier, "0123456789abcdef0123456789abcdef");
    EXPECT_TRUE(reading.problem.empty());
    const auto marked = quorlin::machineMark(quorlin::LinuxMachineID(at("machine-id")));
    ASSERT_TRUE(marked.mark);
    EXPECT_EQ(*marked.mark, quorlin::Approvals::MachineMark("0123456789abcdef0123456789abcdef"));
    EXPECT_TRUE(marked.notice.empty());
}

TEST_F(MachineIDTest, NoIdGivesNoMarkAndSaysWhy)
{
    put("empty", "");
    put("uninitialized", "uninitialized\n");
    put("zeros", std::string(32, '0') + "\n");
    put("short", "0123456789abcdef\n");
    put("upper", "0123456789ABCDEF0123456789ABCDEF\n");
    put("long", std::string(5000, 'a'));
    fs::create_directory(folder_ / "dir");
    // No file called "none" is written, so the last name covers an absent file. The others fail by
    // content, length or kind: "short" has 16 digits where 32 are needed, and "upper" differs from
    // a good id only in its capitals.
    for (const char* name : { "empty", "uninitialized", "zeros", "short", "upper", "long", "dir", "none" }) {
        const auto marked = quorlin::machineMark(quorlin::LinuxMachineID(at(name)));
        EXPECT_FALSE(marked.mark) << name;
        // The notice has to hold the full path, so that the user can tell which file to look at.
        EXPECT_NE(marked.notice.find(at(name)), std::string::npos) << name << ": " << marked.notice;
        EXPECT_NE(marked.notice.find("asked again"), std::string::npos) << name;
    }
}

} // namespace
