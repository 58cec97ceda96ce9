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

// Feeds gestures to an engine inside a rig and checks the outcomes it records, with the front
// application, the posted keys and the clock all in the test's hands. The tests look at `recent`,
// whose front is the newest entry, and at `latest`, which can hold a gesture the history leaves
// out. One test needs no rig: it builds outcomes directly and checks their text.
class EngineTest : public ::testing::Test {
protected:
    static std::unique_ptr<quorlin::EngineRig::Rig> makeRig(std::vector<quorlin::Assignment> assignments)
    {
        return std::make_unique<quorlin::EngineRig::Rig>(quorlin::EngineRig::settingsWith(std::move(assignments)));
    }
};

TEST_F(EngineTest, AnUnknownFrontApplicationIsNotOurOwn)
{
    const quorlin::Shortcut key("w", { quorlin::Modifier::command });
    auto rig = makeRig({ quorlin::EngineRig::sample(quorlin::Gesture::tap(4), key) });
    // With neither an id nor a name the front application is unknown. The assignment must still
    // run, and not be refused as it is for our own window below.
    rig->front.reset();
    rig->frontName.reset();
    rig->tap(4);
    ASSERT_FALSE(rig->engine->recent().empty());
    EXPECT_EQ(rig->engine->recent().front().outcome, Engine::Outcome::sent(key));
    EXPECT_EQ(rig->log->posted, quorlin::EngineRig::expected(key));

    // Our own application known in front is our own window.
    rig->front = quorlin::EngineRig::ownApp;
    rig->frontName = "Quorlin";
    rig->tap(4);
    EXPECT_EQ(rig->engine->recent().front().outcome, Engine::Outcome::ownWindow());
}

TEST_F(EngineTest, OutsideWordsInOutcomesStayOnOneVisibleLine)
{
    struct Case {
        const char* name;
        Engine::Outcome outcome;
        // The part of the outside text before its first control or invisible character, which must
        // still be readable in the outcome.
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
        // Without this, a text that dropped the outside words altogether would pass the checks
        // above.
        EXPECT_NE(text.find(c.outside), std::string::npos) << c.name << ": " << text;
    }
}

TEST_F(EngineTest, HistoryKeepsTheNewestTwentyAndLatestEvenWithoutHistory)
{
    auto rig = makeRig({});
    // One tap more than the twenty the history keeps, so the oldest entry has to give way.
    for (int i = 0; i < 21; ++i)
        rig->tap(3);
    EXPECT_EQ(rig->engine->recent().size(), Engine::historyLength);
    // A two-finger swipe without an assignment is scrolling: latest only.
    const auto before = rig->engine->recent().front().id;
    std::vector<quorlin::TouchPoint> touches = { { 1, 60, 50, false }, { 2, 80, 50, false } };
    rig->frame(touches);
    for (int i = 1; i <= 10; ++i) {
        rig->advance(0.01);
        // Both fingers move together from y 50 to y 80 in ten steps of 3; growing y is upward, as
        // the expected direction shows.
        for (auto& touch : touches)
            touch.y = 50 + 3.0 * i;
        rig->frame(touches);
    }
    rig->advance(0.01);
    rig->frame({});
    ASSERT_TRUE(rig->engine->latest());
    EXPECT_EQ(rig->engine->latest()->gesture, quorlin::Gesture::swipe(2, quorlin::SwipeDirection::up));
    // The size could not show an added entry, since a full history stays at its limit; the
    // unchanged id of the newest entry does.
    EXPECT_EQ(rig->engine->recent().front().id, before);
}

} // namespace
