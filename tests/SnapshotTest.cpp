// `quorlin --snapshot <label>` as a user's shell sees it: the label rule, the
// catalogue's files in order, their sizes and permissions, light against
// dark, and writing into a folder that cannot be made; and the sample state
// the pictures show.
#include <gtest/gtest.h>

#include "tests/GuiSupport.hpp"
#include "tests/Support.hpp"

#include <QFontDatabase>
#include <QImage>

#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using quorlin::testing::Outcome;

// This is the whole expected standard output, line end included, since the test compares it with
// EXPECT_EQ. A change to the program's wording has to be made here too.
const std::string labelMessage = "snapshot label must be letters, digits, - or _ (up to 40), not starting with -\n";

// The whole catalogue in order; the last name depends on the interface
// language and is left out.
const std::vector<std::string> catalogue { "1-assign-3-fingers.png", "1l-assign-from-left.png",
    "1r-assign-from-right.png", "2-assign-free-spot.png", "3-assign-in-safari.png", "3b-assign-in-group.png",
    "3c-assign-group-everywhere.png", "3d-assign-missing-group.png", "3e-group-editor.png", "4-assign-1-finger.png",
    "4b-assign-2-fingers.png", "4br-assign-2-fingers-from-right.png", "4d-mac-uses-double-tap.png",
    "4d2-mac-uses-right-edge.png", "4d3-mac-uses-scroll-only.png", "4d4-mac-uses-three-finger-drag-tap.png",
    "4d5-mac-uses-three-finger-drag-swipe.png", "4h-hold-5-fingers.png", "4h2-hold-free-4-fingers.png",
    "4h4-hold-key-menu-open.png", "4h5-key-menu.png", "4h6-hold-recording.png", "4h3-hold-3-fingers-mac-drags.png",
    "4g-suggestions-4-finger-tap.png", "4g2-suggestions-3-finger-pinch.png", "4k1-does-text.png", "4k2-does-keys.png",
    "4k3-does-openURL.png", "4k4-does-openApp.png", "4k5-does-openFile.png", "4k6-does-runShortcut.png",
    "4c-shapes.png", "4e-history.png", "4c2-shapes-empty.png", "4e2-history-empty.png", "4f-help.png", "5-general.png",
    "5a-general-advanced.png", "6-touch-check.png", "7-menu.png", "5b-general-access-troubles.png",
    "6b-touch-check-access-troubles.png", "7b-menu-access-troubles.png", "11-guide-2b-permission-access-troubles.png",
    "11-guide-7b-done-access-troubles.png", "1c-assign-try-mode.png", "5t-general-try-mode.png", "7d-menu-try-mode.png",
    "14-notices.png", "8-language-menu.png", "11-guide-1-welcome.png", "11-guide-2-permission.png",
    "11-guide-3-gestures.png", "11-guide-4-assign.png", "11-guide-5-macUses.png", "11-guide-6-menuBar.png",
    "11-guide-7-done.png", "12-guide-welcome-motion-1.png", "12-guide-welcome-motion-2.png",
    "12-guide-welcome-motion-3.png", "13-guide-gestures-motion-1.png", "13-guide-gestures-motion-2.png",
    "13-guide-gestures-motion-3.png", "13-guide-gestures-motion-4.png", "10-menu-bar-icon.png" };

// The pictures that are not the settings window's 1220 × 760.
const std::map<std::string, QSize> otherSizes { { "3e-group-editor.png", QSize(320, 260) },
    { "4h5-key-menu.png", QSize(300, 340) }, { "6-touch-check.png", QSize(900, 600) },
    { "6b-touch-check-access-troubles.png", QSize(900, 600) }, { "7b-menu-access-troubles.png", QSize(300, 340) },
    { "7-menu.png", QSize(300, 340) }, { "7d-menu-try-mode.png", QSize(300, 340) },
    { "14-notices.png", QSize(720, 760) }, { "8-language-menu.png", QSize(300, 260) },
    { "10-menu-bar-icon.png", QSize(520, 150) } };

// Gives the size a picture must have, looked up by its file name: the guide's prefixes first, then
// the table, then the settings window's size. "11-guide-7-done.png" gives 760 × 560 by its prefix,
// "10-menu-bar-icon.png" gives 520 × 150 from the table, and "1-assign-3-fingers.png" matches
// neither and gives 1220 × 760. A new picture of another size needs an entry in the table or a
// prefix here.
QSize pictureSize(const std::string& name)
{
    // The hyphen is part of each prefix, so "1-assign-3-fingers.png" and "10-menu-bar-icon.png" do
    // not count as guide pictures.
    if (name.starts_with("11-") || name.starts_with("12-") || name.starts_with("13-"))
        return QSize(760, 560);
    const auto other = otherSizes.find(name);
    return other == otherSizes.end() ? QSize(1220, 760) : other->second;
}

// Gives each test a fresh folder holding a home for the program and, outside the program's
// application folder, the files that catch its output. A test can therefore list the application
// folder and find only what the program or the test itself put there.
class Snapshot : public quorlin::testing::FolderTest {
protected:
    Snapshot()
        : FolderTest("snapshot")
    {
    }

    void SetUp() override
    {
        // The base makes the folder and sets folder_, so it has to run before any path is built
        // from folder_.
        FolderTest::SetUp();
        // Only home/config is made. The Quorlin folder inside it is left to the program, or to the
        // tests that need something there before the run.
        fs::create_directories(folder_ / "home" / "config");
    }

    // Follows from XDG_CONFIG_HOME, which spawnProgram sets to home/config when it gets a home and
    // no configHome. The two have to change together.
    fs::path application() const { return folder_ / "home" / "config" / "Quorlin"; }

    // These variables are set in the child over whatever the tester's own session has, so the
    // language under test does not depend on the machine. The offscreen platform lets Qt draw
    // without a display.
    static std::vector<std::pair<std::string, std::string>> environment(const std::string& language)
    {
        // Only "ja" has a locale of its own. Another language would run under C.UTF-8, with
        // LANGUAGE alone naming it.
        const std::string locale = language == "ja" ? "ja_JP.UTF-8" : "C.UTF-8";
        return { { "LANGUAGE", language }, { "LC_ALL", locale }, { "LANG", locale },
            { "QT_QPA_PLATFORM", "offscreen" } };
    }

    // Waits for the program to end. Its stdout and stderr files lie directly in folder_, so two
    // calls that overlapped would write over each other's output; start() is for that case. The
    // empty path leaves the configuration folder at home/config.
    Outcome run(const std::vector<std::string>& arguments, const std::string& language = "en") const
    {
        return quorlin::testing::runProgram(arguments, folder_, folder_ / "home", {}, environment(language));
    }

    // Starts a run that may overlap another, with its output in a scratch folder of its own.
    pid_t start(const std::vector<std::string>& arguments, const std::string& language, const fs::path& scratch) const
    {
        // The child opens its output files with O_CREAT, which makes a file but not the folder
        // around it, so the scratch folder must exist before the fork.
        fs::create_directories(scratch);
        // The caller has to pass the returned id to finishProgram with the same scratch folder:
        // that call waits for the child and reads its output. The home is shared between runs, so
        // overlapping runs need different labels.
        return quorlin::testing::spawnProgram(arguments, scratch, folder_ / "home", {}, environment(language));
    }

    // Splits at line ends and drops them. A final line end adds no empty entry: "a\nb\n" gives two
    // lines, and an empty text gives an empty list.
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
    // One label for each way to break the rule: empty, a leading hyphen, 41 letters where 40 are
    // allowed, and a character outside the set.
    for (const std::string& label : { std::string(), std::string("-x"), std::string(41, 'a'), std::string("a.b") }) {
        SCOPED_TRACE("label “" + label + "”");
        const Outcome result = run({ "--snapshot", label });
        // A rejected label ends with status 2, which sets it apart from the status 1 of a run that
        // could not write its pictures.
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, labelMessage);
        EXPECT_FALSE(fs::exists(application() / "snapshots"));
    }
}

TEST_F(Snapshot, LightAndDarkRunsWriteEveryPictureOnce)
{
    // Both runs at once: most of a run is waiting for its pictures to settle.
    const pid_t lightRun = start({ "--snapshot", "ci" }, "en", folder_ / "light");
    // The other label keeps the pictures apart in the shared home, and the other scratch folder
    // keeps this run's output files apart from the light run's.
    const pid_t darkRun = start({ "--snapshot", "ci-dark", "--dark" }, "ja", folder_ / "dark");
    // Both children are waited for before the first ASSERT. A failed ASSERT leaves the test at
    // once, and a child not yet waited for would still be running while TearDown removes its
    // folder.
    const Outcome light = quorlin::testing::finishProgram(lightRun, folder_ / "light");
    const Outcome dark = quorlin::testing::finishProgram(darkRun, folder_ / "dark");
    ASSERT_EQ(light.status, 0) << light.out << light.err;
    ASSERT_EQ(dark.status, 0) << dark.out << dark.err;

    const std::vector<std::string> lightLines = lines(light.out);
    const std::vector<std::string> darkLines = lines(dark.out);
    // Guards front() and the begin() + 1 below: the output is one line naming the folder, followed
    // by one line for each picture.
    ASSERT_GE(lightLines.size(), 2U);
    EXPECT_EQ(lightLines.front(), "snapshots: " + (application() / "snapshots" / "ci").string());
    EXPECT_EQ(darkLines.front(), "snapshots: " + (application() / "snapshots" / "ci-dark").string());
    // Every picture of the catalogue in its order; the last one switches to
    // the other of English and Japanese.
    std::vector<std::string> lightNames;
    for (const std::string& name : catalogue)
        lightNames.push_back("  " + name);
    // Copied before the last name is added, because that name is the only one that differs between
    // the two languages.
    std::vector<std::string> darkNames = lightNames;
    lightNames.push_back("  9-general-switched-to-ja.png");
    darkNames.push_back("  9-general-switched-to-en.png");
    // Comparing whole lists finds a missing, repeated, extra or misplaced picture in one check.
    // The first line is left out because it names the folder.
    EXPECT_EQ(std::vector<std::string>(lightLines.begin() + 1, lightLines.end()), lightNames);
    EXPECT_EQ(std::vector<std::string>(darkLines.begin() + 1, darkLines.end()), darkNames);
    // The loop over the pictures uses one index for both lists, so it may only start when they are
    // equally long.
    ASSERT_EQ(lightLines.size(), darkLines.size());

    // What a picture cannot show by itself: no text cut, no controls on
    // each other, text and chosen items that stand apart (English in the
    // light look, Japanese in the dark one; the window tests walk the rest).
    for (const Outcome* run : { &light, &dark }) {
        // The program reports such faults on standard error. Only lines with one of these four
        // marks fail the test; other messages there are let through.
        for (const std::string& line : lines(run->err))
            for (const std::string fault : { ": cut: ", ": overlap: ", ": contrast: ", ": state: " })
                EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }

    // Nothing but the pictures in the application folder.
    std::set<std::string> entries;
    // The recursive walk yields folders as well as files, which is why the expected set starts
    // with the three folder names.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(application()))
        entries.insert(fs::relative(entry.path(), application()).string());
    std::set<std::string> expected { "snapshots", "snapshots/ci", "snapshots/ci-dark" };

    struct stat status { };
    ASSERT_EQ(::stat((application() / "snapshots" / "ci").c_str(), &status), 0);
    // The mask leaves only the permission bits, without the file type that st_mode also carries.
    // The folder must be open to its owner alone, as the pictures are with 0600.
    EXPECT_EQ(status.st_mode & 0777, 0700U);

    for (std::size_t i = 1; i < lightLines.size(); ++i) {
        SCOPED_TRACE(lightLines[i]);
        // Checked before the prefix is cut off: substr(2) throws when a line is shorter than two
        // characters.
        ASSERT_EQ(lightLines[i].substr(0, 2), "  ");
        const std::string name = lightLines[i].substr(2);
        const std::string darkName = darkLines[i].substr(2);
        expected.insert("snapshots/ci/" + name);
        expected.insert("snapshots/ci-dark/" + darkName);
        // True for every picture but the last, whose name says which language it switched to: "ja"
        // in the light run and "en" in the dark one.
        if (i + 1 < lightLines.size()) {
            EXPECT_EQ(name, darkName);
        }
        const fs::path file = application() / "snapshots" / "ci" / name;
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600U);
        const QImage picture(QString::fromStdString(file.string()), "PNG");
        // QImage is null when the file cannot be read as PNG, so this proves that the file holds a
        // real picture and not just that it exists.
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), pictureSize(name));
        const QImage darkPicture(
            QString::fromStdString((application() / "snapshots" / "ci-dark" / darkName).string()), "PNG");
        // Images of different sizes always compare as unequal, so without this check a dark
        // picture of the wrong size would pass the EXPECT_NE below.
        ASSERT_EQ(darkPicture.size(), picture.size());
        // The menu-bar icon strip shows both a light and a dark menu bar
        // itself, so it is the one picture the look does not change.
        if (name == "10-menu-bar-icon.png")
            EXPECT_EQ(darkPicture, picture);
        else
            EXPECT_NE(darkPicture, picture) << "the dark picture is the same as the light one";
    }
    // Compared only after the loop, which adds the two file names of each picture to the expected
    // set. A stray file, such as a settings file written by the run, would fail here.
    EXPECT_EQ(entries, expected);
}

// The pictures show the language the settings file chooses over the
// desktop's, as the program does: the last one switches away from it.
TEST_F(Snapshot, SettingsFileLanguageOutranksTheDesktops)
{
    // SetUp does not make this folder, and writeBytes would not make it either.
    fs::create_directories(application());
    quorlin::testing::writeBytes(application() / "settings.json", R"({"language": "ja"})");
    // The desktop asks for English and the file for Japanese. Had the desktop won, the last
    // picture would be named "9-general-switched-to-ja.png".
    const Outcome result = run({ "--snapshot", "file-language" }, "en");
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const std::vector<std::string> printed = lines(result.out);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back(), "  9-general-switched-to-en.png");
    // The last picture shows the language switched, yet the user's file must keep its exact bytes.
    EXPECT_EQ(quorlin::testing::readBytes(application() / "settings.json"), R"({"language": "ja"})");
}

// A plain file where the label's folder belongs: every picture says it cannot
// be written, and the run fails.
TEST_F(Snapshot, AFolderThatCannotBeMadeFailsEveryPicture)
{
    fs::create_directories(application() / "snapshots");
    // A folder cannot be made where a plain file of that name already stands, so this blocks the
    // run whatever the tester's permissions are.
    quorlin::testing::writeBytes(application() / "snapshots" / "blocked", "not a folder");
    const Outcome result = run({ "--snapshot", "blocked" });
    EXPECT_EQ(result.status, 1);
    const std::vector<std::string> printed = lines(result.out);
    // With fewer lines the loop below would check nothing and the test would pass without seeing a
    // single failure.
    ASSERT_GE(printed.size(), 2U);
    // The line naming the folder comes last here, while in a successful run it comes first. The
    // loop below therefore stops one line before the end.
    EXPECT_EQ(printed.back(), "snapshots: " + (application() / "snapshots" / "blocked").string());
    for (std::size_t i = 0; i + 1 < printed.size(); ++i)
        EXPECT_TRUE(printed[i].starts_with("cannot write ")) << printed[i];
    // The run must not remove or overwrite the file that is in its way.
    EXPECT_EQ(quorlin::testing::readBytes(application() / "snapshots" / "blocked"), "not a folder");
}

TEST(SnapshotFonts, QtFindsFontsForJapaneseKoreanAndBothChineseScripts)
{
    // Qt's font database can only be asked once a GUI application object exists.
    ASSERT_TRUE(quorlin::testing::ensureGuiApplication());
    for (const QFontDatabase::WritingSystem system : { QFontDatabase::Japanese, QFontDatabase::Korean,
             QFontDatabase::SimplifiedChinese, QFontDatabase::TraditionalChinese }) {
        SCOPED_TRACE(QFontDatabase::writingSystemName(system).toStdString());
        // families() lists only the fonts that support the given writing system. An empty list
        // means that the machine running the test lacks a font for it, and the pictures could not
        // show its text properly.
        EXPECT_FALSE(QFontDatabase::families(system).isEmpty());
    }
}

// The settings every settings picture shows.
TEST(SnapshotSamples, SettingsAddOneGroupTwoShapesAndFourteenAssignments)
{
    using quorlin::Snapshots::sampleSettings;
    const quorlin::Settings defaults = quorlin::Settings::defaults();
    const quorlin::Settings sample = sampleSettings(defaults);

    // An ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(sample.appGroups.size(), 1U);
    EXPECT_EQ(sample.appGroups.front().id, quorlin::Snapshots::sampleGroupID);
    EXPECT_EQ(sample.appGroups.front().bundleIDs, quorlin::Snapshots::sampleBrowsers());
    EXPECT_EQ(sample.appGroups.front().bundleIDs.size(), 3U);

    ASSERT_EQ(sample.drawing.shapes.size(), 2U);
    EXPECT_EQ(sample.drawing.shapes[0].id, "triangle");
    EXPECT_EQ(sample.drawing.shapes[1].id, "circle");
    EXPECT_EQ(sample.drawing.trigger.mode, quorlin::DrawTrigger::Mode::afterCircle);
    EXPECT_FALSE(sample.drawing.trigger.gesture);
    EXPECT_EQ(sample.drawing.minScore, defaults.drawing.minScore);

    // The default assignments stay first, the samples follow with ids of their own.
    ASSERT_EQ(sample.assignments.size(), defaults.assignments.size() + quorlin::Snapshots::sampleAssignmentCount);
    // This form of std::equal reads as many elements from the sample as there are defaults, so it
    // relies on the size check before it.
    EXPECT_TRUE(std::equal(defaults.assignments.begin(), defaults.assignments.end(), sample.assignments.begin()));
    // Points at the first sample assignment. The indexes used below count from here and not from
    // the start of the list: samples[0] is the "shape-triangle" one.
    const auto samples = sample.assignments.begin() + std::ptrdiff_t(defaults.assignments.size());
    std::set<std::string> ids;
    for (const quorlin::Assignment& assignment : sample.assignments)
        ids.insert(assignment.id.text());
    // A set keeps equal ids once, so equal sizes mean that no id occurs twice, among the defaults
    // and samples together.
    EXPECT_EQ(ids.size(), sample.assignments.size());

    std::vector<std::string> gestures;
    for (auto item = samples; item != sample.assignments.end(); ++item)
        gestures.push_back(item->gesture.code());
    // The order matters as much as the content, since the checks below pick samples by position:
    // 1, 3 and 4 are "swipe4-left", "tap4" and "pinch3-close", 5 is "swipe3-up", 6 is "doubleTap4"
    // and 7 is "hold5".
    EXPECT_EQ(gestures,
        (std::vector<std::string> { "shape-triangle", "swipe4-left", "doubleTap3", "tap4", "pinch3-close", "swipe3-up",
            "doubleTap4", "hold5", "swipe4-up", "swipe4-down", "swipe4-right", "tap5", "doubleTap5", "swipe5-up" }));
    // The three disabled ones still wait for their key.
    for (const std::size_t waiting : { 1U, 3U, 4U }) {
        EXPECT_FALSE(samples[std::ptrdiff_t(waiting)].enabled) << waiting;
        EXPECT_TRUE(samples[std::ptrdiff_t(waiting)].needsKey) << waiting;
    }
    // The new-tab assignment goes through the group; another names a group
    // the settings do not have.
    EXPECT_EQ(samples[5].apps.groups, std::vector<std::string> { "browsers" });
    EXPECT_EQ(samples[6].apps.mode, quorlin::AppScope::Mode::except);
    EXPECT_EQ(samples[6].apps.missingGroups(sample.appGroups), std::vector<std::string> { "gone" });
    EXPECT_EQ(samples[7].shortcut(), quorlin::Shortcut("leftoption"));

    // The "4k" pictures' names end in these kinds.
    std::vector<std::string> kinds;
    // The first eight samples, 0 to 7, are covered above. The remaining six give one action kind
    // each, in the order of the catalogue's names: samples[8] belongs to "4k1-does-text.png" and
    // samples[13] to "4k6-does-runShortcut.png".
    for (auto item = samples + 8; item != sample.assignments.end(); ++item)
        kinds.emplace_back(quorlin::toString(item->action.kind()));
    EXPECT_EQ(kinds, (std::vector<std::string> { "text", "keys", "openURL", "openApp", "openFile", "runShortcut" }));
}

TEST(SnapshotSamples, HoldHistoryIsThreeFiveFingerHoldsInNotes)
{
    using Outcome = quorlin::Engine::Outcome;
    const quorlin::Shortcut key("leftoption");
    const std::vector<quorlin::Snapshots::HistoryEntry> history = quorlin::Snapshots::sampleHoldHistory();
    ASSERT_EQ(history.size(), 3U);
    for (const quorlin::Snapshots::HistoryEntry& entry : history) {
        EXPECT_EQ(entry.gesture.code(), "hold5");
        EXPECT_EQ(entry.appName, "Notes");
    }
    // The three entries cover a hold still going on, one ended by lifting the fingers and one
    // ended by the time limit. Their order counts, because the preview test picks them by index.
    EXPECT_EQ(history[0].outcome, Outcome::holding(key));
    EXPECT_EQ(history[1].outcome, Outcome::held(key, 6.4, quorlin::HoldEnd::lifted));
    EXPECT_EQ(history[2].outcome, Outcome::held(key, 300.0, quorlin::HoldEnd::timeLimit));
}

// The preview engine's state, and the two changes the catalogue makes to it.
TEST(SnapshotSamples, PreviewEngineTakesTheSampleStateAndItsChanges)
{
    ASSERT_TRUE(quorlin::testing::ensureGuiApplication());
    // Declared before the engine that is built with it, so it is destroyed after the engine.
    quorlin::QtScheduler scheduler;
    const std::unique_ptr<quorlin::Engine> engine = quorlin::Snapshots::previewEngine(scheduler);
    int changes = 0;
    int historyChanges = 0;
    // Connected before the state is filled in, so that the signals of the filling are counted too.
    QObject::connect(engine.get(), &quorlin::Engine::changed, [&changes] { ++changes; });
    QObject::connect(engine.get(), &quorlin::Engine::historyChanged, [&historyChanges] { ++historyChanges; });

    const quorlin::Settings sample = quorlin::Snapshots::sampleSettings(quorlin::Settings::defaults());
    quorlin::Snapshots::fillPreviewState(*engine, sample);
    EXPECT_TRUE(engine->store().settings() == sample);
    EXPECT_EQ(engine->systemPreferences(), quorlin::Snapshots::previewSystemPreferences());
    EXPECT_EQ(engine->systemPreferences().size(), 12U);
    // The key has to be absent at first: the merge further down adds it and expects the size to go
    // from 12 to 13.
    EXPECT_FALSE(engine->systemPreferences().contains("TrackpadThreeFingerDrag"));
    EXPECT_EQ(engine->recent().size(), 3U);
    EXPECT_TRUE(engine->source().permissions().uinputWritable);
    EXPECT_FALSE(engine->source().permissions().touchpadsReadable);
    EXPECT_EQ(engine->source().padSizeMM(), (quorlin::TouchSource::PadSize { 156, 110 }));
    EXPECT_FALSE(engine->probe().recent().empty());
    // Only a lower bound, as the number of signals sent while filling is left open. The counts
    // after each reset below are exact.
    EXPECT_GE(changes, 1);
    EXPECT_GE(historyChanges, 1);

    // The history is replaced, newest entry first, not added to.
    const auto entries = quorlin::Snapshots::sampleHoldHistory();
    // Reset so that the count below belongs to showHistory alone.
    historyChanges = 0;
    quorlin::Snapshots::showHistory(*engine, { entries[1], entries[2] });
    // Three entries were there before. Replacing them leaves two, where adding would have made
    // five.
    ASSERT_EQ(engine->recent().size(), 2U);
    EXPECT_EQ(engine->recent()[0].outcome, entries[1].outcome);
    EXPECT_EQ(engine->recent()[1].outcome, entries[2].outcome);
    EXPECT_NE(engine->recent()[0].id, engine->recent()[1].id);
    // Checked with ASSERT because the next line dereferences the result.
    ASSERT_TRUE(engine->latest());
    EXPECT_EQ(engine->latest()->id, engine->recent()[0].id);
    // One signal for the whole replacement, not one for each entry.
    EXPECT_EQ(historyChanges, 1);

    // A merged key is added or replaced; the others stay; an unchanged value
    // tells no one.
    changes = 0;
    engine->mergeSystemPreferences({ { "TrackpadThreeFingerDrag", 1 } });
    EXPECT_EQ(engine->systemPreferences().at("TrackpadThreeFingerDrag"), 1);
    EXPECT_EQ(engine->systemPreferences().size(), 13U);
    // Two keys in one call: the first is already there and has its value replaced.
    engine->mergeSystemPreferences({ { "TrackpadThreeFingerDrag", 0 }, { "Clicking", 1 } });
    EXPECT_EQ(engine->systemPreferences().at("TrackpadThreeFingerDrag"), 0);
    EXPECT_EQ(engine->systemPreferences().at("Clicking"), 1);
    EXPECT_EQ(engine->systemPreferences().at("TrackpadRightClick"), 1);
    // Two merges have passed three values in all, and the count is 2, so a merge sends one signal
    // for the whole call and not one for each key.
    EXPECT_EQ(changes, 2);
    engine->mergeSystemPreferences({ { "Clicking", 1 } });
    EXPECT_EQ(changes, 2);
}

} // namespace
