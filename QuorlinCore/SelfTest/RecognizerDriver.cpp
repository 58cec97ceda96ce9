/*
 * Replays recorded or built frames through a recognizer and gathers what it reports, in order. The
 * caller's recognizer and the position in the press list carry over from one step to the next, so
 * frames must come in time order and the recognizer must outlive the driver.
 */
#include "QuorlinCore/SelfTest/RecognizerDriver.hpp"

#include <algorithm>
#include <utility>

namespace quorlin {

namespace {

void append(std::vector<RecognizedGesture>& into, std::vector<RecognizedGesture> more)
{
    into.insert(into.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace

RecognizerDriver::RecognizerDriver(GestureRecognizer& recognizer, std::vector<TouchPress> presses)
    : recognizer_(recognizer)
    , presses_(std::move(presses))
{
    // Presses with equal times keep the order they were given in, so a press and its release at
    // the same moment are not swapped.
    std::stable_sort(
        presses_.begin(), presses_.end(), [](const TouchPress& a, const TouchPress& b) { return a.t < b.t; });
}

std::vector<RecognizedGesture> RecognizerDriver::step(const TouchFrame& frame)
{
    // The index is kept between calls, so each press is delivered once; presses later than the
    // last frame are not delivered.
    for (; nextPress_ < presses_.size() && presses_[nextPress_].t <= frame.t; ++nextPress_)
        recognizer_.pressure(presses_[nextPress_].stage, presses_[nextPress_].t);
    // Ticking first lets waits that ended before this frame give their results ahead of the new
    // touches.
    std::vector<RecognizedGesture> recognized = recognizer_.tick(frame.t);
    append(recognized, recognizer_.feed(frame));
    return recognized;
}

std::vector<RecognizedGesture> RecognizerDriver::steps(
    const std::vector<TouchFrame>& frames, const std::function<void(const TouchFrame&)>& afterEach)
{
    std::vector<RecognizedGesture> recognized;
    for (const auto& frame : frames) {
        append(recognized, step(frame));
        if (afterEach)
            afterEach(frame);
    }
    return recognized;
}

std::vector<RecognizedGesture> RecognizerDriver::finish()
{
    return recognizer_.finish();
}

std::vector<RecognizedGesture> RecognizerDriver::run(
    const std::vector<TouchFrame>& frames, const RecognizerConfig& config, const std::vector<TouchPress>& presses)
{
    GestureRecognizer recognizer(config);
    RecognizerDriver driver(recognizer, presses);
    std::vector<RecognizedGesture> recognized = driver.steps(frames);
    append(recognized, driver.finish());
    return recognized;
}

} // namespace quorlin
