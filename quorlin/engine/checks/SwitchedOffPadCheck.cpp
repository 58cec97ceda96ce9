#include "quorlin/engine/checks/SwitchedOffPadCheck.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QTemporaryDir>

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/settings/ProbeLog.hpp"

namespace quorlin::SwitchedOffPadCheck {

namespace {

const InputDeviceName elan { 1267, 12377, "ELAN1200:00 04F3:3090 Touchpad" };
const InputDeviceName synaptics { 2, 7, "SynPS/2 Synaptics TouchPad" };
const std::string padNode = "/dev/input/event7";

Settings tapSettings()
{
    return EngineRig::settingsWith(
        { EngineRig::sample(Gesture::tap(3), Shortcut("k", { Modifier::control, Modifier::shift })) });
}

// What the touch check showed while the fingers were down.
struct Shown {
    std::size_t counted = 0;
    std::size_t ignored = 0;
    std::optional<PadSwitchedOff> why;
};

// A started engine reading one pretend pad, the ELAN above, with its
// touch check open; the desktop's touchpad settings are `desktop` and a
// mouse is plugged in when `mouse` says so.
class Rig : public EngineRig::Rig {
public:
    Rig(const TouchpadSettings& desktop, bool mouse)
        : EngineRig::Rig(tapSettings(), true)
    {
        // The settings read from the file at start are the rig's own.
        *log->file = tapSettings().encoded();
        SystemReading reading;
        reading.touchpad = desktop;
        this->desktop->reading = reading;
        if (mouse)
            pads->plugMouse("usb-mouse");
        PretendTouchInput::Pad pad;
        pad.id = padNode;
        pad.name = elan.name;
        pad.vendor = elan.vendor;
        pad.product = elan.product;
        pads->plug(pad);
        engine->probe().makeLog = [this] {
            return std::make_unique<ProbeLog>(
                logFolder.path().toStdString(), [] { return std::chrono::system_clock::time_point(); });
        };
        engine->start();
        engine->probe().setActive(true);
    }

    void switchTo(const TouchpadSettings& settings)
    {
        SystemReading reading;
        reading.touchpad = settings;
        desktop->change(reading);
    }

    // Three fingers as the pad reports them, 0.02 s after the last report.
    void fingers(bool lifted = false)
    {
        PadReport report;
        report.t = now();
        for (int k = 0; k < 3; ++k)
            report.touches.push_back({ k + 1, lifted, 0.44 + 0.18 * k, 0.5, false });
        pads->deliver(padNode, report);
        skip(0.02);
    }
    // What the touch check shows now.
    Shown shown()
    {
        engine->probe().publishLive();
        return { engine->probe().liveTouches().size(), engine->probe().ignoredTouches().size(),
            engine->probe().ignoredBecause() };
    }
    // A three-finger tap, and the second that any later gesture could wait
    // for; gives what the touch check showed during it.
    Shown tap()
    {
        fingers();
        fingers();
        const Shown during = shown();
        fingers(true);
        advance(1);
        return during;
    }

    QTemporaryDir logFolder;
};

TouchpadSettings every(PadEvents events)
{
    TouchpadSettings settings;
    settings.events = events;
    return settings;
}

TouchpadSettings device(const InputDeviceName& name, PadEvents events)
{
    TouchpadSettings settings;
    settings.deviceEvents.emplace_back(name, events);
    return settings;
}

// A pad switched off and on again while the engine runs: each row's
// switch, off and on, and the reason the touch check gives.
bool offAndOnAgain()
{
    struct Row {
        std::string_view name;
        TouchpadSettings start;
        bool mouse;
        std::function<void(Rig&)> off;
        PadSwitchedOff why;
        std::function<void(Rig&)> on;
    };
    const Row rows[] {
        { "GNOME's send-events set to disabled, then enabled", {}, false,
            [](Rig& rig) { rig.switchTo(every(PadEvents::disabled)); }, PadSwitchedOff::always,
            [](Rig& rig) { rig.switchTo(every(PadEvents::enabled)); } },
        { "off while a mouse is plugged in: a mouse plugged in, then unplugged",
            every(PadEvents::disabledOnExternalMouse), false, [](Rig& rig) { rig.pads->plugMouse("usb-mouse"); },
            PadSwitchedOff::externalMouse, [](Rig& rig) { rig.pads->unplugMouse("usb-mouse"); } },
        { "a mouse plugged in before the start, then set to be off beside a mouse, then enabled", {}, true,
            [](Rig& rig) { rig.switchTo(every(PadEvents::disabledOnExternalMouse)); }, PadSwitchedOff::externalMouse,
            [](Rig& rig) { rig.switchTo(every(PadEvents::enabled)); } },
        { "KDE: this pad's own group switched off, then only another pad's", {}, false,
            [](Rig& rig) { rig.switchTo(device(elan, PadEvents::disabled)); }, PadSwitchedOff::always,
            [](Rig& rig) { rig.switchTo(device(synaptics, PadEvents::disabled)); } },
        { "KDE: this pad off beside a mouse, a mouse plugged in, then unplugged",
            device(elan, PadEvents::disabledOnExternalMouse), false, [](Rig& rig) { rig.pads->plugMouse("usb-mouse"); },
            PadSwitchedOff::externalMouse, [](Rig& rig) { rig.pads->unplugMouse("usb-mouse"); } },
    };
    bool passed = true;
    for (const Row& row : eachRow(rows)) {
        Rig rig(row.start, row.mouse);
        const Shown on = rig.tap();
        const bool firesOn = expectEqual("fired while on", 1, rig.shortcutKeyDowns())
            && expectEqual("counted while on", std::size_t(3), on.counted)
            && expectEqual("ignored while on", std::size_t(0), on.ignored);
        row.off(rig);
        const Shown off = rig.tap();
        const bool quietOff = expectEqual("fired while off", 1, rig.shortcutKeyDowns())
            && expectEqual("counted while off", std::size_t(0), off.counted)
            && expectEqual("ignored while off", std::size_t(3), off.ignored)
            && expect(off.why == row.why, "the reason shown");
        row.on(rig);
        const Shown again = rig.tap();
        const bool firesAgain = expectEqual("fired when on again", 2, rig.shortcutKeyDowns())
            && expectEqual("ignored when on again", std::size_t(0), again.ignored);
        passed = firesOn && quietOff && firesAgain && passed;
    }
    return passed;
}

// Fingers down when the switch changes: what they were doing ends in no
// gesture either way, and the next tap counts once the pad is on.
bool switchedWithFingersDown()
{
    struct Row {
        std::string_view name;
        TouchpadSettings before;
        TouchpadSettings after;
        int firedAfterLift;
    };
    const Row rows[] {
        { "switched off with three fingers down", {}, every(PadEvents::disabled), 0 },
        { "switched on with three fingers down", every(PadEvents::disabled), {}, 0 },
    };
    bool passed = true;
    for (const Row& row : eachRow(rows)) {
        Rig rig(row.before, false);
        rig.fingers();
        rig.switchTo(row.after);
        rig.fingers();
        rig.fingers(true);
        rig.advance(1);
        const bool lifted = expectEqual("fired when the fingers lifted", row.firedAfterLift, rig.shortcutKeyDowns());
        rig.switchTo({});
        rig.tap();
        passed = lifted && expectEqual("fired by the next tap, on", row.firedAfterLift + 1, rig.shortcutKeyDowns())
            && passed;
    }
    return passed;
}

} // namespace

CheckResults run()
{
    CheckList list;
    list.add("切られたタッチパッド: "
             "デスクトップが切っている間は身ぶりを送らず、タッチ確認に理由と共に無視と示し、入れ直せば再起動なしで戻る",
        offAndOnAgain);
    list.add(
        "切られたタッチパッド: 指を置いたまま切り替わった接触は、離しても身ぶりにならない", switchedWithFingersDown);
    return list.take();
}

} // namespace quorlin::SwitchedOffPadCheck
