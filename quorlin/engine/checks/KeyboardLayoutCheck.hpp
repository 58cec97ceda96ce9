// Self-checks of shortcut keys on the keyboard layouts installed here: the
// layout in use can be read; ⌘[ and ⌘] land on the bracket keys where a
// layout types brackets, and on the keys its menus show where they use other
// characters; every character of the menus' bracket table is typed by one key
// without modifiers on its layouts. Reads layouts; never posts a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"

namespace quorlin::KeyboardLayoutCheck {

// One layout with a keyboard type and the key codes ⌘[ and ⌘] must get.
struct Row {
    std::string name;
    std::uint32_t keyboardType = 0;
    int open = 0;
    int close = 0;
};

struct Tally {
    int matched = 0;
    std::vector<std::string> failures;
};

// A layout no keyboard description stands for is skipped; one that stands
// but cannot be read fails in strict mode and is skipped otherwise.
Tally bracketKeys(const KeyboardLayouts& layouts, const std::vector<Row>& rows, bool strict);

// The four cases, or the one skip case without layout data. Never throws.
CheckResults run(const KeyboardLayouts& layouts);
CheckResults run();

} // namespace quorlin::KeyboardLayoutCheck
