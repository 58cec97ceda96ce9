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

class EngineHoldsTest : public quorlin::testing::FolderTest {
protected:
    EngineHoldsTest()
        : FolderTest("engine-holds")
    {
    }

    std::unique_ptr<Engine> makeEngine(quorlin::Assignment assignment)
    {
        auto engine = std::make_unique<Engine>(quorlin::EngineRig::quietParts([](const quorlin::KeySender::Posted&) {},
                                                   [] { return true; }, file, [this] { return scheduler.now(); }),
            scheduler);
        engine->canHold = [] { return true; };
        engine->frontApp = [] {
            return quorlin::FrontApp { std::string("com.example.editor"), std::string("Editor") };
        };
        engine->watchClicks = [this](bool on) { return on && watchAllowed; };
        engine->afterThisTouch = [](std::function<void()> block) { block(); };
        engine->useSettings(quorlin::EngineRig::settingsWith({ std::move(assignment) }));
        const std::string logFolder = folder_.string();
        engine->probe().makeLog = [logFolder] {
            return std::make_unique<quorlin::ProbeLog>(logFolder, [] { return std::chrono::system_clock::now(); });
        };
        engine->probe().setActive(true);
        return engine;
    }

    void rest(Engine& engine, double seconds, double every = 0.02, bool repeated = false)
    {
        const double end = scheduler.now() + seconds - 1e-9;
        while (scheduler.now() < end) {
            auto event = quorlin::TouchSource::Event::makeFrame(
                quorlin::TouchFrame { scheduler.now(), quorlin::SelfTest::fingersOnLine(5) });
            event.repeated = repeated;
            engine.handle(event);
            scheduler.advance(every);
        }
    }
    void lift(Engine& engine)
    {
        engine.handle(quorlin::TouchSource::Event::makeFrame(quorlin::TouchFrame { scheduler.now(), {} }));
        scheduler.advance(0.02);
    }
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

    quorlin::PretendClock scheduler { 100 };
    quorlin::EngineRig::FileBox file = std::make_shared<std::optional<std::string>>();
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
    auto engine = makeEngine(blockingHold());
    rest(*engine, 0.5);
    // One trackpad click held back, one mouse click passed on, one force press.
    for (const bool fromTrackpad : { true, false }) {
        engine->shouldDropClick(quorlin::ClickFilter::Phase::down, 0, fromTrackpad);
        engine->shouldDropClick(quorlin::ClickFilter::Phase::up, 0, fromTrackpad);
    }
    engine->shouldDropPressure(1);
    engine->shouldDropPressure(0);
    rest(*engine, 0.5);
    lift(*engine);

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
    watchAllowed = false;
    auto engine = makeEngine(blockingHold());
    rest(*engine, 0.5);
    EXPECT_FALSE(engine->shouldDropClick(quorlin::ClickFilter::Phase::down, 0, true));
    EXPECT_FALSE(engine->shouldDropClick(quorlin::ClickFilter::Phase::up, 0, true));
    scheduler.advance(10.5);

    const std::string key = quorlin::Shortcut("leftoption").display();
    const std::vector<std::string> lines = holdLines();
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
        std::filesystem::remove(folder_ / "probe.log");
        auto engine = makeEngine(blockingHold());
        rest(*engine, 0.5);
        rest(*engine, 10.5, 0.1, repeated);
        const std::vector<std::string> lines = holdLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "hold: " + key + " down");
        const bool endedForSilence = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.rfind("hold: " + key + " let go after ", 0) == 0 && line.find("(silence)") != std::string::npos;
        });
        EXPECT_EQ(endedForSilence, repeated) << lines.back();
        lift(*engine);
    }
}

TEST_F(EngineHoldsTest, TheStartedEngineAnswersTheTouchSourcesClickQuestions)
{
    auto engine = makeEngine(blockingHold());
    engine->start();
    // The start reads the settings afresh; the hold comes back after it.
    engine->useSettings(quorlin::EngineRig::settingsWith({ blockingHold() }));
    quorlin::TouchSource& source = engine->source();
    ASSERT_TRUE(source.dropClick);
    ASSERT_TRUE(source.clicksMissed);
    rest(*engine, 0.5);
    EXPECT_TRUE(source.dropClick(quorlin::ClickFilter::Phase::down, 0, true));
    EXPECT_FALSE(source.dropClick(quorlin::ClickFilter::Phase::down, 1, false));
    // After a possible loss the release that comes is not the held one's.
    source.clicksMissed();
    EXPECT_FALSE(source.dropClick(quorlin::ClickFilter::Phase::up, 0, true));
    EXPECT_TRUE(engine->watchingClicks());
    lift(*engine);
    EXPECT_FALSE(engine->watchingClicks());
    engine->stop();
}

} // namespace
