#include "quorlin/platform/linux/MultitouchDecoder.hpp"

#include <algorithm>
#include <utility>

#include <linux/input.h>

namespace quorlin {

namespace {

// Older pads report no resolution. Laptop pads of that age are about this
// wide; a guess in the right range keeps swipe distances sensible.
constexpr double guessedWidthMM = 70;

// The fingers a BTN_TOOL_* key counts while it is down.
int fingersOfTool(std::uint16_t code)
{
    switch (code) {
    case BTN_TOOL_FINGER:
        return 1;
    case BTN_TOOL_DOUBLETAP:
        return 2;
    case BTN_TOOL_TRIPLETAP:
        return 3;
    case BTN_TOOL_QUADTAP:
        return 4;
    case BTN_TOOL_QUINTTAP:
        return 5;
    default:
        return 0;
    }
}

double span(const PadAxis& axis)
{
    return double(axis.maximum) - double(axis.minimum);
}

} // namespace

std::optional<PadRefusal> refusalOf(const PadDescription& pad)
{
    // Without properties, udev's own rule: a finger tool, no pen, not direct.
    // Touchscreens have no finger tool and tablets have a pen.
    const bool pointerPad
        = pad.hasProperties ? pad.pointer || pad.buttonpad : pad.fingerTool && !pad.penTool && !pad.direct;
    if (pad.direct || !pointerPad || !pad.hasPositions)
        return PadRefusal::notTouchpad;
    if (pad.semiMT)
        return PadRefusal::outlineOnly;
    if (!pad.hasSlots || pad.slotCount < 1)
        return PadRefusal::noSlots;
    return std::nullopt;
}

std::string refusalText(PadRefusal refusal)
{
    switch (refusal) {
    case PadRefusal::notTouchpad:
        return "not a touchpad: it is a touchscreen, a tablet or another device without multitouch positions on a "
               "pointer pad";
    case PadRefusal::outlineOnly:
        return "the pad reports only the outline of the fingers (semi-multitouch), not each finger";
    case PadRefusal::noSlots:
        return "the pad has no multitouch slots, so single fingers cannot be followed";
    }
    return "unknown reason";
}

MultitouchDecoder::MultitouchDecoder(PadDescription pad)
    : pad_(std::move(pad))
    , slots_(std::size_t(std::max(pad_.slotCount, 1)))
{
    const double spanX = std::max(span(pad_.x), 1.0);
    const double spanY = std::max(span(pad_.y), 1.0);
    const int resolutionX = pad_.x.resolution > 0 ? pad_.x.resolution : pad_.y.resolution;
    const int resolutionY = pad_.y.resolution > 0 ? pad_.y.resolution : pad_.x.resolution;
    if (resolutionX > 0 && resolutionY > 0) {
        widthMM_ = spanX / resolutionX;
        heightMM_ = spanY / resolutionY;
    } else {
        // Without a resolution the units of both axes are taken as equal.
        sizeGuessed_ = true;
        widthMM_ = guessedWidthMM;
        heightMM_ = guessedWidthMM * spanY / spanX;
    }
}

void MultitouchDecoder::seed(const PadState& state)
{
    const std::size_t count = std::min(state.slotValues.size(), slots_.size());
    for (std::size_t i = 0; i < count; ++i) {
        const PadState::Slot& held = state.slotValues[i];
        Slot& slot = slots_[i];
        slot = Slot();
        slot.trackingID = held.trackingID < 0 ? -1 : held.trackingID;
        slot.x = held.x;
        slot.y = held.y;
        slot.palm = held.toolType == MT_TOOL_PALM;
    }
    current_ = state.currentSlot >= 0 && std::size_t(state.currentSlot) < slots_.size() ? state.currentSlot : -1;
    toolFingers_ = std::max(state.toolFingers, 0);
    if (pad_.buttonpad)
        button_ = state.button;
}

MultitouchDecoder::Slot& MultitouchDecoder::currentSlot()
{
    return slots_[std::size_t(current_)];
}

double MultitouchDecoder::normalX(int value) const
{
    const double spanX = span(pad_.x);
    return spanX > 0 ? std::clamp((double(value) - pad_.x.minimum) / spanX, 0.0, 1.0) : 0;
}

double MultitouchDecoder::normalY(int value) const
{
    // The kernel counts y downwards; touches run upwards from the lower left.
    const double spanY = span(pad_.y);
    return spanY > 0 ? 1 - std::clamp((double(value) - pad_.y.minimum) / spanY, 0.0, 1.0) : 0;
}

std::optional<MultitouchDecoder::Report> MultitouchDecoder::feed(const InputEvent& event)
{
    if (event.type == EV_SYN) {
        if (event.code == SYN_DROPPED) {
            skipping_ = true;
            Report report;
            report.kind = Report::Kind::dropped;
            report.t = event.t;
            return report;
        }
        if (event.code != SYN_REPORT)
            return std::nullopt;
        if (skipping_) {
            // The kernel's rule: what came between the drop and this report is
            // not to be trusted.
            skipping_ = false;
            return std::nullopt;
        }
        return makeReport(event.t);
    }
    if (skipping_)
        return std::nullopt;

    if (event.type == EV_ABS) {
        switch (event.code) {
        case ABS_MT_SLOT:
            // A slot beyond those announced is the device's error: keep its
            // values out of the real slots.
            if (event.value >= 0 && std::size_t(event.value) < slots_.size())
                current_ = event.value;
            else
                current_ = -1;
            return std::nullopt;
        default:
            break;
        }
        if (current_ < 0)
            return std::nullopt;
        Slot& slot = currentSlot();
        switch (event.code) {
        case ABS_MT_TRACKING_ID:
            if (slot.trackingID >= 0 && !slot.endedID) {
                slot.endedID = slot.trackingID;
                slot.endedX = slot.x;
                slot.endedY = slot.y;
            }
            slot.trackingID = event.value < 0 ? -1 : event.value;
            break;
        case ABS_MT_POSITION_X:
            slot.x = event.value;
            break;
        case ABS_MT_POSITION_Y:
            slot.y = event.value;
            break;
        case ABS_MT_TOOL_TYPE:
            slot.palm = event.value == MT_TOOL_PALM;
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    if (event.type == EV_KEY) {
        if (const int fingers = fingersOfTool(event.code)) {
            if (event.value != 0)
                toolFingers_ = fingers;
            else if (toolFingers_ == fingers)
                toolFingers_ = 0;
        } else if (event.code == BTN_LEFT && pad_.buttonpad) {
            const bool down = event.value != 0;
            if (down != button_) {
                button_ = down;
                buttonChanged_ = true;
            }
        }
    }
    return std::nullopt;
}

MultitouchDecoder::Report MultitouchDecoder::makeReport(double t)
{
    Report report;
    report.t = t;
    const Slot* last = nullptr;
    int active = 0;
    for (Slot& slot : slots_) {
        if (slot.endedID) {
            report.touches.push_back({ *slot.endedID, true, normalX(slot.endedX), normalY(slot.endedY), slot.palm });
            slot.endedID.reset();
        }
        if (slot.trackingID >= 0) {
            report.touches.push_back({ slot.trackingID, false, normalX(slot.x), normalY(slot.y), slot.palm });
            last = &slot;
            ++active;
        }
    }

    // Pads with fewer slots than fingers they can feel count the rest only
    // through the BTN_TOOL_* keys. Those fingers are put where the last
    // followed finger is: their number matters for taps, not their place.
    const int extra = last ? std::max(toolFingers_ - active, 0) : 0;
    for (int k = 1; k <= std::max(extra, extraShown_); ++k) {
        const double x = last ? normalX(last->x) : 0;
        const double y = last ? normalY(last->y) : 0;
        report.touches.push_back({ -std::int64_t(k), k > extra, x, y, false });
    }
    extraShown_ = extra;

    if (buttonChanged_) {
        report.clickStage = button_ ? 1 : 0;
        buttonChanged_ = false;
    }
    if (report.touches.empty())
        report.kind = Report::Kind::empty;
    return report;
}

} // namespace quorlin
