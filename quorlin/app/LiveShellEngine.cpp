/*
 * Fills the shell's callbacks with calls into the running engine, so that the shell reads status
 * and changes switches without touching the engine itself. Plain queries go straight through; the
 * guide's completion, the touch check and the closing of the settings window take several steps
 * and go through private methods. The callbacks hold bare pointers to the engine and to this
 * object, so neither may be gone when one is called.
 */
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
    Engine* const e = &engine;
    statusText = [e] { return e->statusText(); };
    needsAttention = [e] { return e->needsAttention(); };
    paused = [e] { return e->paused(); };
    trying = [e] { return e->trying(); };
    setPaused = [e](bool on) { e->setPaused(on); };
    setTrying = [e](bool on) { e->setTrying(on); };
    createdSettingsOnThisLaunch = [e] { return e->store().createdOnThisLaunch(); };
    hasLoadedFile = [e] { return e->store().hasLoadedFile(); };
    onboardingDone = [e] { return e->store().settings().onboardingDone; };
    accessTrouble = [e] {
        const AccessState state = e->source().access();
        // An empty string stands for no trouble; otherwise the shell gets the code of the access
        // state.
        return state.ready() ? std::string() : accessCode(state);
    };
    // The namespace is spelled out because the member of the same name would hide the free
    // function here.
    accessSentences = [e] { return quorlin::accessSentences(e->source().access()); };
    markOnboardingDone = [this] { markOnboardingSeen(); };
    setProbeActive = [this](bool on) { probeActive(on); };
    settingsWindowClosed = [this] { windowClosed(); };
    stop = [this] {
        // The timer ends before the engine stops, so no further tick publishes figures from a
        // stopped engine.
        probeTimer_.cancel();
        engine_.stop();
    };
}

void LiveShellEngine::markOnboardingSeen()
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
    // The saved settings are applied first, so the status is refreshed from an engine that already
    // has them.
    engine_.applySettings();
    engine_.refreshStatus();
}

void LiveShellEngine::probeActive(bool on)
{
    ProbeModel& probe = engine_.probe();
    probe.setActive(on);
    // Cancelled for both values: switching on twice restarts the one timer instead of leaving two
    // running.
    probeTimer_.cancel();
    if (on)
        probeTimer_
            = Timer(scheduler_, scheduler_.repeating(probeSeconds, probeTolerance, [&probe] { probe.publishLive(); }));
}

void LiveShellEngine::windowClosed()
{
    // A capture still waiting for input ends with the window that asked for it.
    if (engine_.isCapturing())
        engine_.stopCapturing();
    if (engine_.isCapturingDrawing())
        engine_.stopCapturingDrawing();
    ShortcutRecorder::stopRecording();
    // The unreadable-file notice left the screen with the window.
    engine_.store().restartNoticeWait();
}

} // namespace quorlin
