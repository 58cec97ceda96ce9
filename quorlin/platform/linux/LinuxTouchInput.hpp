// The live touchpads: libudev finds the event nodes marked as touchpads and
// reports hot-plug; libevdev reads each one listen-only (never grabbed, so
// the desktop keeps its pointer), non-blocking on the main thread, with event
// times on CLOCK_MONOTONIC like the rest of the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/platform/linux/MultitouchDecoder.hpp"

struct libevdev;
struct udev;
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

    // The description a device gives of itself through libevdev.
    static PadDescription describe(libevdev* device);
    // What the device holds now, as libevdev read it when it was opened.
    static PadState stateOf(libevdev* device);

private:
    struct Pad;

    std::vector<std::string> touchpadNodes();
    void openNode(const std::string& node);
    void closeNode(const std::string& node, bool reportRemoval);
    void readPad(const std::string& node);
    void readMonitor();
    void send(const Event& event);
    void note(const std::string& text);

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> monitorNotifier_;
    std::vector<std::unique_ptr<Pad>> pads_;
    // Nodes already explained as unusable, so each is logged once.
    std::vector<std::string> refusedNodes_;
    bool open_ = false;
};

} // namespace quorlin
