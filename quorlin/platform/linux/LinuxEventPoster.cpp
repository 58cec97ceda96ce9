#include "quorlin/platform/linux/LinuxEventPoster.hpp"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input-event-codes.h>

#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/LoginSession.hpp"
#include "quorlin/platform/linux/UinputAccess.hpp"

namespace quorlin {

struct LinuxEventPoster::Device {
    explicit Device(int fd)
        : file(fd)
    {
    }
    ~Device()
    {
        // The uinput device goes away with its last release; the descriptor
        // is ours and closes after it.
        if (uinput)
            libevdev_uinput_destroy(uinput);
    }

    FileDescriptor file;
    libevdev_uinput* uinput = nullptr;
};

LinuxEventPoster::LinuxEventPoster(const KeyboardLayouts& layouts, std::string uinputPath)
    : sessionActive(LoginSession::isActive)
    , layouts_(layouts)
    , uinputPath_(std::move(uinputPath))
{
}

LinuxEventPoster::~LinuxEventPoster() = default;

bool LinuxEventPoster::mayPost()
{
    if (sessionActive && !sessionActive())
        return false;
    return device_ || Permissions::canPostKeys(uinputPath_);
}

void LinuxEventPoster::prepare()
{
    if (!device_ && (!sessionActive || sessionActive()))
        makeDevice();
}

bool LinuxEventPoster::canMake(const PostedKey& event)
{
    if (event.text)
        return layouts_.planTyping(*event.text).has_value();
    return UinputEvents::translate(event).has_value();
}

bool LinuxEventPoster::post(const PostedKey& event)
{
    // Typed text travels on its key-down; its key-up has nothing left to do.
    if (event.text && !event.down)
        return true;
    if (sessionActive && !sessionActive()) {
        // The keyboard feeds whichever session is in front. A key still down
        // is let go by dropping the keyboard, not by a key-up that another
        // user's session would receive.
        if (!down_.empty())
            dropDevice();
        return false;
    }
    std::optional<std::vector<UinputEvent>> events;
    if (event.text) {
        if (const std::optional<TypingPlan> plan = layouts_.planTyping(*event.text))
            events = UinputEvents::translate(*plan);
    } else {
        events = UinputEvents::translate(event);
    }
    if (!events)
        return false;
    if (!device_ && !makeDevice())
        return false;
    return write(*events);
}

bool LinuxEventPoster::makeDevice()
{
    const int fd = ::open(uinputPath_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        problem_ = uinputPath_ + " cannot be opened for writing (" + errorText(error) + "): keys cannot be sent. ";
        if (Permissions::meansNoDevice(error))
            problem_ += "The uinput module is not loaded now: load it with sudo modprobe uinput, or restart the "
                        "computer (Quorlin's package loads it at startup).";
        else if (Permissions::ruleInstalled())
            problem_ += "Quorlin's udev rule is installed: log out and back in (or reload the rules: sudo udevadm "
                        "control --reload && sudo udevadm trigger).";
        else
            problem_ += "Install the program's udev rule, or add yourself to the input group.";
        return false;
    }
    auto device = std::make_unique<Device>(fd);
    libevdev* const description = libevdev_new();
    if (!description) {
        problem_ = "The virtual keyboard cannot be described (out of memory).";
        return false;
    }
    libevdev_set_name(description, deviceName);
    libevdev_set_id_bustype(description, BUS_VIRTUAL);
    libevdev_enable_event_type(description, EV_KEY);
    for (int key = 1; key <= lastKey; ++key)
        libevdev_enable_event_code(description, EV_KEY, static_cast<unsigned>(key), nullptr);
    const int made = libevdev_uinput_create_from_device(description, device->file.get(), &device->uinput);
    libevdev_free(description);
    if (made != 0) {
        device->uinput = nullptr;
        problem_ = "The virtual keyboard cannot be made (" + errorText(-made) + "): keys cannot be sent.";
        return false;
    }
    device_ = std::move(device);
    down_.clear();
    problem_.clear();
    return true;
}

bool LinuxEventPoster::write(const std::vector<UinputEvent>& events)
{
    for (const UinputEvent& event : events) {
        if (libevdev_uinput_write_event(device_->uinput, event.type, event.code, event.value) != 0) {
            // A keyboard that stopped taking events may hold keys down: the
            // next key makes a fresh one.
            dropDevice();
            return false;
        }
        if (event.type == EV_KEY) {
            if (event.value)
                down_.insert(event.code);
            else
                down_.erase(event.code);
        }
    }
    return true;
}

void LinuxEventPoster::dropDevice()
{
    device_.reset();
    down_.clear();
}

std::optional<std::string> LinuxEventPoster::deviceNode() const
{
    if (!device_)
        return std::nullopt;
    if (const char* const node = libevdev_uinput_get_devnode(device_->uinput))
        return std::string(node);
    return std::nullopt;
}

} // namespace quorlin
