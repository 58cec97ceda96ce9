// How input reaches the touch source on Linux, in the shape the engine
// expects of event taps: the gesture tap is the listen-only reading of the
// touchpads; the click tap is a stand-in, since mouse buttons cannot be held
// back without grabbing the device from the desktop. Also what this user may
// do with the input devices.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "QuorlinCore/Gestures/ClickFilter.hpp"
#include "quorlin/platform/TouchInput.hpp"

namespace quorlin {

// touchpadsReadable: every touchpad found opens for reading (false with
// none); uinputWritable: /dev/uinput opens for writing, so keys can be posted
// and held.
struct PermissionState {
    bool touchpadsReadable = false;
    bool uinputWritable = false;

    friend bool operator==(const PermissionState&, const PermissionState&) = default;
};

class TouchTap {
public:
    enum class Kind { filtering, listenOnly };

    explicit TouchTap(TouchInput& input);
    ~TouchTap();
    TouchTap(const TouchTap&) = delete;
    TouchTap& operator=(const TouchTap&) = delete;

    // Every event of the touchpads while the tap runs.
    std::function<void(const TouchInput::Event&)> onInput;

    // Reading can only listen: a filtering tap would need the device grabbed,
    // which takes the pointer from the desktop. listenOnly needs one pad that
    // opens for reading.
    bool canCreate(Kind kind);
    // Starts reading every pad, replacing what ran; false (and nothing
    // changed) when it cannot.
    bool start(Kind kind);
    void stop();

    const std::optional<Kind>& kind() const { return kind_; }
    // Runs at all ("has a port").
    bool isRunning() const { return kind_.has_value(); }
    // Runs and reads at least one pad ("the system keeps it enabled").
    bool isEnabled() const { return kind_ && input_.openPads() > 0; }
    // Opens again what can be opened; gives whether a pad is read then.
    bool reenable();

private:
    TouchInput& input_;
    std::optional<Kind> kind_;
};

class ClickTap {
public:
    enum class Place { hid, session };

    // Asked whether to swallow a button event: phase, button, from the pad.
    std::function<bool(ClickFilter::Phase, std::int64_t, bool)> holdBack;
    std::function<void()> onMissed;
    std::function<void(const std::string&)> onNote;

    // No placement can hold clicks back without a grab, so none is given and
    // clicks always reach the desktop.
    std::optional<Place> start();
    void stop();
    const std::optional<Place>& place() const { return place_; }
    bool isRunning() const { return place_.has_value(); }

private:
    std::optional<Place> place_;
};

template <> struct EnumNames<TouchTap::Kind> {
    static constexpr std::array table {
        std::pair { TouchTap::Kind::filtering, std::string_view("filtering") },
        std::pair { TouchTap::Kind::listenOnly, std::string_view("listenOnly") },
    };
};

template <> struct EnumNames<ClickTap::Place> {
    static constexpr std::array table {
        std::pair { ClickTap::Place::hid, std::string_view("hid") },
        std::pair { ClickTap::Place::session, std::string_view("session") },
    };
};

} // namespace quorlin
