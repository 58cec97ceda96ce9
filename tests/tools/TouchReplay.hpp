// Plays a touchpad recording through the program's input road: the decoder,
// the touch source on a pretend device layer and clock, and the gesture
// recognizer driven the way the engine drives it (frames fed, deadlines
// ticked, interruptions and power events heard).
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "quorlin/engine/TouchSource.hpp"
#include "tests/tools/EvemuRecording.hpp"

namespace quorlin::TouchReplay {

struct Result {
    // In order: the source's notes ("note: ..."), and one line per gesture
    // ("1.234 tap3": seconds since the first event, the code).
    std::vector<std::string> lines;
    std::vector<TouchSource::Event> events;
    std::vector<RecognizedGesture> gestures;
    int frames = 0;
};

// The replay, or one sentence on why the recorded device cannot be served.
std::variant<Result, std::string> run(const EvemuRecording& recording);

} // namespace quorlin::TouchReplay
