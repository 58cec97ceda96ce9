// Drives a gesture recognizer over touch frames in the order the engine meets
// them: the click presses due by a frame, a tick at the frame's time, then the
// frame itself; finish() once the touches are over. There is no tick between
// frames, so a deadline after the last frame is met only by finish().
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/RecognizerConfig.hpp"
#include "QuorlinCore/Gestures/Touch.hpp"

namespace quorlin {

class RecognizerDriver {
public:
    // `recognizer` stays the caller's, so checks can look into it between
    // frames; the presses are given in time order whatever their order here.
    explicit RecognizerDriver(GestureRecognizer& recognizer, std::vector<TouchPress> presses = {});

    // One frame: the due presses, the tick, the feed. Gives what they recognised.
    std::vector<RecognizedGesture> step(const TouchFrame& frame);
    // Every frame in turn; `afterEach` sees the recognizer after each one.
    std::vector<RecognizedGesture> steps(
        const std::vector<TouchFrame>& frames, const std::function<void(const TouchFrame&)>& afterEach = {});
    std::vector<RecognizedGesture> finish();

    // A fresh recognizer with `config` over all frames, then finish().
    static std::vector<RecognizedGesture> run(const std::vector<TouchFrame>& frames, const RecognizerConfig& config,
        const std::vector<TouchPress>& presses = {});

private:
    GestureRecognizer& recognizer_;
    std::vector<TouchPress> presses_;
    std::size_t nextPress_ = 0;
};

} // namespace quorlin
