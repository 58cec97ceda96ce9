// The touch source on a pretend device layer and clock: its start lines,
// pads coming and going, power events, the session in the background, the
// pad sizes it logs, and the frames it repeats for fingers resting still.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quorlin/engine/TouchSource.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/PowerEvents.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/linux/MultitouchDecoder.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendPostingAccess.hpp"
#include "quorlin/platform/pretend/PretendPowerEvents.hpp"
#include "quorlin/platform/pretend/PretendTouchInput.hpp"

namespace quorlin {
namespace {

using Kind = TouchSource::Event::Kind;
using Report = MultitouchDecoder::Report;

// The kind follows from the list: no entries gives Kind::empty, while a list of nothing but lifted
// fingers still counts as Kind::touches. FramesNumberFingersAndEndThem relies on this difference.
Report touches(double t, std::vector<MultitouchDecoder::Touch> list)
{
    Report report;
    report.t = t;
    report.touches = std::move(list);
    // Looks at report.touches because list has already been moved from.
    report.kind = report.touches.empty() ? Report::Kind::empty : Report::Kind::touches;
    return report;
}

// Positions are shares of the pad from 0 to 1, not millimetres: x = 0.25 on a pad 100 mm wide is
// expected at 25 in the frame. The tracking ID is the device's own number, and the source hands
// out its own ids in frames.
MultitouchDecoder::Touch finger(std::int64_t trackingID, double x = 0.5, double y = 0.5)
{
    return { trackingID, false, x, y, false };
}

// The position here is a filler, since a lifted finger is left out of the frames the tests expect.
MultitouchDecoder::Touch lifted(std::int64_t trackingID)
{
    return { trackingID, true, 0.5, 0.5, false };
}

// Drives a real TouchSource through pretend devices and keeps its events in the order they came.
// The tests filter that list by kind, or clear it to look only at what a later step caused.
class TouchSourceTest : public ::testing::Test {
protected:
    TouchSourceTest()
    {
        // Hooked up before a test can call start(), so the notes logged during the start are
        // caught too.
        source.onEvent = [this](const TouchSource::Event& event) { events.push_back(event); };
    }

    std::vector<std::string> notes() const
    {
        std::vector<std::string> list;
        for (const auto& event : events) {
            if (event.kind == Kind::note)
                list.push_back(event.text);
        }
        return list;
    }
    std::vector<TouchFrame> frames() const
    {
        std::vector<TouchFrame> list;
        for (const auto& event : events) {
            if (event.kind == Kind::frame)
                list.push_back(event.frame);
        }
        return list;
    }
    int count(Kind kind) const
    {
        return int(std::count_if(events.begin(), events.end(), [&](const auto& event) { return event.kind == kind; }));
    }
    // Compares the whole text, so a note with one word more or less is not counted.
    int countNotes(const std::string& text) const
    {
        const auto list = notes();
        return int(std::count(list.begin(), list.end(), text));
    }

    // The clock starts at 100, so a report stamped 100.0 arrives "now" and repeats of it are
    // expected from 100.1 on.
    PretendClock clock { 100 };
    PretendTouchInput input;
    PretendPowerEvents power;
    PretendPostingAccess posting;
    // Holds on to the four pretend parts above, so it is declared after them: members are built in
    // order and destroyed in reverse, which keeps the parts alive for as long as the source.
    TouchSource source { input, power, posting, clock };
    std::vector<TouchSource::Event> events;
};

TEST_F(TouchSourceTest, StartLogsPermissionsAndStartsListening)
{
    input.plug({ "/dev/input/event5", "Pad", 100, 70 });
    // Set before start(), whose permissions line reports it. Refused posting turns uinputAccess
    // and keyPosting false, but the pad is still read and the tap still starts.
    posting.answer = false;
    source.start();
    // Comparing the whole list also fixes the order: pad opened, tap started, then the permissions
    // line.
    EXPECT_EQ(notes(),
        (std::vector<std::string> {
            "touchpad opened: Pad (/dev/input/event5), 100x70 mm",
            "tap started: listenOnly",
            "permissions: uinputAccess=false touchpadAccess=true keyPosting=false | can create defaultTap=false "
            "listenOnly=true | touchpads found=1 readable=1 | cannotSendKeys",
        }));
    EXPECT_EQ(source.tapKind(), TouchTap::Kind::listenOnly);
    EXPECT_EQ(power.starts, 1);

    // Later refreshes log the line only when a permission changed.
    events.clear();
    // With the events cleared, an empty list of notes proves that this refresh logged nothing.
    source.checkTap();
    EXPECT_TRUE(notes().empty());
    posting.answer = true;
    source.checkTap();
    EXPECT_EQ(countNotes("permissions: uinputAccess=true touchpadAccess=true keyPosting=true | can create "
                         "defaultTap=false listenOnly=true | touchpads found=1 readable=1 | ready"),
        1);
    EXPECT_TRUE(source.permissions().uinputWritable);
}

TEST_F(TouchSourceTest, APadThatCannotBeReadIsMissingInputMonitoring)
{
    // The pad is plugged in but not readable, so access() must answer locked and not none, the
    // answer for no pad at all.
    input.plug({ "/dev/input/event5", "Pad", 100, 70, false, /*readable*/ false });
    source.start();
    EXPECT_FALSE(source.permissions().touchpadsReadable);
    EXPECT_FALSE(source.listenOnlyAllowed());
    EXPECT_EQ(source.tapKind(), std::nullopt);
    EXPECT_EQ(source.access().touchpad, TouchpadAccess::locked);
}

// With no pad there is nothing this user may read: the log and the touch
// check say "no touchpad", not that reading is allowed.
TEST_F(TouchSourceTest, NoPadMeansNoTapAndNothingToRead)
{
    source.start();
    EXPECT_FALSE(source.permissions().touchpadsReadable);
    EXPECT_EQ(source.access().touchpad, TouchpadAccess::none);
    EXPECT_EQ(countNotes("permissions: uinputAccess=true touchpadAccess=false keyPosting=true | can create "
                         "defaultTap=false listenOnly=false | touchpads found=0 readable=0 | noTouchpad"),
        1);
    EXPECT_EQ(source.tapKind(), std::nullopt);
    // A pad plugged later is taken up by the next housekeeping refresh.
    input.plug({ "a", "Pad", 100, 70 });
    // No tap is running, so the plug alone is not enough and this refresh has to start one.
    source.checkTap();
    EXPECT_EQ(source.tapKind(), TouchTap::Kind::listenOnly);
    EXPECT_EQ(countNotes("tap started: listenOnly"), 1);
    EXPECT_TRUE(source.permissions().touchpadsReadable);
    EXPECT_TRUE(source.access().ready());
}

TEST_F(TouchSourceTest, HotPlugRemovalAndLosingTheLastPad)
{
    input.plug({ "a", "First", 100, 70 });
    source.start();
    input.plug({ "b", "Second", 120, 80 });
    // With a tap already running, the plug itself opens the pad; no checkTap() is needed here.
    EXPECT_EQ(countNotes("touchpad opened: Second (b), 120x80 mm"), 1);

    // Tracking ID 4 comes out as id 1, as the source counts fingers from 1 whatever the device
    // calls them.
    input.deliver("b", touches(100.0, { finger(4) }));
    ASSERT_EQ(frames().size(), 1u);
    EXPECT_EQ(frames()[0].touches.at(0).id, 1);
    // Removed with a finger down: the stream was cut.
    input.unplug("b");
    EXPECT_EQ(count(Kind::interrupted), 1);
    // The first pad is still there, so losing the second does not end the tap.
    EXPECT_EQ(source.tapKind(), TouchTap::Kind::listenOnly);

    // Removed with no finger down, and the last one: the tap stays off.
    input.unplug("a");
    EXPECT_EQ(count(Kind::interrupted), 1);
    EXPECT_EQ(countNotes("tap stays off; dropped it and will create a new one when allowed"), 1);
    EXPECT_EQ(source.tapKind(), std::nullopt);

    input.plug({ "c", "Third", 100, 70 });
    source.checkTap();
    EXPECT_EQ(source.tapKind(), TouchTap::Kind::listenOnly);
    // Counted over the whole test: one from start(), one from the refresh after the third pad.
    EXPECT_EQ(countNotes("tap started: listenOnly"), 2);
}

TEST_F(TouchSourceTest, FramesNumberFingersAndEndThem)
{
    input.plug({ "a", "Pad", 100, 50 });
    source.start();
    // On a pad of 100x50 mm, 0.25 and 0.5 become 25 and 25, and 0.75 and 0.1 become 75 and 5. Ids
    // go out in list order, 1 and 2.
    input.deliver("a", touches(1.0, { finger(30, 0.25, 0.5), finger(31, 0.75, 0.1) }));
    // The lifted finger drops out of the frame, and the one left keeps id 2 instead of moving up
    // to 1.
    input.deliver("a", touches(1.01, { lifted(30), finger(31, 0.75, 0.2) }));
    // The last lift still gives a frame, one with no touches, which tells the receiver that the
    // fingers ended.
    input.deliver("a", touches(1.02, { lifted(31) }));
    // An empty report gives an emptyTouches event and no frame, hence three frames from four
    // reports.
    input.deliver("a", touches(1.03, {}));
    const auto list = frames();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], (TouchFrame { 1.0, { { 1, 25, 25, false }, { 2, 75, 5, false } } }));
    EXPECT_EQ(list[1], (TouchFrame { 1.01, { { 2, 75, 10, false } } }));
    EXPECT_EQ(list[2], (TouchFrame { 1.02, {} }));
    EXPECT_EQ(count(Kind::emptyTouches), 1);
}

TEST_F(TouchSourceTest, PowerEventsClearIdentities)
{
    input.plug({ "a", "Pad", 100, 70 });
    source.start();
    input.deliver("a", touches(1.0, { finger(9) }));
    // Sent between two reports of the same tracking ID with no lift in between, so only the power
    // event can explain a new id.
    power.send("did wake");
    input.deliver("a", touches(1.1, { finger(9) }));
    const auto list = frames();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].touches.at(0).id, 1);
    // The same finger through the wake is numbered anew.
    EXPECT_EQ(list[1].touches.at(0).id, 2);
    EXPECT_EQ(countNotes("system: did wake | tap enabled=true"), 1);
    EXPECT_EQ(count(Kind::power), 1);
}

TEST_F(TouchSourceTest, NothingIsReadWhileTheSessionIsInTheBackground)
{
    input.plug({ "a", "Pad", 100, 70 });
    source.start();
    power.send("session resigned");
    EXPECT_FALSE(input.isOpen());
    EXPECT_EQ(source.tapKind(), std::nullopt);
    input.deliver("a", touches(1.0, { finger(1) }));
    // A refresh starts a tap elsewhere when a readable pad is present; in the background it must
    // leave the input closed.
    source.checkTap();
    input.deliver("a", touches(1.1, { finger(1) }));
    EXPECT_TRUE(frames().empty());
    EXPECT_FALSE(input.isOpen());

    power.send("session became active");
    // Becoming active reopens the input by itself, without a refresh.
    EXPECT_TRUE(input.isOpen());
    EXPECT_EQ(source.tapKind(), TouchTap::Kind::listenOnly);
    input.deliver("a", touches(1.2, { finger(1) }));
    // Only the report at 1.2 counts; the two delivered in the background are lost, not held back.
    EXPECT_EQ(frames().size(), 1u);
}

TEST_F(TouchSourceTest, EachPadSizeIsLoggedOnce)
{
    input.plug({ "a", "Small", 100, 70 });
    input.plug({ "b", "Large", 160, 114 });
    source.start();
    // The pads take turns so that each comes back after the other. Remembering only the last size
    // would log each one three times.
    for (int round = 0; round < 3; ++round) {
        input.deliver("a", touches(round, { finger(1) }));
        input.deliver("a", touches(round, { lifted(1) }));
        input.deliver("b", touches(round, { finger(1) }));
        input.deliver("b", touches(round, { lifted(1) }));
    }
    EXPECT_EQ(countNotes("trackpad seen: 100x70 mm"), 1);
    EXPECT_EQ(countNotes("trackpad seen: 160x114 mm"), 1);
    // The last touches came from the large pad, so its size is the one that stands.
    EXPECT_EQ(source.padSizeMM(), (TouchSource::PadSize { 160, 114 }));
}

TEST_F(TouchSourceTest, GuessedSizesAreSaidOncePerPad)
{
    // The last value marks the size as a guess, which is what brings on the note.
    input.plug({ "a", "Old", 70, 53, true });
    source.start();
    source.checkTap();
    // Taking away the only pad drops the tap, so the next refresh opens the pad afresh. The note
    // must stay single even then.
    input.unplug("a");
    input.plug({ "a", "Old", 70, 53, true });
    source.checkTap();
    EXPECT_EQ(countNotes("touchpad Old gives no resolution; taking it as about 70 mm wide with square units"), 1);
}

TEST_F(TouchSourceTest, FingersRestingStillAreRepeated)
{
    input.plug({ "a", "Pad", 100, 70 });
    source.start();
    input.deliver("a", touches(100.0, { finger(1) }));
    // Repeats come every 0.1 s: 0.35 s gives 100.1, 100.2 and 100.3, which with the delivered
    // frame makes four.
    clock.advance(0.35);
    auto list = frames();
    ASSERT_EQ(list.size(), 4u);
    // Compared with a tolerance because steps of 0.1 are not exact in floating point.
    EXPECT_NEAR(list[1].t, 100.1, 1e-9);
    EXPECT_NEAR(list[3].t, 100.3, 1e-9);
    EXPECT_EQ(list[3].touches, list[0].touches);

    // A report puts the repeat off; a lift ends it.
    input.deliver("a", touches(100.38, { lifted(1) }));
    // The lift gave the fifth frame. Were repeats still running, this second would add about ten
    // more.
    clock.advance(1);
    EXPECT_EQ(frames().size(), 5u);
}

TEST_F(TouchSourceTest, ClickpadPressIsPressureAfterTheFrame)
{
    input.plug({ "a", "Pad", 100, 70 });
    std::vector<int> asked;
    // The answer true does not hold back the pressure event, which is still expected below.
    source.dropPressure = [&](int stage) {
        asked.push_back(stage);
        return true;
    };
    source.start();
    // Puts the finger down without a click first, so the note about the pad's size is out of the
    // way before the events are cleared and only those of the press are left.
    input.deliver("a", touches(4.9, { finger(1) }));
    events.clear();
    Report report = touches(5.0, { finger(1) });
    report.clickStage = 1;
    input.deliver("a", report);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::frame);
    EXPECT_EQ(events[1], TouchSource::Event::makePressure(1, 5.0));
    EXPECT_EQ(events[2], TouchSource::Event::makeSystemGesture("type34"));
    EXPECT_EQ(asked, std::vector<int> { 1 });
}

TEST_F(TouchSourceTest, ClicksCannotBeWatchedAndPreviewAsksNothing)
{
    source.start();
    // Drops the notes of the start, so that the comparison below sees the click line alone.
    events.clear();
    EXPECT_FALSE(source.watchClicks(true));
    EXPECT_EQ(notes(), std::vector<std::string> { "click tap: macOS did not allow it" });
    // Switching off answers false as well, so the result alone does not tell a refusal from a
    // stop.
    EXPECT_FALSE(source.watchClicks(false));

    int changes = 0;
    QObject::connect(&source, &TouchSource::changed, [&] { ++changes; });
    // Taken after start(), so that a preview that opened the input would show as a higher number.
    const int openings = input.openings;
    source.usePreviewState();
    // The preview state is made up: no pad is plugged in, yet there is a filtering tap and a pad
    // size.
    EXPECT_EQ(source.permissions(), (PermissionState { .touchpadsReadable = false, .uinputWritable = true }));
    EXPECT_EQ(source.tapKind(), TouchTap::Kind::filtering);
    EXPECT_EQ(source.padSizeMM(), (TouchSource::PadSize { 156, 110 }));
    EXPECT_EQ(input.openings, openings);
    EXPECT_GT(changes, 0);
    const int before = changes;
    // A second call finds the state already in place and must not signal a change again.
    source.usePreviewState();
    EXPECT_EQ(changes, before);
}

} // namespace
} // namespace quorlin
