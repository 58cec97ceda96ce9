// One report of a touchpad, as the touch input delivers it: the touches on
// the pad with their identities and positions from 0 to 1 with the origin at
// the lower-left corner, and the click of a clickpad.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quorlin {

struct PadReport {
    // A touch in a report. `trackingID` identifies it on this pad for as long
    // as the finger stays; fingers the pad only counts carry negative ids.
    struct Touch {
        std::int64_t trackingID = 0;
        bool ended = false;
        double x = 0; // 0 left ... 1 right
        double y = 0; // 0 bottom ... 1 top
        bool resting = false; // the pad judged it a palm

        friend bool operator==(const Touch&, const Touch&) = default;
    };

    enum class Kind {
        touches, // `touches` holds every touch present or just ended
        empty, // nothing on the pad and nothing ended
        dropped, // the kernel dropped events: the touches are unknown
    };
    Kind kind = Kind::touches;
    double t = 0;
    std::vector<Touch> touches;
    // A clickpad's click went down (1) or up (0) in this report.
    std::optional<int> clickStage;

    friend bool operator==(const PadReport&, const PadReport&) = default;
};

} // namespace quorlin
