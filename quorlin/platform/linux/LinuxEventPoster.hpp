// Keys posted through one virtual keyboard of the kernel's uinput device
// (made with libevdev), which display servers treat like any keyboard. It is
// made when the engine starts and again when the user's session comes back
// after it was dropped; only the running program makes one, the checks' key
// senders record instead.
//
// A display server takes a new keyboard only once udev has announced its
// node and the server has opened it: what is written before that is read by
// nobody. So the keys of a keyboard just made are held, in order, until udev
// has announced it (or a bound has passed where no udev answers) and a short
// settle has passed, and only then written; nothing waits for them meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quorlin/platform/EventPoster.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/UinputAccess.hpp"
#include "quorlin/platform/linux/UinputEvents.hpp"

namespace quorlin {

class LinuxEventPoster final : public EventPoster {
public:
    // The virtual keyboard itself; the tests put one that records in its place.
    class Keyboard {
    public:
        virtual ~Keyboard() = default;
        // Whether one could be made now.
        virtual bool mayBeMade() = 0;
        // Makes it; its input device's path in sysfs, whose number, unlike
        // an event node's, the kernel never gives again (empty when it cannot
        // be told), or none with why not in `problem`.
        virtual std::optional<std::string> make(std::string& problem) = 0;
        // Writes the event; false when the keyboard no longer takes events.
        virtual bool write(const UinputEvent& event) = 0;
        // Forgets it; the kernel lets go of every key still down on it.
        virtual void drop() = 0;
        virtual bool exists() const = 0;
        virtual std::optional<std::string> node() const = 0;
    };

    // How new input devices are announced to the display server (udev).
    class Announcements {
    public:
        virtual ~Announcements() = default;
        // Starts listening, before the keyboard is made, so that its
        // announcement cannot be missed. False when nothing announces
        // devices here: the keyboard's keys then wait a bound instead.
        virtual bool listen() = 0;
        // Calls `announced` once, as soon as the event node of the input
        // device at this sysfs path has been announced.
        virtual void await(const std::string& device, std::function<void()> announced) = 0;
        // Stops listening; `announced` is not called after this.
        virtual void stop() = 0;
    };

    struct Waits {
        // The longest wait for udev's announcement, should it never come.
        double announcement = 3.0;
        // Where no udev announces devices.
        double withoutAnnouncements = 0.5;
        // After the announcement, for the display server to open the node.
        double settle = 0.2;
    };

    // The real ones: a keyboard of the uinput device at the path, and udev.
    static std::unique_ptr<Keyboard> uinputKeyboard(std::string uinputPath = Permissions::uinputPath);
    static std::unique_ptr<Announcements> udevAnnouncements();

    // Typed text is planned on the layouts' layout in use; a keyboard of
    // the uinput device at the path, announced by udev.
    LinuxEventPoster(
        const KeyboardLayouts& layouts, Scheduler& scheduler, std::string uinputPath = Permissions::uinputPath);
    LinuxEventPoster(const KeyboardLayouts& layouts, Scheduler& scheduler, std::unique_ptr<Keyboard> keyboard,
        std::unique_ptr<Announcements> announcements, Waits waits);
    LinuxEventPoster(const LinuxEventPoster&) = delete;
    LinuxEventPoster& operator=(const LinuxEventPoster&) = delete;
    ~LinuxEventPoster() override;

    // Whether this user's session is the active one at its seat, as the
    // program follows it (logind's signal); active while unset.
    std::function<bool()> sessionActive;

    bool mayPost() override;
    void prepare() override;
    bool canMake(const PostedKey& event) override;
    bool post(const PostedKey& event) override;
    std::optional<std::function<void()>> whenAdopted(std::function<void()> adopted) override;
    void sessionResigned() override;

    // The virtual keyboard's event node (/dev/input/eventN), once made.
    std::optional<std::string> deviceNode() const;
    // Whether keys now go out at once: the keyboard is made and the display
    // server can have taken it.
    bool adopted() const { return keyboard_->exists() && stage_ == Stage::adopted; }
    // Why the virtual keyboard could not be made, in plain words; empty when
    // it was made or never tried.
    const std::string& problem() const { return problem_; }

    static constexpr const char* deviceName = "Quorlin virtual keyboard";

private:
    enum class Stage {
        // Waiting for udev's announcement, or for the bound.
        announcing,
        // Announced; the display server opens the node meanwhile.
        settling,
        adopted,
    };

    bool active() const;
    bool makeDevice();
    void settle();
    void writeHeld();
    bool write(const std::vector<UinputEvent>& events);
    // Forgets the keyboard and every key held for it.
    void dropDevice();
    // Tells those waiting for the keyboard that waiting is over.
    void wake();

    const KeyboardLayouts& layouts_;
    Scheduler& scheduler_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<Announcements> announcements_;
    Waits waits_;
    Stage stage_ = Stage::adopted;
    Timer wait_;
    // Those waiting, with their ids, until keys go out at once; woken on the
    // main loop's next turn when the keyboard is dropped instead, so that
    // none is called back from inside a post.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> waiting_;
    std::uint64_t lastWaiting_ = 0;
    Timer wakeLater_;
    // What was posted while the keyboard was being adopted, in order.
    std::vector<UinputEvent> held_;
    // Keys this keyboard holds down, so that none stays down unseen.
    std::set<int> down_;
    std::string problem_;
};

} // namespace quorlin
