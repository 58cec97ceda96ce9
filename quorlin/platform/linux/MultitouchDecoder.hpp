// Turns a touchpad's multitouch protocol-B event stream into one report per
// SYN_REPORT: the touches on the pad with their identities, positions from 0
// to 1 with the origin at the lower-left corner, and the click of a clickpad.
// A plain value fed event by event; no device, clock or I/O, so recordings
// and the live layer go through the same code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quorlin/platform/PadReport.hpp"

namespace quorlin {

// One axis of a device as the kernel describes it.
struct PadAxis {
    int minimum = 0;
    int maximum = 0;
    // Units per millimetre; 0 when the device does not say.
    int resolution = 0;

    friend bool operator==(const PadAxis&, const PadAxis&) = default;
};

// What the decoder needs to know of a device; read from the device itself or
// from a recording's description.
struct PadDescription {
    std::string name;
    bool hasSlots = false; // ABS_MT_SLOT
    int slotCount = 0;
    bool hasPositions = false; // ABS_MT_POSITION_X and _Y
    PadAxis x;
    PadAxis y;
    // Whether the description carries input properties at all: recordings
    // made by older tools and devices of older kernels have none, and are
    // then judged by their keys as udev judges them.
    bool hasProperties = false;
    bool pointer = false; // INPUT_PROP_POINTER
    bool buttonpad = false; // INPUT_PROP_BUTTONPAD: the whole pad clicks
    bool direct = false; // INPUT_PROP_DIRECT: a touchscreen or tablet
    bool semiMT = false; // INPUT_PROP_SEMI_MT: only the outline of the fingers
    bool fingerTool = false; // BTN_TOOL_FINGER
    bool penTool = false; // BTN_TOOL_PEN: a tablet's stylus

    friend bool operator==(const PadDescription&, const PadDescription&) = default;
};

// Why a device cannot be read as a touchpad; none when it can.
enum class PadRefusal { notTouchpad, outlineOnly, noSlots };

std::optional<PadRefusal> refusalOf(const PadDescription& pad);
// One plain-English sentence on why, for logs and the replay tool.
std::string refusalText(PadRefusal refusal);

// One kernel input event.
struct InputEvent {
    double t = 0; // seconds, the clock the device was set to
    std::uint16_t type = 0;
    std::uint16_t code = 0;
    std::int32_t value = 0;

    friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

// What a device holds at the moment it is opened. The kernel sends a value
// only when it changes, so a decoder that starts from empty slots would put
// the next touch that lands where the last one was (or in the slot last
// used) at 0, or in the wrong slot.
struct PadState {
    struct Slot {
        std::int64_t trackingID = -1; // -1: empty
        int x = 0;
        int y = 0;
        int toolType = 0; // MT_TOOL_*

        friend bool operator==(const Slot&, const Slot&) = default;
    };
    // Named so because Qt keeps `slots` for itself.
    std::vector<Slot> slotValues;
    int currentSlot = 0;
    // The fingers the BTN_TOOL_* keys held down count, and a clickpad's
    // button.
    int toolFingers = 0;
    bool button = false;

    friend bool operator==(const PadState&, const PadState&) = default;
};

class MultitouchDecoder {
public:
    using Touch = PadReport::Touch;
    using Report = PadReport;

    explicit MultitouchDecoder(PadDescription pad);

    // A report when `event` completes one (SYN_REPORT or SYN_DROPPED).
    std::optional<Report> feed(const InputEvent& event);
    // The events that follow rebuild the device's state after a drop (the
    // live layer has them from libevdev); they count, unlike the stale ones a
    // recording goes on with.
    void resynchronise() { skipping_ = false; }
    // Starts from the device's own state, as it is when the pad is opened:
    // touches already down show in the next report; slots beyond the
    // decoder's are left out.
    void seed(const PadState& state);

    const PadDescription& pad() const { return pad_; }
    // The pad's size in millimetres from its ranges and resolution.
    double widthMM() const { return widthMM_; }
    double heightMM() const { return heightMM_; }
    // The device gave no resolution and the size is a guess.
    bool sizeGuessed() const { return sizeGuessed_; }

private:
    struct Slot {
        std::int64_t trackingID = -1; // -1: empty
        int x = 0;
        int y = 0;
        bool palm = false;
        // The touch that was in this slot ended within the current report.
        std::optional<std::int64_t> endedID;
        int endedX = 0;
        int endedY = 0;
    };

    Report makeReport(double t);
    Slot& currentSlot();
    double normalX(int value) const;
    double normalY(int value) const;

    PadDescription pad_;
    double widthMM_ = 0;
    double heightMM_ = 0;
    bool sizeGuessed_ = false;
    std::vector<Slot> slots_;
    int current_ = 0;
    // Fingers counted by BTN_TOOL_*; more than the slots on some older pads.
    int toolFingers_ = 0;
    int extraShown_ = 0;
    bool button_ = false;
    bool buttonChanged_ = false;
    // After SYN_DROPPED everything up to the next SYN_REPORT is stale.
    bool skipping_ = false;
};

} // namespace quorlin
