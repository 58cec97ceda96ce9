// Which of the system's keyboard descriptions stands for each Mac layout
// name of the settings. Layout ids stay the Mac ones so that the key tables
// of the settings (the menus' bracket keys) keep working on Linux.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quorlin/platform/KeyboardLayouts.hpp"

namespace quorlin::LayoutCounterparts {

// The installed source for a Mac layout id ("com.apple.keylayout.German"), or
// none when no keyboard description stands for it.
std::optional<InputSource> source(std::string_view id);

// The keyboard model of a physical keyboard type: pc104 for ANSI, pc105 for
// ISO, jp106 for JIS boards.
std::string model(std::uint32_t keyboardType);

// The layout a source compiles to on a keyboard type.
std::string layout(const InputSource& source, std::uint32_t keyboardType);

// The id of the Mac layout whose counterpart is the layout in use: the first
// with the same layout and variant, else the first with the same layout; none
// when no Mac layout has this counterpart.
std::optional<std::string> id(std::string_view layout, std::string_view variant);

} // namespace quorlin::LayoutCounterparts
