// The notice checks' rig: a real engine on recording doubles. Nothing is
// posted, pasted, opened, shown or sounded; the log records what the engine
// would have done, and pretend time moves only through the rig.
#pragma once

#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/EngineRig.hpp"
#include "quorlin/engine/Notice.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorlin::NoticeCheck {

class Log {
public:
    struct Queued {
        double at = 0;
        int id = 0;
        std::function<void()> block;
    };

    std::vector<KeySender::Posted> posted;
    bool allowed = true;
    std::vector<std::string> lent;
    int takenBack = 0;
    std::vector<OpenRequest> asked;
    OpenResult openAnswer = OpenResult::opened("Thing");
    std::vector<Assignment> questions;
    EngineRig::FileBox file = std::make_shared<std::optional<std::string>>();
    std::vector<Notice> notices;
    int taps = 0;
    int sounds = 0;
    bool macScreen = false;
    double now = 100.0;
    std::vector<Queued> timers;
    int nextTimer = 0;

    // Queues the block `seconds` from now; the answer cancels it.
    std::function<void()> later(double seconds, std::function<void()> block);
    void cancelTimer(int id);
    bool nothingDone() const;
};

class Rig {
public:
    Rig(const std::vector<Assignment>& assignments, Feedback feedback, bool approveAll = true);

    void tap(int fingers);
    void swipe(int fingers);
    void rest(int fingers, double seconds);
    void wait(double seconds);
    void runTimers(double until);
    // An empty frame at now, then 0.02 s on the clock.
    void lift();

    std::vector<Engine::Outcome> outcomes() const;
    std::string typedText() const;
    int keyDowns() const;
    int keyUps() const;

    std::shared_ptr<Log> log;
    PretendClock scheduler;
    std::unique_ptr<Engine> engine;
    std::optional<std::string> front = "com.example.editor";

private:
    void frame(std::vector<TouchPoint> touches);
};

// The key "t" with Command, no key code.
const Shortcut& newTabKey();
// One assignment of every action kind and text method.
const std::vector<Assignment>& everyKind();
// The sample password text: "m1ldew-Lant3rns", a line feed, "second line".
inline constexpr const char* sampleText = "m1ldew-Lant3rns\nsecond line";

} // namespace quorlin::NoticeCheck
