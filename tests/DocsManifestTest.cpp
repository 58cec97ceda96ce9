// `quorlin --docs-manifest` as a user's shell and a documentation build see it.
#include <gtest/gtest.h>

#include "tests/Support.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "quorlin/app/DocsManifest.hpp"

namespace {

namespace fs = std::filesystem;

using quorlin::testing::Outcome;

// Runs the built program as a child process and checks what `--docs-manifest` leaves on stdout, on
// stderr and in the exit status. The fixture's runAt sends both outputs into files of the test's
// folder and reads them back as an Outcome. One test compares two runs byte for byte, then reads
// the text both as plain JSON and as a manifest; the other runs a copied program whose resources
// lack ja.lproj and expects one error line and no output.
class DocsManifestCommand : public quorlin::testing::FolderTest {
protected:
    DocsManifestCommand()
        : FolderTest("docs")
    {
    }

    // Runs `program` (not necessarily the built one) with HOME and
    // XDG_CONFIG_HOME in the test's folder.
    Outcome runAt(const fs::path& program, const std::vector<std::string>& arguments) const
    {
        const fs::path outPath = folder_ / "stdout", errPath = folder_ / "stderr";
        const fs::path home = folder_ / "home";
        fs::create_directories(home);
        const pid_t child = ::fork();
        // The environment is changed after the fork, so HOME and XDG_CONFIG_HOME of the test
        // process itself stay as they are.
        if (child == 0) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
            // execv wants pointers to non-const characters but does not write through them. They
            // point into `program` and `arguments`, which must stay alive until the exec.
            std::vector<char*> argv { const_cast<char*>(program.c_str()) };
            for (const auto& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        // A status of -1 does not count as a normal exit for WIFEXITED, so a child that was not
        // waited for in time gives -1 below, as one ended by a signal does. A failed exec gives
        // 127.
        if (!quorlin::testing::waitWithin(child, &status))
            status = -1;
        return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, quorlin::testing::readBytes(outPath),
            quorlin::testing::readBytes(errPath) };
    }
};

TEST_F(DocsManifestCommand, PrintsOneCanonicalDocumentTheSameEachTime)
{
    const Outcome first = runAt(QUORLIN_PROGRAM, { "--docs-manifest" });
    const Outcome second = runAt(QUORLIN_PROGRAM, { "--docs-manifest" });
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(first.out, second.out);

    // One document, ending in exactly one line feed.
    ASSERT_GE(first.out.size(), 2U);
    EXPECT_EQ(first.out.back(), '\n');
    EXPECT_NE(first.out[first.out.size() - 2], '\n');

    const quorlin::JSONValue tree = quorlin::JSONValue::parse(first.out);
    ASSERT_NE(tree.member("keys"), nullptr);
    ASSERT_NE(tree.member("keys")->items(), nullptr);
    EXPECT_EQ(tree.member("keys")->items()->size(), 82U);
    // The canonical form: one member per line, names sorted, "/" as it is.
    EXPECT_EQ(tree.serialized(), first.out);
    EXPECT_EQ(first.out.find("\\/"), std::string::npos);

    const quorlin::DocsManifest::Manifest manifest = quorlin::DocsManifest::read(first.out);
    // The same count as in the raw JSON above: the reader must not lose or merge a key.
    EXPECT_EQ(manifest.keys.size(), 82U);
    EXPECT_EQ(manifest.keys.front().id, "gesture.swipe");
    EXPECT_EQ(manifest.keys.back().id, "topic.privacy");
    EXPECT_EQ(manifest.languages, (std::vector<std::string> { "ja", "en" }));
    EXPECT_TRUE(quorlin::DocsManifest::problems(manifest).empty());
    // Nothing written to the application folder.
    EXPECT_FALSE(fs::exists(folder_ / "home" / "config" / "Quorlin"));
}

// A copy of the program whose resources lack the Japanese tables.
TEST_F(DocsManifestCommand, WithoutTheJapaneseTablesNoManifestIsPrinted)
{
    const fs::path built = fs::path(QUORLIN_PROGRAM).parent_path();
    const fs::path copy = folder_ / "bin";
    fs::create_directories(copy / "resources");
    fs::copy_file(built / "quorlin", copy / "quorlin");
    fs::copy_file(built / "quorlin-app", copy / "quorlin-app");
    // Only names directly inside resources are compared; each other entry is copied with
    // everything below it.
    for (const fs::directory_entry& entry : fs::directory_iterator(built / "resources"))
        if (entry.path().filename() != "ja.lproj")
            fs::copy(entry.path(), copy / "resources" / entry.path().filename(), fs::copy_options::recursive);
    // Shows that the copy worked, so that the Japanese tables are what the program misses and not
    // the whole folder.
    ASSERT_TRUE(fs::exists(copy / "resources" / "en.lproj"));

    const Outcome result = runAt(copy / "quorlin", { "--docs-manifest" });
    // Status 1 is the program's own refusal, distinct from the 127 of a failed exec and the -1 of
    // a child that did not exit.
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "no manifest: cannot read the ja texts (Resources/ja.lproj)\n");
}

} // namespace
