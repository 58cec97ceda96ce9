// A place in the help that a documented key can point to: a topic of the help
// page or a "?" tip. Written as "topic.<case>" or "tip.<case>", the form the
// documentation manifest uses for links and for its member names.
#pragma once

#include <array>
#include <compare>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "quorlin/views/settings/pages/HelpTopics.hpp"

namespace quorlin {

// The version for which the help page, the tips and the first-run guide were
// last re-read; raised by hand after re-reading them (the help-coverage
// checks fail once the program's version passes it).
inline constexpr std::string_view helpReviewedVersion = "1.0.2";

// The case name of a tip as declared.
std::string_view caseName(HelpTip tip);

struct HelpSpot {
    std::variant<HelpTopic, HelpTip> place;

    static HelpSpot topic(HelpTopic topic) { return { topic }; }
    static HelpSpot tip(HelpTip tip) { return { tip }; }

    // "topic.gestures", "tip.hold".
    std::string id() const;
    // "topic(gestures)", "tip(hold)": how a check names a spot.
    std::string caseText() const;

    // Every topic in declared order, then every tip in declared order.
    static std::vector<HelpSpot> all();

    friend bool operator==(const HelpSpot&, const HelpSpot&) = default;
    friend auto operator<=>(const HelpSpot&, const HelpSpot&) = default;
};

} // namespace quorlin
