// `quorlin --snapshot <label>` as a user's shell sees it: the label rule, the
// files, their sizes and permissions, light against dark, and writing into a
// folder that cannot be made.
#include <gtest/gtest.h>

#include "tests/GuiSupport.hpp"
#include "tests/Support.hpp"

#include <QFontDatabase>
#include <QImage>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quorlin::testing::Outcome;

const std::string labelMessage = "snapshot label must be letters, digits, - or _ (up to 40), not starting with -\n";

class Snapshot : public quorlin::testing::FolderTest {
protected:
    Snapshot()
        : FolderTest("snapshot")
    {
    }

    void SetUp() override
    {
        FolderTest::SetUp();
        fs::create_directories(folder_ / "home" / "config");
    }

    fs::path application() const { return folder_ / "home" / "config" / "Quorlin"; }

    Outcome run(const std::vector<std::string>& arguments, const std::string& language = "en") const
    {
        const std::string locale = language == "ja" ? "ja_JP.UTF-8" : "C.UTF-8";
        return quorlin::testing::runProgram(arguments, folder_, folder_ / "home", {},
            { { "LANGUAGE", language }, { "LC_ALL", locale }, { "LANG", locale }, { "QT_QPA_PLATFORM", "offscreen" } });
    }

    static std::vector<std::string> lines(const std::string& text)
    {
        std::vector<std::string> list;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            list.push_back(line);
        return list;
    }
};

TEST_F(Snapshot, BadLabelsPrintTheRuleAndMakeNoFolder)
{
    for (const std::string& label : { std::string(), std::string("-x"), std::string(41, 'a'), std::string("a.b") }) {
        SCOPED_TRACE("label “" + label + "”");
        const Outcome result = run({ "--snapshot", label });
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, labelMessage);
        EXPECT_FALSE(fs::exists(application() / "snapshots"));
    }
}

TEST_F(Snapshot, LightAndDarkRunsWriteEveryPictureOnce)
{
    const Outcome light = run({ "--snapshot", "ci" });
    ASSERT_EQ(light.status, 0) << light.out << light.err;
    const Outcome dark = run({ "--snapshot", "ci-dark", "--dark" }, "ja");
    ASSERT_EQ(dark.status, 0) << dark.out << dark.err;

    const std::vector<std::string> lightLines = lines(light.out);
    const std::vector<std::string> darkLines = lines(dark.out);
    ASSERT_GE(lightLines.size(), 2U);
    EXPECT_EQ(lightLines.front(), "snapshots: " + (application() / "snapshots" / "ci").string());
    EXPECT_EQ(darkLines.front(), "snapshots: " + (application() / "snapshots" / "ci-dark").string());
    ASSERT_EQ(lightLines.size(), darkLines.size());
    // The last picture switches to the other of English and Japanese.
    EXPECT_EQ(lightLines.back(), "  9-general-switched-to-ja.png");
    EXPECT_EQ(darkLines.back(), "  9-general-switched-to-en.png");

    // Nothing but the pictures in the application folder.
    std::set<std::string> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(application()))
        entries.insert(fs::relative(entry.path(), application()).string());
    std::set<std::string> expected { "snapshots", "snapshots/ci", "snapshots/ci-dark" };

    struct stat status { };
    ASSERT_EQ(::stat((application() / "snapshots" / "ci").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700U);

    std::size_t differing = 0;
    for (std::size_t i = 1; i < lightLines.size(); ++i) {
        SCOPED_TRACE(lightLines[i]);
        ASSERT_EQ(lightLines[i].substr(0, 2), "  ");
        const std::string name = lightLines[i].substr(2);
        const std::string darkName = darkLines[i].substr(2);
        expected.insert("snapshots/ci/" + name);
        expected.insert("snapshots/ci-dark/" + darkName);
        if (i + 1 < lightLines.size()) {
            EXPECT_EQ(name, darkName);
        }
        const fs::path file = application() / "snapshots" / "ci" / name;
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U);
        const QImage picture(QString::fromStdString(file.string()), "PNG");
        ASSERT_FALSE(picture.isNull());
        QSize size(1220, 760);
        if (name.starts_with("11-") || name.starts_with("12-") || name.starts_with("13-"))
            size = QSize(760, 560);
        else if (name.starts_with("6-"))
            size = QSize(900, 600);
        EXPECT_EQ(picture.size(), size);
        const QImage darkPicture(
            QString::fromStdString((application() / "snapshots" / "ci-dark" / darkName).string()), "PNG");
        ASSERT_EQ(darkPicture.size(), picture.size());
        if (darkPicture != picture) {
            ++differing;
        }
    }
    EXPECT_EQ(differing, lightLines.size() - 1) << "a dark picture is the same as the light one";
    EXPECT_EQ(entries, expected);
}

// A plain file where the label's folder belongs: every picture says it cannot
// be written, and the run fails.
TEST_F(Snapshot, AFolderThatCannotBeMadeFailsEveryPicture)
{
    fs::create_directories(application() / "snapshots");
    quorlin::testing::writeBytes(application() / "snapshots" / "blocked", "not a folder");
    const Outcome result = run({ "--snapshot", "blocked" });
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> printed = lines(result.out);
    ASSERT_GE(printed.size(), 2U);
    EXPECT_EQ(printed.back(), "snapshots: " + (application() / "snapshots" / "blocked").string());
    for (std::size_t i = 0; i + 1 < printed.size(); ++i)
        EXPECT_TRUE(printed[i].starts_with("cannot write ")) << printed[i];
    EXPECT_EQ(quorlin::testing::readBytes(application() / "snapshots" / "blocked"), "not a folder");
}

TEST(SnapshotFonts, QtFindsFontsForJapaneseKoreanAndBothChineseScripts)
{
    ASSERT_TRUE(quorlin::testing::ensureGuiApplication());
    for (const QFontDatabase::WritingSystem system : { QFontDatabase::Japanese, QFontDatabase::Korean,
             QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese }) {
        SCOPED_TRACE(QFontDatabase::writingSystemName(system).toStdString());
        EXPECT_FALSE(QFontDatabase::families(system).isEmpty());
    }
}

} // namespace
