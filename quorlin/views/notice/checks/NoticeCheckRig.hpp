// The notice checks' rig: a real engine on recording doubles. Nothing is
// posted, pasted, opened, shown or sounded; the log records what the engine
// would have done, and pretend time moves only through the rig.
#pragma once

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/Notice.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorlin::NoticeCheck {

using Log = EngineRig::Log;

// The engine rig with the notice checks' gestures; the settings carry the
// feedback switches the case needs.
class Rig : public EngineRig::Rig {
public:
    Rig(const std::vector<Assignment>& assignments, Feedback feedback, bool approveAll = true);

    void swipe(int fingers);
    void rest(int fingers, double seconds);
    void wait(double seconds);
    // An empty frame at now, then 0.02 s on the clock.
    void lift();
    std::string typedText() const { return typed(); }
};

// The key "t" with Command, no key code.
const Shortcut& newTabKey();
// One assignment of every action kind and text method.
const std::vector<Assignment>& everyKind();
// The sample password text: "m1ldew-Lant3rns", a line feed, "second line".
inline constexpr const char* sampleText = "m1ldew-Lant3rns\nsecond line";

} // namespace quorlin::NoticeCheck
