// The input road over recordings: the decoder, the touch source and the
// recognizer as the touch-replay tool drives them, one table of recordings
// written in evemu's format; the tool as a program; the decoder's rules that
// recordings cannot show.
#include <algorithm>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <linux/input.h>

#include "Support.hpp"
#include "tests/tools/EvemuRecording.hpp"
#include "tests/tools/TouchReplay.hpp"

namespace quorlin {
namespace {

using Kind = TouchSource::Event::Kind;
using testing::Outcome;

TouchReplay::Result replay(const std::string& fixture)
{
    const auto recording = EvemuRecording::read(std::string(QUORLIN_FIXTURES) + "/" + fixture);
    if (const auto* problem = std::get_if<std::string>(&recording))
        throw std::runtime_error(fixture + ": " + *problem);
    auto result = TouchReplay::run(std::get<EvemuRecording>(recording));
    if (const auto* refusal = std::get_if<std::string>(&result))
        throw std::runtime_error(fixture + ": " + *refusal);
    return std::get<TouchReplay::Result>(result);
}

std::vector<std::string> codes(const TouchReplay::Result& result)
{
    std::vector<std::string> list;
    for (const auto& gesture : result.gestures)
        list.push_back(gesture.gesture.code());
    return list;
}

std::vector<TouchFrame> frames(const TouchReplay::Result& result)
{
    std::vector<TouchFrame> list;
    for (const auto& event : result.events) {
        if (event.kind == Kind::frame)
            list.push_back(event.frame);
    }
    return list;
}

std::vector<std::int64_t> idsOf(const TouchFrame& frame)
{
    std::vector<std::int64_t> ids;
    for (const auto& touch : frame.touches)
        ids.push_back(touch.id);
    return ids;
}

int countNotes(const TouchReplay::Result& result, const std::string& part)
{
    return int(std::count_if(result.events.begin(), result.events.end(), [&](const TouchSource::Event& event) {
        return event.kind == Kind::note && event.text.find(part) != std::string::npos;
    }));
}

struct Row {
    const char* fixture;
    std::vector<std::string> gestures;
    std::function<void(const TouchReplay::Result&)> more;
};

const std::vector<Row> rows {
    { "tap3.evemu", { "tap3" },
        [](const auto& result) {
            const auto list = frames(result);
            ASSERT_FALSE(list.empty());
            EXPECT_EQ(idsOf(list[1]), (std::vector<std::int64_t> { 1, 2, 3 }));
            // The pad is 103.5 by 67.6 mm; the first finger landed at x 1300,
            // y 1000 of 3209 by 2097, counted from the top.
            EXPECT_NEAR(list[0].touches[0].x, 103.516 * 1300 / 3209, 0.01);
            EXPECT_NEAR(list[0].touches[0].y, 67.645 * (1 - 1000.0 / 2097), 0.01);
            EXPECT_TRUE(list.back().touches.empty());
            EXPECT_EQ(countNotes(result, "trackpad seen: 104x68 mm"), 1);
        } },
    // An older kernel's pad: no properties, but a finger tool and no pen.
    { "no-properties.evemu", { "tap3" }, nullptr },
    { "swipe3-left.evemu", { "swipe3-left" }, nullptr },
    { "slot-reuse.evemu", { "tap2", "tap2" },
        [](const auto& result) {
            std::vector<std::vector<std::int64_t>> contacts;
            for (const auto& frame : frames(result)) {
                if (!frame.touches.empty() && (contacts.empty() || idsOf(frame) != contacts.back()))
                    contacts.push_back(idsOf(frame));
            }
            // New tracking ids in the same slots are new fingers.
            EXPECT_EQ(contacts, (std::vector<std::vector<std::int64_t>> { { 1, 2 }, { 3, 4 } }));
        } },
    { "palm.evemu", { "tap3" },
        [](const auto& result) {
            const auto list = frames(result);
            EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](const TouchFrame& frame) {
                return std::count_if(frame.touches.begin(), frame.touches.end(), [](const TouchPoint& touch) {
                    return touch.resting;
                }) == (frame.touches.empty() ? 0 : 1);
            }));
        } },
    { "resolution0.evemu", { "swipe3-left" },
        [](const auto& result) {
            EXPECT_EQ(countNotes(result, "gives no resolution; taking it as about 70 mm wide"), 1);
            // 70 mm wide; the height keeps the ratio of the ranges, 3040 to 4000.
            EXPECT_EQ(countNotes(result, "trackpad seen: 70x53 mm"), 1);
        } },
    { "tripletap-two-slots.evemu", { "tap3" },
        [](const auto& result) {
            const auto list = frames(result);
            EXPECT_TRUE(std::any_of(
                list.begin(), list.end(), [](const TouchFrame& frame) { return frame.touches.size() == 3; }));
        } },
    // A pad of two slots feels up to five fingers, the rest counted by its
    // BTN_TOOL keys. Going up the kernel lets the old count go before the
    // new one comes; going down it sends the new count first, so for a
    // moment two are down: the lower, newer one is the count.
    { "five-fingers-two-slots.evemu", {},
        [](const auto& result) {
            std::vector<std::size_t> counts;
            for (const auto& frame : frames(result)) {
                if (counts.empty() || counts.back() != frame.touches.size())
                    counts.push_back(frame.touches.size());
            }
            EXPECT_EQ(counts, (std::vector<std::size_t> { 1, 2, 3, 4, 5, 4, 3, 2, 1, 0 }));
            // Every count holds for the whole of its step, not only its first report.
            const auto list = frames(result);
            const std::vector<std::size_t> steps { 1, 2, 3, 4, 5, 4, 3, 2, 1 };
            ASSERT_EQ(list.size(), steps.size() * 5 + 1);
            for (std::size_t i = 0; i + 1 < list.size(); ++i)
                EXPECT_EQ(list[i].touches.size(), steps[i / 5]) << "report " << i;
            const auto fiveAt = std::find_if(
                list.begin(), list.end(), [](const TouchFrame& frame) { return frame.touches.size() == 5; });
            ASSERT_NE(fiveAt, list.end());
            EXPECT_EQ(idsOf(*fiveAt), (std::vector<std::int64_t> { 1, 2, 3, 4, 5 }));
        } },
    { "clickpad-press.evemu", {},
        [](const auto& result) {
            std::vector<std::string> order;
            for (const auto& event : result.events) {
                if (event.kind == Kind::pressure)
                    order.push_back("pressure " + std::to_string(event.stage));
                else if (event.kind == Kind::systemGesture)
                    order.push_back(event.text);
            }
            EXPECT_EQ(order, (std::vector<std::string> { "pressure 1", "type34", "pressure 0", "type34" }));
        } },
    { "dropped-mid-contact.evemu", { "swipe3-left" },
        [](const auto& result) {
            const auto interrupted = std::find_if(result.events.begin(), result.events.end(),
                [](const TouchSource::Event& event) { return event.kind == Kind::interrupted; });
            ASSERT_NE(interrupted, result.events.end());
            EXPECT_EQ(std::count_if(result.events.begin(), result.events.end(),
                          [](const TouchSource::Event& event) { return event.kind == Kind::interrupted; }),
                1);
            // The report the drop spoiled is left out; the fingers go on after it.
            EXPECT_TRUE(std::any_of(interrupted, result.events.end(), [](const TouchSource::Event& event) {
                return event.kind == Kind::frame && event.frame.touches.size() == 3;
            }));
            EXPECT_EQ(result.frames, 26);
        } },
    // Too long for a tap; a hold only where one is assigned.
    { "still-fingers.evemu", {},
        [](const auto& result) {
            // Every packet is a report, also one with nothing but its
            // timestamp: the first frame and then one per 7 ms packet, so a
            // hold hears still fingers for as long as the pad sends.
            const auto list = frames(result);
            EXPECT_EQ(std::count_if(
                          list.begin(), list.end(), [](const TouchFrame& frame) { return frame.touches.size() == 3; }),
                101);
        } },
};

TEST(TouchReplay, RecordingsGiveTheirGestures)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture);
        const auto result = replay(row.fixture);
        EXPECT_EQ(codes(result), row.gestures);
        if (row.more)
            row.more(result);
    }
}

// --- the tool as a program ------------------------------------------------------

class TouchReplayTool : public testing::FolderTest {
protected:
    TouchReplayTool()
        : FolderTest("replay")
    {
    }

    Outcome run(const std::string& fixture)
    {
        const std::string path = std::string(QUORLIN_FIXTURES) + "/" + fixture;
        const pid_t child = ::fork();
        if (child == 0) {
            const int out = ::open(at("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = ::open(at("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::alarm(60);
            ::execl(QUORLIN_TOUCH_REPLAY, QUORLIN_TOUCH_REPLAY, path.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp("stdout"), slurp("stderr") };
    }
};

TEST_F(TouchReplayTool, PrintsNotesGesturesAndTheCount)
{
    const Outcome outcome = run("slot-reuse.evemu");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find("note: tap started: listenOnly\n"), std::string::npos);
    EXPECT_NE(outcome.out.find("\n0.520 tap2\n1.720 tap2\n"), std::string::npos);
    EXPECT_TRUE(outcome.out.ends_with("frames: 20, gestures: 2\n"));
}

TEST_F(TouchReplayTool, RefusesDevicesItCannotServe)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        { "touchscreen.evemu", "not a touchpad" },
        { "semi-mt.evemu", "only the outline of the fingers" },
        { "no-slots.evemu", "no multitouch slots" },
    };
    for (const auto& [fixture, why] : cases) {
        SCOPED_TRACE(fixture);
        const Outcome outcome = run(fixture);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(why), std::string::npos);
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1);
    }
}

// --- the decoder's rules beyond the recordings -----------------------------------

PadDescription clickpad()
{
    PadDescription pad;
    pad.name = "pad";
    pad.hasSlots = true;
    pad.slotCount = 2;
    pad.hasPositions = true;
    pad.x = { 0, 1000, 10 };
    pad.y = { 0, 500, 10 };
    pad.hasProperties = true;
    pad.pointer = true;
    pad.buttonpad = true;
    pad.fingerTool = true;
    return pad;
}

TEST(MultitouchDecoder, ResyncAfterADropCountsAndStaleEventsDoNot)
{
    MultitouchDecoder decoder(clickpad());
    auto feed = [&](std::uint16_t type, std::uint16_t code, std::int32_t value) {
        return decoder.feed({ 1.0, type, code, value });
    };
    feed(EV_ABS, ABS_MT_SLOT, 0);
    feed(EV_ABS, ABS_MT_TRACKING_ID, 7);
    feed(EV_ABS, ABS_MT_POSITION_X, 100);
    ASSERT_TRUE(feed(EV_SYN, SYN_REPORT, 0));

    // A recording goes on with what the kernel still had: ignored.
    const auto dropped = feed(EV_SYN, SYN_DROPPED, 0);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->kind, MultitouchDecoder::Report::Kind::dropped);
    feed(EV_ABS, ABS_MT_POSITION_X, 900);
    EXPECT_FALSE(feed(EV_SYN, SYN_REPORT, 0));
    const auto after = feed(EV_SYN, SYN_REPORT, 0);
    ASSERT_TRUE(after);
    EXPECT_DOUBLE_EQ(after->touches.at(0).x, 0.1);

    // The live layer's resync: the device's present state counts at once.
    feed(EV_SYN, SYN_DROPPED, 0);
    decoder.resynchronise();
    feed(EV_ABS, ABS_MT_TRACKING_ID, -1);
    const auto synced = feed(EV_SYN, SYN_REPORT, 0);
    ASSERT_TRUE(synced);
    ASSERT_EQ(synced->touches.size(), 1u);
    EXPECT_TRUE(synced->touches[0].ended);
    EXPECT_EQ(feed(EV_SYN, SYN_REPORT, 0)->kind, MultitouchDecoder::Report::Kind::empty);
}

TEST(MultitouchDecoder, ANewTrackingIDInAnOccupiedSlotEndsTheOldTouch)
{
    MultitouchDecoder decoder(clickpad());
    decoder.feed({ 0, EV_ABS, ABS_MT_TRACKING_ID, 1 });
    decoder.feed({ 0, EV_SYN, SYN_REPORT, 0 });
    decoder.feed({ 0.1, EV_ABS, ABS_MT_TRACKING_ID, 2 });
    const auto report = decoder.feed({ 0.1, EV_SYN, SYN_REPORT, 0 });
    ASSERT_TRUE(report);
    ASSERT_EQ(report->touches.size(), 2u);
    EXPECT_EQ(report->touches[0].trackingID, 1);
    EXPECT_TRUE(report->touches[0].ended);
    EXPECT_EQ(report->touches[1].trackingID, 2);
    EXPECT_FALSE(report->touches[1].ended);
}

// A pad that follows two fingers but feels up to four counts the others only
// through its BTN_TOOL_* keys: the count goes up finger by finger and down
// again, and each finger it no longer counts ends once.
TEST(MultitouchDecoder, ToolKeysCountFingersBeyondTheSlotsGoingDownAndUp)
{
    MultitouchDecoder decoder(clickpad());
    double t = 1.0;
    auto feed = [&](std::uint16_t type, std::uint16_t code, std::int32_t value) {
        return decoder.feed({ t, type, code, value });
    };
    using Seen = std::vector<std::pair<std::int64_t, bool>>;
    auto report = [&] {
        const auto made = feed(EV_SYN, SYN_REPORT, 0);
        t += 0.01;
        Seen seen;
        for (const auto& touch : made ? made->touches : std::vector<MultitouchDecoder::Touch> {})
            seen.emplace_back(touch.trackingID, touch.ended);
        return seen;
    };
    // The kernel lets the old tool go and presses the new one in one report.
    auto tool = [&](std::uint16_t from, std::uint16_t to) {
        feed(EV_KEY, from, 0);
        feed(EV_KEY, to, 1);
    };
    feed(EV_ABS, ABS_MT_SLOT, 0);
    feed(EV_ABS, ABS_MT_TRACKING_ID, 1);
    feed(EV_ABS, ABS_MT_POSITION_X, 100);
    feed(EV_ABS, ABS_MT_SLOT, 1);
    feed(EV_ABS, ABS_MT_TRACKING_ID, 2);
    feed(EV_ABS, ABS_MT_POSITION_X, 200);
    feed(EV_KEY, BTN_TOOL_DOUBLETAP, 1);
    EXPECT_EQ(report(), (Seen { { 1, false }, { 2, false } }));
    tool(BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP);
    EXPECT_EQ(report(), (Seen { { 1, false }, { 2, false }, { -1, false } }));
    tool(BTN_TOOL_TRIPLETAP, BTN_TOOL_QUADTAP);
    EXPECT_EQ(report(), (Seen { { 1, false }, { 2, false }, { -1, false }, { -2, false } }));
    tool(BTN_TOOL_QUADTAP, BTN_TOOL_TRIPLETAP);
    EXPECT_EQ(report(), (Seen { { 1, false }, { 2, false }, { -1, false }, { -2, true } }));
    tool(BTN_TOOL_TRIPLETAP, BTN_TOOL_DOUBLETAP);
    EXPECT_EQ(report(), (Seen { { 1, false }, { 2, false }, { -1, true } }));
    EXPECT_EQ(report(), (Seen { { 1, false }, { 2, false } }));
}

// A pad opened while its slots hold values (a finger lifted before the start,
// a replug, a switch back to this session): the kernel goes on sending only
// what changes, so the decoder starts from what the device holds.
TEST(MultitouchDecoder, APadOpenedWithHeldValuesStartsFromThem)
{
    using Touches = std::vector<MultitouchDecoder::Touch>;
    PadState held;
    held.slotValues = { { -1, 640, 100, 0 }, { -1, 0, 0, 0 } };
    PadState resting = held;
    resting.slotValues[0].trackingID = 5;
    PadState secondSlot = resting;
    secondSlot.currentSlot = 1;
    struct Case {
        const char* pad;
        PadState state;
        std::vector<InputEvent> events;
        Touches touches;
    };
    const std::vector<Case> cases {
        { "a finger lands where the last one lifted: only its tracking id comes", held,
            { { 1, EV_ABS, ABS_MT_TRACKING_ID, 9 } }, { { 9, false, 0.64, 0.8, false } } },
        { "a finger rests since before the start and moves along x", resting, { { 1, EV_ABS, ABS_MT_POSITION_X, 700 } },
            { { 5, false, 0.7, 0.8, false } } },
        { "a second finger lands in the slot last chosen, without a slot event", secondSlot,
            { { 1, EV_ABS, ABS_MT_TRACKING_ID, 9 }, { 1, EV_ABS, ABS_MT_POSITION_X, 200 },
                { 1, EV_ABS, ABS_MT_POSITION_Y, 250 } },
            { { 5, false, 0.64, 0.8, false }, { 9, false, 0.2, 0.5, false } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        MultitouchDecoder decoder(clickpad());
        decoder.seed(c.state);
        for (const InputEvent& event : c.events)
            EXPECT_FALSE(decoder.feed(event));
        const auto report = decoder.feed({ 1, EV_SYN, SYN_REPORT, 0 });
        ASSERT_TRUE(report);
        ASSERT_EQ(report->touches.size(), c.touches.size());
        for (std::size_t i = 0; i < c.touches.size(); ++i) {
            EXPECT_EQ(report->touches[i].trackingID, c.touches[i].trackingID);
            EXPECT_EQ(report->touches[i].ended, c.touches[i].ended);
            EXPECT_NEAR(report->touches[i].x, c.touches[i].x, 1e-9);
            EXPECT_NEAR(report->touches[i].y, c.touches[i].y, 1e-9);
        }
    }
}

TEST(MultitouchDecoder, RefusesWhatIsNoTouchpad)
{
    PadDescription screen = clickpad();
    screen.direct = true;
    PadDescription outline = clickpad();
    outline.semiMT = true;
    PadDescription slotless = clickpad();
    slotless.hasSlots = false;
    PadDescription mouse = clickpad();
    mouse.pointer = mouse.buttonpad = false;
    EXPECT_EQ(refusalOf(clickpad()), std::nullopt);
    EXPECT_EQ(refusalOf(screen), PadRefusal::notTouchpad);
    EXPECT_EQ(refusalOf(mouse), PadRefusal::notTouchpad);
    EXPECT_EQ(refusalOf(outline), PadRefusal::outlineOnly);
    EXPECT_EQ(refusalOf(slotless), PadRefusal::noSlots);
}

// Devices whose description carries no input properties, judged by their
// keys as udev judges touchpads.
TEST(MultitouchDecoder, JudgesDevicesWithoutPropertiesByTheirTools)
{
    PadDescription older = clickpad();
    older.hasProperties = older.pointer = older.buttonpad = false;
    PadDescription screen = older;
    screen.fingerTool = false;
    PadDescription tablet = older;
    tablet.penTool = true;
    PadDescription listed = older;
    listed.hasProperties = true;
    struct Case {
        const char* device;
        PadDescription pad;
        std::optional<PadRefusal> refusal;
    };
    const std::vector<Case> cases {
        { "a pad with a finger tool and no pen", older, std::nullopt },
        { "a touchscreen: no finger tool", screen, PadRefusal::notTouchpad },
        { "a tablet: a pen as well", tablet, PadRefusal::notTouchpad },
        { "properties given, neither pointer nor buttonpad", listed, PadRefusal::notTouchpad },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(refusalOf(c.pad), c.refusal);
    }
}

// A recording that claims the most slots an int can number, 2^31 - 1 as the
// slot axis's maximum: refused for want of slots, as libevdev's count leaves
// the live reader, never counted past the int.
TEST_F(TouchReplayTool, RefusesARecordingWithMoreSlotsThanAnIntCounts)
{
    std::string text = testing::readBytes(std::string(QUORLIN_FIXTURES) + "/tap3.evemu");
    const std::string slotAxis = "A: 2f 0 4 0 0 0\n";
    const std::size_t at = text.find(slotAxis);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, slotAxis.size(), "A: 2f 0 2147483647 0 0 0\n");
    put("many-slots.evemu", text);
    const auto recording = EvemuRecording::read(this->at("many-slots.evemu"));
    ASSERT_TRUE(std::holds_alternative<EvemuRecording>(recording));
    EXPECT_EQ(std::get<EvemuRecording>(recording).pad.slotCount, 0);
    const auto replayed = TouchReplay::run(std::get<EvemuRecording>(recording));
    ASSERT_TRUE(std::holds_alternative<std::string>(replayed));
    EXPECT_NE(std::get<std::string>(replayed).find("no multitouch slots"), std::string::npos);
}

} // namespace
} // namespace quorlin
