/*
 * Reads touchpads through libevdev and keeps a list of the external mice, turning both into events
 * for one handler. open() starts a udev monitor and scans the nodes already present. After that
 * readMonitor() adds and drops devices, while each pad's own notifier calls readPad(), which feeds
 * raw events to that pad's decoder and sends the reports it yields. pads_ and mice_ are the shared
 * state, and both are updated before the matching event goes out, so a handler that asks for the
 * counts sees the new ones.
 */
#include "quorlin/platform/linux/LinuxTouchInput.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include <QSocketNotifier>

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <libudev.h>
#include <unistd.h>

#include "quorlin/platform/linux/FileDescriptor.hpp"

namespace quorlin {

// One open touchpad. openNode() fills it step by step and returns early on failure, so the
// destructor has to cope with a half-filled one: fd still -1, device null or no notifier.
struct LinuxTouchInput::Pad {
    std::string node;
    std::string name;
    int fd = -1;
    libevdev* device = nullptr;
    std::optional<MultitouchDecoder> decoder;
    std::unique_ptr<QSocketNotifier> notifier;
    // True while the last report held a touch that had not ended; closeNode() passes it on as
    // midContact.
    bool touching = false;

    ~Pad()
    {
        // A pad may be closed from inside its own notifier's signal.
        if (notifier) {
            // Disabled and disconnected first, because the notifier outlives the pad until the
            // event loop deletes it, and the descriptor it watches is closed below.
            notifier->setEnabled(false);
            QObject::disconnect(notifier.get(), nullptr, nullptr, nullptr);
            notifier.release()->deleteLater();
        }
        if (device)
            libevdev_free(device);
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

// A device without the axis gives a default PadAxis. For the position axes the kernel states
// resolution in units per millimetre, so a range of 0 to 4000 at 40 is 100 mm.
PadAxis axisOf(libevdev* device, unsigned code)
{
    const input_absinfo* info = libevdev_get_abs_info(device, code);
    if (!info)
        return {};
    return { info->minimum, info->maximum, info->resolution };
}

bool hasFlag(udev_device* device, const char* property)
{
    const char* flag = udev_device_get_property_value(device, property);
    return flag && std::strcmp(flag, "1") == 0;
}

LinuxTouchInput::DeviceFacts factsOf(udev_device* device)
{
    LinuxTouchInput::DeviceFacts facts;
    const char* sysname = udev_device_get_sysname(device);
    // Needs a device node and a name such as "event5"; the parent "input5" has no node and
    // "mouse0" has the wrong prefix.
    facts.eventNode = udev_device_get_devnode(device) && sysname && std::strncmp(sysname, "event", 5) == 0;
    facts.mouse = hasFlag(device, "ID_INPUT_MOUSE");
    facts.pointingStick = hasFlag(device, "ID_INPUT_POINTINGSTICK");
    facts.touchpad = hasFlag(device, "ID_INPUT_TOUCHPAD");
    // The bus is the input device's, one above its event node.
    if (udev_device* input = udev_device_get_parent_with_subsystem_devtype(device, "input", nullptr)) {
        if (const char* bus = udev_device_get_sysattr_value(input, "id/bustype")) {
            // The attribute is hexadecimal text without a prefix: "0003" gives 3, which is
            // BUS_USB, and "0011" gives 17. Text that does not parse leaves bus at 0, which
            // isExternalMouse() turns down.
            const std::string_view text(bus);
            int value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
            if (error == std::errc())
                facts.bus = value;
        }
    }
    return facts;
}

} // namespace

bool isTouchpad(udev_device* device)
{
    const LinuxTouchInput::DeviceFacts facts = factsOf(device);
    return facts.eventNode && facts.touchpad;
}

// The touchpad flag overrules the others, so a device marked as both mouse and touchpad is not
// counted. A pointing stick with bus 0x11 fails the bus test, while one in a USB keyboard passes
// it.
bool LinuxTouchInput::isExternalMouse(const DeviceFacts& facts)
{
    return facts.eventNode && (facts.mouse || facts.pointingStick) && !facts.touchpad
        && (facts.bus == BUS_USB || facts.bus == BUS_BLUETOOTH);
}

LinuxTouchInput::LinuxTouchInput()
    : udev_(udev_new())
{
}

LinuxTouchInput::~LinuxTouchInput()
{
    close();
    if (udev_)
        udev_unref(udev_);
}

PadDescription LinuxTouchInput::describe(libevdev* device)
{
    PadDescription pad;
    if (const char* name = libevdev_get_name(device))
        pad.name = name;
    pad.hasSlots = libevdev_has_event_code(device, EV_ABS, ABS_MT_SLOT);
    pad.slotCount = pad.hasSlots ? std::max(libevdev_get_num_slots(device), 0) : 0;
    pad.hasPositions = libevdev_has_event_code(device, EV_ABS, ABS_MT_POSITION_X)
        && libevdev_has_event_code(device, EV_ABS, ABS_MT_POSITION_Y);
    pad.x = axisOf(device, ABS_MT_POSITION_X);
    pad.y = axisOf(device, ABS_MT_POSITION_Y);
    pad.pointer = libevdev_has_property(device, INPUT_PROP_POINTER);
    pad.buttonpad = libevdev_has_property(device, INPUT_PROP_BUTTONPAD);
    pad.direct = libevdev_has_property(device, INPUT_PROP_DIRECT);
    pad.semiMT = libevdev_has_property(device, INPUT_PROP_SEMI_MT);
    for (unsigned property = 0; property <= INPUT_PROP_MAX && !pad.hasProperties; ++property)
        pad.hasProperties = libevdev_has_property(device, property);
    pad.fingerTool = libevdev_has_event_code(device, EV_KEY, BTN_TOOL_FINGER);
    pad.penTool = libevdev_has_event_code(device, EV_KEY, BTN_TOOL_PEN);
    return pad;
}

PadState LinuxTouchInput::stateOf(libevdev* device)
{
    PadState state;
    const int count = libevdev_has_event_code(device, EV_ABS, ABS_MT_SLOT) ? libevdev_get_num_slots(device) : 0;
    for (int slot = 0; slot < count; ++slot) {
        PadState::Slot held;
        held.trackingID = libevdev_get_slot_value(device, unsigned(slot), ABS_MT_TRACKING_ID);
        held.x = libevdev_get_slot_value(device, unsigned(slot), ABS_MT_POSITION_X);
        held.y = libevdev_get_slot_value(device, unsigned(slot), ABS_MT_POSITION_Y);
        held.toolType = libevdev_get_slot_value(device, unsigned(slot), ABS_MT_TOOL_TYPE);
        state.slotValues.push_back(held);
    }
    state.currentSlot = count > 0 ? libevdev_get_current_slot(device) : 0;
    const std::pair<unsigned, int> tools[] { { BTN_TOOL_FINGER, 1 }, { BTN_TOOL_DOUBLETAP, 2 },
        { BTN_TOOL_TRIPLETAP, 3 }, { BTN_TOOL_QUADTAP, 4 }, { BTN_TOOL_QUINTTAP, 5 } };
    // The highest count wins because the list ascends: with BTN_TOOL_FINGER and BTN_TOOL_TRIPLETAP
    // both set the result is 3. With none set toolFingers keeps its default.
    for (const auto& [code, fingers] : tools) {
        if (libevdev_get_event_value(device, EV_KEY, code) != 0)
            state.toolFingers = fingers;
    }
    state.button = libevdev_get_event_value(device, EV_KEY, BTN_LEFT) != 0;
    return state;
}

// An enumeration that cannot be made gives an empty list, the same as no devices. `wanted` has to
// reject devices without a device node, since the node of an accepted one goes straight into a
// string; both callers do so through eventNode.
std::vector<std::string> LinuxTouchInput::inputNodes(
    const char* property, const std::function<bool(udev_device*)>& wanted)
{
    std::vector<std::string> nodes;
    if (!udev_)
        return nodes;
    udev_enumerate* enumerate = udev_enumerate_new(udev_);
    if (!enumerate)
        return nodes;
    udev_enumerate_add_match_subsystem(enumerate, "input");
    if (property)
        udev_enumerate_add_match_property(enumerate, property, "1");
    udev_enumerate_scan_devices(enumerate);
    for (udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate); entry;
         entry = udev_list_entry_get_next(entry)) {
        udev_device* device = udev_device_new_from_syspath(udev_, udev_list_entry_get_name(entry));
        if (!device)
            continue;
        if (wanted(device))
            nodes.emplace_back(udev_device_get_devnode(device));
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    // Plain string order, so "event10" comes before "event2". open() compares two such lists and
    // readMonitor() does a binary search in one, so both depend on it.
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

std::vector<std::string> LinuxTouchInput::touchpadNodes()
{
    return inputNodes("ID_INPUT_TOUCHPAD", isTouchpad);
}

std::vector<std::string> LinuxTouchInput::externalMouseNodes()
{
    return inputNodes(nullptr, [](udev_device* device) { return isExternalMouse(factsOf(device)); });
}

// With two touchpads present, one already open and the other refused by its permissions, found is
// 2 and readable 1. A pad that openNode() would leave alone for its description still counts as
// readable.
TouchInput::Probe LinuxTouchInput::probe()
{
    Probe result;
    for (const std::string& node : touchpadNodes()) {
        ++result.found;
        const bool alreadyOpen
            = std::any_of(pads_.begin(), pads_.end(), [&](const auto& pad) { return pad->node == node; });
        if (alreadyOpen) {
            ++result.readable;
            continue;
        }
        FileDescriptor fd(::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() >= 0)
            ++result.readable;
    }
    return result;
}

// May be called again while open: the monitor is left as it is, and the rescan opens just the pads
// not yet held. False means no pad is open now; one plugged in later is still picked up if the
// monitor runs.
bool LinuxTouchInput::open()
{
    if (!open_) {
        open_ = true;
        if (udev_ && !monitor_) {
            // The "udev" source delivers events after the udev rules have run, so the ID_INPUT_
            // properties are set. Receiving starts before the scans below, so a device plugged in
            // meanwhile is not missed; one seen twice is dropped by openNode() or the knownMouse
            // test.
            monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
            if (monitor_ && udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) >= 0
                && udev_monitor_enable_receiving(monitor_) >= 0) {
                monitorNotifier_
                    = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
                QObject::connect(monitorNotifier_.get(), &QSocketNotifier::activated, monitorNotifier_.get(),
                    [this] { readMonitor(); });
            } else {
                note("touchpads: cannot follow hot-plug (no udev monitor); pads added later need a restart");
            }
        }
    }
    // The mice first: a pad opened beside one is judged with it there.
    if (std::vector<std::string> mice = externalMouseNodes(); mice != mice_) {
        mice_ = std::move(mice);
        send(miceChanged());
    }
    for (const std::string& node : touchpadNodes())
        openNode(node);
    return !pads_.empty();
}

// Sends no removed events. Emptying mice_ makes the next open() announce the mice again if there
// are any; refusedNodes_ is kept, so a reason already given is not repeated.
void LinuxTouchInput::close()
{
    open_ = false;
    monitorNotifier_.reset();
    if (monitor_) {
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
    pads_.clear();
    mice_.clear();
}

void LinuxTouchInput::openNode(const std::string& node)
{
    if (std::any_of(pads_.begin(), pads_.end(), [&](const auto& pad) { return pad->node == node; }))
        return;
    auto pad = std::make_unique<Pad>();
    pad->node = node;
    pad->fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pad->fd < 0) {
        // Opening is tried again on each call; just the message is held back after the first.
        if (std::find(refusedNodes_.begin(), refusedNodes_.end(), node) == refusedNodes_.end()) {
            refusedNodes_.push_back(node);
            note("touchpad " + node + " cannot be read: " + errorText(errno));
        }
        return;
    }
    if (libevdev_new_from_fd(pad->fd, &pad->device) < 0) {
        pad->device = nullptr;
        note("touchpad " + node + " cannot be read: libevdev does not know it");
        return;
    }
    // Event times on the program's clock, so deadlines and frames agree.
    libevdev_set_clock_id(pad->device, CLOCK_MONOTONIC);
    const PadDescription description = describe(pad->device);
    if (const auto refusal = refusalOf(description)) {
        if (std::find(refusedNodes_.begin(), refusedNodes_.end(), node) == refusedNodes_.end()) {
            refusedNodes_.push_back(node);
            note("touchpad " + description.name + " (" + node + ") is left alone: " + refusalText(*refusal));
        }
        return;
    }
    pad->name = description.name;
    pad->decoder.emplace(description);
    // The kernel sends changes only, so fingers already resting on the pad are known just from
    // this state; it must be in place before the first event is read.
    pad->decoder->seed(stateOf(pad->device));
    pad->notifier = std::make_unique<QSocketNotifier>(pad->fd, QSocketNotifier::Read);
    // The slot captures the node name, not the Pad, so readPad() looks it up and returns if it is
    // gone.
    QObject::connect(
        pad->notifier.get(), &QSocketNotifier::activated, pad->notifier.get(), [this, node] { readPad(node); });
    Event added;
    added.kind = Event::Kind::added;
    added.pad = node;
    added.name = pad->name;
    added.vendor = libevdev_get_id_vendor(pad->device);
    added.product = libevdev_get_id_product(pad->device);
    added.widthMM = pad->decoder->widthMM();
    added.heightMM = pad->decoder->heightMM();
    added.sizeGuessed = pad->decoder->sizeGuessed();
    pads_.push_back(std::move(pad));
    send(added);
}

void LinuxTouchInput::closeNode(const std::string& node, bool reportRemoval)
{
    const auto it = std::find_if(pads_.begin(), pads_.end(), [&](const auto& pad) { return pad->node == node; });
    if (it == pads_.end())
        return;
    Event removed;
    removed.kind = Event::Kind::removed;
    removed.pad = node;
    removed.name = (*it)->name;
    removed.midContact = (*it)->touching;
    pads_.erase(it);
    if (reportRemoval)
        send(removed);
}

void LinuxTouchInput::readPad(const std::string& node)
{
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const auto& pad) { return pad->node == node; });
    if (it == pads_.end())
        return;
    Pad* pad = it->get();
    unsigned flags = LIBEVDEV_READ_FLAG_NORMAL;
    for (;;) {
        input_event raw {};
        const int status = libevdev_next_event(pad->device, flags, &raw);
        if (status == -EAGAIN) {
            // During a resync -EAGAIN means the catch-up events are used up, not that the queue is
            // empty, so normal reading goes on.
            if (flags == LIBEVDEV_READ_FLAG_SYNC) {
                flags = LIBEVDEV_READ_FLAG_NORMAL;
                continue;
            }
            return;
        }
        if (status < 0) {
            // The device is gone (ENODEV) or broken; udev's removal may
            // follow, and finds nothing left to close.
            closeNode(node, true);
            return;
        }
        const InputEvent event { double(raw.input_event_sec) + double(raw.input_event_usec) / 1e6, raw.type, raw.code,
            raw.value };
        std::optional<MultitouchDecoder::Report> report = pad->decoder->feed(event);
        // Each catch-up event also carries the SYNC status; the flags test limits resynchronise()
        // to the one that begins the resync.
        if (status == LIBEVDEV_READ_STATUS_SYNC && flags == LIBEVDEV_READ_FLAG_NORMAL) {
            // The drop itself: libevdev now hands out the device's present
            // state as events, which the decoder takes as real.
            pad->decoder->resynchronise();
            flags = LIBEVDEV_READ_FLAG_SYNC;
        }
        if (!report)
            continue;
        pad->touching = std::any_of(report->touches.begin(), report->touches.end(),
            [](const MultitouchDecoder::Touch& touch) { return !touch.ended; });
        Event delivered;
        delivered.kind = Event::Kind::report;
        delivered.pad = node;
        delivered.name = pad->name;
        delivered.report = std::move(*report);
        delivered.widthMM = pad->decoder->widthMM();
        delivered.heightMM = pad->decoder->heightMM();
        delivered.sizeGuessed = pad->decoder->sizeGuessed();
        send(delivered);
        // The handler may have closed the pads.
        it = std::find_if(pads_.begin(), pads_.end(), [&](const auto& p) { return p->node == node; });
        // A handler that closed and reopened the pads leaves a different Pad under the same node,
        // so the name alone does not settle it.
        if (it == pads_.end() || it->get() != pad)
            return;
    }
}

// Handles one queued device per call. Removal goes by node name alone; an addition is judged by
// its properties, touchpad first, and other actions are ignored.
void LinuxTouchInput::readMonitor()
{
    udev_device* device = udev_monitor_receive_device(monitor_);
    if (!device)
        return;
    const char* action = udev_device_get_action(device);
    const char* node = udev_device_get_devnode(device);
    if (action && node) {
        const std::string nodeText = node;
        // The search gives both the match and the insertion point: with event3 and event7 held,
        // event5 lands before event7 and the list stays sorted.
        const auto mouse = std::lower_bound(mice_.begin(), mice_.end(), nodeText);
        const bool knownMouse = mouse != mice_.end() && *mouse == nodeText;
        if (std::strcmp(action, "remove") == 0) {
            closeNode(nodeText, true);
            if (knownMouse) {
                mice_.erase(mouse);
                send(miceChanged());
            }
        } else if (std::strcmp(action, "add") == 0 && isTouchpad(device)) {
            openNode(nodeText);
        } else if (std::strcmp(action, "add") == 0 && !knownMouse && isExternalMouse(factsOf(device))) {
            mice_.insert(mouse, nodeText);
            send(miceChanged());
        }
    }
    udev_device_unref(device);
}

void LinuxTouchInput::send(const Event& event)
{
    if (onEvent)
        onEvent(event);
}

TouchInput::Event LinuxTouchInput::miceChanged()
{
    Event event;
    event.kind = Event::Kind::mice;
    return event;
}

void LinuxTouchInput::note(const std::string& text)
{
    Event event;
    event.kind = Event::Kind::note;
    event.text = text;
    send(event);
}

} // namespace quorlin
