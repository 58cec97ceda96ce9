// What the desktop already does with the touchpad: which desktop this is, its
// version where its gestures changed between versions, and the user's
// touchpad settings (tapping, scrolling, clicking, the touchpad on or off).
// The reader watches its sources and signals when one changes; it is never
// polled for news. The desktop's own settings program, where it has
// one, can be started from here too.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QObject>

#include "QuorlinCore/Foundation/EnumNames.hpp"

namespace quorlin {

// The desktops Debian ships, told apart by the names they give themselves in
// XDG_CURRENT_DESKTOP; wlroots stands for Sway and the other compositors
// built on it. Unknown is every other desktop, and none at all.
enum class Desktop { unknown, gnome, kde, cinnamon, xfce, mate, lxqt, budgie, wlroots };

// Which button a two- and a three-finger tap give: left-right-middle or
// left-middle-right.
enum class TapButtonMap { lrm, lmr };
enum class ScrollMethod { twoFinger, edge, none };
// How a click of the pad itself is told apart: by where it is pressed, by the
// number of fingers on it, or not at all.
enum class ClickMethod { areas, fingers, none };

// Whether the desktop passes a touchpad's events on (libinput's send-events
// modes): always, never, or only while no external mouse is plugged in.
enum class PadEvents { enabled, disabled, disabledOnExternalMouse };

// An input device as KDE keeps its settings: by the vendor and product
// numbers and the name the kernel gives it.
struct InputDeviceName {
    int vendor = 0;
    int product = 0;
    std::string name;

    friend bool operator==(const InputDeviceName&, const InputDeviceName&) = default;
};

// The user's touchpad settings. The initial values are libinput's own
// defaults for a touchpad with a clickpad surface, which is what the desktop
// uses when nothing is set.
struct TouchpadSettings {
    bool on = true;
    bool tapToClick = false;
    TapButtonMap tapButtons = TapButtonMap::lrm;
    ScrollMethod scroll = ScrollMethod::twoFinger;
    bool naturalScroll = false;
    ClickMethod click = ClickMethod::areas;
    // For every touchpad, where the desktop keeps one setting for all
    // (GNOME, Cinnamon, MATE).
    PadEvents events = PadEvents::enabled;
    // For single devices, where the desktop keeps the setting device by
    // device (KDE): a device named here follows its own.
    std::vector<std::pair<InputDeviceName, PadEvents>> deviceEvents;

    friend bool operator==(const TouchpadSettings&, const TouchpadSettings&) = default;
};

// Why the desktop ignores a touchpad's touches now.
enum class PadSwitchedOff {
    always, // switched off in the desktop's settings
    externalMouse, // switched off while a mouse is plugged in, and one is
};

// Why the desktop ignores the touchpad named, given whether an external
// mouse is plugged in; none while it passes the touchpad's events on.
inline std::optional<PadSwitchedOff> switchedOff(
    const TouchpadSettings& settings, const InputDeviceName& pad, bool externalMouse)
{
    PadEvents events = settings.events;
    for (const auto& [device, own] : settings.deviceEvents) {
        if (device == pad)
            events = own;
    }
    switch (events) {
    case PadEvents::enabled:
        break;
    case PadEvents::disabled:
        return PadSwitchedOff::always;
    case PadEvents::disabledOnExternalMouse:
        if (externalMouse)
            return PadSwitchedOff::externalMouse;
        break;
    }
    return std::nullopt;
}

struct SystemReading {
    Desktop desktop = Desktop::unknown;
    // The desktop's major version, where its gestures depend on it; 0 when
    // it is not known, which counts as the newest.
    int version = 0;
    bool wayland = false;
    TouchpadSettings touchpad;

    friend bool operator==(const SystemReading&, const SystemReading&) = default;
};

class SystemPreferences : public QObject {
    Q_OBJECT

public:
    ~SystemPreferences() override = default;

    // What is known now; cheap, nothing is read from disk or bus here.
    virtual SystemReading read() = 0;
    // The desktop-file id of the desktop's own touchpad settings, when it is
    // installed.
    virtual std::optional<std::string> settingsApp() = 0;
    // Starts it; false when there is none or it could not be started.
    virtual bool openSettings() = 0;

signals:
    // On the main loop, after a source changed.
    void changed();
};

template <> struct EnumNames<Desktop> {
    static constexpr std::array<std::pair<Desktop, std::string_view>, 9> table { {
        { Desktop::unknown, "unknown" },
        { Desktop::gnome, "gnome" },
        { Desktop::kde, "kde" },
        { Desktop::cinnamon, "cinnamon" },
        { Desktop::xfce, "xfce" },
        { Desktop::mate, "mate" },
        { Desktop::lxqt, "lxqt" },
        { Desktop::budgie, "budgie" },
        { Desktop::wlroots, "wlroots" },
    } };
};

} // namespace quorlin
