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

    std::string statusText() const override;
    bool needsAttention() const override;
    bool paused() const override;
    bool trying() const override;
    void setPaused(bool on) override;
    void setTrying(bool on) override;

    bool createdSettingsOnThisLaunch() const override;
    bool hasLoadedFile() const override;
    bool onboardingDone() const override;
    std::string accessTrouble() const override;
    std::vector<std::string> accessSentences() const override;

    void markOnboardingDone() override;
    void setProbeActive(bool on) override;
    void settingsWindowClosed() override;
    void stop() override;

    bool probeTimerRunning() const { return probeTimer_.isScheduled(); }

private:
    Engine& engine_;
    Scheduler& scheduler_;
    Timer probeTimer_;
};

} // namespace quorlin
