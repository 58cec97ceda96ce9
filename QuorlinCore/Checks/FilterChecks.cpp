/*
 * Feeds scripted event sequences to the scroll filter and the click filter and compares their
 * answers with the expected ones, where true means the event is held back. Both filters remember
 * earlier events, so the order of events and of calls such as switchOn, switchOff and expire is
 * part of what each check tests. Small helpers turn a list of events into a list of answers, which
 * lets a check compare a whole gesture in one expression. Checks share only constant data and make
 * their own filters, so no state passes from one to the next. The last click check covers the
 * setting behind the click filter instead, from reading through writing to reading again.
 */
#include "QuorlinCore/Checks/FilterChecks.hpp"

#include <charconv>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Gestures/ClickFilter.hpp"
#include "QuorlinCore/Gestures/ScrollFilter.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

namespace {

using Phase = ScrollFilter::Phase;
using Momentum = ScrollFilter::Momentum;
using Button = ClickFilter::Phase;

// A three-finger scroll, its end and its momentum.
const std::vector<SelfTest::ScrollEvent> threeFingerScroll {
    { Phase::began, Momentum::none, 3 },
    { Phase::changed, Momentum::none, 3 },
    { Phase::changed, Momentum::none, 3 },
    { Phase::ended, Momentum::none, 0 },
    { Phase::none, Momentum::begin, 0 },
    { Phase::none, Momentum::continue_, 0 },
    { Phase::none, Momentum::end, 0 },
};

bool allAre(const std::vector<bool>& answers, bool value)
{
    for (const bool answer : answers) {
        if (answer != value)
            return false;
    }
    // An empty list fails for either value, so a run that gave no answers cannot pass as "all held
    // back" or "all let through".
    return !answers.empty();
}

// Gives the number without its fraction, for use in a check's name: 10.0 and 10.9 both become
// "10". The cast cuts toward zero and needs a value that fits a long long, whose longest text of
// 20 characters fits the buffer, so the error code is not read.
std::string wholeNumber(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    // to_chars writes no terminating zero, so the string is built from the range that ends at
    // result.ptr.
    return std::string(buffer, result.ptr);
}

// Switching on before any event matters: a click fed to this filter begins while it is on, unlike
// in the checks that start from a plain ClickFilter and switch it on midway.
ClickFilter onFilter()
{
    ClickFilter filter;
    filter.switchOn();
    return filter;
}

// Button events of one click: (phase, button number, from the trackpad).
struct ButtonEvent {
    Button phase;
    std::int64_t number;
    bool fromTrackpad;
};

// Works on the caller's filter by reference, so its memory carries over to the next call. A check
// can therefore send a press, change the switch, and send the rest of the same click in a second
// call.
std::vector<bool> buttons(ClickFilter& filter, const std::vector<ButtonEvent>& events)
{
    std::vector<bool> answers;
    for (const auto& event : events)
        answers.push_back(filter.button(event.phase, event.number, event.fromTrackpad));
    return answers;
}

// The same for pressure events, given as bare stages. Stage 0 ends a run in these checks, and the
// next non-zero stage belongs to a new one.
std::vector<bool> pressures(ClickFilter& filter, const std::vector<std::int64_t>& stages)
{
    std::vector<bool> answers;
    for (const auto stage : stages)
        answers.push_back(filter.pressure(stage));
    return answers;
}

// The six makers below differ only in the phase and the last flag: the pad ones say the event came
// from the trackpad, the mouse ones say it did not.
constexpr ButtonEvent padDown(std::int64_t number)
{
    return { Button::down, number, true };
}
constexpr ButtonEvent padDragged(std::int64_t number)
{
    return { Button::dragged, number, true };
}
constexpr ButtonEvent padUp(std::int64_t number)
{
    return { Button::up, number, true };
}
constexpr ButtonEvent mouseDown(std::int64_t number)
{
    return { Button::down, number, false };
}
constexpr ButtonEvent mouseDragged(std::int64_t number)
{
    return { Button::dragged, number, false };
}
constexpr ButtonEvent mouseUp(std::int64_t number)
{
    return { Button::up, number, false };
}

using Answers = std::vector<bool>;

// A file that predates the click switch (hold4), one that turns it on for a
// hold (hold5), and one that turns it on for a tap, where it means nothing.
constexpr std::string_view blockClicksSettings
    = R"({"assignments":[{"gesture":"hold4","shortcut":{"key":"rightcontrol"}},)"
      R"({"gesture":"hold5","shortcut":{"key":"leftoption"},"blockClicks":true},)"
      R"({"gesture":"tap3","shortcut":{"key":"a"},"blockClicks":true}]})";

// An unreadable text gives no assignments, so every list compared below differs.
std::vector<Assignment> assignmentsOf(std::string_view text)
{
    try {
        return Settings::decode(text).assignments;
    } catch (const std::exception&) {
        return {};
    }
}

// Reads the stored flag and not holdsClicksBack(), so a flag set on a tap shows up here although
// it has no effect there.
Answers blocksClicksOf(const std::vector<Assignment>& assignments)
{
    Answers flags;
    for (const auto& assignment : assignments)
        flags.push_back(assignment.blocksClicks);
    return flags;
}

} // namespace

// One filter must see the whole list, because the end and momentum events in these cases carry no
// finger count and can only be judged by what came before. The same blocked counts go in with
// every event.
std::vector<bool> SelfTest::scrollDrops(
    const std::vector<ScrollEvent>& events, bool continuous, const std::set<int>& blockFingers)
{
    ScrollFilter filter;
    std::vector<bool> answers;
    answers.reserve(events.size());
    for (const auto& event : events)
        answers.push_back(filter.shouldDrop(event.phase, event.momentum, continuous, event.fingers, blockFingers));
    return answers;
}

CheckResults SelfTest::scrollFilterChecks()
{
    CheckList list;

    // Only the first three of the seven events say three fingers. The other four say 0 and still
    // have to be dropped.
    list.add("3 本指で動かしたスクロールとその惰性は止める",
        [] { return allAre(scrollDrops(threeFingerScroll, true, threeFingerBlock), true); });

    list.add("2 本指のスクロールは止めない", [] {
        auto events = threeFingerScroll;
        for (auto& event : events) {
            // Only the events that carry a count are changed; the end and the momentum keep their
            // 0, as in the original sequence.
            if (event.fingers == 3)
                event.fingers = 2;
        }
        return allAre(scrollDrops(events, true, threeFingerBlock), false);
    });

    // The events are the same as in the first case and only `continuous` is false, so three
    // blocked fingers alone must not be enough to drop a scroll.
    list.add("マウスのホイールは止めない",
        [] { return allAre(scrollDrops(threeFingerScroll, false, threeFingerBlock), false); });

    list.add(
        "3 本指を割り当てていなければ止めない", [] { return allAre(scrollDrops(threeFingerScroll, true, {}), false); });

    list.add("止めたあとの 2 本指のスクロールは通す", [] {
        auto events = threeFingerScroll;
        const std::vector<ScrollEvent> twoFingers {
            { Phase::began, Momentum::none, 2 },
            { Phase::changed, Momentum::none, 2 },
            { Phase::ended, Momentum::none, 0 },
            { Phase::none, Momentum::begin, 0 },
            { Phase::none, Momentum::end, 0 },
        };
        // Both scrolls go through one filter, so anything still remembered from the dropped one
        // would show in the second.
        events.insert(events.end(), twoFingers.begin(), twoFingers.end());
        const auto answers = scrollDrops(events, true, threeFingerBlock);
        // The 5 is the length of twoFingers and has to change with it. The seven answers before it
        // belong to the blocked scroll, which the first case already covers.
        return allAre(Answers(answers.end() - 5, answers.end()), false);
    });

    list.add("3 本目の指が遅れても止め、始まりを見たアプリには終わりも通す", [] {
        const std::vector<ScrollEvent> events {
            { Phase::began, Momentum::none, 2 },
            { Phase::changed, Momentum::none, 3 },
            { Phase::changed, Momentum::none, 3 },
            { Phase::ended, Momentum::none, 0 },
            { Phase::none, Momentum::begin, 0 },
            { Phase::none, Momentum::end, 0 },
        };
        // The start passes with two fingers and the changes are dropped once there are three. The
        // end passes because the app was shown a start and needs its match, while the momentum is
        // dropped again.
        return scrollDrops(events, true, threeFingerBlock) == Answers { false, true, true, false, true, true };
    });

    list.add("惰性のない終わりのあと、段階の無いスクロールは止めない", [] {
        const std::vector<ScrollEvent> events {
            { Phase::began, Momentum::none, 3 },
            { Phase::changed, Momentum::none, 3 },
            { Phase::ended, Momentum::none, 0 },
            { Phase::none, Momentum::none, 0 },
            { Phase::none, Momentum::none, 0 },
        };
        // The blocked scroll ends without momentum, so the filter must not go on waiting for some:
        // the two events with neither phase nor momentum pass.
        return scrollDrops(events, true, threeFingerBlock) == Answers { true, true, true, false, false };
    });

    return list.take();
}

CheckResults SelfTest::clickFilterChecks()
{
    CheckList list;
    const std::string prefix = "クリックを止める: ";

    list.add(
        prefix + "切ってある間は、トラックパッドのクリックも圧の知らせも止めず、ボタンのイベントを要らないと言う", [] {
            ClickFilter filter;
            Answers answers = buttons(filter, { padDown(0), padDragged(0), padUp(0) });
            const Answers pressed = pressures(filter, { 1, 0 });
            answers.insert(answers.end(), pressed.begin(), pressed.end());
            // Three button answers and two pressure answers make the five. The counts must equal
            // fresh ones, so a click seen while off is not even counted as passed.
            return answers == Answers(5, false) && !filter.needsButtonEvents()
                && filter.counts() == ClickFilter::Counts {};
        });

    list.add(prefix
            + "入れている間は、トラックパッドのクリックを押す・動かす・離すまで止め（副ボタンも）、マウスのクリックは全"
              "部通す",
        [] {
            auto filter = onFilter();
            // The counts are per click, not per event: the four and two held events are two
            // clicks, and the three mouse events are one passed click. The operands run from left
            // to right, so the counts are read after all the events.
            return buttons(filter, { padDown(0), padDragged(0), padDragged(0), padUp(0) }) == Answers(4, true)
                && buttons(filter, { mouseDown(0), mouseDragged(0), mouseUp(0) }) == Answers(3, false)
                && buttons(filter, { padDown(1), padUp(1) }) == Answers(2, true) && filter.needsButtonEvents()
                && filter.counts().heldBack == 2 && filter.counts().passed == 1;
        });

    list.add(prefix + "ボタンごとに追う（離す・動かすは、そのボタンの押したときに従う）", [] {
        // Both buttons are down at once. The later events carry the opposite source flag on
        // purpose: button 1 passes although marked as trackpad, and button 0 is held although
        // marked as mouse, because each follows its own press.
        auto filter = onFilter();
        return buttons(filter, { padDown(0), mouseDown(1) }) == Answers { true, false }
        && buttons(filter, { padDragged(1), padUp(1), mouseDragged(0), mouseUp(0) })
            == Answers { false, false, true, true };
    });

    list.add(prefix + "止めたクリックは、キーを先に離しても、離すまで止める。そのあとのクリックは通す", [] {
        auto filter = onFilter();
        filter.button(Button::down, 0, true);
        filter.switchOff(50);
        // Read between the switch-off and the release: the filter must still ask for button events
        // here, or it would never see the release it has to hold back.
        const bool stillNeeded = filter.needsButtonEvents();
        const bool rest = buttons(filter, { padDragged(0), padUp(0) }) == Answers { true, true };
        const bool neededAfter = filter.needsButtonEvents();
        return stillNeeded && rest && !neededAfter
            && buttons(filter, { padDown(0), padUp(0) }) == Answers { false, false };
    });

    list.add(prefix + "キーを押す前に始まったクリックは、離すまで通す", [] {
        ClickFilter filter;
        filter.button(Button::down, 0, true);
        // The switch comes between press and drag. The press has already gone through, so its
        // release must go through too, or the app would be left with a button that stays down.
        filter.switchOn();
        return buttons(filter, { padDragged(0), padUp(0) }) == Answers { false, false };
    });

    list.add(prefix + "離すのが来なければ、キーを離して " + wholeNumber(ClickFilter::tailSeconds)
            + " 秒で待つのをやめる（押している間は待ち続ける）。同じボタンの次の押下は新しいクリック",
        [] {
            // The wait is counted from the switch-off, so 1000 while on changes nothing; after
            // switchOff(50), 59.9 still waits and 60 gives up. The check's name takes its number
            // from tailSeconds, but these times are written for ten seconds and need changing by
            // hand with it.
            auto first = onFilter();
            first.button(Button::down, 0, true);
            first.expire(1000);
            const bool keptWhileOn = first.needsButtonEvents();
            first.switchOff(50);
            first.expire(59.9);
            const bool keptBeforeTail = first.needsButtonEvents();
            first.expire(60);
            const bool forgotten = !first.needsButtonEvents();
            const bool releasePasses = !first.button(Button::up, 0, true);

            // Here the release never comes and no time runs out. The next press of the same button
            // replaces the old click, and since the filter is now off, it passes and leaves
            // nothing to wait for.
            auto second = onFilter();
            second.button(Button::down, 0, true);
            second.switchOff(10);
            const bool newClickPasses = buttons(second, { padDown(0), padUp(0) }) == Answers { false, false };
            return keptWhileOn && keptBeforeTail && forgotten && releasePasses && newClickPasses
                && !second.needsButtonEvents();
        });

    list.add(
        prefix + "押し込みの知らせは、入れている間に始まったものを終わりまで止め、その前に始まったものは終わりまで通す",
        [] {
            ClickFilter filter;
            const bool offPasses = pressures(filter, { 0, 1 }) == Answers { false, false };
            filter.switchOn();
            // The run began with stage 1 while the filter was off, so its remaining stages pass up
            // to and including 0, even though the filter is now on.
            const bool earlierRunPasses = pressures(filter, { 1, 2, 0 }) == Answers { false, false, false };
            const bool newRunHeld = pressures(filter, { 0, 1, 2, 1 }) == Answers(4, true);
            filter.switchOff(5);
            // The held run is still at stage 1 when the filter goes off, so 1 and its closing 0
            // are held and the next 0, 1, 0 pass. With the four held before, that makes the 6 in
            // the count.
            const bool heldToItsEnd
                = pressures(filter, { 1, 0, 0, 1, 0 }) == Answers { true, true, false, false, false };
            return offPasses && earlierRunPasses && newRunHeld && heldToItsEnd && filter.counts().pressureHeldBack == 6;
        });

    list.add(prefix + "待つのをやめたあと・忘れたあとは、何も止めない", [] {
        auto first = onFilter();
        first.pressure(1);
        first.switchOff(5);
        // Ten seconds after the switch-off at 5, the held pressure run is given up as a held
        // button is.
        first.expire(15);
        const bool afterTail = !first.pressure(1);

        auto second = onFilter();
        second.button(Button::down, 0, true);
        second.pressure(1);
        // reset() also turns the filter off, whereas mayHaveMissed() in the next check forgets the
        // click but leaves the switch as it was.
        second.reset();
        const bool off = !second.isOn() && !second.needsButtonEvents();
        const bool releasePasses = !second.button(Button::up, 0, true);
        const bool pressurePasses = !second.pressure(1);
        return afterTail && off && releasePasses && pressurePasses;
    });

    list.add(prefix
            + "イベントを取りこぼしたかもしれないときは、止めていたクリックを忘れる（あとの「離す」を誤って止めない）。"
              "入のままなら、次のクリックからまた止める",
        [] {
            auto first = onFilter();
            first.button(Button::down, 0, true);
            first.pressure(1);
            // The click's release may be among the lost events, so the filter drops both the held
            // click and the pressure run. A drag or release that still arrives passes, and only a
            // new press starts holding again.
            first.mayHaveMissed();
            const bool released = buttons(first, { padDragged(0), padUp(0) }) == Answers { false, false };
            const bool stillOn = first.isOn();
            const bool nextHeld = buttons(first, { padDown(0), padUp(0) }) == Answers { true, true };

            // The same with the filter already off: nothing is left to wait for, so button events
            // are no longer needed at once, without the ten seconds running out.
            auto second = onFilter();
            second.button(Button::down, 0, true);
            second.pressure(1);
            second.switchOff(5);
            second.mayHaveMissed();
            const bool notNeeded = !second.needsButtonEvents();
            const bool pressurePasses = !second.pressure(1);
            const bool releasePasses = !second.button(Button::up, 0, true);
            return released && stillOn && nextHeld && notNeeded && pressurePasses && releasePasses;
        });

    list.add(prefix
            + "設定の「blockClicks」は、無ければ切（今までのファイルはそのまま）。入のときだけ書き、読み直しても同じ。"
              "「触れている間」のほかでは効かない",
        [] {
            const std::vector<Assignment> decoded = assignmentsOf(blockClicksSettings);
            // In the order of the text: hold4 has no flag, hold5 and tap3 have it set. The tap
            // keeps its flag when read, and only holdsClicksBack() below rules it out.
            const Answers expected { false, true, true };
            const bool read = blocksClicksOf(decoded) == expected;

            Answers holding;
            for (const auto& assignment : decoded)
                holding.push_back(assignment.holdsClicksBack());
            const bool onlyHolds = holding == Answers { false, true, false };

            // Each assignment on its own; one that cannot be written drops out
            // and so shortens the list.
            Answers written;
            for (const auto& assignment : decoded) {
                try {
                    // Looks for the key's name in the written text, so an assignment with the
                    // switch off must leave the key out altogether, not write it as false.
                    written.push_back(assignment.toJSON().serialized().find("blockClicks") != std::string::npos);
                } catch (const std::exception&) {
                }
            }
            const bool writtenOnlyWhenOn = written == expected;

            std::vector<Assignment> reread;
            try {
                reread = Settings::decode(Settings(Tuning(), decoded).encoded()).assignments;
            } catch (const std::exception&) {
                // An empty list cannot equal the three expected flags, so a failure to write or
                // read back fails the check instead of ending it with an exception.
                reread.clear();
            }
            const bool roundTrip = blocksClicksOf(reread) == expected;

            // Made in code the way every new hold is made, with the switch
            // left off: it must stay off and hold nothing back. Turned on, the
            // same hold must keep it.
            const Assignment made(
                UUID::random(), true, Gesture::hold(4), Shortcut("rightcontrol"), AppScope(), "", false, false);
            // Apart from the random id, only the last argument differs from the hold above.
            const Assignment madeOn(
                UUID::random(), true, Gesture::hold(4), Shortcut("rightcontrol"), AppScope(), "", false, true);
            const bool madeOff
                = !made.blocksClicks && !made.holdsClicksBack() && madeOn.blocksClicks && madeOn.holdsClicksBack();

            return read && onlyHolds && writtenOnlyWhenOn && roundTrip && madeOff;
        });

    return list.take();
}

CheckResults SelfTest::filterChecks()
{
    CheckList list;
    list.append(scrollFilterChecks());
    list.append(clickFilterChecks());
    return list.take();
}

} // namespace quorlin
