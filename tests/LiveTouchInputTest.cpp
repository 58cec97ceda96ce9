// The live layer on virtual pads: where /dev/uinput is writable, libevemu
// makes a kernel device from each recording's description, the recording's
// events are written to it report by report, and LinuxTouchInput must hand
// over what the decoder makes of the same events. Skipped without uinput
// (CI machines) and where udev does not mark the virtual pad as a touchpad.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <evemu.h>
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <unistd.h>

#include "Support.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/LinuxTouchInput.hpp"
#include "tests/GuiSupport.hpp"
#include "tests/tools/EvemuRecording.hpp"

namespace quorlin {
namespace {

using quorlin::testing::ensureApplication;

// How long a test waits for what must come, however loaded the machine: it
// ends as soon as it comes.
constexpr int patienceMS = quorlin::testing::generousWaitSeconds * 1000;

template <class Condition> bool spinUntil(Condition done, int milliseconds)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// What a report says, without its time: the live one carries the moment of
// writing.
struct Seen {
    MultitouchDecoder::Report::Kind kind;
    std::vector<MultitouchDecoder::Touch> touches;
    std::optional<int> clickStage;
    friend bool operator==(const Seen&, const Seen&) = default;
};

Seen seen(const MultitouchDecoder::Report& report)
{
    return { report.kind, report.touches, report.clickStage };
}

TEST(LiveTouchInput, VirtualPadsGiveTheDecodersReports)
{
    if (::access("/dev/uinput", W_OK) != 0)
        GTEST_SKIP() << "/dev/uinput is not writable here";
    ensureApplication();
    for (const char* fixture : { "tap3.evemu", "swipe3-left.evemu", "slot-reuse.evemu", "palm.evemu",
             "resolution0.evemu", "tripletap-two-slots.evemu", "clickpad-press.evemu" }) {
        SCOPED_TRACE(fixture);
        const std::string path = std::string(QUORLIN_FIXTURES) + "/" + fixture;
        const auto read = EvemuRecording::read(path);
        ASSERT_TRUE(std::holds_alternative<EvemuRecording>(read));
        const EvemuRecording& recording = std::get<EvemuRecording>(read);

        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), std::fclose);
        ASSERT_TRUE(file);
        const std::unique_ptr<evemu_device, void (*)(evemu_device*)> device(evemu_new(nullptr), evemu_delete);
        ASSERT_GT(evemu_read(device.get(), file.get()), 0);
        if (evemu_create_managed(device.get()) < 0)
            GTEST_SKIP() << "uinput refused to make the virtual pad";
        const std::string node = evemu_get_devnode(device.get());

        std::vector<Seen> live;
        LinuxTouchInput input;
        input.onEvent = [&](const TouchInput::Event& event) {
            if (event.kind == TouchInput::Event::Kind::report && event.pad == node)
                live.push_back(seen(event.report));
        };
        // udev marks the new node as a touchpad a moment after it appears.
        if (!spinUntil([&] { return input.open() && input.openPads() > 0; }, 5000)) {
            evemu_destroy(device.get());
            GTEST_SKIP() << "udev does not mark the virtual pad as a touchpad here";
        }

        std::vector<Seen> expected;
        MultitouchDecoder decoder(recording.pad);
        const FileDescriptor writer(::open(node.c_str(), O_WRONLY | O_CLOEXEC));
        ASSERT_GE(writer.get(), 0);
        for (const InputEvent& event : recording.events) {
            if (const auto report = decoder.feed(event))
                expected.push_back(seen(*report));
            input_event raw {};
            raw.type = event.type;
            raw.code = event.code;
            raw.value = event.value;
            ASSERT_EQ(::write(writer.get(), &raw, sizeof raw), ssize_t(sizeof raw));
            if (event.type == EV_SYN)
                QCoreApplication::processEvents();
        }
        spinUntil([&] { return live.size() >= expected.size(); }, patienceMS);
        input.close();
        evemu_destroy(device.get());
        // The kernel passes on no report that changed nothing; every other
        // report must match.
        EXPECT_EQ(live, expected);
    }
}

// libevdev reads the device's slots when it opens it; a device made in memory
// holds them as a pad would, without uinput.
TEST(LiveTouchInput, ReadsTheValuesAPadHoldsWhenOpened)
{
    const std::unique_ptr<libevdev, void (*)(libevdev*)> device(libevdev_new(), libevdev_free);
    const input_absinfo slotAxis { 0, 0, 1, 0, 0, 0 };
    const input_absinfo ids { 0, 0, 65535, 0, 0, 0 };
    const input_absinfo positions { 0, 0, 1000, 0, 0, 10 };
    const input_absinfo tools { 0, 0, MT_TOOL_MAX, 0, 0, 0 };
    ASSERT_EQ(libevdev_enable_event_code(device.get(), EV_ABS, ABS_MT_SLOT, &slotAxis), 0);
    for (const auto& [code, info] :
        { std::pair { ABS_MT_TRACKING_ID, &ids }, std::pair { ABS_MT_POSITION_X, &positions },
            std::pair { ABS_MT_POSITION_Y, &positions }, std::pair { ABS_MT_TOOL_TYPE, &tools } })
        ASSERT_EQ(libevdev_enable_event_code(device.get(), EV_ABS, code, info), 0);
    for (const unsigned key : { BTN_LEFT, BTN_TOOL_FINGER, BTN_TOOL_DOUBLETAP, BTN_TOOL_TRIPLETAP })
        ASSERT_EQ(libevdev_enable_event_code(device.get(), EV_KEY, key, nullptr), 0);
    libevdev_set_slot_value(device.get(), 0, ABS_MT_POSITION_X, 640);
    libevdev_set_slot_value(device.get(), 0, ABS_MT_POSITION_Y, 100);
    libevdev_set_slot_value(device.get(), 1, ABS_MT_TRACKING_ID, 7);
    libevdev_set_slot_value(device.get(), 1, ABS_MT_POSITION_X, 300);
    libevdev_set_slot_value(device.get(), 1, ABS_MT_POSITION_Y, 400);
    libevdev_set_slot_value(device.get(), 1, ABS_MT_TOOL_TYPE, MT_TOOL_PALM);
    libevdev_set_event_value(device.get(), EV_ABS, ABS_MT_SLOT, 1);
    libevdev_set_event_value(device.get(), EV_KEY, BTN_TOOL_DOUBLETAP, 1);
    libevdev_set_event_value(device.get(), EV_KEY, BTN_LEFT, 1);

    PadState expected;
    expected.slotValues = { { -1, 640, 100, 0 }, { 7, 300, 400, MT_TOOL_PALM } };
    expected.currentSlot = 1;
    expected.toolFingers = 2;
    expected.button = true;
    EXPECT_EQ(LinuxTouchInput::stateOf(device.get()), expected);
}

// A virtual pad touched and let go before it is opened keeps the last
// position and slot; the next finger, sent as the kernel sends it (only what
// changed), is placed where it lands, not at 0.
TEST(LiveTouchInput, APadOpenedWithHeldValuesPlacesTheNextFingerWhereItLands)
{
    if (::access("/dev/uinput", W_OK) != 0)
        GTEST_SKIP() << "/dev/uinput is not writable here";
    ensureApplication();
    const std::string path = std::string(QUORLIN_FIXTURES) + "/tap3.evemu";
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), std::fclose);
    ASSERT_TRUE(file);
    const std::unique_ptr<evemu_device, void (*)(evemu_device*)> device(evemu_new(nullptr), evemu_delete);
    ASSERT_GT(evemu_read(device.get(), file.get()), 0);
    if (evemu_create_managed(device.get()) < 0)
        GTEST_SKIP() << "uinput refused to make the virtual pad";
    const std::string node = evemu_get_devnode(device.get());
    const FileDescriptor writer(::open(node.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_GE(writer.get(), 0);
    const int x = evemu_get_abs_minimum(device.get(), ABS_MT_POSITION_X)
        + (evemu_get_abs_maximum(device.get(), ABS_MT_POSITION_X)
              - evemu_get_abs_minimum(device.get(), ABS_MT_POSITION_X))
            / 4;
    const int y = evemu_get_abs_minimum(device.get(), ABS_MT_POSITION_Y);
    auto write = [&](std::vector<input_event> events) {
        events.push_back({ {}, EV_SYN, SYN_REPORT, 0 });
        for (const input_event& event : events)
            ASSERT_EQ(::write(writer.get(), &event, sizeof event), ssize_t(sizeof event));
    };
    write({ { {}, EV_ABS, ABS_MT_SLOT, 1 }, { {}, EV_ABS, ABS_MT_TRACKING_ID, 40 },
        { {}, EV_ABS, ABS_MT_POSITION_X, x }, { {}, EV_ABS, ABS_MT_POSITION_Y, y } });
    write({ { {}, EV_ABS, ABS_MT_TRACKING_ID, -1 } });

    std::vector<MultitouchDecoder::Report> live;
    LinuxTouchInput input;
    input.onEvent = [&](const TouchInput::Event& event) {
        if (event.kind == TouchInput::Event::Kind::report && event.pad == node)
            live.push_back(event.report);
    };
    if (!spinUntil([&] { return input.open() && input.openPads() > 0; }, 5000)) {
        evemu_destroy(device.get());
        GTEST_SKIP() << "udev does not mark the virtual pad as a touchpad here";
    }
    // The same slot and place: the kernel passes on only the new tracking id.
    write({ { {}, EV_ABS, ABS_MT_SLOT, 1 }, { {}, EV_ABS, ABS_MT_TRACKING_ID, 41 },
        { {}, EV_ABS, ABS_MT_POSITION_X, x }, { {}, EV_ABS, ABS_MT_POSITION_Y, y } });
    spinUntil([&] { return !live.empty(); }, patienceMS);
    input.close();
    evemu_destroy(device.get());
    ASSERT_EQ(live.size(), 1u);
    ASSERT_EQ(live[0].touches.size(), 1u);
    EXPECT_EQ(live[0].touches[0].trackingID, 41);
    EXPECT_NEAR(live[0].touches[0].x, 0.25, 0.01);
    EXPECT_NEAR(live[0].touches[0].y, 1.0, 0.01);
}

// Which input devices make a touchpad set to be off beside a mouse go off.
TEST(LiveTouchInput, AMouseOrPointingStickOnUsbOrBluetoothIsExternal)
{
    using Facts = LinuxTouchInput::DeviceFacts;
    struct Case {
        const char* device;
        Facts facts;
        bool external;
    };
    const std::vector<Case> cases {
        { "a USB mouse", { true, true, false, false, BUS_USB }, true },
        { "a Bluetooth mouse", { true, true, false, false, BUS_BLUETOOTH }, true },
        { "a USB keyboard's pointing stick", { true, false, true, false, BUS_USB }, true },
        { "the laptop's own pointing stick", { true, false, true, false, BUS_I8042 }, false },
        { "a mouse on the laptop's own bus", { true, true, false, false, BUS_I2C }, false },
        { "a USB touchpad", { true, false, false, true, BUS_USB }, false },
        { "a USB touchpad that also says mouse", { true, true, false, true, BUS_USB }, false },
        { "a USB keyboard", { true, false, false, false, BUS_USB }, false },
        { "a virtual mouse", { true, true, false, false, BUS_VIRTUAL }, false },
        { "the mouse's input device, not its event node", { false, true, false, false, BUS_USB }, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinuxTouchInput::isExternalMouse(c.facts), c.external) << c.device;
}

// A USB mouse plugged in and unplugged while the pads are read is heard, as
// the desktop hears it.
TEST(LiveTouchInput, AnExternalMousePluggedInAndUnpluggedIsFollowed)
{
    if (::access("/dev/uinput", W_OK) != 0)
        GTEST_SKIP() << "/dev/uinput is not writable here";
    ensureApplication();
    LinuxTouchInput input;
    int heard = 0;
    input.onEvent = [&](const TouchInput::Event& event) {
        if (event.kind == TouchInput::Event::Kind::mice)
            ++heard;
    };
    input.open();
    const int before = input.externalMice();

    const std::unique_ptr<libevdev, void (*)(libevdev*)> mouse(libevdev_new(), libevdev_free);
    libevdev_set_name(mouse.get(), "Quorlin test mouse");
    libevdev_set_id_bustype(mouse.get(), BUS_USB);
    libevdev_enable_event_code(mouse.get(), EV_REL, REL_X, nullptr);
    libevdev_enable_event_code(mouse.get(), EV_REL, REL_Y, nullptr);
    libevdev_enable_event_code(mouse.get(), EV_KEY, BTN_LEFT, nullptr);
    libevdev_enable_event_code(mouse.get(), EV_KEY, BTN_RIGHT, nullptr);
    libevdev_uinput* made = nullptr;
    if (libevdev_uinput_create_from_device(mouse.get(), LIBEVDEV_UINPUT_OPEN_MANAGED, &made) != 0)
        GTEST_SKIP() << "uinput refused to make the mouse";
    const bool plugged = spinUntil([&] { return input.externalMice() == before + 1; }, 5000);
    libevdev_uinput_destroy(made);
    if (!plugged) {
        input.close();
        GTEST_SKIP() << "udev does not announce the virtual mouse here";
    }
    EXPECT_TRUE(spinUntil([&] { return input.externalMice() == before; }, patienceMS));
    EXPECT_GE(heard, 2);
    input.close();
    EXPECT_EQ(input.externalMice(), 0);
}

} // namespace
} // namespace quorlin
