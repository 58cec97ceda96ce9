// Sleep, wake, the screen lock and the user's session going to the
// background or coming back, as the names the touch source reports. The
// live form follows logind (LogindPowerEvents); checks use PretendPowerEvents.
#pragma once

#include <functional>
#include <string>

namespace quorlin {

class PowerEvents {
public:
    virtual ~PowerEvents() = default;

    // "will sleep", "did wake", "screen locked", "session resigned",
    // "session became active".
    std::function<void(const std::string& name)> onEvent;
    // One log line, such as why nothing can be followed.
    std::function<void(const std::string& text)> onNote;

    // Starts following; the callbacks are set before.
    virtual void start() = 0;
    // Whether the user's session is the one in front at its seat. True when
    // that cannot be known.
    virtual bool sessionActive() const = 0;
};

} // namespace quorlin
