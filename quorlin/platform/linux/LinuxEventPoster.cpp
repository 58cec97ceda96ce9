/*
 * Posts keys by writing them to a virtual uinput keyboard, keeping them back while that keyboard
 * is still new. post() turns a key or a text into events; if there is no keyboard, makeDevice()
 * makes one and starts a chain of callbacks through settle() to writeHeld(), which sends what
 * gathered in held_ and wakes those waiting. stage_ says how far that chain has come, and down_
 * which keys are pressed. dropDevice() is the way back after a failed write or a lost session: it
 * ends the chain and empties both.
 */
#include "quorlin/platform/linux/LinuxEventPoster.hpp"

#include <cerrno>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <libudev.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <QScopeGuard>
#include <QSocketNotifier>

#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/UinputAccess.hpp"

namespace quorlin {

namespace {

// Holds the uinput descriptor and the libevdev handle that writes through it. Both are set only
// after creation has succeeded, so a failed make() leaves no keyboard.
class UinputKeyboard final : public LinuxEventPoster::Keyboard {
public:
    explicit UinputKeyboard(std::string path)
        : path_(std::move(path))
    {
    }
    ~UinputKeyboard() override { drop(); }

    bool mayBeMade() override { return Permissions::canPostKeys(path_); }

    std::optional<std::string> make(std::string& problem) override
    {
        // A keyboard from an earlier call goes first, so its handle is not lost when uinput_ is
        // set again.
        drop();
        FileDescriptor file(::open(path_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
        if (file.get() < 0) {
            // Saved at once, since building the message may change errno.
            const int error = errno;
            problem = path_ + " cannot be opened for writing (" + errorText(error) + "): keys cannot be sent. ";
            if (Permissions::meansNoDevice(error))
                problem += "The uinput module is not loaded now: load it with sudo modprobe uinput, or restart the "
                           "computer (Quorlin's package loads it at startup).";
            else if (Permissions::ruleInstalled())
                problem += "Quorlin's udev rule is installed: log out and back in (or reload the rules: sudo udevadm "
                           "control --reload && sudo udevadm trigger).";
            else
                problem += "Install the program's udev rule, or add yourself to the input group.";
            return std::nullopt;
        }
        libevdev* const description = libevdev_new();
        if (!description) {
            problem = "The virtual keyboard cannot be described (out of memory).";
            return std::nullopt;
        }
        libevdev_set_name(description, LinuxEventPoster::deviceName);
        libevdev_set_id_bustype(description, BUS_VIRTUAL);
        libevdev_enable_event_type(description, EV_KEY);
        // The kernel passes on only the key codes declared before the device is made, so each code
        // from 1 to lastKey is enabled, not just those of the current layout.
        for (int key = 1; key <= EventPoster::lastKey; ++key)
            libevdev_enable_event_code(description, EV_KEY, static_cast<unsigned>(key), nullptr);
        libevdev_uinput* made = nullptr;
        const int status = libevdev_uinput_create_from_device(description, file.get(), &made);
        libevdev_free(description);
        if (status != 0) {
            // libevdev reports failure as a negative errno: -EACCES becomes EACCES here, which
            // errorText() can put into words.
            problem = "The virtual keyboard cannot be made (" + errorText(-status) + "): keys cannot be sent.";
            return std::nullopt;
        }
        file_ = std::move(file);
        uinput_ = made;
        // Without a path the keyboard still counts as made; the empty string sends makeDevice() to
        // its fixed wait, as no announcement could be matched.
        const char* const device = libevdev_uinput_get_syspath(uinput_);
        return std::string(device ? device : "");
    }

    bool write(const UinputEvent& event) override
    {
        return uinput_ && libevdev_uinput_write_event(uinput_, event.type, event.code, event.value) == 0;
    }

    void drop() override
    {
        // The uinput device goes away with its last release; the descriptor
        // is ours and closes after it.
        if (uinput_)
            libevdev_uinput_destroy(uinput_);
        // Cleared so that a second drop(), such as the destructor's, does not destroy the handle
        // twice.
        uinput_ = nullptr;
        file_ = FileDescriptor(-1);
    }

    bool exists() const override { return uinput_ != nullptr; }

    std::optional<std::string> node() const override
    {
        if (const char* const found = uinput_ ? libevdev_uinput_get_devnode(uinput_) : nullptr)
            return std::string(found);
        return std::nullopt;
    }

private:
    std::string path_;
    FileDescriptor file_ { -1 };
    libevdev_uinput* uinput_ = nullptr;
};

// udev's own announcements, which display servers (libinput) follow: a
// node is announced once udev has given it its tags and rights.
class UdevAnnouncements final : public LinuxEventPoster::Announcements {
public:
    ~UdevAnnouncements() override
    {
        stop();
        if (udev_)
            udev_unref(udev_);
    }

    bool listen() override
    {
        stop();
        // Without its daemon, libudev's monitor hears nothing.
        if (::access("/run/udev/control", F_OK) != 0)
            return false;
        if (!udev_ && !(udev_ = udev_new()))
            return false;
        // The "udev" source sends an event after the rules have been applied; "kernel" would send
        // it before the node has its rights.
        monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
        if (!monitor_ || udev_monitor_filter_add_match_subsystem_devtype(monitor_, "input", nullptr) < 0
            || udev_monitor_enable_receiving(monitor_) < 0) {
            stop();
            return false;
        }
        notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { read(); });
        return true;
    }

    void await(const std::string& device, std::function<void()> announced) override
    {
        device_ = device;
        announced_ = std::move(announced);
    }

    void stop() override
    {
        // Stopped from its own signal, the notifier goes once that returns.
        if (notifier_ && reading_) {
            // Disabled at once, because the notifier lives on until the event loop deletes it,
            // while the monitor whose descriptor it watches is let go below.
            notifier_->setEnabled(false);
            notifier_.release()->deleteLater();
        }
        // Goes before the monitor, which owns the watched descriptor.
        notifier_.reset();
        if (monitor_)
            udev_monitor_unref(monitor_);
        monitor_ = nullptr;
        announced_ = nullptr;
        device_.clear();
    }

private:
    void read()
    {
        reading_ = true;
        const auto done = qScopeGuard([this] { reading_ = false; });
        // One activation may stand for several announcements, so the socket is read until nothing
        // is left or ours is found.
        while (monitor_) {
            udev_device* const device = udev_monitor_receive_device(monitor_);
            if (!device)
                return;
            // The event node is announced as a child of the input device.
            const char* const action = udev_device_get_action(device);
            // The parent belongs to `device`: it gets no unref of its own, and its path must be
            // compared before `device` is released.
            udev_device* const parent = udev_device_get_parent(device);
            const char* const parentPath = parent ? udev_device_get_syspath(parent) : nullptr;
            // With device_ ending in input/input27, the "add" of event9 below it matches. The
            // "add" of input27 itself does not, as it has no device node.
            const bool ours = announced_ && action && std::string_view(action) == "add"
                && udev_device_get_devnode(device) && parentPath && device_ == parentPath;
            udev_device_unref(device);
            if (ours) {
                // Taken out first, because stop() clears announced_. Listening is over by the time
                // it is called, so the callback may call stop() again.
                const std::function<void()> announced = std::move(announced_);
                stop();
                announced();
                return;
            }
        }
    }

    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool reading_ = false;
    std::string device_;
    std::function<void()> announced_;
};

} // namespace

std::unique_ptr<LinuxEventPoster::Keyboard> LinuxEventPoster::uinputKeyboard(std::string uinputPath)
{
    return std::make_unique<UinputKeyboard>(std::move(uinputPath));
}

std::unique_ptr<LinuxEventPoster::Announcements> LinuxEventPoster::udevAnnouncements()
{
    return std::make_unique<UdevAnnouncements>();
}

LinuxEventPoster::LinuxEventPoster(const KeyboardLayouts& layouts, Scheduler& scheduler, std::string uinputPath)
    : LinuxEventPoster(layouts, scheduler, uinputKeyboard(std::move(uinputPath)), udevAnnouncements(), Waits {})
{
}

LinuxEventPoster::LinuxEventPoster(const KeyboardLayouts& layouts, Scheduler& scheduler,
    std::unique_ptr<Keyboard> keyboard, std::unique_ptr<Announcements> announcements, Waits waits)
    : layouts_(layouts)
    , scheduler_(scheduler)
    , keyboard_(std::move(keyboard))
    , announcements_(std::move(announcements))
    , waits_(waits)
{
}

LinuxEventPoster::~LinuxEventPoster()
{
    // Its callbacks reach this poster.
    wait_.cancel();
    wakeLater_.cancel();
    if (announcements_)
        announcements_->stop();
}

bool LinuxEventPoster::active() const
{
    return !sessionActive || sessionActive();
}

bool LinuxEventPoster::mayPost()
{
    if (!active())
        return false;
    // A keyboard already made is enough; the rights to the uinput path matter only for a new one.
    return keyboard_->exists() || keyboard_->mayBeMade();
}

void LinuxEventPoster::prepare()
{
    // Made ahead of the first key, so that the waits can be over by then. A failure stays in
    // problem_, and post() tries again.
    if (!keyboard_->exists() && active())
        makeDevice();
}

bool LinuxEventPoster::canMake(const PostedKey& event)
{
    // Runs the same planning as post(), but needs neither a keyboard nor an active session.
    if (event.text)
        return layouts_.planTyping(*event.text).has_value();
    return UinputEvents::translate(event).has_value();
}

bool LinuxEventPoster::post(const PostedKey& event)
{
    // Typed text travels on its key-down; its key-up has nothing left to do.
    if (event.text && !event.down)
        return true;
    if (!active()) {
        // The keyboard feeds whichever session is in front.
        sessionResigned();
        return false;
    }
    // Translated before a keyboard is made, so that a key or text that cannot be expressed makes
    // no device.
    std::optional<std::vector<UinputEvent>> events;
    if (event.text) {
        if (const std::optional<TypingPlan> plan = layouts_.planTyping(*event.text))
            events = UinputEvents::translate(*plan);
    } else {
        events = UinputEvents::translate(event);
    }
    if (!events)
        return false;
    if (!keyboard_->exists() && !makeDevice())
        return false;
    // True from here means written or held, not received: held events are still lost if the
    // keyboard is dropped. A keyboard made just above is in the announcing stage, so the key that
    // caused it is held too.
    if (stage_ != Stage::adopted) {
        held_.insert(held_.end(), events->begin(), events->end());
        return true;
    }
    return write(*events);
}

std::optional<std::function<void()>> LinuxEventPoster::whenAdopted(std::function<void()> adopted)
{
    // None means there is nothing to wait for: the session is inactive, no keyboard can be made,
    // or keys already go out at once. The stage is tested last because makeDevice() changes it.
    if (!active() || (!keyboard_->exists() && !makeDevice()) || stage_ == Stage::adopted)
        return std::nullopt;
    const std::uint64_t id = ++lastWaiting_;
    waiting_.emplace_back(id, std::move(adopted));
    // Found by id, since positions shift as others leave; once the callback has been taken to be
    // called, this erases nothing. It uses the poster, so it must not be called after the poster
    // is gone.
    return [this, id] { std::erase_if(waiting_, [id](const auto& each) { return each.first == id; }); };
}

// A keyboard with nothing held and no key down is kept for the session's return.
void LinuxEventPoster::sessionResigned()
{
    // Keys held for a keyboard the display server has yet to take belong to
    // a gesture of the session that went: were it back before they went
    // out, they would reach whatever it shows then. A key still down is let
    // go by dropping the keyboard, not by a key-up another session receives.
    if (!held_.empty() || !down_.empty())
        dropDevice();
}

bool LinuxEventPoster::makeDevice()
{
    dropDevice();
    // Starts before make(), so an announcement arriving before await() stays in the monitor's
    // socket until the event loop reads it.
    const bool listening = announcements_ && announcements_->listen();
    const std::optional<std::string> device = keyboard_->make(problem_);
    if (!device) {
        if (announcements_)
            announcements_->stop();
        return false;
    }
    problem_.clear();
    stage_ = Stage::announcing;
    if (listening && !device->empty()) {
        // The announcement and this bound race to settle(). With the default waits, keys go out
        // 0.2 after the announcement, or after 3.0 + 0.2 = 3.2 if it never comes; the branch below
        // takes 0.5 + 0.2 = 0.7.
        wait_ = Timer(scheduler_, scheduler_.once(waits_.announcement, 0, [this] { settle(); }));
        announcements_->await(*device, [this] { settle(); });
    } else {
        if (announcements_)
            announcements_->stop();
        wait_ = Timer(scheduler_, scheduler_.once(waits_.withoutAnnouncements, 0, [this] { settle(); }));
    }
    return true;
}

void LinuxEventPoster::settle()
{
    // Whichever of the announcement and the bound comes second finds the stage moved on and does
    // nothing.
    if (stage_ != Stage::announcing)
        return;
    if (announcements_)
        announcements_->stop();
    stage_ = Stage::settling;
    wait_ = Timer(scheduler_, scheduler_.once(waits_.settle, 0, [this] { writeHeld(); }));
}

void LinuxEventPoster::writeHeld()
{
    // Set before anything is written or woken, so that keys posted by a woken callback are written
    // directly instead of being held again.
    stage_ = Stage::adopted;
    const std::vector<UinputEvent> events = std::exchange(held_, {});
    // The session may have gone to the background meanwhile.
    if (!events.empty() && !active())
        dropDevice();
    else if (!events.empty())
        write(events);
    // Comes after the held events, so keys posted by those woken follow them. It also cancels the
    // later wake that a drop above may have scheduled.
    wake();
}

void LinuxEventPoster::wake()
{
    wakeLater_.cancel();
    // The list is emptied before the calls, so a callback that waits again joins a new list, not
    // the one being walked.
    for (auto& each : std::exchange(waiting_, {}))
        each.second();
}

bool LinuxEventPoster::write(const std::vector<UinputEvent>& events)
{
    for (const UinputEvent& event : events) {
        // Events after the failed one are not tried; the whole batch counts as failed.
        if (!keyboard_->write(event)) {
            // A keyboard that stopped taking events may hold keys down: the
            // next key makes a fresh one.
            dropDevice();
            return false;
        }
        if (event.type == EV_KEY) {
            // A press (1) or a repeat (2) puts the code into down_, and a release (0) takes it
            // out; other event types, such as sync reports, are passed over.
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
    // Cancelled first, so that no timer of the old keyboard moves the stage of the next one.
    wait_.cancel();
    if (announcements_)
        announcements_->stop();
    keyboard_->drop();
    // The resting stage as well, which is why adopted() also asks whether a keyboard exists.
    stage_ = Stage::adopted;
    held_.clear();
    down_.clear();
    // Several drops before the loop's next turn share one wake.
    if (!waiting_.empty() && !wakeLater_.isScheduled())
        wakeLater_ = Timer(scheduler_, scheduler_.once(0, 0, [this] { wake(); }));
}

std::optional<std::string> LinuxEventPoster::deviceNode() const
{
    return keyboard_->node();
}

} // namespace quorlin
