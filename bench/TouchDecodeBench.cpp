// The cost of decoding one multitouch report of five fingers moving, as a
// current clickpad sends it: per finger a slot change, both positions and a
// pressure, then the single-touch emulation and SYN_REPORT. The decoder runs
// for every report the pad sends (up to about 140 a second).
#include <benchmark/benchmark.h>

#include <vector>

#include <linux/input.h>

#include "quorlin/platform/linux/MultitouchDecoder.hpp"

namespace {

using quorlin::InputEvent;
using quorlin::MultitouchDecoder;
using quorlin::PadDescription;

PadDescription clickpad()
{
    PadDescription pad;
    pad.name = "bench pad";
    pad.hasSlots = true;
    pad.slotCount = 5;
    pad.hasPositions = true;
    pad.x = { 0, 3209, 31 };
    pad.y = { 0, 2097, 31 };
    pad.pointer = true;
    pad.buttonpad = true;
    return pad;
}

// One report moving every finger by `step` units.
std::vector<InputEvent> fiveFingerReport(int step)
{
    std::vector<InputEvent> events;
    for (int slot = 0; slot < 5; ++slot) {
        events.push_back({ 0, EV_ABS, ABS_MT_SLOT, slot });
        events.push_back({ 0, EV_ABS, ABS_MT_POSITION_X, 600 + 450 * slot + step });
        events.push_back({ 0, EV_ABS, ABS_MT_POSITION_Y, 900 + 20 * slot + step });
        events.push_back({ 0, EV_ABS, ABS_MT_PRESSURE, 40 + step % 8 });
    }
    events.push_back({ 0, EV_ABS, ABS_X, 600 + step });
    events.push_back({ 0, EV_ABS, ABS_Y, 900 + step });
    events.push_back({ 0, EV_SYN, SYN_REPORT, 0 });
    return events;
}

void BM_DecodeFiveFingerReport(benchmark::State& state)
{
    MultitouchDecoder decoder(clickpad());
    // Five fingers land first.
    for (int slot = 0; slot < 5; ++slot) {
        decoder.feed({ 0, EV_ABS, ABS_MT_SLOT, slot });
        decoder.feed({ 0, EV_ABS, ABS_MT_TRACKING_ID, 10 + slot });
    }
    decoder.feed({ 0, EV_KEY, BTN_TOOL_QUINTTAP, 1 });
    decoder.feed({ 0, EV_SYN, SYN_REPORT, 0 });
    const std::vector<InputEvent> reports[2] = { fiveFingerReport(0), fiveFingerReport(3) };
    int which = 0;
    for (auto _ : state) {
        for (const InputEvent& event : reports[which]) {
            auto report = decoder.feed(event);
            benchmark::DoNotOptimize(report);
        }
        which ^= 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeFiveFingerReport);

} // namespace
