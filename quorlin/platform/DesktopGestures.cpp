/*
 * Keeps one table of what libinput, GNOME and KDE Plasma do with touchpad gestures and answers
 * questions by filtering it against a reading of the desktop. A row counts only when holds()
 * accepts it; preferences() merges the accepted rows' values for the overlap rules, while owners()
 * runs those rules on one row at a time to learn which row causes which overlap. overlaps()
 * combines the two, so what it returns is backed by a row. The table is constant, so the functions
 * can be called in any order.
 */
#include "quorlin/platform/DesktopGestures.hpp"

#include <algorithm>

namespace quorlin::DesktopGestures {

using SystemGestures::Overlap;

// The table is built on the first call and lives until the program ends, so the pointers owners()
// hands out into it stay valid. Row order carries meaning: owners() keeps the first row that gives
// an overlap, so a libinput row wins over a desktop row giving the same one.
const std::vector<Fact>& facts()
{
    // Every row says what the desktop's own code does; the source names the
    // code (and, for GNOME and KDE Plasma, the Debian 12 package it was read
    // from). The rows of one meaning on one desktop follow each other, and
    // libinput's rows, which hold on every desktop, come first.
    static const std::vector<Fact> table {
        { "libinput pointer", Desktop::unknown, 0, 0, Needs::nothing, "edge1-left edge1-right edge1-top edge1-bottom",
            Meaning::pointer, Switch::never, {},
            "libinput: one finger on the touchpad moves the pointer; nothing switches it off but the touchpad itself" },
        { "libinput two-finger scrolling", Desktop::unknown, 0, 0, Needs::twoFingerScroll,
            "swipe2-left swipe2-right swipe2-up swipe2-down edge2-left edge2-right edge2-top edge2-bottom",
            Meaning::scroll, Switch::touchpadSettings, {},
            "libinput LIBINPUT_CONFIG_SCROLL_2FG, the default scroll method of every touchpad that tracks two "
            "fingers (libinput_device_config_scroll_get_default_method); the desktop may choose edge scrolling or "
            "none instead" },
        { "libinput one-finger tap", Desktop::unknown, 0, 0, Needs::tapping,
            "corner-topLeft corner-topRight corner-bottomLeft corner-bottomRight", Meaning::tapToClick,
            Switch::touchpadSettings, { { { "Clicking", 1 } } },
            "libinput tapping (libinput_device_config_tap_set_enabled): a one-finger tap is a left click; off by "
            "default on touchpads with buttons (libinput_device_config_tap_get_default_enabled)" },
        { "libinput two-finger tap, left-right-middle", Desktop::unknown, 0, 0, Needs::tappingLrm, "tap2 doubleTap2",
            Meaning::secondaryClick, Switch::touchpadSettings, { { { "Clicking", 1 }, { "TrackpadRightClick", 1 } } },
            "libinput LIBINPUT_CONFIG_TAP_MAP_LRM, the default tap button map: a two-finger tap is a right click" },
        { "libinput two-finger tap, left-middle-right", Desktop::unknown, 0, 0, Needs::tappingLmr, "tap2 doubleTap2",
            Meaning::middleClick, Switch::touchpadSettings, { { { "Clicking", 1 }, { "TrackpadRightClick", 1 } } },
            "libinput LIBINPUT_CONFIG_TAP_MAP_LMR: a two-finger tap is a middle click" },
        { "libinput three-finger tap, left-right-middle", Desktop::unknown, 0, 0, Needs::tappingLrm, "tap3 doubleTap3",
            Meaning::middleClick, Switch::touchpadSettings, { { { "TrackpadThreeFingerTapGesture", 1 } } },
            "libinput LIBINPUT_CONFIG_TAP_MAP_LRM, the default tap button map: a three-finger tap is a middle "
            "click" },
        { "libinput three-finger tap, left-middle-right", Desktop::unknown, 0, 0, Needs::tappingLmr, "tap3 doubleTap3",
            Meaning::secondaryClick, Switch::touchpadSettings, { { { "TrackpadThreeFingerTapGesture", 1 } } },
            "libinput LIBINPUT_CONFIG_TAP_MAP_LMR: a three-finger tap is a right click" },
        { "GNOME workspace swipe", Desktop::gnome, 40, 0, Needs::nothing, "swipe3-left swipe3-right",
            Meaning::switchWorkspace, Switch::never, { { { "TrackpadThreeFingerHorizSwipeGesture", 2 } } },
            "gnome-shell 43.9 (Debian 12), /org/gnome/shell/ui/swipeTracker.js in libgnome-shell.so: "
            "GESTURE_FINGER_COUNT = 3; ui/workspaceAnimation.js: SwipeTracker(global.stage, "
            "Clutter.Orientation.HORIZONTAL, Shell.ActionMode.NORMAL); no setting switches it off" },
        { "GNOME overview swipe", Desktop::gnome, 40, 0, Needs::nothing, "swipe3-up swipe3-down",
            Meaning::activitiesOverview, Switch::never,
            { { { "TrackpadThreeFingerVertSwipeGesture", 2 }, { "showAppExposeGestureEnabled", 1 } } },
            "gnome-shell 43.9 (Debian 12), ui/overview.js: SwipeTracker(global.stage, Clutter.Orientation.VERTICAL, "
            "Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW) with three fingers: up opens the overview and the "
            "app grid, down goes back; no setting switches it off" },
        { "GNOME 3 workspace swipe", Desktop::gnome, 0, 40, Needs::nothing, "swipe4-up swipe4-down",
            Meaning::switchWorkspace, Switch::never,
            { { { "TrackpadFourFingerVertSwipeGesture", 2 }, { "showAppExposeGestureEnabled", 1 } } },
            "gnome-shell 3.x: four-finger vertical swipes between its vertically stacked workspaces, the only "
            "touchpad gesture it had; gnome-shell 40 moved to three fingers (not read from a Debian 12 package: "
            "Debian 12 ships 43)" },
        { "KDE Plasma desktop swipe", Desktop::kde, 5, 0, Needs::wayland,
            "swipe3-left swipe3-right swipe4-left swipe4-right", Meaning::switchDesktop, Switch::never,
            { { { "TrackpadThreeFingerHorizSwipeGesture", 2 }, { "TrackpadFourFingerHorizSwipeGesture", 2 } } },
            "KWin 5.27, src/virtualdesktops.cpp, VirtualDesktopManager::initShortcuts: "
            "registerRealtimeTouchpadSwipeShortcut(SwipeDirection::Left/Right, 3, …) and (…, 4, …); KWin gets "
            "touchpad gestures only in a Wayland session" },
        { "KDE Plasma overview swipe", Desktop::kde, 5, 0, Needs::wayland, "swipe4-up", Meaning::overview,
            Switch::desktopEffects, { { { "TrackpadFourFingerVertSwipeGesture", 2 } } },
            "KWin 5.27, src/effects/overview/overvieweffect.cpp: registerRealtimeTouchpadSwipeShortcut("
            "SwipeDirection::Up, 4, …); off with the Overview desktop effect" },
        { "KDE Plasma window view swipe", Desktop::kde, 5, 0, Needs::wayland, "swipe4-down", Meaning::windowView,
            Switch::desktopEffects,
            { { { "TrackpadFourFingerVertSwipeGesture", 2 }, { "showAppExposeGestureEnabled", 1 } } },
            "KWin 5.27, src/effects/windowview/windowvieweffect.cpp: registerRealtimeTouchpadSwipeShortcut("
            "SwipeDirection::Down, 4, …); off with the Window View desktop effect" },
    };
    return table;
}

bool holds(const Fact& fact, const SystemReading& reading)
{
    const TouchpadSettings& pad = reading.touchpad;
    // With the touchpad off the desktop's own rows fail as well as libinput's, so preferences(),
    // owners() and overlaps() all come out empty.
    if (!pad.on)
        return false;
    if (fact.desktop != Desktop::unknown) {
        if (fact.desktop != reading.desktop)
            return false;
        // An unknown version counts as the newest.
        if (reading.version != 0 && reading.version < fact.since)
            return false;
        // The upper bound is exclusive, and version 0 fails it because an unknown version is taken
        // as the newest. GNOME 43 and a GNOME of unknown version therefore both drop the row with
        // until 40 and pass the rows with since 40, while version 3 does the opposite.
        if (fact.until != 0 && (reading.version == 0 || reading.version >= fact.until))
            return false;
    }
    switch (fact.needs) {
    case Needs::nothing:
        return true;
    case Needs::wayland:
        return reading.wayland;
    case Needs::tapping:
        return pad.tapToClick;
    // The button map counts only while tapping is on. A reading has one map, so of the two rows
    // for the same tap at most one holds. Both carry the same preference values and differ in
    // meaning: tap2 is a secondary click under lrm and a middle click under lmr.
    case Needs::tappingLrm:
        return pad.tapToClick && pad.tapButtons == TapButtonMap::lrm;
    case Needs::tappingLmr:
        return pad.tapToClick && pad.tapButtons == TapButtonMap::lmr;
    case Needs::twoFingerScroll:
        return pad.scroll == ScrollMethod::twoFinger;
    }
    return false;
}

std::vector<Gesture> gestures(const Fact& fact)
{
    std::vector<Gesture> list;
    std::string_view rest = fact.gestures;
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        const std::string_view code = rest.substr(0, space);
        // A code that Gesture does not know is dropped silently, so a misspelt code shortens the
        // list instead of failing.
        if (const std::optional<Gesture> gesture = Gesture::fromCode(code))
            list.push_back(*gesture);
        // The last code has no space after it, so npos must be tested here: npos + 1 wraps to 0,
        // and the same code would be read again without end.
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
    return list;
}

namespace {

void addPreferences(const Fact& fact, SystemGestures::Preferences& into)
{
    // The array has two slots whatever the row fills; unused ones have empty keys, which must not
    // reach the map. A later row overwrites an earlier one on the same key, which changes nothing
    // as long as rows sharing a key agree on its value, as they do now.
    for (const auto& [key, value] : fact.preferences) {
        if (!key.empty())
            into.insert_or_assign(std::string(key), value);
    }
}

} // namespace

SystemGestures::Preferences preferences(const SystemReading& reading)
{
    // For Plasma 5 on Wayland, with the touchpad on and tapping off, this collects four entries:
    // the three- and four-finger horizontal swipes and the four-finger vertical swipe at 2, and
    // showAppExposeGestureEnabled at 1. On X11 the KDE rows fail and the map stays empty.
    SystemGestures::Preferences values;
    for (const Fact& fact : facts()) {
        if (holds(fact, reading))
            addPreferences(fact, values);
    }
    return values;
}

std::map<Overlap, const Fact*> owners(const SystemReading& reading)
{
    // Each fact is put to the rules alone, so an overlap belongs to the fact
    // whose own gestures and values give it.
    std::map<Overlap, const Fact*> found;
    for (const Fact& fact : facts()) {
        if (!holds(fact, reading))
            continue;
        SystemGestures::Preferences own;
        addPreferences(fact, own);
        for (const Gesture& gesture : gestures(fact)) {
            for (const Overlap overlap : SystemGestures::overlaps(gesture, own)) {
                // Scrolling and the pointer, which the rules always give,
                // belong only to the facts that say so.
                const bool unconditional = overlap == Overlap::twoFingerScroll || overlap == Overlap::pointer;
                const bool claimed = (overlap == Overlap::twoFingerScroll && fact.meaning == Meaning::scroll)
                    || (overlap == Overlap::pointer && fact.meaning == Meaning::pointer);
                // An existing entry is left alone by emplace, so the earliest row in the table
                // owns the overlap. A tap row for which the rules also return Overlap::pointer is
                // not recorded as its owner, since its meaning is a click.
                if (!unconditional || claimed)
                    found.emplace(overlap, &fact);
            }
        }
    }
    return found;
}

std::vector<Overlap> overlaps(const Gesture& gesture, const SystemReading& reading)
{
    const std::map<Overlap, const Fact*> known = owners(reading);
    std::vector<Overlap> kept;
    // The rules run here on the values of all holding rows together, then lose whatever no row
    // accounts for. With edge scrolling chosen the scroll row does not hold, so a two-finger swipe
    // does not report twoFingerScroll even though the rules give it.
    for (const Overlap overlap : SystemGestures::overlaps(gesture, preferences(reading))) {
        if (known.contains(overlap))
            kept.push_back(overlap);
    }
    return kept;
}

std::vector<std::string_view> settingsApps(Desktop desktop)
{
    // The desktop files that open the touchpad page itself, as each
    // desktop's Debian 12 package installs them.
    switch (desktop) {
    case Desktop::gnome:
        return { "gnome-mouse-panel" }; // gnome-control-center: Exec=gnome-control-center mouse
    case Desktop::kde:
        return { "kcm_touchpad" }; // plasma-desktop: Exec=systemsettings kcm_touchpad
    case Desktop::cinnamon:
        return { "cinnamon-settings-mouse" }; // cinnamon: Exec=cinnamon-settings mouse
    case Desktop::xfce:
        return { "xfce-mouse-settings" }; // xfce4-settings: Exec=xfce4-mouse-settings
    case Desktop::mate:
        return { "mate-settings-mouse" }; // mate-control-center: Exec=mate-mouse-properties
    case Desktop::lxqt:
        return { "lxqt-config-input" }; // lxqt-config: Exec=lxqt-config-input
    case Desktop::budgie:
        return { "budgie-mouse-panel" }; // budgie-control-center: Exec=budgie-control-center mouse
    case Desktop::wlroots:
    case Desktop::unknown:
        break;
    }
    return {};
}

std::optional<Gesture> freeInstead(const Gesture& wanted, const std::function<bool(const Gesture&)>& taken)
{
    const Gesture::Kind kind = wanted.kind();
    const FingerRange range = fingerRange(kind);
    const std::optional<std::string> word = wanted.variant();
    // Four fingers are tried before five, and the wanted count is skipped because that gesture is
    // the one being replaced. Where the kind's range allows both, a three-finger swipe asks taken
    // about four, then five; a four-finger one asks about five alone.
    for (const int fingers : { 4, 5 }) {
        if (!range.contains(fingers) || fingers == wanted.fingers())
            continue;
        // The variant is carried over unchanged. The view points into word, so word has to stay
        // alive during this call.
        const Gesture other
            = Gesture::make(kind, fingers, word ? std::optional<std::string_view>(*word) : std::nullopt);
        if (!taken(other))
            return other;
    }
    return std::nullopt;
}

} // namespace quorlin::DesktopGestures
