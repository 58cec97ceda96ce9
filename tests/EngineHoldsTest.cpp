// The log lines a key hold writes while the touch check is open, which the
// hold checks do not read: the press, the click hold-back and the release.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Support.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/settings/ProbeLog.hpp"

namespace {

using quorlin::Engine;

// Plays five-finger holds to the engine on the rig's own clock and compares the "hold: " lines
// that end up in probe.log. makeRig builds a rig whose probe logs into the test's folder, rest and
// lift feed it frames, and holdLines reads the result back. The tests cover a hold ended by
// lifting, one ended by silence, clicks that cannot be watched, and the hooks the touch source
// calls once the engine has started.
class EngineHoldsTest : public quorlin::testing::FolderTest {
protected:
    EngineHoldsTest()
        : FolderTest("engine-holds")
    {
    }

    std::unique_ptr<quorlin::EngineRig::Rig> makeRig(quorlin::Assignment assignment)
    {
        auto rig
            = std::make_unique<quorlin::EngineRig::Rig>(quorlin::EngineRig::settingsWith({ std::move(assignment) }));
        // Reads watchAllowed when it is called, so a test can change the answer after the rig is
        // made. It holds the fixture's pointer, so the rig must not outlive the fixture.
        rig->log->clickWatch = [this](bool on) { return on && watchAllowed; };
        const std::string logFolder = folder_.string();
        rig->engine->probe().makeLog = [logFolder] {
            return std::make_unique<quorlin::ProbeLog>(logFolder, [] { return std::chrono::system_clock::now(); });
        };
        // Comes after makeLog is set, so that a log opened from here on lies in the test's folder.
        rig->engine->probe().setActive(true);
        return rig;
    }

    // Sends the same five resting fingers every `every` seconds of rig time, with the clock moved
    // on after each frame. The last frame therefore lies one step before the end: 0.5 s at 0.02 s
    // gives 25 frames, at 0.00 to 0.48.
    static void rest(quorlin::EngineRig::Rig& rig, double seconds, double every = 0.02, bool repeated = false)
    {
        // The small allowance absorbs rounding in the summed steps; without it a sum just short of
        // the end would send one frame too many.
        const double end = rig.now() + seconds - 1e-9;
        while (rig.now() < end) {
            auto event = quorlin::TouchSource::Event::makeFrame(
                quorlin::TouchFrame { rig.now(), quorlin::SelfTest::fingersOnLine(5) });
            event.repeated = repeated;
            rig.engine->handle(event);
            rig.advance(every);
        }
    }
    // A frame without touches is what lifting all fingers looks like to the engine.
    static void lift(quorlin::EngineRig::Rig& rig)
    {
        rig.frame({});
        rig.advance(0.02);
    }
    // Reads the whole log afresh at each call and cuts every matching line at "hold: ", so that
    // whatever stands before it plays no part in the comparisons.
    std::vector<std::string> holdLines() const
    {
        std::vector<std::string> lines;
        std::istringstream log(slurp("probe.log"));
        for (std::string line; std::getline(log, line);) {
            const std::size_t at = line.find("hold: ");
            if (at != std::string::npos)
                lines.push_back(line.substr(at));
        }
        return lines;
    }

    // What the rig answers when asked to start watching clicks; false stands for a system that
    // does not allow it.
    bool watchAllowed = true;
};

quorlin::Assignment blockingHold()
{
    quorlin::Assignment assignment
        = quorlin::EngineRig::sample(quorlin::Gesture::hold(5), quorlin::Shortcut("leftoption"));
    assignment.blocksClicks = true;
    return assignment;
}

TEST_F(EngineHoldsTest, AHoldLogsItsPressItsClicksAndItsRelease)
{
    auto rig = makeRig(blockingHold());
    rest(*rig, 0.5);
    // One trackpad click held back, one mouse click passed on, one force press.
    for (const bool fromTrackpad : { true, false }) {
        rig->engine->shouldDropClick(quorlin::ClickFilter::Phase::down, 0, fromTrackpad);
        rig->engine->shouldDropClick(quorlin::ClickFilter::Phase::up, 0, fromTrackpad);
    }
    rig->engine->shouldDropPressure(1);
    // The return to zero is a report too, which makes the 2 in the expected line, whereas a
    // click's down and up together count as 1.
    rig->engine->shouldDropPressure(0);
    rest(*rig, 0.5);
    lift(*rig);

    const std::string key = quorlin::Shortcut("leftoption").display();
    const std::vector<std::string> expected {
        "hold: " + key + " down",
        "hold: clicks held back 1, passed on 1, pressure reports held back 2 (gesture tap: none), button events "
        "received",
        // Pressed by the engine's deadline timer 0.01 s past the 0.3 s, at
        // 100.31, let go at 101.00; the frames came every 0.02 s.
        "hold: " + key + " let go after 0.69 s (lifted), longest quiet 0.020 s",
    };
    EXPECT_EQ(holdLines(), expected);
}

TEST_F(EngineHoldsTest, ClicksThatCannotBeWatchedAreNotHeldBackAndNotLogged)
{
    // Must be set before the hold begins, since the hold is what asks for the click watch.
    watchAllowed = false;
    auto rig = makeRig(blockingHold());
    rest(*rig, 0.5);
    EXPECT_FALSE(rig->engine->shouldDropClick(quorlin::ClickFilter::Phase::down, 0, true));
    EXPECT_FALSE(rig->engine->shouldDropClick(quorlin::ClickFilter::Phase::up, 0, true));
    // No frame arrives for 10.5 s, past the ten-second limit, so the hold ends for silence and not
    // by a lift.
    rig->advance(10.5);

    const std::string key = quorlin::Shortcut("leftoption").display();
    const std::vector<std::string> lines = holdLines();
    // Press and release only: a line about clicks would make three.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "hold: " + key + " down");
    EXPECT_EQ(lines[1].rfind("hold: " + key + " let go after ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("(silence), longest quiet "), std::string::npos) << lines[1];
}

// The touch source repeats the last frame while fingers rest still; only
// what the pad itself reports keeps a hold alive past ten seconds.
TEST_F(EngineHoldsTest, OnlyThePadsOwnReportsKeepAHoldFromEndingForSilence)
{
    const std::string key = quorlin::Shortcut("leftoption").display();
    for (const bool repeated : { false, true }) {
        SCOPED_TRACE(repeated ? "repeated frames" : "reported frames");
        // Each round must read its own lines alone, not those of the round before.
        std::filesystem::remove(folder_ / "probe.log");
        auto rig = makeRig(blockingHold());
        rest(*rig, 0.5);
        // Both rounds send frames every 0.1 s for 10.5 s, so the `repeated` flag is the only
        // difference between them.
        rest(*rig, 10.5, 0.1, repeated);
        // Read before the lift below, which would end a hold that is still alive and add its
        // release line.
        const std::vector<std::string> lines = holdLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "hold: " + key + " down");
        const bool endedForSilence = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind("hold: " + key + " let go after ", 0) == 0 && line.find("(silence)") != std::string::npos;
        });
        EXPECT_EQ(endedForSilence, repeated) << lines.back();
        lift(*rig);
    }
}

TEST_F(EngineHoldsTest, TheStartedEngineAnswersTheTouchSourcesClickQuestions)
{
    auto rig = makeRig(blockingHold());
    rig->engine->start();
    // The start reads the settings afresh; the hold comes back after it.
    quorlin::EngineRig::useSettings(*rig->engine, quorlin::EngineRig::settingsWith({ blockingHold() }));
    quorlin::TouchSource& source = rig->engine->source();
    // Calling an empty hook would throw, so the test stops here if either is not set.
    ASSERT_TRUE(source.dropClick);
    ASSERT_TRUE(source.clicksMissed);
    rest(*rig, 0.5);
    EXPECT_TRUE(source.dropClick(quorlin::ClickFilter::Phase::down, 0, true));
    EXPECT_FALSE(source.dropClick(quorlin::ClickFilter::Phase::down, 1, false));
    // After a possible loss the release that comes is not the held one's.
    source.clicksMissed();
    EXPECT_FALSE(source.dropClick(quorlin::ClickFilter::Phase::up, 0, true));
    // The loss forgets the held click but does not end the hold, so clicks are still watched until
    // the fingers lift.
    EXPECT_TRUE(rig->engine->watchingClicks());
    lift(*rig);
    EXPECT_FALSE(rig->engine->watchingClicks());
    rig->engine->stop();
}

} // namespace
