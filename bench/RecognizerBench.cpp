// The recognizer's cost per touch frame, over the frames of the built-in
// recognition cases (taps, double taps, swipes with up to five fingers,
// pinches, rotations, edge swipes, corner taps, tip taps), and on a long
// five-finger contact where every frame takes the hot path.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "QuorlinCore/GestureRecognizer.hpp"
#include "QuorlinCore/SelfTest/RecognitionCases.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"

namespace {

using quorlin::GestureRecognizer;
using quorlin::RecognizerConfig;
using quorlin::TouchFrame;

std::vector<quorlin::SelfTest::Case> builtInRecognitionCases()
{
    auto cases = quorlin::SelfTest::stage2Cases();
    for (auto& testCase : quorlin::SelfTest::stage3Cases())
        cases.push_back(std::move(testCase));
    return cases;
}

// Reports the time per frame beside the time per iteration.
void countFrames(benchmark::State& state, std::size_t framesPerIteration)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * framesPerIteration));
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(framesPerIteration),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every case as the self-test runs it: a fresh recognizer, a tick and a feed
// per frame, finish at the end.
void RecognizeBuiltInCases(benchmark::State& state)
{
    const auto cases = builtInRecognitionCases();
    std::size_t frames = 0;
    for (const auto& testCase : cases)
        frames += testCase.frames.size();
    for (auto _ : state) {
        for (const auto& testCase : cases) {
            GestureRecognizer recognizer(testCase.config);
            for (const auto& frame : testCase.frames) {
                benchmark::DoNotOptimize(recognizer.tick(frame.t));
                benchmark::DoNotOptimize(recognizer.feed(frame));
            }
            benchmark::DoNotOptimize(recognizer.finish());
        }
    }
    countFrames(state, frames);
}
BENCHMARK(RecognizeBuiltInCases);

// One recognizer fed the frames of all cases one after another, each case
// shifted in time past the one before, so no recognizer is built per case.
void FeedBuiltInCaseFrames(benchmark::State& state)
{
    const auto cases = builtInRecognitionCases();
    std::vector<TouchFrame> frames;
    double offset = 0;
    for (const auto& testCase : cases) {
        for (TouchFrame frame : testCase.frames) {
            frame.t += offset;
            frames.push_back(std::move(frame));
        }
        offset = frames.back().t + 1;
    }
    const double span = frames.back().t + 1;
    GestureRecognizer recognizer { RecognizerConfig {} };
    for (auto _ : state) {
        for (auto& frame : frames) {
            benchmark::DoNotOptimize(recognizer.feed(frame));
            // Ready for the next round, which must come later in time.
            frame.t += span;
        }
    }
    countFrames(state, frames.size());
}
BENCHMARK(FeedBuiltInCaseFrames);

// The hot path alone: five fingers that stay down and wander, frame after
// frame, in one contact that is already open.
void FeedFiveFingerContact(benchmark::State& state)
{
    TouchFrame frame { 0, {} };
    for (std::int64_t id = 1; id <= 5; ++id)
        frame.touches.push_back({ id, 44.0 + 18.0 * static_cast<double>(id - 1), 55, false });
    GestureRecognizer recognizer { RecognizerConfig {} };
    benchmark::DoNotOptimize(recognizer.feed(frame));
    // Back and forth by 1 mm: never far enough for a motion, so every frame
    // is classified in full.
    int step = 0;
    for (auto _ : state) {
        frame.t += 0.008;
        const double dx = (step++ % 8) < 4 ? 0.25 : -0.25;
        for (auto& touch : frame.touches)
            touch.x += dx;
        benchmark::DoNotOptimize(recognizer.feed(frame));
    }
    countFrames(state, 1);
}
BENCHMARK(FeedFiveFingerContact);

} // namespace
