/*
 * Keeps a list of pads and a list of mice, both of which outlast open() and close(), and turns
 * changes to them into events for `onEvent`. A pad's events come only while that pad is open,
 * which takes both an open layer and a readable pad. Each event is sent from within the call that
 * caused it, after the lists and flags have been updated.
 */
#include "quorlin/platform/pretend/PretendTouchInput.hpp"

#include <algorithm>
#include <utility>

namespace quorlin {

TouchInput::Probe PretendTouchInput::probe()
{
    Probe result;
    for (const Present& present : pads_) {
        ++result.found;
        if (present.pad.readable)
            ++result.readable;
    }
    return result;
}

PretendTouchInput::Present* PretendTouchInput::find(const std::string& id)
{
    for (Present& present : pads_) {
        if (present.pad.id == id)
            return &present;
    }
    return nullptr;
}

void PretendTouchInput::openPad(Present& present)
{
    // A pad that is already open is skipped, so a second open() neither announces it again nor
    // raises `openings`.
    if (present.isOpen || !present.pad.readable)
        return;
    present.isOpen = true;
    ++openings;
    if (onEvent) {
        Event event;
        event.kind = Event::Kind::added;
        event.pad = present.pad.id;
        event.name = present.pad.name;
        event.widthMM = present.pad.widthMM;
        event.heightMM = present.pad.heightMM;
        event.sizeGuessed = present.pad.sizeGuessed;
        event.vendor = present.pad.vendor;
        event.product = present.pad.product;
        onEvent(event);
    }
}

bool PretendTouchInput::open()
{
    open_ = true;
    for (Present& present : pads_)
        openPad(present);
    // False when no pad could be opened, yet the layer still counts as open: a readable pad
    // plugged in later is opened at once.
    return openPads() > 0;
}

void PretendTouchInput::close()
{
    // Closing sends no removed events. It also clears every pad's touch, so a contact from before
    // the close is not reported by a later unplug().
    open_ = false;
    for (Present& present : pads_) {
        present.isOpen = false;
        present.pad.touching = false;
    }
}

int PretendTouchInput::openPads() const
{
    return int(std::count_if(pads_.begin(), pads_.end(), [](const Present& present) { return present.isOpen; }));
}

void PretendTouchInput::plug(Pad pad)
{
    pads_.push_back({ std::move(pad), false });
    if (open_)
        openPad(pads_.back());
}

void PretendTouchInput::unplug(const std::string& id)
{
    const auto it
        = std::find_if(pads_.begin(), pads_.end(), [&](const Present& present) { return present.pad.id == id; });
    if (it == pads_.end())
        return;
    // Copied before the erase, because the event is built from it once the list entry is gone.
    const Present gone = *it;
    pads_.erase(it);
    if (gone.isOpen && onEvent) {
        Event event;
        event.kind = Event::Kind::removed;
        event.pad = gone.pad.id;
        event.name = gone.pad.name;
        event.midContact = gone.pad.touching;
        onEvent(event);
    }
}

void PretendTouchInput::deliver(const std::string& id, const PadReport& report)
{
    Present* present = find(id);
    if (!open_ || !present || !present->isOpen)
        return;
    // A report with no touches, or with ended ones only, leaves the pad not touching; unplug()
    // passes this state on as midContact.
    present->pad.touching = std::any_of(
        report.touches.begin(), report.touches.end(), [](const PadReport::Touch& touch) { return !touch.ended; });
    if (onEvent) {
        Event event;
        event.kind = Event::Kind::report;
        event.pad = id;
        event.name = present->pad.name;
        event.report = report;
        event.widthMM = present->pad.widthMM;
        event.heightMM = present->pad.heightMM;
        event.sizeGuessed = present->pad.sizeGuessed;
        onEvent(event);
    }
}

void PretendTouchInput::plugMouse(const std::string& id)
{
    if (std::find(mice_.begin(), mice_.end(), id) != mice_.end())
        return;
    mice_.push_back(id);
    miceChanged();
}

void PretendTouchInput::unplugMouse(const std::string& id)
{
    const auto it = std::find(mice_.begin(), mice_.end(), id);
    if (it == mice_.end())
        return;
    mice_.erase(it);
    miceChanged();
}

void PretendTouchInput::miceChanged()
{
    // The list of mice has changed even when this returns early; only the notice is dropped.
    if (!open_ || !onEvent)
        return;
    Event event;
    event.kind = Event::Kind::mice;
    onEvent(event);
}

} // namespace quorlin
