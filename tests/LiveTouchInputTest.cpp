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
        spinUntil([&] { return live.size() >= expected.size(); }, 5000);
        input.close();
        evemu_destroy(device.get());
        // The kernel passes on no report that changed nothing; every other
        // report must match.
        EXPECT_EQ(live, expected);
    }
}

} // namespace
} // namespace quorlin
