// What the application shell reads of the engine and asks of it: its status,
// pause and try mode, and what the first window depends on. The running
// program builds it over the real engine (LiveShellEngine); the checks build
// one over flags.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quorlin {

struct ShellEngine {
    std::function<std::string()> statusText;
    std::function<bool()> needsAttention;
    std::function<bool()> paused;
    std::function<bool()> trying;
    std::function<void(bool)> setPaused;
    std::function<void(bool)> setTrying;

    // What decides the first window.
    std::function<bool()> createdSettingsOnThisLaunch;
    std::function<bool()> hasLoadedFile;
    std::function<bool()> onboardingDone;
    // A short name of the troubles between the program and its work (no
    // touchpad, keys that cannot be sent…); empty when there is none.
    std::function<std::string()> accessTrouble;
    // Each trouble in a sentence with its remedy, keys first; none when there
    // is none.
    std::function<std::vector<std::string>()> accessSentences;

    // Records that the first-run guide was seen, unless it is recorded
    // already or the settings file is broken.
    std::function<void()> markOnboardingDone;
    // The touch-check window opened or closed.
    std::function<void(bool)> setProbeActive;
    // The settings window closed: captures, recordings and meters end.
    std::function<void()> settingsWindowClosed;
    // The program quits: a held key is let go, a lent clipboard given back.
    std::function<void()> stop;
};

} // namespace quorlin
