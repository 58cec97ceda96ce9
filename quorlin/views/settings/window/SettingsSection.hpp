// The settings window's pages, in sidebar order.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "QuorlinCore/Foundation/EnumNames.hpp"

namespace quorlin {

enum class SettingsSection { assignments, shapes, history, general, help };

template <> struct EnumNames<SettingsSection> {
    // The size is written by hand: a sixth section needs it raised along with its pair. Too many
    // pairs fail to compile, while a size raised alone adds a pair of assignments and an empty
    // name.
    static constexpr std::array<std::pair<SettingsSection, std::string_view>, 5> table { {
        { SettingsSection::assignments, "assignments" },
        { SettingsSection::shapes, "shapes" },
        { SettingsSection::history, "history" },
        { SettingsSection::general, "general" },
        { SettingsSection::help, "help" },
    } };
};

} // namespace quorlin
