// An evemu recording read with libevemu: the device's description and its
// events, as the decoder takes them.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "quorlin/platform/linux/MultitouchDecoder.hpp"

struct evemu_device;

namespace quorlin {

struct EvemuRecording {
    PadDescription pad;
    std::vector<InputEvent> events;

    // The recording, or why it cannot be read.
    static std::variant<EvemuRecording, std::string> read(const std::string& path);
    // What the decoder needs from evemu's description of a device.
    static PadDescription describe(const evemu_device* device);
};

} // namespace quorlin
