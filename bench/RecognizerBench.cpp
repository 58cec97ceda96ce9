// The recognizer's cost per touch frame, over the frames of the built-in
// recognition cases (taps, double taps, swipes with up to five fingers,
// pinches, rotations, edge swipes, corner taps, tip taps, palms on both pad
// sizes, presses and clicks), on a long five-finger contact where every frame
// takes the hot path, and on frames dominated by palms: a parked hand beside
// gesturing fingers, hands lying on the edges alone, and palms sliding along
// the edges where every frame checks them for parking.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/SelfTest/PalmCases.hpp"
#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "QuorlinCore/SelfTest/TouchSequenceBuilder.hpp"

namespace {

using quorlin::GestureRecognizer;
using quorlin::RecognizerConfig;
using quorlin::TouchFrame;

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
    const auto cases = quorlin::SelfTest::builtInCases();
    std::size_t frames = 0;
    for (const auto& testCase : cases)
        frames += testCase.frames.size();
    for (auto _ : state) {
        for (const auto& testCase : cases) {
            GestureRecognizer recognizer(testCase.config);
            auto press = testCase.presses.begin();
            for (const auto& frame : testCase.frames) {
                for (; press != testCase.presses.end() && press->t <= frame.t; ++press)
                    recognizer.pressure(press->stage, press->t);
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
    const auto cases = quorlin::SelfTest::builtInCases();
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
    TouchFrame frame { 0, quorlin::SelfTest::fingersOnLine(5) };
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

// The palm cases alone, as the self-test runs them.
void RecognizePalmCases(benchmark::State& state)
{
    const auto cases = quorlin::SelfTest::palmCases();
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
BENCHMARK(RecognizePalmCases);

// A palm base parked on the left edge and a thumb parked on the bottom edge,
// while three fingers wander in the middle: every frame follows five touches,
// two of them parked, and classifies the three that count.
void FeedBesideParkedPalms(benchmark::State& state)
{
    GestureRecognizer recognizer { RecognizerConfig {} };
    TouchFrame frame { 0, { { 90, 4, 60, false }, { 91, 70, 4, false } } };
    // The hand lies still long enough to be parked before the fingers land.
    for (; frame.t < 1; frame.t += 0.008)
        benchmark::DoNotOptimize(recognizer.feed(frame));
    for (std::int64_t id = 1; id <= 3; ++id)
        frame.touches.push_back({ id, 62.0 + 18.0 * static_cast<double>(id - 1), 57, false });
    benchmark::DoNotOptimize(recognizer.feed(frame));
    int step = 0;
    for (auto _ : state) {
        frame.t += 0.008;
        const double dx = (step++ % 8) < 4 ? 0.25 : -0.25;
        for (std::size_t i = 2; i < frame.touches.size(); ++i)
            frame.touches[i].x += dx;
        benchmark::DoNotOptimize(recognizer.feed(frame));
    }
    countFrames(state, 1);
}
BENCHMARK(FeedBesideParkedPalms);

// Both hands resting on the side edges while the user types: two parked
// touches and nothing else, frame after frame.
void FeedRestingHandsOnly(benchmark::State& state)
{
    GestureRecognizer recognizer { RecognizerConfig {} };
    TouchFrame frame { 0, { { 90, 4, 60, false }, { 91, 156, 65, false } } };
    for (; frame.t < 1; frame.t += 0.008)
        benchmark::DoNotOptimize(recognizer.feed(frame));
    int step = 0;
    for (auto _ : state) {
        frame.t += 0.008;
        // A resting hand shakes a little; never enough to settle anew.
        const double shake = (step++ % 8) < 4 ? 0.1 : -0.1;
        for (auto& touch : frame.touches)
            touch.y += shake;
        benchmark::DoNotOptimize(recognizer.feed(frame));
    }
    countFrames(state, 1);
}
BENCHMARK(FeedRestingHandsOnly);

// Three palms sliding back and forth along the left, right and top edges:
// each keeps settling anew, so none is ever parked and every frame weighs
// all three for parking, follows them and classifies their movement.
void FeedSlidingPalms(benchmark::State& state)
{
    GestureRecognizer recognizer { RecognizerConfig {} };
    TouchFrame frame { 0, { { 90, 4, 60, false }, { 91, 156, 65, false }, { 92, 80, 110, false } } };
    benchmark::DoNotOptimize(recognizer.feed(frame));
    int step = 0;
    for (auto _ : state) {
        frame.t += 0.008;
        const double slide = (step++ % 40) < 20 ? 0.5 : -0.5;
        frame.touches[0].y += slide;
        frame.touches[1].y -= slide;
        frame.touches[2].x += slide;
        benchmark::DoNotOptimize(recognizer.feed(frame));
    }
    countFrames(state, 1);
}
BENCHMARK(FeedSlidingPalms);

} // namespace
