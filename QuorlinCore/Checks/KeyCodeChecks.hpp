// The logic checks of the key tables: how a shortcut is shown, which key code
// is posted for it under a keyboard layout (the bracket keys follow the
// layout's menus), and how shortcut keys and key codes are read from the
// settings file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/KeyCodes.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SelfTest {

// One lookup of a shortcut's key code under a layout, and the code it must give.
struct KeyCodeLookup {
    Shortcut shortcut;
    KeyCodes::LayoutMap layout;
    std::optional<std::string> layoutID;
    std::optional<int> expected;
};

// True when every lookup gives exactly its code; stops at the first that does not.
bool lookupsGiveCodes(const std::vector<KeyCodeLookup>& lookups);

// One assignment as the settings reader gave it: its gesture's text code, and
// the shortcut when its action is a key action.
struct ReadAssignment {
    std::string gestureCode;
    std::optional<Shortcut> shortcut;
};

// Reads a settings file's text with the settings' own decoding and gives its
// assignments in order; throws when the file cannot be read. Cases 10 to 13
// read their files through it, so they hold the real reader to its rules.
using SettingsReader = std::function<std::vector<ReadAssignment>(std::string_view text)>;

// The thirteen keyboard-layout and key-code cases, in order: they follow the
// default and per-application assignment cases in the logic-check list.
CheckResults keyCodeChecks(const SettingsReader& readSettings);

// One flags-changed report, or (anotherKey) the press of a key that is not a modifier.
struct ModifierReport {
    int keyCode = 0;
    std::uint64_t flags = 0;
    bool anotherKey = false;
};

// What a fresh LoneModifier records from the reports, in order.
std::vector<ModifierKey> recordedModifiers(const std::vector<ModifierReport>& reports);

// Further checks of shortcuts, modifier keys, the lone-modifier watcher and
// the key tables, beyond the listed cases: normalisation, display, the
// reader's messages, and the table sizes the settings file relies on.
CheckResults shortcutChecks();

} // namespace quorlin::SelfTest
