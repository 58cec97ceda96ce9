// Sleep, wake and session changes sent by hand, with the session's state
// following them as logind's would.
#pragma once

#include <string>

#include "quorlin/platform/PowerEvents.hpp"

namespace quorlin {

class PretendPowerEvents final : public PowerEvents {
public:
    void start() override { ++starts; }
    bool sessionActive() const override { return active; }

    // Reports `name`, and follows the session's state for the two session
    // names, as logind would.
    void send(const std::string& name)
    {
        if (name == "session resigned")
            active = false;
        else if (name == "session became active")
            active = true;
        if (onEvent)
            onEvent(name);
    }

    bool active = true;
    int starts = 0;
};

} // namespace quorlin
