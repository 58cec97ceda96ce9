// What the application shell needs of the engine: its status, pause and try
// mode, and what the first window depends on. The running program hands the
// real engine in through a small adapter; the checks use a recording one.
#pragma once

#include <string>
#include <vector>

namespace quorlin {

class ShellEngine {
public:
    virtual ~ShellEngine() = default;

    virtual std::string statusText() const = 0;
    virtual bool needsAttention() const = 0;
    virtual bool paused() const = 0;
    virtual bool trying() const = 0;
    virtual void setPaused(bool on) = 0;
    virtual void setTrying(bool on) = 0;

    // What decides the first window.
    virtual bool createdSettingsOnThisLaunch() const = 0;
    virtual bool hasLoadedFile() const = 0;
    virtual bool onboardingDone() const = 0;
    // A short name of the troubles between the program and its work (no
    // touchpad, keys that cannot be sent…); empty when there is none.
    virtual std::string accessTrouble() const = 0;
    // Each trouble in a sentence with its remedy, keys first; none when there
    // is none.
    virtual std::vector<std::string> accessSentences() const = 0;

    // Records that the first-run guide was seen, unless it is recorded
    // already or the settings file is broken.
    virtual void markOnboardingDone() = 0;
    // The touch-check window opened or closed.
    virtual void setProbeActive(bool on) = 0;
    // The settings window closed: captures, recordings and meters end.
    virtual void settingsWindowClosed() = 0;
    // The program quits: a held key is let go, a lent clipboard given back.
    virtual void stop() = 0;
};

} // namespace quorlin
