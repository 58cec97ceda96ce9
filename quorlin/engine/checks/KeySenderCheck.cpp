#include "quorlin/engine/checks/KeySenderCheck.hpp"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <linux/input-event-codes.h>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "quorlin/engine/KeySender.hpp"
#include "quorlin/platform/EventPoster.hpp"
#include "quorlin/platform/LinuxKeyCodes.hpp"
#include "quorlin/platform/LinuxKeyboardLayouts.hpp"

namespace quorlin::KeySenderCheck {

namespace {

using Posted = KeySender::Posted;
using Result = KeySender::Result;

Posted key(std::uint32_t type, int code, bool down, std::uint64_t flags, std::optional<std::string> text = {})
{
    return Posted { type, code, down, flags, std::move(text) };
}

std::string hex(std::uint64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

std::string describe(const std::vector<Posted>& events)
{
    std::string text = "[";
    for (const Posted& event : events) {
        if (text.size() > 1)
            text += ", ";
        text += "(" + std::to_string(event.type) + ", " + std::to_string(event.code) + ", "
            + (event.down ? "down" : "up") + ", " + hex(event.flags);
        if (event.text)
            text += ", \"" + *event.text + "\"";
        text += ")";
    }
    return text + "]";
}

// The check's one recording sender and its list.
struct Rig {
    LinuxKeyboardLayouts layouts;
    std::vector<Posted> recorded;
    KeySender sender { layouts };

    Rig()
    {
        sender.record = [this](const Posted& event) { recorded.push_back(event); };
        sender.recordingAllowed = [] { return true; };
    }
};

// The eight modifier keys alone, as the poster presses them: each key-down
// presses its own key and nothing else, each key-up lets that key go, and no
// two keys share a Linux key.
bool modifierTranslation(std::string& why)
{
    std::set<int> keys;
    for (const ModifierKey modifierKey : allCases<ModifierKey>()) {
        const std::uint64_t bits = mask(modifier(modifierKey)) | sideFlag(modifierKey);
        const Posted down = key(Posted::flagsChanged, keyCode(modifierKey), true, downFlags(modifierKey));
        const Posted up = key(Posted::flagsChanged, keyCode(modifierKey), false, modifierKeyUpFlags);
        const std::string name(toString(modifierKey));
        if ((down.flags & bits) != bits || (up.flags & bits) != 0) {
            why = name + ": flags " + hex(down.flags) + " / " + hex(up.flags);
            return false;
        }
        const std::optional<int> linuxKey = LinuxKeyCodes::fromMac(down.code);
        const auto pressed = EventPoster::translate(down), released = EventPoster::translate(up);
        if (!linuxKey || !pressed || !released) {
            why = name + ": no Linux key";
            return false;
        }
        const std::vector<UinputEvent> expectedDown { { EV_KEY, static_cast<std::uint16_t>(*linuxKey), 1 },
            { EV_SYN, SYN_REPORT, 0 } };
        const std::vector<UinputEvent> expectedUp { { EV_KEY, static_cast<std::uint16_t>(*linuxKey), 0 },
            { EV_SYN, SYN_REPORT, 0 } };
        if (*pressed != expectedDown || *released != expectedUp) {
            why = name + ": not its own key's press and release";
            return false;
        }
        keys.insert(*linuxKey);
    }
    if (keys.size() != allCases<ModifierKey>().size()) {
        why = "left and right share a key";
        return false;
    }
    return true;
}

} // namespace

CheckResults run()
{
    CheckList checks;
    const auto report = [](const std::string& name, const std::string& why) {
        std::fprintf(stderr, "FAIL %s — %s\n", name.c_str(), why.c_str());
    };
    const auto expectRecorded
        = [&](const std::string& name, const std::vector<Posted>& got, const std::vector<Posted>& expected) {
              if (got == expected)
                  return true;
              report(name, "recorded " + describe(got) + ", expected " + describe(expected));
              return false;
          };

    {
        const std::string name = "修飾キーだけ: macOS がその仮想キーに作るイベントは「修飾キーの変化」の種類で、"
                                 "左右のビットは表と同じ（8 つのキー）";
        checks.add(name, [&] {
            std::string why;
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
            return expectRecorded(name, rig.recorded,
                { key(Posted::flagsChanged, 58, true, 0x80120), key(Posted::flagsChanged, 58, false, 0x100) });
        });
    }
    {
        const std::string name = "修飾キーだけ: 右 Command は仮想キー 54・0x100110（左とは別のキーとして送る）";
        checks.add(name, [&] {
            Rig rig;
            rig.sender.send(Shortcut("rightcommand"));
            const auto& got = rig.recorded;
            const bool passed = got.size() == 2 && got[0].code == 54 && got[1].code == 54 && got[0].flags == 0x100110
                && got[0].type == Posted::flagsChanged && got[1].type == Posted::flagsChanged;
            if (!passed)
                report(name, "recorded " + describe(got));
            return passed;
        });
    }
    {
        const std::string name = "押したまま: 押すときは押すイベントだけを送り、離すときに同じキーの離すイベントを "
                                 "1 回だけ送る（2 回目は何も送らない）";
        checks.add(name, [&] {
            Rig rig;
            const Shortcut leftOption("leftoption");
            const Result held = rig.sender.hold(leftOption);
            const std::vector<Posted> afterHold = rig.recorded;
            const bool holding = rig.sender.isHolding();
            const bool first = rig.sender.release();
            const bool second = rig.sender.release();
            const Posted down = key(Posted::flagsChanged, 58, true, 0x80120);
            const Posted up = key(Posted::flagsChanged, 58, false, 0x100);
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
            rig.sender.hold(Shortcut("rightshift"));
            rig.sender.release();
            return expectRecorded(name, rig.recorded,
                { key(Posted::keyDown, 96, true, 0x40000), key(Posted::keyUp, 96, false, 0x40000),
                    key(Posted::flagsChanged, 60, true, 0x20104), key(Posted::flagsChanged, 60, false, 0x100) });
        });
    }
    {
        const std::string name = "押したまま: 送れないキーは何も送らず、押したままにもならない";
        checks.add(name, [&] {
            Rig rig;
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
            const std::string kana = "あ", thumbs = "👍🏽";
            const Result first = rig.sender.type(kana);
            const Result second = rig.sender.type(thumbs);
            if (first != Result::sent(kana) || second != Result::sent(thumbs)) {
                report(name, "results \"" + first.text + "\", \"" + second.text + "\"");
                return false;
            }
            return expectRecorded(name, rig.recorded,
                { key(Posted::keyDown, 0, true, 0, kana), key(Posted::keyUp, 0, false, 0, kana),
                    key(Posted::keyDown, 0, true, 0, thumbs), key(Posted::keyUp, 0, false, 0, thumbs) });
        });
    }
    {
        const std::string name = "文字を打つ: 1 回に載せられる長さを超える文字・空の文字は、何も送らない";
        checks.add(name, [&] {
            Rig rig;
            const std::string tooLong(21, 'a');
            const Result first = rig.sender.type(tooLong);
            const Result second = rig.sender.type("");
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
            KeySender refused(rig.layouts);
            refused.record = [&rig](const Posted& event) { rig.recorded.push_back(event); };
            refused.recordingAllowed = [] { return false; };
            const Result result = refused.type("a");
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
            return expectRecorded(name, rig.recorded,
                { key(Posted::keyDown, 48, true, 0x60000), key(Posted::keyUp, 48, false, 0x60000) });
        });
    }
    return checks.take();
}

} // namespace quorlin::KeySenderCheck
