/*
 * Feeds made-up finger frames to the engine rig and moves its pretend clock, so that a case can
 * swipe, rest, lift and wait without a device or real time. Frames come 0.02 s apart, and an empty
 * frame means that no finger is left. A rest does not end by itself: the case must lift, or change
 * something while the fingers are still down.
 */
#include "quorlin/views/notice/checks/NoticeCheckRig.hpp"

#include <algorithm>

namespace quorlin::NoticeCheck {

namespace {

Assignment noted(Assignment assignment, std::string note)
{
    assignment.note = std::move(note);
    return assignment;
}

// The switches go into the settings before the base rig receives them, so the engine has them from
// its first gesture on.
Settings withFeedback(const std::vector<Assignment>& assignments, Feedback feedback)
{
    Settings settings = EngineRig::settingsWith(assignments);
    settings.feedback = feedback;
    return settings;
}

} // namespace

Rig::Rig(const std::vector<Assignment>& assignments, Feedback feedback, bool approveAll)
    : EngineRig::Rig(withFeedback(assignments, feedback), approveAll)
{
}

void Rig::swipe(int fingers)
{
    // Eleven frames move the fingers from 0 to 30 in steps of 3, then the empty frame ends the
    // touch.
    for (int s = 0; s <= 10; ++s) {
        frame(SelfTest::fingersOnLine(fingers, 3.0 * s));
        skip(0.02);
    }
    frame({});
    skip(0.02);
    engine->tick();
}

void Rig::rest(int fingers, double seconds)
{
    const double end = now() + seconds;
    // The margin absorbs rounding in the summed clock. 0.6 s should give 30 frames, and without it
    // a clock a hair short of the end would add one more.
    while (now() < end - 1e-9) {
        frame(SelfTest::fingersOnLine(fingers));
        skip(0.02);
    }
}

void Rig::lift()
{
    frame({});
    skip(0.02);
}

void Rig::wait(double seconds)
{
    const double end = now() + seconds;
    // The engine's tick comes at 0.5 s, or at the end of a shorter wait, with the timers run up to
    // that moment first. wait(2) runs them to 0.5, ticks, then runs them to 2.
    runTimers(std::min(now() + 0.5, end));
    engine->tick();
    runTimers(end);
}

const Shortcut& newTabKey()
{
    static const Shortcut key("t", { Modifier::command });
    return key;
}

const std::vector<Assignment>& everyKind()
{
    // The order is part of the contract: the sweep makes the gestures in this order, and a check
    // takes the second entry by its index.
    static const std::vector<Assignment> list = [] {
        const auto command = [](std::string_view key) { return Shortcut(key, { Modifier::command }); };
        return std::vector<Assignment> {
            noted(EngineRig::sample(Gesture::tap(3), newTabKey()), "New Tab"),
            noted(EngineRig::sample(Gesture::tap(4), TextAction { sampleText, TextAction::Method::paste }), "Sign-off"),
            EngineRig::sample(Gesture::tap(5), TextAction { sampleText, TextAction::Method::type }),
            EngineRig::sample(Gesture::swipe(3, SwipeDirection::right),
                KeySequence { { KeySequence::Step::press(command("c")), KeySequence::Step::wait(300),
                    KeySequence::Step::press(command("v")) } }),
            EngineRig::sample(Gesture::swipe(4, SwipeDirection::right), AppTarget { "com.example.notes" }),
            EngineRig::sample(Gesture::swipe(5, SwipeDirection::right), LinkTarget { "https://www.example.com/x" }),
            EngineRig::sample(Gesture::doubleTap(3), FileTarget { "~/Documents/a.pdf" }),
            EngineRig::sample(Gesture::doubleTap(4), ShortcutRun { "Start Focus" }),
        };
    }();
    return list;
}

} // namespace quorlin::NoticeCheck
