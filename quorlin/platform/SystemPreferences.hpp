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

    friend bool operator==(const TouchpadSettings&, const TouchpadSettings&) = default;
};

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
