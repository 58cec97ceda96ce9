// The running engine as the application shell sees it. Besides passing the
// status and the pause and try switches through, it keeps the touch check's
// timer, which publishes the probe model's live figures every 0.05 s while
// the touch-check window is open.
#pragma once

#include "quorlin/app/ShellEngine.hpp"
#include "quorlin/platform/Scheduler.hpp"

namespace quorlin {

class Engine;

class LiveShellEngine final : public ShellEngine {
public:
    // Both must outlive the adapter.
    LiveShellEngine(Engine& engine, Scheduler& scheduler);
    LiveShellEngine(const LiveShellEngine&) = delete;
    LiveShellEngine& operator=(const LiveShellEngine&) = delete;

    bool probeTimerRunning() const { return probeTimer_.isScheduled(); }

private:
    void markOnboardingSeen();
    void probeActive(bool on);
    void windowClosed();

    Engine& engine_;
    Scheduler& scheduler_;
    Timer probeTimer_;
};

} // namespace quorlin
