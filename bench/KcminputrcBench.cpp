// Reading the user's KDE touchpad settings (kcminputrc) at every size the
// reader accepts, up to its limit of 1 MiB, in the shapes that cost most:
// one group line of "][" pairs (each pair becomes one separator), many groups
// and many keys. The file is read on the main thread at start and at each
// change, so the time must grow with the size and no faster: the bytes per
// second stay the same from 100 KB to 1 MiB, and the fitted complexity is N.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"

namespace {

enum Shape { bracketPairs, manyGroups, manyKeys };

std::string fileOf(Shape shape, std::size_t size)
{
    std::string bytes;
    bytes.reserve(size + 64);
    switch (shape) {
    case bracketPairs:
        bytes = "[Libinput";
        while (bytes.size() + 2 < size)
            bytes += "][";
        bytes += "]\n";
        break;
    case manyGroups:
        for (unsigned device = 0; bytes.size() < size; ++device)
            bytes += "[Libinput][1267][" + std::to_string(device)
                + "][ELAN1200:00 04F3:3090 Mouse]\nNaturalScroll=true\n";
        break;
    case manyKeys:
        bytes = "[Libinput][1267][12377][ELAN1200:00 04F3:3090 Touchpad]\n";
        for (unsigned key = 0; bytes.size() < size; ++key)
            bytes += "Key" + std::to_string(key) + "=true\n";
        bytes += "TapToClick=true\n";
        break;
    }
    return bytes;
}

void readKcminputrc(benchmark::State& state, Shape shape)
{
    const std::string bytes = fileOf(shape, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        quorlin::TouchpadSettings pad = quorlin::LinuxSystemPreferences::kdeTouchpad(bytes);
        benchmark::DoNotOptimize(pad);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.SetComplexityN(static_cast<std::int64_t>(bytes.size()));
}

// 100 KB to the reader's limit of 1 MiB.
void sizes(benchmark::internal::Benchmark* bench)
{
    for (const std::int64_t size : { 100'000, 250'000, 500'000, 1'048'576 })
        bench->Arg(size);
    bench->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK_CAPTURE(readKcminputrc, bracketPairs, bracketPairs)->Apply(sizes);
BENCHMARK_CAPTURE(readKcminputrc, manyGroups, manyGroups)->Apply(sizes);
BENCHMARK_CAPTURE(readKcminputrc, manyKeys, manyKeys)->Apply(sizes);

} // namespace
