#include "quorlin/app/LiveShellEngine.hpp"

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/ProbeModel.hpp"
#include "quorlin/views/settings/cards/ShortcutRecorder.hpp"

namespace quorlin {

namespace {

constexpr double probeSeconds = 0.05;
constexpr double probeTolerance = 0.02;

} // namespace

LiveShellEngine::LiveShellEngine(Engine& engine, Scheduler& scheduler)
    : engine_(engine)
    , scheduler_(scheduler)
{
}

std::string LiveShellEngine::statusText() const
{
    return engine_.statusText();
}

bool LiveShellEngine::needsAttention() const
{
    return engine_.needsAttention();
}

bool LiveShellEngine::paused() const
{
    return engine_.paused();
}

bool LiveShellEngine::trying() const
{
    return engine_.trying();
}

void LiveShellEngine::setPaused(bool on)
{
    engine_.setPaused(on);
}

void LiveShellEngine::setTrying(bool on)
{
    engine_.setTrying(on);
}

bool LiveShellEngine::createdSettingsOnThisLaunch() const
{
    return engine_.store().createdOnThisLaunch();
}

bool LiveShellEngine::hasLoadedFile() const
{
    return engine_.store().hasLoadedFile();
}

bool LiveShellEngine::onboardingDone() const
{
    return engine_.store().settings().onboardingDone;
}

std::string LiveShellEngine::accessTrouble() const
{
    const AccessState state = engine_.source().access();
    return state.ready() ? std::string() : accessCode(state);
}

std::vector<std::string> LiveShellEngine::accessSentences() const
{
    return quorlin::accessSentences(engine_.source().access());
}

void LiveShellEngine::markOnboardingDone()
{
    SettingsStore& store = engine_.store();
    // A broken file is never written over for this: the guide shows again
    // on the next start instead.
    if (store.settings().onboardingDone || store.fileIsBroken())
        return;
    Settings settings = store.settings();
    settings.onboardingDone = true;
    // A failed save shows as the store's save error in the status line.
    store.save(settings);
    engine_.applySettings();
    engine_.refreshStatus();
}

void LiveShellEngine::setProbeActive(bool on)
{
    ProbeModel& probe = engine_.probe();
    probe.setActive(on);
    probeTimer_.cancel();
    if (on)
        probeTimer_
            = Timer(scheduler_, scheduler_.repeating(probeSeconds, probeTolerance, [&probe] { probe.publishLive(); }));
}

void LiveShellEngine::settingsWindowClosed()
{
    if (engine_.isCapturing())
        engine_.stopCapturing();
    if (engine_.isCapturingDrawing())
        engine_.stopCapturingDrawing();
    ShortcutRecorder::stopRecording();
    // The unreadable-file notice left the screen with the window.
    engine_.store().restartNoticeWait();
}

void LiveShellEngine::stop()
{
    probeTimer_.cancel();
    engine_.stop();
}

} // namespace quorlin
