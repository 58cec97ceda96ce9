// Keys posted through one virtual keyboard of the kernel's uinput device
// (made with libevdev), which display servers treat like any keyboard. It
// is made once and kept for the life of the program; only the running
// program makes one, the checks' key senders record instead.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "quorlin/platform/EventPoster.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"
#include "quorlin/platform/PostingAccess.hpp"
#include "quorlin/platform/linux/UinputAccess.hpp"
#include "quorlin/platform/linux/UinputEvents.hpp"

struct libevdev_uinput;

namespace quorlin {

class LinuxEventPoster final : public EventPoster {
public:
    // Typed text is planned on the layouts' layout in use.
    explicit LinuxEventPoster(const KeyboardLayouts& layouts, std::string uinputPath = Permissions::uinputPath);
    LinuxEventPoster(const LinuxEventPoster&) = delete;
    LinuxEventPoster& operator=(const LinuxEventPoster&) = delete;
    ~LinuxEventPoster() override;

    // Whether this user's session is the active one (logind by default).
    std::function<bool()> sessionActive;

    bool mayPost() override;
    void prepare() override;
    bool canMake(const PostedKey& event) override;
    bool post(const PostedKey& event) override;

    // The virtual keyboard's event node (/dev/input/eventN), once made.
    std::optional<std::string> deviceNode() const;
    // Why the virtual keyboard could not be made, in plain words; empty when
    // it was made or never tried.
    const std::string& problem() const { return problem_; }

    static constexpr const char* deviceName = "Quorlin virtual keyboard";

private:
    struct Device;

    bool makeDevice();
    bool write(const std::vector<UinputEvent>& events);
    // Forgets the keyboard; the kernel lets go of every key still down on it.
    void dropDevice();

    const KeyboardLayouts& layouts_;
    std::string uinputPath_;
    std::unique_ptr<Device> device_;
    // Keys this keyboard holds down, so that none stays down unseen.
    std::set<int> down_;
    std::string problem_;
};

} // namespace quorlin
