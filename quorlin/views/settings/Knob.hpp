// A sensitivity knob of the settings pages, shown with a meter of what the
// last contact reached.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "QuorlinCore/Foundation/EnumNames.hpp"

namespace quorlin {

struct Knob {
    // What the knob sets. Its value is in millimetres for swipe, edge, corner
    // and pinch, seconds for doubleTap, degrees for rotate, and a score from 0
    // to 1 for shape.
    enum class Kind { swipe, edge, corner, doubleTap, pinch, rotate, shape };
};

template <> struct EnumNames<Knob::Kind> {
    static constexpr std::array<std::pair<Knob::Kind, std::string_view>, 7> table { {
        { Knob::Kind::swipe, "swipe" },
        { Knob::Kind::edge, "edge" },
        { Knob::Kind::corner, "corner" },
        { Knob::Kind::doubleTap, "doubleTap" },
        { Knob::Kind::pinch, "pinch" },
        { Knob::Kind::rotate, "rotate" },
        { Knob::Kind::shape, "shape" },
    } };
};

} // namespace quorlin
