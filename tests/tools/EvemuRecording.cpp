/*
 * Turns a recording into the pad description and the event list that the decoder takes. One open
 * file serves two steps in a fixed order: libevemu parses the device description at its head, then
 * the events are read from where that parse stopped. The description is copied out of the evemu
 * device into plain values, so the result holds nothing of libevemu's. Failures before the first
 * event come back as a sentence instead of a recording.
 */
#include "tests/tools/EvemuRecording.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include <evemu.h>
#include <linux/input.h>

#include "quorlin/platform/linux/FileDescriptor.hpp"

namespace quorlin {

namespace {

PadAxis axisOf(const evemu_device* device, int code)
{
    return { evemu_get_abs_minimum(device, code), evemu_get_abs_maximum(device, code),
        evemu_get_abs_resolution(device, code) };
}

// The slot count the live reader takes from libevdev, the slot axis's maximum
// plus one; a count no int holds (a damaged or made-up recording) counts as
// none, as it comes out of libevdev, so the pad is refused for want of slots.
int slotCountOf(int maximum)
{
    // Widened to 64 bits before the addition, since the largest int plus one would overflow an
    // int. A maximum of 4 gives 5 slots, -1 gives 0, and 2147483647 gives 2147483648, which no int
    // holds and so becomes 0.
    const std::int64_t count = std::int64_t(maximum) + 1;
    return count < 1 || count > std::numeric_limits<int>::max() ? 0 : int(count);
}

} // namespace

PadDescription EvemuRecording::describe(const evemu_device* device)
{
    PadDescription pad;
    if (const char* name = evemu_get_name(device))
        pad.name = name;
    pad.hasSlots = evemu_has_event(device, EV_ABS, ABS_MT_SLOT);
    pad.slotCount = pad.hasSlots ? slotCountOf(evemu_get_abs_maximum(device, ABS_MT_SLOT)) : 0;
    pad.hasPositions
        = evemu_has_event(device, EV_ABS, ABS_MT_POSITION_X) && evemu_has_event(device, EV_ABS, ABS_MT_POSITION_Y);
    pad.x = axisOf(device, ABS_MT_POSITION_X);
    pad.y = axisOf(device, ABS_MT_POSITION_Y);
    pad.pointer = evemu_has_prop(device, INPUT_PROP_POINTER);
    pad.buttonpad = evemu_has_prop(device, INPUT_PROP_BUTTONPAD);
    pad.direct = evemu_has_prop(device, INPUT_PROP_DIRECT);
    pad.semiMT = evemu_has_prop(device, INPUT_PROP_SEMI_MT);
    // Stops at the first property found. INPUT_PROP_MAX is itself a valid number, hence <=.
    for (int property = 0; property <= INPUT_PROP_MAX && !pad.hasProperties; ++property)
        pad.hasProperties = evemu_has_prop(device, property);
    pad.fingerTool = evemu_has_event(device, EV_KEY, BTN_TOOL_FINGER);
    pad.penTool = evemu_has_event(device, EV_KEY, BTN_TOOL_PEN);
    return pad;
}

std::variant<EvemuRecording, std::string> EvemuRecording::read(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "r"), std::fclose);
    if (!file)
        return "cannot open: " + errorText(errno);
    const std::unique_ptr<evemu_device, void (*)(evemu_device*)> device(evemu_new(nullptr), evemu_delete);
    if (!device)
        return std::string("cannot read: out of memory");
    if (evemu_read(device.get(), file.get()) <= 0)
        return std::string("not an evemu recording: no device description");
    EvemuRecording recording;
    recording.pad = describe(device.get());
    input_event event {};
    // Ends at the first result that is not positive and keeps what was read until then; a
    // recording without events still succeeds.
    while (evemu_read_event(file.get(), &event) > 0) {
        // Seconds and microseconds become one number: 12 s and 500000 µs give 12.5.
        recording.events.push_back({ double(event.input_event_sec) + double(event.input_event_usec) / 1e6, event.type,
            event.code, event.value });
    }
    return recording;
}

} // namespace quorlin
