// The sensitivities the settings pages offer as knobs. A name of its own,
// apart from the knobs' ranges, so that the interface texts can word each one
// without knowing the pages.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "QuorlinCore/Foundation/EnumNames.hpp"

namespace quorlin {

enum class KnobKind { swipe, edge, corner, doubleTap, pinch, rotate, shape };

template <> struct EnumNames<KnobKind> {
    static constexpr std::array<std::pair<KnobKind, std::string_view>, 7> table { {
        { KnobKind::swipe, "swipe" },
        { KnobKind::edge, "edge" },
        { KnobKind::corner, "corner" },
        { KnobKind::doubleTap, "doubleTap" },
        { KnobKind::pinch, "pinch" },
        { KnobKind::rotate, "rotate" },
        { KnobKind::shape, "shape" },
    } };
};

} // namespace quorlin
