// The full-screen-view test on a pretend clock and system, and the
// --mac-screen mode of the program.
#include <string>
#include <vector>

#include "Support.hpp"
#include "quorlin/engine/MacScreen.hpp"

namespace quorlin {
namespace {

// These tests check when MacScreen::Watcher looks for the window manager, which windows count as a
// full-screen view, and what its report prints. PretendSystem supplies the watcher's system
// functions from plain fields, so a test changes a field and asks again, and time passes without
// real waiting. The last test runs the built program instead and compares its exit status and
// output.
std::vector<MacScreens::Frame> oneDisplay()
{
    std::vector<MacScreens::Frame> displays;
    displays.push_back({ 0, 0, 1440, 900 });
    return displays;
}

// The functions made by system() capture `this` and read the fields at each call. A change made
// after the watcher is built is therefore seen at once, and the object has to outlive the watcher.
struct PretendSystem {
    double now = 50;
    int searches = 0;
    // Empty stands for a search that finds no window manager.
    std::optional<int> manager;
    bool running = true;
    std::vector<MacScreens::Frame> displays = oneDisplay();
    std::vector<MacScreen::WindowInfo> windows;
    std::vector<double> sleeps;

    MacScreen::System system()
    {
        MacScreen::System s;
        s.findWindowManager = [this] {
            ++searches;
            return manager;
        };
        // The process id is ignored: `running` answers for whichever one is asked about.
        s.isRunning = [this](int) { return running; };
        s.displays = [this] { return displays; };
        s.onScreenWindows = [this] { return std::optional(windows); };
        s.uptime = [this] { return now; };
        // Moves the pretend clock on by the time asked for instead of waiting.
        s.sleep = [this](double seconds) {
            sleeps.push_back(seconds);
            now += seconds;
        };
        return s;
    }
};

TEST(MacScreen, AMissingWindowManagerIsSearchedForAtMostEveryFiveSeconds)
{
    PretendSystem pretend;
    MacScreen::Watcher watcher(pretend.system());
    EXPECT_FALSE(watcher.isShowing());
    EXPECT_EQ(pretend.searches, 1);
    // The first search was at 50. At 54.9 it is not repeated; the next step brings the clock to
    // 55, where it is.
    pretend.now += 4.9;
    EXPECT_FALSE(watcher.isShowing());
    EXPECT_EQ(pretend.searches, 1);
    pretend.now += 0.1;
    EXPECT_FALSE(watcher.isShowing());
    EXPECT_EQ(pretend.searches, 2);
}

TEST(MacScreen, AFoundWindowManagerIsKeptWhileItRuns)
{
    PretendSystem pretend;
    pretend.manager = 77;
    pretend.windows = {
        { 77, 19, MacScreens::Frame { 0, 0, 1440, 900 } },
    };
    MacScreen::Watcher watcher(pretend.system());
    EXPECT_TRUE(watcher.isShowing());
    EXPECT_TRUE(watcher.isShowing());
    // One search served both questions, since the process found is still running.
    EXPECT_EQ(pretend.searches, 1);

    // Another process's window, or one that cannot say its layer, does not count.
    pretend.windows = { { 78, 19, MacScreens::Frame { 0, 0, 1440, 900 } }, { 77, std::nullopt, MacScreens::Frame {} } };
    EXPECT_FALSE(watcher.isShowing());

    // Once it ended it is searched for again, and no sooner than the throttle allows.
    pretend.running = false;
    pretend.manager.reset();
    // The clock is now 51, one second after the search at 50, so the ended process is forgotten
    // but not searched for yet. At 56 the second search is made.
    pretend.now += 1;
    EXPECT_EQ(watcher.windowManagerPID(), std::nullopt);
    EXPECT_EQ(pretend.searches, 1);
    pretend.now += 5;
    EXPECT_EQ(watcher.windowManagerPID(), std::nullopt);
    EXPECT_EQ(pretend.searches, 2);
}

TEST(MacScreen, NoDisplaysMeansNotShowing)
{
    PretendSystem pretend;
    pretend.manager = 77;
    pretend.displays.clear();
    // The same window counts as showing in the test above, so the empty display list alone decides
    // the result.
    pretend.windows = { { 77, 19, MacScreens::Frame { 0, 0, 1440, 900 } } };
    MacScreen::Watcher watcher(pretend.system());
    EXPECT_FALSE(watcher.isShowing());
}

TEST(MacScreen, ReportPrintsTheStateThenEveryChange)
{
    PretendSystem pretend;
    MacScreen::Watcher zero(pretend.system());
    std::vector<std::string> lines;
    // A report of zero seconds prints the present state and ends.
    EXPECT_EQ(zero.report(0, [&](const std::string& line) { lines.push_back(line); }), 0);
    EXPECT_EQ(lines, std::vector<std::string> { "not showing" });

    // The view opens 1.234 s after the start and closes 0.5 s later.
    PretendSystem changing;
    changing.manager = 77;
    MacScreen::System system = changing.system();
    const double start = changing.now;
    system.sleep = [&](double seconds) {
        changing.sleeps.push_back(seconds);
        const double elapsed = changing.now - start;
        // The length asked for is ignored, so that the clock lands on the two changes: the first
        // sleep goes from 0 to 1.234, the second on to 1.734, and later ones add 1 s until the 3 s
        // are over. The bounds 1.2 and 1.7 lie just under those targets, so rounding in the clock
        // cannot repeat a step.
        changing.now += elapsed < 1.2 ? 1.234 - elapsed : (elapsed < 1.7 ? 1.734 - elapsed : 1);
        if (changing.now - start >= 1.234 && changing.now - start < 1.7)
            changing.windows = { { 77, 18, MacScreens::Frame { 0, 0, 1440, 900 } } };
        else
            changing.windows.clear();
    };
    MacScreen::Watcher watcher(system);
    lines.clear();
    EXPECT_EQ(watcher.report(3, [&](const std::string& line) { lines.push_back(line); }), 0);
    EXPECT_EQ(lines,
        (std::vector<std::string> {
            "not showing",
            "1.23 s: showing: macOS has one of its own full-screen views up",
            "1.73 s: not showing",
        }));
}

TEST(MacScreen, SecondsFromTheCommandLine)
{
    // An argument that is missing, negative or not a number from its first to its last character
    // gives 0, and 1000 is cut to the limit of 600.
    const std::vector<std::pair<std::vector<std::string>, double>> cases {
        { { "--mac-screen" }, 0 },
        { { "--mac-screen", "abc" }, 0 },
        { { "--mac-screen", "-5" }, 0 },
        { { "--mac-screen", " 5" }, 0 },
        { { "--mac-screen", "5x" }, 0 },
        { { "--mac-screen", "2.5" }, 2.5 },
        { { "--mac-screen", "600" }, 600 },
        { { "--mac-screen", "1000" }, 600 },
    };
    for (const auto& [arguments, seconds] : cases) {
        SCOPED_TRACE(arguments.back());
        EXPECT_EQ(MacScreen::reportSeconds(arguments), seconds);
    }
}

class MacScreenMode : public testing::FolderTest {
protected:
    MacScreenMode()
        : FolderTest("mac-screen")
    {
    }
};

TEST_F(MacScreenMode, PrintsNotShowingOnLinux)
{
    // The first three report for 0 s; the last really watches for a tenth of a second, and must
    // add no line because nothing changes.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>> {
             { "--mac-screen" }, { "--mac-screen", "abc" }, { "--mac-screen", "-5" }, { "--mac-screen", "0.1" } }) {
        SCOPED_TRACE(arguments.back());
        const testing::Outcome outcome = testing::runProgram(arguments, folder_);
        // An unusable number of seconds is not an error: the status stays 0 and standard error
        // stays empty.
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "not showing\n");
        EXPECT_EQ(outcome.err, "");
    }
}

} // namespace
} // namespace quorlin
