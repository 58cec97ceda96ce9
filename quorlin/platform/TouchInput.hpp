// The touchpads of this computer as one stream of decoded reports: pads are
// found and followed as they come and go, and each is read without taking it
// from the desktop. Mice plugged in beside them are followed too: a desktop
// may switch its touchpads off while one is. The live layer is
// LinuxTouchInput; the checks and the replay tool drive PretendTouchInput.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quorlin/platform/PadReport.hpp"

namespace quorlin {

class TouchInput {
public:
    struct Event {
        enum class Kind {
            report, // `report` from pad `pad`
            added, // pad `pad` was opened
            removed, // pad `pad` went away; `midContact` when fingers were down
            note, // `text` is one log line
            mice, // an external mouse came or went: see externalMice()
        };
        Kind kind = Kind::note;
        // Identifies the pad while it is present (its device node).
        std::string pad;
        std::string name;
        // The pad's vendor and product numbers, as the kernel gives them.
        int vendor = 0;
        int product = 0;
        PadReport report;
        // The pad's size, and whether it is a guess for want of a resolution.
        double widthMM = 0;
        double heightMM = 0;
        bool sizeGuessed = false;
        bool midContact = false;
        std::string text;
    };

    // Touchpads present and how many of them open for reading now.
    struct Probe {
        int found = 0;
        int readable = 0;

        friend bool operator==(const Probe&, const Probe&) = default;
    };

    virtual ~TouchInput() = default;

    // Receives every event, on the main thread.
    std::function<void(const Event&)> onEvent;

    // Looks without reading: each pad is opened and closed at once.
    virtual Probe probe() = 0;
    // Starts reading every touchpad and follows hot-plug; true when at least
    // one pad is open. Calling it while open changes nothing.
    virtual bool open() = 0;
    // Stops reading and closes every pad.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual int openPads() const = 0;
    // The mice plugged in through USB or Bluetooth while open, the devices
    // that make libinput switch off a touchpad set to be off beside a mouse.
    virtual int externalMice() const = 0;
};

} // namespace quorlin
