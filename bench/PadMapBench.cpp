// One paint of the settings window's trackpad map, three fingers with the
// default assignments, at the size the window opens it: with nothing changed
// since the last paint (each spot's texts taken as they were broken), and
// with the pad's own turn moved a little further on every paint (the pad
// sized again, the texts broken again at their new widths, the slab drawn
// again). That is more than a lean after the pointer asks, which keeps the
// pad's size and its resting texts and lays the spots out once more at the
// lean; the lean's animation paints at the screen's rate.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include "QuorlinCore/Settings/Settings.hpp"
#include "bench/BenchSupport.hpp"
#include "quorlin/views/settings/map/PadMap.hpp"

namespace {

using quorlin::Assignment;
using quorlin::Gesture;
using quorlin::PadMap;

using quorlin::bench::application;

void paintMap(benchmark::State& state)
{
    application();
    const std::vector<Assignment> assignments = quorlin::Settings::defaults().assignments;
    PadMap::Inputs inputs;
    inputs.fingers = [] { return 3; };
    inputs.assignments = [&assignments]() -> const std::vector<Assignment>& { return assignments; };
    inputs.selected = [] { return Gesture::swipe(3, quorlin::SwipeDirection::left); };
    PadMap map(inputs);
    map.followsPointer = false;
    map.resize(633, 560);
    QImage picture(map.size(), QImage::Format_ARGB32_Premultiplied);
    map.render(&picture);
    const bool turning = state.range(0) == 1;
    const std::size_t brokenBefore = map.textsBroken();
    double yaw = 0;
    for (auto _ : state) {
        if (turning) {
            // Back and forth across the turn the pointer gives, in steps of
            // a frame of its animation.
            yaw = yaw >= 10 ? -10 : yaw + 0.25;
            map.angle = { 20, yaw };
        }
        map.render(&picture);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.counters["textsBrokenPerPaint"]
        = benchmark::Counter(double(map.textsBroken() - brokenBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(paintMap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
