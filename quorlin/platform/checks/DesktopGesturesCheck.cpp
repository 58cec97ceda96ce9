/*
 * Checks the table of desktop gestures, and the readers that decide which of its rows apply,
 * against expectations written out here. tableRows compares the facts and the overlap rules row by
 * row and then tries single readings; readerRows feeds texts to the desktop-name and kcminputrc
 * readers; deviceRows follows touchpads switched off one by one, up to switchedOff(). The inputs
 * are literals or built in memory, so no settings file or environment variable has to be prepared.
 * run() gathers the three groups in one list.
 */
#include "quorlin/platform/checks/DesktopGesturesCheck.hpp"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quorlin/platform/DesktopGestures.hpp"
#include "quorlin/platform/linux/DesktopNames.hpp"
#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"

namespace quorlin::DesktopGesturesCheck {

namespace {

using DesktopGestures::Fact;
using DesktopGestures::Meaning;
using DesktopGestures::Needs;
using DesktopGestures::Switch;

// Builds the oversized settings texts for the reader checks: "][0" taken 20000 times is 60000
// characters. The room is reserved first, so the text does not move while it grows; zero times
// gives an empty text.
std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A reading under which the fact holds: its own desktop (Xfce for
// libinput's rows) at the first version it holds for, on Wayland, with
// tapping on in the fact's button map and two-finger scrolling.
SystemReading readingFor(const Fact& fact)
{
    SystemReading reading;
    // libinput's rows carry Desktop::unknown because they belong to no single desktop. Xfce stands
    // in for them because no expected row is Xfce's own, so no desktop gesture competes with
    // libinput's for an overlap.
    reading.desktop = fact.desktop == Desktop::unknown ? Desktop::xfce : fact.desktop;
    // `until` is the first version the fact no longer holds for, so the last good one is one below
    // it. A row from 40 on gives 40, GNOME 3's row (0 to 40) gives 39, and a row without limits
    // gives 0, the unknown version that counts as the newest.
    reading.version = fact.since != 0 ? fact.since : fact.until != 0 ? fact.until - 1 : 0;
    reading.wayland = true;
    // Tapping is on for every fact, also for those that do not need it; takenBy() sorts out which
    // overlap belongs to which fact. Scrolling is not set here because two fingers is already the
    // initial value.
    reading.touchpad.tapToClick = true;
    reading.touchpad.tapButtons = fact.needs == Needs::tappingLmr ? TapButtonMap::lmr : TapButtonMap::lrm;
    return reading;
}

// The program's gestures (all but shapes) on which the overlap rules, fed the
// reading, give an overlap that belongs to the fact.
std::set<std::string> takenBy(const Fact& fact, const SystemReading& reading)
{
    // The owners are looked up for the same reading the overlaps are computed from; owners of
    // another reading could name facts that do not hold in this one.
    const auto owners = DesktopGestures::owners(reading);
    std::set<std::string> taken;
    for (const Gesture& gesture : Gesture::all()) {
        for (const SystemGestures::Overlap overlap : DesktopGestures::overlaps(gesture, reading)) {
            // Owners are compared by address, not by content, so the fact passed in must be the
            // table's own element; a copy of it would match nothing and give an empty set. An
            // overlap without an owner is skipped, and a gesture with several matching overlaps is
            // counted once.
            const auto found = owners.find(overlap);
            if (found != owners.end() && found->second == &fact)
                taken.insert(gesture.code());
        }
    }
    return taken;
}

// Adds three checks: the table against the rows written out below, single readings against single
// facts, and the settings program of each desktop. The first uses a reading made to fit each fact,
// so it cannot show when a fact must not hold; the second covers that side.
void tableRows(CheckList& list)
{
    // What each desktop's code does, written down apart from the table: a
    // row of the table that names another finger count or direction, or
    // whose preference values make the rules see other gestures, fails here
    // under its name.
    struct Row {
        // The key by which the row is found in the table, so it must be spelled exactly as there.
        std::string_view name;
        Desktop desktop;
        // The versions run from `since`, included, to `until`, excluded, and 0 leaves that side
        // open. GNOME's workspace swipe (40, 0) and GNOME 3's (0, 40) therefore meet at 40 without
        // both holding there.
        int since;
        int until;
        Needs needs;
        // Gesture codes as Gesture::code() gives them. As a set they compare without regard to the
        // order in which they are written here or found by the rules.
        std::set<std::string> gestures;
        Meaning meaning;
        Switch switchable;
    };
    const std::vector<Row> rows {
        { "libinput pointer", Desktop::unknown, 0, 0, Needs::nothing,
            { "edge1-left", "edge1-right", "edge1-top", "edge1-bottom" }, Meaning::pointer, Switch::never },
        { "libinput two-finger scrolling", Desktop::unknown, 0, 0, Needs::twoFingerScroll,
            { "swipe2-left", "swipe2-right", "swipe2-up", "swipe2-down", "edge2-left", "edge2-right", "edge2-top",
                "edge2-bottom" },
            Meaning::scroll, Switch::touchpadSettings },
        { "libinput one-finger tap", Desktop::unknown, 0, 0, Needs::tapping,
            { "corner-topLeft", "corner-topRight", "corner-bottomLeft", "corner-bottomRight" }, Meaning::tapToClick,
            Switch::touchpadSettings },
        { "libinput two-finger tap, left-right-middle", Desktop::unknown, 0, 0, Needs::tappingLrm,
            { "tap2", "doubleTap2" }, Meaning::secondaryClick, Switch::touchpadSettings },
        { "libinput two-finger tap, left-middle-right", Desktop::unknown, 0, 0, Needs::tappingLmr,
            { "tap2", "doubleTap2" }, Meaning::middleClick, Switch::touchpadSettings },
        { "libinput three-finger tap, left-right-middle", Desktop::unknown, 0, 0, Needs::tappingLrm,
            { "tap3", "doubleTap3" }, Meaning::middleClick, Switch::touchpadSettings },
        { "libinput three-finger tap, left-middle-right", Desktop::unknown, 0, 0, Needs::tappingLmr,
            { "tap3", "doubleTap3" }, Meaning::secondaryClick, Switch::touchpadSettings },
        { "GNOME workspace swipe", Desktop::gnome, 40, 0, Needs::nothing, { "swipe3-left", "swipe3-right" },
            Meaning::switchWorkspace, Switch::never },
        { "GNOME overview swipe", Desktop::gnome, 40, 0, Needs::nothing, { "swipe3-up", "swipe3-down" },
            Meaning::activitiesOverview, Switch::never },
        { "GNOME 3 workspace swipe", Desktop::gnome, 0, 40, Needs::nothing, { "swipe4-up", "swipe4-down" },
            Meaning::switchWorkspace, Switch::never },
        { "KDE Plasma desktop swipe", Desktop::kde, 5, 0, Needs::wayland,
            { "swipe3-left", "swipe3-right", "swipe4-left", "swipe4-right" }, Meaning::switchDesktop, Switch::never },
        { "KDE Plasma overview swipe", Desktop::kde, 5, 0, Needs::wayland, { "swipe4-up" }, Meaning::overview,
            Switch::desktopEffects },
        { "KDE Plasma window view swipe", Desktop::kde, 5, 0, Needs::wayland, { "swipe4-down" }, Meaning::windowView,
            Switch::desktopEffects },
    };
    // The rows are captured by reference, so the check has to run before tableRows() returns.
    list.add("デスクトップの身ぶり: 表の行はどれも書き留めた事実と同じ（指の数、向き、意味、切れるか、出典）", [&rows] {
        // The loop below goes through the expected rows only, so a row that was added to the table
        // alone would go unseen there; the count makes it fail.
        bool passed = expectEqual("rows", rows.size(), DesktopGestures::facts().size());
        for (const Row& row : eachRow(rows)) {
            const auto& table = DesktopGestures::facts();
            const auto fact
                = std::find_if(table.begin(), table.end(), [&row](const Fact& each) { return each.name == row.name; });
            // The failure is recorded and the row left at once, because everything after this
            // point reads through `fact`, which is the end of the table here.
            if (!expect(fact != table.end(), "no such row")) {
                passed = false;
                continue;
            }
            // These are the gestures the fact itself names. takenBy() reaches the same codes by
            // another way, through the preference values and the overlap rules, and both must
            // equal the written set.
            std::set<std::string> listed;
            for (const Gesture& gesture : DesktopGestures::gestures(*fact))
                listed.insert(gesture.code());
            // Within a row the first mismatch ends the comparison, since && stops there. `passed`
            // stands last so that an earlier failed row does not keep the later rows from being
            // compared; put first, it would hide them.
            passed = expect(fact->desktop == row.desktop, "desktop") && expectEqual("since", row.since, fact->since)
                && expectEqual("until", row.until, fact->until) && expect(fact->needs == row.needs, "needs")
                && expectEqual("gestures", row.gestures, listed) && expect(fact->meaning == row.meaning, "meaning")
                && expect(fact->switchable == row.switchable, "switch") && expect(!fact->source.empty(), "no source")
                && expect(DesktopGestures::holds(*fact, readingFor(*fact)), "does not hold on its own desktop")
                && expectEqual("gestures the rules see", row.gestures, takenBy(*fact, readingFor(*fact))) && passed;
        }
        return passed;
    });
    list.add("デスクトップの身ぶり: 版と画面と設定で事実が決まる", [] {
        struct Case {
            std::string_view name;
            // The name of a table row, while `name` only labels the case. A misspelt one fails as
            // "no such row", also where the fact is expected not to hold.
            std::string_view fact;
            SystemReading reading;
            bool holds;
        };
        SystemReading gnome43;
        gnome43.desktop = Desktop::gnome;
        gnome43.version = 43;
        SystemReading gnome3 = gnome43;
        gnome3.version = 3;
        SystemReading gnome40 = gnome43;
        gnome40.version = 40;
        SystemReading gnome39 = gnome43;
        gnome39.version = 39;
        // Version 0 must count as the newest on both sides of the limit: the swipes from 40 on
        // hold, and GNOME 3's, which ends before 40, does not. Compared as a plain number, 0 would
        // give the opposite.
        SystemReading gnomeUnknown = gnome43;
        gnomeUnknown.version = 0;
        SystemReading kdeWayland;
        kdeWayland.desktop = Desktop::kde;
        kdeWayland.version = 5;
        kdeWayland.wayland = true;
        // Differs from the Wayland reading in that one flag, so a different answer can come only
        // from Needs::wayland.
        SystemReading kdeX11 = kdeWayland;
        kdeX11.wayland = false;
        // Tried on two facts that need nothing, the GNOME workspace swipe and libinput's pointer:
        // a touchpad that is off rules out even those.
        SystemReading padOff = gnome43;
        padOff.touchpad.on = false;
        // The button map stays at left-right-middle. The same reading thus makes the one-finger
        // tap hold and the left-middle-right row fail, which shows that tapping alone is not
        // enough for a row bound to a map.
        SystemReading tapping = gnome43;
        tapping.touchpad.tapToClick = true;
        SystemReading edge = gnome43;
        edge.touchpad.scroll = ScrollMethod::edge;
        const Case cases[] {
            { "GNOME 43", "GNOME workspace swipe", gnome43, true },
            { "GNOME 3.38", "GNOME workspace swipe", gnome3, false },
            { "GNOME 3.38 four fingers", "GNOME 3 workspace swipe", gnome3, true },
            { "GNOME 43 four fingers", "GNOME 3 workspace swipe", gnome43, false },
            // GNOME 40 is the first with three-finger swipes, and the first without GNOME 3's four.
            { "GNOME 40", "GNOME workspace swipe", gnome40, true },
            { "GNOME 40 overview", "GNOME overview swipe", gnome40, true },
            { "GNOME 40 four fingers", "GNOME 3 workspace swipe", gnome40, false },
            { "a GNOME just before 40", "GNOME workspace swipe", gnome39, false },
            { "a GNOME just before 40, four fingers", "GNOME 3 workspace swipe", gnome39, true },
            { "GNOME 3.38 overview", "GNOME overview swipe", gnome3, false },
            { "GNOME 43 overview", "GNOME overview swipe", gnome43, true },
            { "GNOME of no known version is the newest", "GNOME overview swipe", gnomeUnknown, true },
            { "GNOME of no known version has no GNOME 3 swipe", "GNOME 3 workspace swipe", gnomeUnknown, false },
            { "Plasma on Wayland", "KDE Plasma desktop swipe", kdeWayland, true },
            { "Plasma on X11", "KDE Plasma desktop swipe", kdeX11, false },
            { "another desktop", "KDE Plasma desktop swipe", gnome43, false },
            { "touchpad off", "GNOME workspace swipe", padOff, false },
            { "touchpad off, pointer", "libinput pointer", padOff, false },
            { "tapping off", "libinput one-finger tap", gnome43, false },
            { "tapping on", "libinput one-finger tap", tapping, true },
            { "tapping on, default map", "libinput two-finger tap, left-middle-right", tapping, false },
            { "two-finger scrolling", "libinput two-finger scrolling", gnome43, true },
            { "edge scrolling", "libinput two-finger scrolling", edge, false },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases)) {
            const auto& table = DesktopGestures::facts();
            const auto fact
                = std::find_if(table.begin(), table.end(), [&each](const Fact& row) { return row.name == each.fact; });
            // The test for the end of the table must come before holds(), because && then keeps
            // `*fact` from being read when no row was found.
            passed = expect(fact != table.end(), "no such row")
                && expectEqual("holds", each.holds, DesktopGestures::holds(*fact, each.reading)) && passed;
        }
        return passed;
    });
    list.add("デスクトップの身ぶり: 設定を開くプログラムは Debian のデスクトップ・ファイル", [] {
        struct Case {
            std::string_view name;
            Desktop desktop;
            std::vector<std::string_view> apps;
        };
        // Sway and an unknown desktop must give an empty list, which means there is no settings
        // program to offer. The lists are compared as vectors, so a second entry or another order
        // would fail as well.
        const Case cases[] {
            { "GNOME", Desktop::gnome, { "gnome-mouse-panel" } },
            { "KDE", Desktop::kde, { "kcm_touchpad" } },
            { "Cinnamon", Desktop::cinnamon, { "cinnamon-settings-mouse" } },
            { "Xfce", Desktop::xfce, { "xfce-mouse-settings" } },
            { "MATE", Desktop::mate, { "mate-settings-mouse" } },
            { "LXQt", Desktop::lxqt, { "lxqt-config-input" } },
            { "Budgie", Desktop::budgie, { "budgie-mouse-panel" } },
            { "Sway", Desktop::wlroots, {} },
            { "unknown", Desktop::unknown, {} },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases))
            passed = expectEqual("apps", each.apps, DesktopGestures::settingsApps(each.desktop)) && passed;
        return passed;
    });
}

// Both readers are called with plain text, the two names of the desktop and the bytes of a
// settings file, so odd and very long inputs can be tried without touching the user's own
// configuration.
void readerRows(CheckList& list)
{
    list.add("デスクトップの身ぶり: XDG_CURRENT_DESKTOP と XDG_SESSION_DESKTOP からデスクトップを知る", [] {
        struct Case {
            std::string_view name;
            std::string_view current;
            std::string_view session;
            Desktop desktop;
        };
        // The first name may be a list parted by colons, and a GNOME in it does not settle the
        // matter: "Budgie:GNOME" is Budgie, and "GNOME-Flashback:GNOME" must stay unknown. The
        // session name decides where the first is empty, as "plasma" does for KDE.
        const Case cases[] {
            { "GNOME", "GNOME", "gnome", Desktop::gnome },
            { "Ubuntu's GNOME", "ubuntu:GNOME", "ubuntu", Desktop::gnome },
            { "GNOME Classic", "GNOME-Classic:GNOME", "gnome-classic", Desktop::gnome },
            { "GNOME Flashback", "GNOME-Flashback:GNOME", "gnome-flashback-metacity", Desktop::unknown },
            { "KDE", "KDE", "KDE", Desktop::kde },
            { "Cinnamon", "X-Cinnamon", "cinnamon", Desktop::cinnamon },
            { "Xfce", "XFCE", "xfce", Desktop::xfce },
            { "MATE", "MATE", "mate", Desktop::mate },
            { "LXQt", "LXQt", "lxqt", Desktop::lxqt },
            { "Budgie", "Budgie:GNOME", "budgie-desktop", Desktop::budgie },
            { "Sway", "sway", "sway", Desktop::wlroots },
            { "only the session name", "", "plasma", Desktop::kde },
            { "nothing", "", "", Desktop::unknown },
            { "another", "Hyprland", "hyprland", Desktop::unknown },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases))
            passed = expect(desktopNamed(each.current, each.session) == each.desktop, "desktop") && passed;
        return passed;
    });
    list.add("デスクトップの身ぶり: kcminputrc の Libinput のタッチパッドの欄を読む", [] {
        struct Case {
            std::string_view name;
            std::string bytes;
            TouchpadSettings pad;
        };
        // Every value here differs from the initial one, so a key the reader passed over would
        // show as a mismatch. `on` is left out and has its own expectation below.
        TouchpadSettings changed;
        changed.tapToClick = true;
        changed.tapButtons = TapButtonMap::lmr;
        changed.naturalScroll = true;
        changed.scroll = ScrollMethod::edge;
        changed.click = ClickMethod::fingers;
        TouchpadSettings off;
        off.on = false;
        // Groups that are not a device's come first, so the reader has to get past them and find
        // the touchpad's group further down.
        const std::string header
            = "[$Version]\nupdate_info=kcminputrc_fix_mouse.upd\n\n[Mouse]\ncursorTheme=breeze\n\n";
        // A device counts as a touchpad by its name, in either spelling, "Touchpad" or "TouchPad";
        // a mouse's NaturalScroll must leave the result at the initial values. The long group name
        // has 20002 parts, and its last, "Touchpad", still switches the pad off. The final case is
        // a name of 100001 empty parts: nothing in it names a touchpad, so the Enabled=false below
        // it must be ignored.
        const Case cases[] {
            { "no file", "", TouchpadSettings {} },
            { "every key",
                header
                    + "[Libinput][1267][12377][ELAN1200:00 04F3:3090 Touchpad]\nTapToClick=true\n"
                      "LmrTapButtonMap=true\nNaturalScroll=true\nScrollMethod=2\nClickMethod=2\n",
                changed },
            { "switched off, found by its name", header + "[Libinput][1267][12377][ELAN Touchpad]\nEnabled=false\n",
                off },
            { "a mouse only", header + "[Libinput][1133][49271][Logitech USB Optical Mouse]\nNaturalScroll=true\n",
                TouchpadSettings {} },
            { "the touchpad after a mouse",
                header + "[Libinput][1133][49271][Logitech Mouse]\nNaturalScroll=true\n\n"
                    + "[Libinput][2][7][SynPS/2 Synaptics TouchPad]\nTapToClick=true\nLmrTapButtonMap=true\n"
                      "NaturalScroll=true\nScrollMethod=2\nClickMethod=2\n",
                changed },
            { "not a settings file", "this is not [a kconfig", TouchpadSettings {} },
            { "the last line without its line feed",
                header + "[Libinput][2][7][SynPS/2 Synaptics TouchPad]\nEnabled=false", off },
            { "a group name of many parts",
                header + "[Libinput" + repeated("][0", 20000) + "][Touchpad]\nEnabled=false\n", off },
            { "brackets in a value are not a group's",
                header + "[Libinput][2][7][Touchpad]\nEnabled=false\nName=a][b\n", off },
            { "nothing but pairs of brackets", repeated("][", 100000), TouchpadSettings {} },
            { "pairs of brackets as a group name", "[" + repeated("][", 100000) + "]\nEnabled=false\n",
                TouchpadSettings {} },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases)) {
            const TouchpadSettings got = LinuxSystemPreferences::kdeTouchpad(each.bytes);
            // The fields are compared one by one, not with the struct's ==, because a group with
            // Enabled=false also yields an entry in deviceEvents, which `off` does not carry.
            // deviceRows() checks those entries.
            passed = expectEqual("on", each.pad.on, got.on) && expectEqual("tap", each.pad.tapToClick, got.tapToClick)
                && expect(each.pad.tapButtons == got.tapButtons, "tap buttons")
                && expectEqual("natural", each.pad.naturalScroll, got.naturalScroll)
                && expect(each.pad.scroll == got.scroll, "scroll") && expect(each.pad.click == got.click, "click")
                && passed;
        }
        return passed;
    });
}

// KWin keeps each device's switch in the device's own group: a touchpad
// switched off, or off while a mouse is plugged in, is named there by its
// numbers and its name, and only such groups name a device.
void deviceRows(CheckList& list)
{
    list.add("デスクトップの身ぶり: kcminputrc で切られたタッチパッドを機器ごとに読む", [] {
        using Devices = std::vector<std::pair<InputDeviceName, PadEvents>>;
        struct Case {
            std::string_view name;
            std::string bytes;
            Devices devices;
        };
        const std::string header = "[$Version]\nupdate_info=kcminputrc_fix_mouse.upd\n\n";
        // What the group names must turn into: the second and third parts as decimal numbers and
        // the fourth as the name, unchanged, with its spaces, colons and slash.
        const InputDeviceName elan { 1267, 12377, "ELAN1200:00 04F3:3090 Touchpad" };
        const InputDeviceName synaptics { 2, 7, "SynPS/2 Synaptics TouchPad" };
        // A pad that is switched on gets no entry, so an empty list means that no device differs
        // from the common setting. With both keys set, Enabled=false wins and the device is off
        // with or without a mouse. 0x4f3 is 1267, the very number of the first pad, but written in
        // hexadecimal it does not make the group a device's.
        const Case cases[] {
            { "switched on", header + "[Libinput][1267][12377][ELAN1200:00 04F3:3090 Touchpad]\nEnabled=true\n", {} },
            { "switched off", header + "[Libinput][1267][12377][ELAN1200:00 04F3:3090 Touchpad]\nEnabled=false\n",
                { { elan, PadEvents::disabled } } },
            { "off while a mouse is plugged in, a slash in the name",
                header + "[Libinput][2][7][SynPS/2 Synaptics TouchPad]\nDisableEventsOnExternalMouse=true\n",
                { { synaptics, PadEvents::disabledOnExternalMouse } } },
            { "switched off outweighs off with a mouse",
                header
                    + "[Libinput][2][7][SynPS/2 Synaptics TouchPad]\nDisableEventsOnExternalMouse=true\n"
                      "Enabled=false\n",
                { { synaptics, PadEvents::disabled } } },
            { "two pads, one off",
                header + "[Libinput][1267][12377][ELAN1200:00 04F3:3090 Touchpad]\nTapToClick=true\n\n"
                    + "[Libinput][2][7][SynPS/2 Synaptics TouchPad]\nEnabled=false\n",
                { { synaptics, PadEvents::disabled } } },
            { "no numbers: not a device's group", header + "[Libinput][Touchpad]\nEnabled=false\n", {} },
            { "a number that is not one", header + "[Libinput][0x4f3][7][Touchpad]\nEnabled=false\n", {} },
            { "no name", header + "[Libinput][2][7]\nEnabled=false\n", {} },
            { "another section's Enabled", header + "[Mouse]\nEnabled=false\n", {} },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases)) {
            const TouchpadSettings got = LinuxSystemPreferences::kdeTouchpad(each.bytes);
            // `events` has to stay enabled even when a device is off: it stands for every
            // touchpad, so a change there would carry one pad's switch over to the others.
            passed = expect(got.deviceEvents == each.devices, "devices")
                && expect(got.events == PadEvents::enabled, "every pad") && passed;
        }
        return passed;
    });
    list.add("デスクトップの身ぶり: 切られたタッチパッドを、マウスがある間だけのものも含めて見分ける", [] {
        using Devices = std::vector<std::pair<InputDeviceName, PadEvents>>;
        const InputDeviceName pad { 1267, 12377, "ELAN1200:00 04F3:3090 Touchpad" };
        const InputDeviceName other { 2, 7, "SynPS/2 Synaptics TouchPad" };
        // Same vendor and product, another name. Only the name can tell the two apart here, so a
        // match on the numbers alone would wrongly report the pad as off.
        InputDeviceName renamed = pad;
        renamed.name = "ELAN Touchpad";
        struct Case {
            std::string_view name;
            // Goes into settings.events, the setting for all pads, which applies as long as no
            // entry in `devices` equals the pad asked about.
            PadEvents every;
            Devices devices;
            bool mouse;
            std::optional<PadSwitchedOff> off;
        };
        // Traced for "this device off with a mouse": the common setting starts as enabled, the
        // entry equal to `pad` replaces it with disabledOnExternalMouse, and since a mouse is
        // present the answer is externalMouse. The first case has a mouse too and must give none,
        // so a mouse by itself switches nothing off.
        const Case cases[] {
            { "on", PadEvents::enabled, {}, true, std::nullopt },
            { "every pad off", PadEvents::disabled, {}, false, PadSwitchedOff::always },
            { "off with a mouse, none plugged in", PadEvents::disabledOnExternalMouse, {}, false, std::nullopt },
            { "off with a mouse, one plugged in", PadEvents::disabledOnExternalMouse, {}, true,
                PadSwitchedOff::externalMouse },
            { "this device off", PadEvents::enabled, { { pad, PadEvents::disabled } }, false, PadSwitchedOff::always },
            { "this device off with a mouse", PadEvents::enabled, { { pad, PadEvents::disabledOnExternalMouse } }, true,
                PadSwitchedOff::externalMouse },
            { "another device off", PadEvents::enabled, { { other, PadEvents::disabled } }, true, std::nullopt },
            { "a device of the same numbers and another name off", PadEvents::enabled,
                { { renamed, PadEvents::disabled } }, true, std::nullopt },
        };
        bool passed = true;
        for (const Case& each : eachRow(cases)) {
            // Made anew for each case, so no device entry is left over from the one before.
            TouchpadSettings settings;
            settings.events = each.every;
            settings.deviceEvents = each.devices;
            passed = expect(switchedOff(settings, pad, each.mouse) == each.off, "why it is off") && passed;
        }
        return passed;
    });
}

} // namespace

// The groups do not depend on each other, so their order matters only for the list. take() has to
// come last, as it hands over what has been added up to then.
CheckResults run()
{
    CheckList list;
    tableRows(list);
    readerRows(list);
    deviceRows(list);
    return list.take();
}

} // namespace quorlin::DesktopGesturesCheck
