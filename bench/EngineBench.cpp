// The engine's cost per touch frame, with recording doubles in place of the
// keyboard, the clipboard and the opener: the frames of the built-in
// recognition cases fed through the whole road of an event, and a long
// five-finger contact where every frame takes the hot path. Heap allocations
// are counted per frame. A second set measures the time from the frame or
// deadline tick that decides a gesture to the key-down reaching the recording
// key sender, with the recognizer's waits skipped (the tick is called at the
// deadline instead of waiting for it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "QuorlinCore/SelfTest/SelfTest.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "tests/tools/EvemuRecording.hpp"
#include "tests/tools/TouchReplay.hpp"

namespace {

std::atomic<std::int64_t> allocations { 0 };

} // namespace

// Every heap allocation of the benchmark program passes here and is counted.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

using quorlin::Engine;
using quorlin::TouchFrame;
using quorlin::TouchSource;
using Steady = std::chrono::steady_clock;

// The checks' engine rig, its poster noting when the first key goes down.
struct BenchEngine {
    explicit BenchEngine(std::vector<quorlin::Assignment> assignments)
        : rig(quorlin::EngineRig::settingsWith(std::move(assignments)))
    {
        posted.reserve(1 << 16);
        rig.poster->record = [this](const quorlin::KeySender::Posted& event) {
            if (event.down && !keyDownAt)
                keyDownAt = Steady::now();
            if (posted.size() < posted.capacity())
                posted.push_back(event);
        };
    }

    // Moves the pretend clock to `t`, running the engine's timers on the way.
    void moveTo(double t) { rig.runTimers(t); }

    quorlin::EngineRig::Rig rig;
    std::unique_ptr<Engine>& engine = rig.engine;
    std::vector<quorlin::KeySender::Posted> posted;
    std::optional<Steady::time_point> keyDownAt;
};

// The frames of every case one after another, shifted in time, as events.
std::vector<TouchSource::Event> builtInEvents()
{
    std::vector<TouchSource::Event> events;
    double offset = 0;
    for (const auto& testCase : quorlin::SelfTest::builtInCases()) {
        double last = offset;
        for (TouchFrame frame : testCase.frames) {
            frame.t += offset;
            last = frame.t;
            events.push_back(TouchSource::Event::makeFrame(std::move(frame)));
        }
        offset = last + 1;
    }
    return events;
}

double frameTime(const TouchSource::Event& event)
{
    return event.frame.t;
}

void shiftFrame(TouchSource::Event& event, double by)
{
    event.frame.t += by;
}

// Every gesture of the built-in cases assigned a key, so the whole road runs.
std::vector<quorlin::Assignment> everyGestureSendsAKey()
{
    std::vector<quorlin::Assignment> assignments;
    for (const quorlin::Gesture& gesture : quorlin::Gesture::all())
        assignments.push_back(
            quorlin::EngineRig::sample(gesture, quorlin::Shortcut("k", { quorlin::Modifier::control })));
    return assignments;
}

// Feeds the events to the engine again and again. Allocations and time are
// counted only for frames in the middle of a contact that fire nothing.
void feedEngine(benchmark::State& state, std::vector<TouchSource::Event> events)
{
    BenchEngine bench(everyGestureSendsAKey());
    // The frames start at the rig's clock.
    for (auto& event : events)
        shiftFrame(event, bench.rig.now());
    const double span = frameTime(events.back()) - bench.rig.now() + 1;
    std::int64_t inContactFrames = 0;
    std::int64_t inContactAllocations = 0;
    Steady::duration inContactTime {};
    for (auto _ : state) {
        for (auto& event : events) {
            bench.moveTo(frameTime(event));
            const bool wasInContact = bench.engine->recognizer().isInContact();
            const auto& latest = bench.engine->latest();
            const std::optional<quorlin::UUID> latestBefore = latest ? std::optional(latest->id) : std::nullopt;
            const std::int64_t before = allocations.load(std::memory_order_relaxed);
            const auto started = Steady::now();
            bench.engine->handle(event);
            const auto took = Steady::now() - started;
            // A frame that fires a gesture makes its history record; the
            // frames counted are the ones that only follow the fingers.
            const std::optional<quorlin::UUID> latestAfter = latest ? std::optional(latest->id) : std::nullopt;
            if (wasInContact && bench.engine->recognizer().isInContact() && latestAfter == latestBefore) {
                ++inContactFrames;
                inContactAllocations += allocations.load(std::memory_order_relaxed) - before;
                inContactTime += took;
            }
            shiftFrame(event, span);
        }
        bench.posted.clear();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * events.size()));
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(events.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_contact_frame"]
        = inContactFrames > 0 ? static_cast<double>(inContactAllocations) / static_cast<double>(inContactFrames) : 0;
    state.counters["ns_per_contact_frame"] = inContactFrames > 0
        ? std::chrono::duration<double, std::nano>(inContactTime).count() / static_cast<double>(inContactFrames)
        : 0;
}

// All frames of the built-in cases through the engine.
void EngineBuiltInCaseFrames(benchmark::State& state)
{
    feedEngine(state, builtInEvents());
}
BENCHMARK(EngineBuiltInCaseFrames);

// The evemu recordings of the tests' fixtures, decoded and turned into touch
// frames by the touch source as the program does, then fed to the engine.
std::vector<TouchSource::Event> fixtureEvents()
{
    std::vector<TouchSource::Event> events;
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(QUORLIN_FIXTURES, error)) {
        if (entry.path().extension() == ".evemu")
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    double offset = 0;
    for (const auto& path : paths) {
        const auto recording = quorlin::EvemuRecording::read(path.string());
        if (!std::holds_alternative<quorlin::EvemuRecording>(recording))
            continue;
        const auto replay = quorlin::TouchReplay::run(std::get<quorlin::EvemuRecording>(recording));
        if (!std::holds_alternative<quorlin::TouchReplay::Result>(replay))
            continue;
        double last = offset;
        for (TouchSource::Event event : std::get<quorlin::TouchReplay::Result>(replay).events) {
            if (event.kind != TouchSource::Event::Kind::frame)
                continue;
            event.frame.t += offset;
            last = event.frame.t;
            events.push_back(std::move(event));
        }
        offset = last + 1;
    }
    return events;
}

void EngineEvemuFixtureFrames(benchmark::State& state)
{
    auto events = fixtureEvents();
    if (events.empty()) {
        state.SkipWithError("no fixture could be read");
        return;
    }
    feedEngine(state, std::move(events));
}
BENCHMARK(EngineEvemuFixtureFrames);

// The hot path: five fingers that stay down and wander, frame after frame,
// in one open contact.
void EngineFiveFingerContact(benchmark::State& state)
{
    BenchEngine bench(everyGestureSendsAKey());
    TouchFrame frame { bench.rig.now(), quorlin::SelfTest::fingersOnLine(5) };
    TouchSource::Event event = TouchSource::Event::makeFrame(frame);
    auto& touches = event.frame;
    bench.engine->handle(event);
    int step = 0;
    std::int64_t frames = 0;
    const std::int64_t before = allocations.load(std::memory_order_relaxed);
    for (auto _ : state) {
        touches.t += 0.008;
        bench.moveTo(touches.t);
        const double dx = (step++ % 8) < 4 ? 0.25 : -0.25;
        for (auto& touch : touches.touches)
            touch.x += dx;
        bench.engine->handle(event);
        ++frames;
    }
    const std::int64_t counted = allocations.load(std::memory_order_relaxed) - before;
    state.counters["per_frame"]
        = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(counted) / static_cast<double>(frames) : 0;
}
BENCHMARK(EngineFiveFingerContact);

// From the deciding moment to the key-down in the recording sender. A
// three-finger tap is decided by the lift frame; with a double tap assigned
// as well, the single tap is decided by the deadline tick.
void decideAndSend(benchmark::State& state, bool alsoDoubleTap)
{
    std::vector<quorlin::Assignment> assignments = { quorlin::EngineRig::sample(
        quorlin::Gesture::tap(3), quorlin::Shortcut("k", { quorlin::Modifier::control })) };
    if (alsoDoubleTap)
        assignments.push_back(quorlin::EngineRig::sample(
            quorlin::Gesture::doubleTap(3), quorlin::Shortcut("j", { quorlin::Modifier::control })));
    BenchEngine bench(assignments);
    const std::vector<quorlin::TouchPoint> touches = quorlin::SelfTest::fingersOnLine(3);
    double t = bench.rig.now();
    for (auto _ : state) {
        bench.keyDownAt.reset();
        bench.posted.clear();
        for (int i = 0; i < 3; ++i) {
            bench.moveTo(t);
            bench.engine->handle(TouchSource::Event::makeFrame(TouchFrame { t, touches }));
            t += 0.01;
        }
        bench.moveTo(t);
        const TouchSource::Event lift = TouchSource::Event::makeFrame(TouchFrame { t, {} });
        Steady::time_point decided;
        if (alsoDoubleTap) {
            bench.engine->handle(lift);
            // The engine's own timer decides, just past the deadline.
            const double deadline = bench.engine->recognizer().nextDeadline().value_or(t);
            decided = Steady::now();
            bench.moveTo(deadline + 0.01);
        } else {
            decided = Steady::now();
            bench.engine->handle(lift);
        }
        if (!bench.keyDownAt) {
            state.SkipWithError("no key was sent");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*bench.keyDownAt - decided).count());
        t = bench.rig.now() + 1;
    }
}

void DecidingLiftToKeyDown(benchmark::State& state)
{
    decideAndSend(state, false);
}
BENCHMARK(DecidingLiftToKeyDown)->UseManualTime();

void DecidingTickToKeyDown(benchmark::State& state)
{
    decideAndSend(state, true);
}
BENCHMARK(DecidingTickToKeyDown)->UseManualTime();

} // namespace
