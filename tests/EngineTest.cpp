// The engine driven as the checks drive it, for what the self-test's fixed
// cases do not hold: gestures where the front application is unknown, and
// outside words in outcomes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"

namespace {

using quorlin::Engine;

class EngineTest : public ::testing::Test {
protected:
    std::unique_ptr<Engine> makeEngine(std::vector<quorlin::Assignment> assignments)
    {
        auto engine = std::make_unique<Engine>(
            quorlin::EngineRig::quietParts([this](const quorlin::KeySender::Posted& event) { posted.push_back(event); },
                [] { return true; }, file, [this] { return scheduler.now(); }),
            scheduler);
        engine->useSettings(quorlin::EngineRig::settingsWith(std::move(assignments)));
        return engine;
    }

    void tap(Engine& engine, int fingers)
    {
        const std::vector<quorlin::TouchPoint> touches = quorlin::SelfTest::fingersOnLine(fingers);
        for (const auto& frame : { touches, touches, std::vector<quorlin::TouchPoint>() }) {
            engine.handle(quorlin::TouchSource::Event::makeFrame(quorlin::TouchFrame { scheduler.now(), frame }));
            scheduler.advance(0.02);
        }
        engine.tick();
    }

    quorlin::PretendClock scheduler { 100 };
    quorlin::EngineRig::FileBox file = std::make_shared<std::optional<std::string>>();
    std::vector<quorlin::KeySender::Posted> posted;
};

TEST_F(EngineTest, UnknownFrontApplicationAndUnknownOwnIdAreNotTheSameApplication)
{
    const quorlin::Shortcut key("w", { quorlin::Modifier::command });
    auto engine = makeEngine({ quorlin::EngineRig::sample(quorlin::Gesture::tap(4), key) });
    engine->frontApp = [] { return quorlin::FrontApp {}; };
    engine->ownBundleID.reset();
    tap(*engine, 4);
    ASSERT_FALSE(engine->recent().empty());
    EXPECT_EQ(engine->recent().front().outcome, Engine::Outcome::sent(key));
    EXPECT_EQ(posted, quorlin::EngineRig::expected(key));

    // Known and equal is our own window.
    engine->frontApp = [] { return quorlin::FrontApp { std::string("quorlin"), std::string("Quorlin") }; };
    engine->ownBundleID = "quorlin";
    tap(*engine, 4);
    EXPECT_EQ(engine->recent().front().outcome, Engine::Outcome::ownWindow());
}

TEST_F(EngineTest, OutsideWordsInOutcomesStayOnOneVisibleLine)
{
    struct Case {
        const char* name;
        Engine::Outcome outcome;
        std::string outside;
    };
    const std::vector<Case> cases = {
        { "a typed piece", Engine::Outcome::unknownKey("line\nbreak\u200B"), "line" },
        { "an opened name", Engine::Outcome::opened("Notes\r\nrm -rf"), "Notes" },
        { "a run shortcut", Engine::Outcome::ran("Start\tFocus\n"), "Start" },
        { "a shape's name", Engine::Outcome::unknownShape("Tri\nangle", 0.5), "Tri" },
    };
    for (const Case& c : cases) {
        const std::string text = c.outcome.text();
        EXPECT_EQ(text.find('\n'), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(text.find('\r'), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(text.find('\t'), std::string::npos) << c.name << ": " << text;
        EXPECT_EQ(text.find("\u200B"), std::string::npos) << c.name << ": " << text;
        EXPECT_NE(text.find(c.outside), std::string::npos) << c.name << ": " << text;
    }
}

TEST_F(EngineTest, HistoryKeepsTheNewestTwentyAndLatestEvenWithoutHistory)
{
    auto engine = makeEngine({});
    for (int i = 0; i < 21; ++i)
        tap(*engine, 3);
    EXPECT_EQ(engine->recent().size(), Engine::historyLength);
    // A two-finger swipe without an assignment is scrolling: latest only.
    const auto before = engine->recent().front().id;
    std::vector<quorlin::TouchPoint> touches = { { 1, 60, 50, false }, { 2, 80, 50, false } };
    engine->handle(quorlin::TouchSource::Event::makeFrame(quorlin::TouchFrame { scheduler.now(), touches }));
    for (int i = 1; i <= 10; ++i) {
        scheduler.advance(0.01);
        for (auto& touch : touches)
            touch.y = 50 + 3.0 * i;
        engine->handle(quorlin::TouchSource::Event::makeFrame(quorlin::TouchFrame { scheduler.now(), touches }));
    }
    scheduler.advance(0.01);
    engine->handle(quorlin::TouchSource::Event::makeFrame(quorlin::TouchFrame { scheduler.now(), {} }));
    ASSERT_TRUE(engine->latest());
    EXPECT_EQ(engine->latest()->gesture, quorlin::Gesture::swipe(2, quorlin::SwipeDirection::up));
    EXPECT_EQ(engine->recent().front().id, before);
}

} // namespace
