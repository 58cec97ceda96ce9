// What keeps the program from its work, named in the same words wherever it
// shows: the status line (the tray's menu and tooltip, the settings window's
// sidebar), the banners, the touch check, the General page, the guide and
// standard error. Keys and the touchpad are read apart, and every trouble
// of the two is named, keys first. No touchpad at all, a touchpad this user
// may not read, a missing uinput module and a uinput device this user may
// not write are different troubles with different remedies, and each keeps
// its own words; a missing right is remedied by a new login once Quorlin's
// udev rule is installed, else by the rule or the input group.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quorlin/platform/TouchInput.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin {

enum class KeysAccess {
    ready,
    noModule, // there is no uinput device: its module is not loaded
    locked, // the uinput device is there, but this user may not write it
};

enum class TouchpadAccess {
    ready,
    none, // no touchpad is connected
    locked, // a touchpad is there, but this user may not open it
    notReading, // the touchpads could be read, but are not (another user has the seat)
};

struct AccessState {
    KeysAccess keys = KeysAccess::ready;
    TouchpadAccess touchpad = TouchpadAccess::ready;
    // Whether Quorlin's udev rule is installed: a locked device then waits
    // for a new login, not for the rule.
    bool ruleInstalled = false;

    bool ready() const { return keys == KeysAccess::ready && touchpad == TouchpadAccess::ready; }
    friend bool operator==(const AccessState&, const AccessState&) = default;
};

// Why keys cannot be sent, from whether the device opens and whether it is there.
KeysAccess keysAccess(bool allowed, bool deviceMissing);
// Why touches are not read, from the touchpads found and whether the tap runs.
TouchpadAccess touchpadAccess(const TouchInput::Probe& pads, bool reading);

// One trouble: the status line's words, the sentence that names it with its
// remedy (it starts with the status line's words), and a short stable name
// for the probe log and for remembering which trouble the user has seen.
struct AccessTrouble {
    TextKey status;
    TextKey sentence;
    std::string code;
    // The command the sentence's remedy names, as typed in a terminal in
    // every language; empty where it names none.
    std::string command = {};
    // The sentence that leaves the command to a field of its own below it;
    // none where the sentence names no command.
    std::optional<TextKey> commandAside = {};

    friend bool operator==(const AccessTrouble&, const AccessTrouble&) = default;
};

// Every trouble of the state, keys first; none when ready.
std::vector<AccessTrouble> accessTroubles(const AccessState& state);

// The status line's words of every trouble, in one line; empty when ready.
std::string accessStatusText(const AccessState& state);
// Each trouble's sentence with its remedy, one per trouble.
std::vector<std::string> accessSentences(const AccessState& state);
// Each trouble's sentence with the command its remedy names set apart: the
// sentence then points to the command below it instead of naming it.
struct AccessRemedy {
    std::string sentence;
    std::string command;

    friend bool operator==(const AccessRemedy&, const AccessRemedy&) = default;
};
std::vector<AccessRemedy> accessRemedies(const AccessState& state);
// The sentences, one a line, for the places that show them together.
std::string accessSentenceLines(const AccessState& state);
// The troubles' names joined with "+" ("cannotSendKeys+noTouchpad"); "ready"
// when there is none.
std::string accessCode(const AccessState& state);

} // namespace quorlin
