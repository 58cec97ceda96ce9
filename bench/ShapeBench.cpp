// Matching one finished drawing against the most shapes the settings hold:
// 30 shapes of 10 samples each, 300 comparisons of 64 points. The engine does
// this on the main thread when a contact ends, so it must stay far below a
// frame's time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Gestures/ShapeMatcher.hpp"
#include "QuorlinCore/SelfTest/ShapeSamples.hpp"

namespace {

using namespace quorlin;

// 30 shapes, each a sample drawing at its own size and place, with 10 jittered
// samples apiece.
std::vector<Shape> fullShapeList()
{
    std::vector<Shape> shapes;
    for (std::size_t i = 0; i < DrawingSettings::maxShapes; ++i) {
        const auto sample = SelfTest::sampleShape(SelfTest::sampleShapeNames[i % SelfTest::sampleShapeNames.size()]);
        Shape shape { "shape-" + std::to_string(i), "Shape " + std::to_string(i), {} };
        for (std::size_t n = 0; n < Shape::maxSamples; ++n) {
            const auto seed = static_cast<std::uint64_t>(1000 + 10 * i + n);
            const double scale = 0.8 + 0.05 * static_cast<double>(i % 5) + 0.02 * static_cast<double>(n);
            if (auto normalized = ShapeMatcher::normalize(SelfTest::resampled(sample, seed, scale, { 0, 0 }, 1, 0.7)))
                shape.samples.push_back(std::move(*normalized));
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// A finished drawing in millimetres, as the recognizer hands it over.
Stroke drawing()
{
    return SelfTest::resampled(SelfTest::sampleShape("triangle"), 7, 1.1, { 4, -3 }, 1, 0.7);
}

void BM_ShapeMatch30x10(benchmark::State& state)
{
    const auto shapes = fullShapeList();
    const auto stroke = drawing();
    for (auto _ : state) {
        auto result = ShapeMatcher::recognize(stroke, shapes, DrawingSettings::defaultMinScore);
        benchmark::DoNotOptimize(result);
    }
    state.counters["samples"] = 300;
    state.counters["strokePoints"] = static_cast<double>(stroke.size());
}
BENCHMARK(BM_ShapeMatch30x10)->Unit(benchmark::kMicrosecond);

// The direct mode adds its bounds, the turning of the stroke and the
// usability test of every shape (the turning of all 300 samples).
void BM_DirectDrawing30x10(benchmark::State& state)
{
    const auto shapes = fullShapeList();
    const auto stroke = drawing();
    for (auto _ : state) {
        auto result = DirectDrawing::recognize(stroke, 0.8, shapes, DrawingSettings::defaultMinScore);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_DirectDrawing30x10)->Unit(benchmark::kMicrosecond);

} // namespace
