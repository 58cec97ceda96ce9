// The live touchpads: libudev finds the event nodes marked as touchpads and
// reports hot-plug; libevdev reads each one listen-only (never grabbed, so
// the desktop keeps its pointer), non-blocking on the main thread, with event
// times on CLOCK_MONOTONIC like the rest of the program. The same udev
// monitor follows the external mice.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/linux/MultitouchDecoder.hpp"

struct libevdev;
struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

namespace quorlin {

class LinuxTouchInput final : public TouchInput {
public:
    LinuxTouchInput();
    ~LinuxTouchInput() override;
    LinuxTouchInput(const LinuxTouchInput&) = delete;
    LinuxTouchInput& operator=(const LinuxTouchInput&) = delete;

    Probe probe() override;
    bool open() override;
    void close() override;
    bool isOpen() const override { return open_; }
    int openPads() const override { return int(pads_.size()); }
    int externalMice() const override { return int(mice_.size()); }

    // The description a device gives of itself through libevdev.
    static PadDescription describe(libevdev* device);
    // What the device holds now, as libevdev read it when it was opened.
    static PadState stateOf(libevdev* device);

    // What udev tells of an input device, as far as an external mouse is
    // told by it.
    struct DeviceFacts {
        bool eventNode = false;
        bool mouse = false; // ID_INPUT_MOUSE
        bool pointingStick = false; // ID_INPUT_POINTINGSTICK
        bool touchpad = false; // ID_INPUT_TOUCHPAD
        int bus = 0; // BUS_*
    };
    // libinput's rule: a mouse or a pointing stick on USB or Bluetooth is
    // external; the built-in ones sit on the laptop's own buses.
    static bool isExternalMouse(const DeviceFacts& facts);

private:
    struct Pad;

    std::vector<std::string> touchpadNodes();
    std::vector<std::string> externalMouseNodes();
    // The event nodes of udev's input devices that `wanted` accepts, in
    // order; only those with the property set when one is named.
    std::vector<std::string> inputNodes(const char* property, const std::function<bool(udev_device*)>& wanted);
    void openNode(const std::string& node);
    void closeNode(const std::string& node, bool reportRemoval);
    void readPad(const std::string& node);
    void readMonitor();
    void send(const Event& event);
    static Event miceChanged();
    void note(const std::string& text);

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> monitorNotifier_;
    std::vector<std::unique_ptr<Pad>> pads_;
    // The event nodes of the external mice present, sorted.
    std::vector<std::string> mice_;
    // Nodes already explained as unusable, so each is logged once.
    std::vector<std::string> refusedNodes_;
    bool open_ = false;
};

} // namespace quorlin
