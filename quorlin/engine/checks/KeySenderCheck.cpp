/*
 * Runs a KeySender against a poster that only records, then compares the recorded events with
 * lists written out by hand. A case for the sender builds a fresh Rig, calls send, hold, release
 * or type on its sender, and reads the Rig's list. The modifier case goes one step further and
 * turns the recorded events into uinput events. The last case builds an Engine instead and counts
 * how often its poster is prepared as the session goes behind and comes back. A failing case
 * prints its reason to stderr, and its true or false goes into the list that run() hands back.
 */
#include "quorlin/engine/checks/KeySenderCheck.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <linux/input-event-codes.h>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/KeySender.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/engine/checks/RecordingPoster.hpp"
#include "quorlin/platform/EventPoster.hpp"
#include "quorlin/platform/linux/LinuxKeyboardLayouts.hpp"
#include "quorlin/platform/linux/UinputEvents.hpp"
#include "quorlin/platform/pretend/PretendClock.hpp"
#include "quorlin/platform/pretend/PretendPowerEvents.hpp"

namespace quorlin::KeySenderCheck {

namespace {

using Posted = KeySender::Posted;
using Result = KeySender::Result;

// A key as the poster must be given it, written as the Linux key codes
// themselves rather than worked out through the tables being checked, so that
// a wrong entry in them shows.
Posted key(int linuxKey, bool down, ModifierKeys held = {})
{
    return Posted { linuxKey, down, held, std::nullopt };
}

// A modifier key pressed or released by itself: its own key, nothing held.
Posted alone(int linuxKey, bool down)
{
    return Posted { linuxKey, down, {}, std::nullopt };
}

// The eight modifier keys as the settings write them (the virtual key code
// and the flags of a key-down) and the Linux key each is pressed as: Control,
// Alt, Shift and the logo key of its own side.
struct ModifierRow {
    ModifierKey modifierKey;
    // Compared with keyCode().
    int code;
    // Compared with downFlags(). The flags of the key-up need no column, because one value, 0x100,
    // is expected for the whole table.
    std::uint64_t downFlags;
    // Compared with the key number in the recorded events and again with the code in the uinput
    // events.
    int linuxKey;
};
// A modifier key added to the enum needs a row here: modifierTranslation() compares the number of
// different keys it met with allCases(), so a missing row fails the case.
constexpr ModifierRow modifierRows[] = {
    { ModifierKey::leftControl, 59, 0x40101, KEY_LEFTCTRL },
    { ModifierKey::leftOption, 58, 0x80120, KEY_LEFTALT },
    { ModifierKey::leftShift, 56, 0x20102, KEY_LEFTSHIFT },
    { ModifierKey::leftCommand, 55, 0x100108, KEY_LEFTMETA },
    { ModifierKey::rightControl, 62, 0x42100, KEY_RIGHTCTRL },
    { ModifierKey::rightOption, 61, 0x80140, KEY_RIGHTALT },
    { ModifierKey::rightShift, 60, 0x20104, KEY_RIGHTSHIFT },
    { ModifierKey::rightCommand, 54, 0x100110, KEY_RIGHTMETA },
};

Posted typed(const std::string& text, bool down)
{
    // Typed text travels under key number 0, and the filled text field is what sets it apart from
    // a key press.
    return Posted { 0, down, {}, text };
}

std::string hex(std::uint64_t value)
{
    // Room enough for any 64-bit value: "0x", sixteen digits and the closing zero take 19
    // characters.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

// Writes events for a failure message. F5 pressed with left Control held, for example, comes out
// as [(63, down, [29])], and an empty list as [].
std::string describe(const std::vector<Posted>& events)
{
    std::string text = "[";
    for (const Posted& event : events) {
        // The text starts as a single "[", so a length above 1 means an event has been written
        // already and a comma is due.
        if (text.size() > 1)
            text += ", ";
        text += "(" + std::to_string(event.key) + ", " + (event.down ? "down" : "up") + ", [";
        // The last character is "[" only before the first modifier, so the space goes between
        // modifiers: 29 and 42 give [29 42].
        for (const int modifier : event.modifiers)
            text += (text.back() == '[' ? "" : " ") + std::to_string(modifier);
        text += "]";
        if (event.text)
            text += ", \"" + *event.text + "\"";
        text += ")";
    }
    return text + "]";
}

// The check's one sender, on a poster that records into its list.
struct Rig {
    // The order of the members matters: the sender is built from the layouts and the poster's
    // address, so both must exist before it and outlive it. The recording lambda holds this, so a
    // Rig must stay where it was built; a copy's poster would go on writing to the first Rig's
    // list.
    LinuxKeyboardLayouts layouts;
    std::vector<Posted> recorded;
    RecordingPoster poster { [this](const Posted& event) { recorded.push_back(event); }, [] { return true; } };
    KeySender sender { layouts, &poster };
};

// The eight modifier keys alone, as the poster presses them: each key-down
// presses its own key and nothing else, each key-up lets that key go, and no
// two keys share a Linux key.
bool modifierTranslation(std::string& why)
{
    // Sets drop duplicates, so comparing their sizes at the end shows whether a modifier or a
    // Linux key came up twice.
    std::set<int> keys;
    std::set<ModifierKey> seen;
    for (const ModifierRow& row : modifierRows) {
        const ModifierKey modifierKey = row.modifierKey;
        // The function needs its namespace here because the local variable of the same name
        // already hides it inside its own initialiser.
        const std::uint64_t downFlags = quorlin::downFlags(modifierKey);
        // Used both to label a failure and to build the Shortcut below, so this also checks that
        // the sender understands the name toString() gives.
        const std::string name(toString(modifierKey));
        seen.insert(modifierKey);
        // The settings' tables are checked before anything is sent. For the left Option key this
        // means code 58, 0x80120 going down and 0x100 going up.
        if (keyCode(modifierKey) != row.code || downFlags != row.downFlags || modifierKeyUpFlags != 0x100) {
            why = name + ": code " + std::to_string(keyCode(modifierKey)) + ", flags " + hex(downFlags) + " / "
                + hex(modifierKeyUpFlags) + ", expected " + std::to_string(row.code) + ", " + hex(row.downFlags)
                + " / 0x100";
            return false;
        }
        const int linuxKey = row.linuxKey;
        // A new Rig for each row, so that the list holds this key's events and none from the row
        // before.
        Rig rig;
        rig.sender.send(Shortcut(name));
        // Passing this comparison also proves that there are exactly two events, which the indexes
        // 0 and 1 below rely on.
        if (rig.recorded != std::vector<Posted> { alone(linuxKey, true), alone(linuxKey, false) }) {
            why = name + ": recorded " + describe(rig.recorded) + ", expected " + describe({ alone(linuxKey, true) });
            return false;
        }
        const auto pressed = UinputEvents::translate(rig.recorded[0]),
                   released = UinputEvents::translate(rig.recorded[1]);
        // An event without a translation comes back empty, so this has to come before the results
        // are dereferenced.
        if (!pressed || !released) {
            why = name + ": no Linux key";
            return false;
        }
        // In the input event protocol the value 1 is a press and 0 a release, and the SYN_REPORT
        // closes the group. Left Control must give key 29 with value 1, then the report.
        const std::vector<UinputEvent> expectedDown { { EV_KEY, static_cast<std::uint16_t>(linuxKey), 1 },
            { EV_SYN, SYN_REPORT, 0 } };
        const std::vector<UinputEvent> expectedUp { { EV_KEY, static_cast<std::uint16_t>(linuxKey), 0 },
            { EV_SYN, SYN_REPORT, 0 } };
        if (*pressed != expectedDown || *released != expectedUp) {
            why = name + ": not its own key's press and release";
            return false;
        }
        keys.insert(linuxKey);
    }
    // The first half catches a modifier without a row, the second two modifiers on one Linux key:
    // eight modifiers seen with seven keys would fail.
    if (seen.size() != allCases<ModifierKey>().size() || keys.size() != seen.size()) {
        why = "left and right share a key";
        return false;
    }
    return true;
}

} // namespace

// Adds the cases in a fixed order. Their lambdas capture the name of their own block by reference,
// so add() must be done with a lambda before that block closes.
CheckResults run()
{
    CheckList checks;
    const auto report = [](const std::string& name, const std::string& why) {
        std::fprintf(stderr, "FAIL %s — %s\n", name.c_str(), why.c_str());
    };
    // Silent when the lists match; otherwise prints both. It returns the verdict, so a case can
    // return it directly or join it to another test with &&.
    const auto expectRecorded
        = [&](const std::string& name, const std::vector<Posted>& got, const std::vector<Posted>& expected) {
              if (got == expected)
                  return true;
              report(name, "recorded " + describe(got) + ", expected " + describe(expected));
              return false;
          };
    // The settings' code and flags of a modifier key alone, which the shortcut
    // recorder reads back.
    const auto expectFlags = [&](const std::string& name, ModifierKey modifierKey, int code, std::uint64_t flags) {
        if (keyCode(modifierKey) == code && downFlags(modifierKey) == flags && modifierKeyUpFlags == 0x100)
            return true;
        report(name,
            "code " + std::to_string(keyCode(modifierKey)) + ", flags " + hex(downFlags(modifierKey)) + " / "
                + hex(modifierKeyUpFlags));
        return false;
    };

    {
        const std::string name = "修飾キーだけ: macOS がその仮想キーに作るイベントは「修飾キーの変化」の種類で、"
                                 "左右のビットは表と同じ（8 つのキー）";
        checks.add(name, [&] {
            std::string why;
            // Stops at the first row that fails, so the reason speaks of one key.
            const bool passed = modifierTranslation(why);
            if (!passed)
                report(name, why);
            return passed;
        });
    }
    {
        const std::string name = "修飾キーだけ: 左 Option は、仮想キー 58・修飾キーの変化の種類で、"
                                 "押す 0x80120 → 離す 0x100 の順に送る";
        checks.add(name, [&] {
            Rig rig;
            rig.sender.send(Shortcut("leftoption"));
            // The && skips the flag check once the events are wrong, so a failure is reported
            // once.
            return expectRecorded(name, rig.recorded, { alone(KEY_LEFTALT, true), alone(KEY_LEFTALT, false) })
                && expectFlags(name, ModifierKey::leftOption, 58, 0x80120);
        });
    }
    {
        const std::string name = "修飾キーだけ: 右 Command は仮想キー 54・0x100110（左とは別のキーとして送る）";
        checks.add(name, [&] {
            Rig rig;
            rig.sender.send(Shortcut("rightcommand"));
            const auto& got = rig.recorded;
            // The comparison comes first, so got[0] is read only when the list is known to have
            // two entries.
            const bool passed = got == std::vector<Posted> { alone(KEY_RIGHTMETA, true), alone(KEY_RIGHTMETA, false) }
                && got[0].key != KEY_LEFTMETA;
            if (!passed)
                report(name, "recorded " + describe(got));
            return passed && expectFlags(name, ModifierKey::rightCommand, 54, 0x100110);
        });
    }
    {
        const std::string name = "押したまま: 押すときは押すイベントだけを送り、離すときに同じキーの離すイベントを "
                                 "1 回だけ送る（2 回目は何も送らない）";
        checks.add(name, [&] {
            Rig rig;
            const Shortcut leftOption("leftoption");
            const Result held = rig.sender.hold(leftOption);
            // A copy, because the releases below add to the same list, and the case must show that
            // the hold alone sent just the key-down.
            const std::vector<Posted> afterHold = rig.recorded;
            const bool holding = rig.sender.isHolding();
            const bool first = rig.sender.release();
            // With nothing held any more, this must return false and add no event; the final list
            // of two events confirms it.
            const bool second = rig.sender.release();
            const Posted down = alone(KEY_LEFTALT, true);
            const Posted up = alone(KEY_LEFTALT, false);
            const bool passed = held == Result::sent(leftOption.display()) && afterHold == std::vector<Posted> { down }
                && holding && first && !second && !rig.sender.isHolding()
                && rig.recorded == std::vector<Posted> { down, up };
            if (!passed)
                report(name,
                    "hold gave \"" + held.text + "\", then " + describe(afterHold) + "; releases "
                        + (first ? "true" : "false") + "/" + (second ? "true" : "false") + "; recorded "
                        + describe(rig.recorded));
            return passed;
        });
    }
    {
        const std::string name = "押したまま: ふつうのキーも押したままにでき、次のキーを押す前に前のキーを離す"
                                 "（押したままは 1 つだけ）";
        checks.add(name, [&] {
            Rig rig;
            rig.sender.hold(Shortcut("f5", { Modifier::control }));
            // Sent while F5 is still held and without a release in between, so the sender itself
            // has to let F5 go first, with the same Control it was pressed with. The single
            // release below then belongs to the right Shift.
            rig.sender.hold(Shortcut("rightshift"));
            rig.sender.release();
            return expectRecorded(name, rig.recorded,
                { key(KEY_F5, true, { KEY_LEFTCTRL }), key(KEY_F5, false, { KEY_LEFTCTRL }),
                    alone(KEY_RIGHTSHIFT, true), alone(KEY_RIGHTSHIFT, false) });
        });
    }
    {
        const std::string name = "押したまま: 送れないキーは何も送らず、押したままにもならない";
        checks.add(name, [&] {
            Rig rig;
            // A character that names no key. The hold must be refused with nothing recorded, and
            // the release after it must find nothing to let go.
            const Result held = rig.sender.hold(Shortcut("☃"));
            const bool released = rig.sender.release();
            const bool passed
                = held == Result::unknownKey("☃") && rig.recorded.empty() && !rig.sender.isHolding() && !released;
            if (!passed)
                report(name, "hold gave \"" + held.text + "\"; recorded " + describe(rig.recorded));
            return passed;
        });
    }
    {
        const std::string name = "文字を打つ: キーの番号 0 に文字そのものを載せ、修飾キーなしで、押す・離すの順に送る"
                                 "（絵文字は 1 つのまとまりで）";
        checks.add(name, [&] {
            Rig rig;
            // The thumb is two code points, the hand and its skin tone, that show as one
            // character. It has to arrive whole in one press and one release, not split into two
            // pairs.
            const std::string kana = "あ", thumbs = "👍🏽";
            const Result first = rig.sender.type(kana);
            const Result second = rig.sender.type(thumbs);
            // Checked apart from the events, since expectRecorded() sees only the list and not
            // what type() answered.
            if (first != Result::sent(kana) || second != Result::sent(thumbs)) {
                report(name, "results \"" + first.text + "\", \"" + second.text + "\"");
                return false;
            }
            return expectRecorded(name, rig.recorded,
                { typed(kana, true), typed(kana, false), typed(thumbs, true), typed(thumbs, false) });
        });
    }
    {
        const std::string name = "文字を打つ: 1 回に載せられる長さを超える文字・空の文字は、何も送らない";
        checks.add(name, [&] {
            Rig rig;
            const std::string tooLong(21, 'a');
            const Result first = rig.sender.type(tooLong);
            const Result second = rig.sender.type("");
            // Any answer other than sent is accepted for the 21 letters and for the empty text;
            // what counts is that neither reaches the poster.
            const bool passed = first != Result::sent(tooLong) && second != Result::sent("") && rig.recorded.empty();
            if (!passed)
                report(name, "recorded " + describe(rig.recorded));
            return passed;
        });
    }
    {
        const std::string name = "文字を打つ: キーを送る許可が無ければ、何も送らない";
        checks.add(name, [&] {
            Rig rig;
            // Replaced after the sender was built, so the case passes only if the permission is
            // asked for when the text is typed.
            rig.poster.allowed = [] { return false; };
            const Result result = rig.sender.type("a");
            const bool passed = result == Result::noPermission() && rig.recorded.empty();
            if (!passed)
                report(name, "result \"" + result.text + "\"; recorded " + describe(rig.recorded));
            return passed;
        });
    }
    {
        const std::string name = "1 回送るキーは今までどおり: 押すと離すを続けて、同じフラグで送る";
        checks.add(name, [&] {
            Rig rig;
            rig.sender.send(Shortcut("tab", { Modifier::shift, Modifier::control }));
            // Both events must carry the same two modifiers: the release still names Control and
            // Shift.
            return expectRecorded(name, rig.recorded,
                { key(KEY_TAB, true, { KEY_LEFTCTRL, KEY_LEFTSHIFT }),
                    key(KEY_TAB, false, { KEY_LEFTCTRL, KEY_LEFTSHIFT }) });
        });
    }
    {
        const std::string name = "仮想キーボード: エンジンの起動時と、ほかのセッションから戻ったときに前もって作る"
                                 "（ほかのセッションが前にある間は作らない）。セッションが後ろに回ったことを伝える";
        checks.add(name, [&] {
            bool passed = true;
            // Goes through both starts, in front and behind another session. A failure clears
            // passed without leaving the loop, so the second start is still tried and reported.
            for (const bool activeAtStart : { true, false }) {
                PretendClock clock(100);
                Engine::Parts parts = EngineRig::quietParts([](const Posted&) {}, [] { return true; },
                    std::make_shared<std::optional<std::string>>(), [] { return 100.0; });
                // Taken before the parts move into the engine. Moving the owner leaves the poster
                // at its address, so the pointer holds for as long as the engine keeps it. The
                // cast is unchecked and needs quietParts() to have put a RecordingPoster there.
                const auto* const poster = static_cast<const RecordingPoster*>(parts.poster.get());
                auto power = std::make_unique<PretendPowerEvents>();
                // Kept for the same reason: the engine takes ownership below, and the case still
                // needs to send session events through the object.
                PretendPowerEvents& session = *power;
                // Must be set before the engine starts, since the first count depends on it.
                session.active = activeAtStart;
                parts.power = std::move(power);
                Engine engine(std::move(parts), clock);
                engine.start();
                // Collects the count at three moments: after the start, after the session went
                // behind, and after it came back.
                std::vector<int> made { poster->prepared };
                session.send("session resigned");
                made.push_back(poster->prepared);
                // Read before the session returns, so it counts what the poster was told up to
                // then; one is expected for both starts.
                const int resigned = poster->resigned;
                session.send("session became active");
                made.push_back(poster->prepared);
                engine.stop();
                // Started in front, the poster is prepared at once, left alone in the background
                // and prepared again on return: 1, 1, 2. Started behind, it waits for the return:
                // 0, 0, 1.
                const std::vector<int> expected
                    = activeAtStart ? std::vector<int> { 1, 1, 2 } : std::vector<int> { 0, 0, 1 };
                if (resigned != 1) {
                    report(name, "the poster was told of the session going " + std::to_string(resigned) + " times");
                    passed = false;
                }
                if (made != expected) {
                    report(name,
                        std::string(activeAtStart ? "started in front" : "started behind another session") + ": made "
                            + std::to_string(made[0]) + ", " + std::to_string(made[1]) + ", " + std::to_string(made[2])
                            + " times at start, in the background and back, expected " + std::to_string(expected[0])
                            + ", " + std::to_string(expected[1]) + ", " + std::to_string(expected[2]));
                    passed = false;
                }
            }
            return passed;
        });
    }
    return checks.take();
}

} // namespace quorlin::KeySenderCheck
