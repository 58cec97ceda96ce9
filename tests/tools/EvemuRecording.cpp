#include "tests/tools/EvemuRecording.hpp"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <evemu.h>
#include <linux/input.h>

#include "quorlin/platform/FileDescriptor.hpp"

namespace quorlin {

namespace {

PadAxis axisOf(const evemu_device* device, int code)
{
    return { evemu_get_abs_minimum(device, code), evemu_get_abs_maximum(device, code),
        evemu_get_abs_resolution(device, code) };
}

} // namespace

PadDescription EvemuRecording::describe(const evemu_device* device)
{
    PadDescription pad;
    if (const char* name = evemu_get_name(device))
        pad.name = name;
    pad.hasSlots = evemu_has_event(device, EV_ABS, ABS_MT_SLOT);
    pad.slotCount = pad.hasSlots ? evemu_get_abs_maximum(device, ABS_MT_SLOT) + 1 : 0;
    pad.hasPositions
        = evemu_has_event(device, EV_ABS, ABS_MT_POSITION_X) && evemu_has_event(device, EV_ABS, ABS_MT_POSITION_Y);
    pad.x = axisOf(device, ABS_MT_POSITION_X);
    pad.y = axisOf(device, ABS_MT_POSITION_Y);
    pad.pointer = evemu_has_prop(device, INPUT_PROP_POINTER);
    pad.buttonpad = evemu_has_prop(device, INPUT_PROP_BUTTONPAD);
    pad.direct = evemu_has_prop(device, INPUT_PROP_DIRECT);
    pad.semiMT = evemu_has_prop(device, INPUT_PROP_SEMI_MT);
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
    while (evemu_read_event(file.get(), &event) > 0) {
        recording.events.push_back({ double(event.input_event_sec) + double(event.input_event_usec) / 1e6, event.type,
            event.code, event.value });
    }
    return recording;
}

} // namespace quorlin
