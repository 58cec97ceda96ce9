/*
 * Feeds touch frames and pressure events to a real engine and counts the shortcut keys it posts,
 * to check that a tap beside a resting finger waits before it sends and that a two-finger click is
 * not mistaken for such a tap. Rig turns offsets from its own start into time stamps and, on the
 * pretend clock, runs the timers due before each event. The last case repeats the plain tap on
 * real timers, where the run loop has to turn for the key to come.
 */
#include "quorlin/engine/checks/ClickCheck.hpp"

#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"

namespace quorlin::ClickCheck {

namespace {

using Posted = KeySender::Posted;
using EngineRig::runLoopFor;

// The engine rig in front of a browser, touched at offsets from the moment
// it was built: a pretend clock moves to each offset first, running what falls
// due; a real one moves by itself.
class Rig : public EngineRig::Rig {
public:
    // The base rig is built before start is read, so now() already answers from the clock the rig
    // runs on.
    explicit Rig(std::vector<Assignment> assignments, EngineRig::Timers timers = EngineRig::Timers::pretend)
        : EngineRig::Rig(
            EngineRig::settingsWith(std::move(assignments)), false, { "com.example.browser", "Browser" }, timers)
        , start(now())
    {
    }

    // The clock moves before the frame is handed over, so a timer due by this offset fires first,
    // as it would if the touch really came later. Offsets should therefore not go backwards within
    // a case.
    void feed(std::vector<TouchPoint> touches, double offset)
    {
        moveTo(offset);
        engine->handle(TouchSource::Event::makeFrame(TouchFrame { start + offset, std::move(touches) }));
    }
    void press(int stage, double offset)
    {
        moveTo(offset);
        engine->handle(TouchSource::Event::makePressure(stage, start + offset));
    }
    void tick(double offset)
    {
        moveTo(offset);
        engine->tick();
    }

    const double start;

private:
    // On real timers this does nothing: the offset then sets only the time stamp of the event, and
    // waiting is left to the case.
    void moveTo(double offset)
    {
        if (!onRealTimers())
            runTimers(start + offset);
    }
};

Assignment tipTapSample()
{
    return EngineRig::sample(Gesture::tipTap(TipSide::left), Shortcut("tab", { Modifier::control, Modifier::shift }));
}

} // namespace

CheckResults run()
{
    CheckList checks;
    {
        const std::string name = "置いたままのタップ: たたいた指が離れたときにはキーを送らず、0.03 秒後に 1 回だけ送る";
        // The tap ends at 1.08, so the key is due at 1.08 + 0.03 = 1.11: none at 1.08 or 1.09, one
        // at 1.11. The later ticks and the lift of the resting finger at 2 must not add a second.
        checks.add(name, [&] {
            Rig rig({ tipTapSample() });
            rig.feed({ { 1, 90, 70, false } }, 0);
            rig.feed({ { 1, 90, 70, false }, { 2, 60, 68, false } }, 1);
            rig.feed({ { 1, 90, 70, false } }, 1.08);
            const int a = rig.shortcutKeyDowns();
            rig.tick(1.09);
            const int b = rig.shortcutKeyDowns();
            rig.tick(1.11);
            const int c = rig.shortcutKeyDowns();
            rig.tick(1.5);
            rig.feed({}, 2);
            rig.tick(3);
            const int last = rig.shortcutKeyDowns();
            return expect((a == 0 && b == 0 && c == 1 && last == 1),
                "key-downs " + std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c) + ", "
                    + std::to_string(last));
        });
    }
    {
        const std::string name = "2 本指のクリック: 押し込みの間に隠れた指が、離すと戻って先に離れても、キーを送らない";
        // The hidden finger returns under a new id, 3, at the place where 2 was, and leaves after
        // 0.465 - 0.451 = 0.014 s. Alone that looks like a short tap beside finger 1, so the click
        // just before it has to rule it out.
        checks.add(name, [&] {
            Rig rig({ tipTapSample() });
            rig.feed({ { 1, 85, 75, false }, { 2, 57, 70, false } }, 0);
            rig.press(1, 0.3);
            rig.feed({ { 1, 85, 75, false } }, 0.301);
            rig.press(0, 0.45);
            rig.feed({ { 1, 85, 75, false }, { 3, 57, 70, false } }, 0.451);
            rig.feed({ { 1, 85, 75, false } }, 0.465);
            rig.tick(0.5);
            rig.feed({}, 0.52);
            rig.tick(1.5);
            return expect(rig.log->posted.empty(), "posted " + EngineRig::describe(rig.log->posted));
        });
    }
    {
        const std::string name
            = "2 本指のクリック: 隠れた指が消えた知らせが、押し込みの知らせより先に届いても、キーを送らない";
        // Until 1.079 this is the tap of the first case, and its key would be due at about 1.109.
        // The press at 1.08 falls inside that wait and must cancel it, which the tick at 1.11
        // tests. The second half then repeats the brief return of the finger after the release.
        checks.add(name, [&] {
            Rig rig({ tipTapSample() });
            rig.feed({ { 1, 90, 70, false } }, 0);
            rig.feed({ { 1, 90, 70, false }, { 2, 60, 68, false } }, 1);
            rig.feed({ { 1, 90, 70, false } }, 1.079);
            rig.press(1, 1.08);
            rig.tick(1.11);
            rig.press(0, 1.2);
            rig.feed({ { 1, 90, 70, false }, { 3, 60, 68, false } }, 1.201);
            rig.feed({ { 1, 90, 70, false } }, 1.215);
            rig.tick(1.25);
            rig.feed({}, 1.6);
            rig.tick(2.5);
            return expect(rig.log->posted.empty(), "posted " + EngineRig::describe(rig.log->posted));
        });
    }
    {
        const std::string name = "置いたままのタップ: 本物のタイマーで、置いた指が何も知らせなくても、15 ms より後・1 "
                                 "秒以内に 1 回だけ送る";
        checks.add(name, [&] {
            Rig rig({ tipTapSample() }, EngineRig::Timers::real);
            const auto feedAt = [&rig](std::vector<TouchPoint> touches, double t) {
                rig.engine->handle(TouchSource::Event::makeFrame(TouchFrame { t, std::move(touches) }));
            };
            // The first two frames are stamped in the past, so the engine sees a 0.08 s tap after
            // a long rest without the check having to wait for it.
            feedAt({ { 1, 90, 70, false } }, rig.start - 1);
            feedAt({ { 1, 90, 70, false }, { 2, 60, 68, false } }, rig.start - 0.08);
            rig.feed({ { 1, 90, 70, false } }, 0);
            const int a = rig.shortcutKeyDowns();
            const double t0 = systemUptime();
            // Gives up after 5 s, so a timer that never fires ends as a failed check and not as a
            // hang.
            while (rig.shortcutKeyDowns() == 0 && systemUptime() - t0 < 5)
                runLoopFor(0.005);
            const double t1 = systemUptime();
            // Runs the loop a little longer, so that a second key sent by mistake would be counted
            // too.
            runLoopFor(0.1);
            const int last = rig.shortcutKeyDowns();
            const double waited = t1 - t0;
            return expect((a == 0 && last == 1 && waited >= 0.015 && waited < 1),
                "key-downs " + std::to_string(a) + " then " + std::to_string(last) + " after " + std::to_string(waited)
                    + " s");
        });
    }
    return checks.take();
}

} // namespace quorlin::ClickCheck
