// Reading a settings file at its size limit (2,000,000 bytes, 2000
// assignments) with the forgiving file reader: every assignment decoded, ids
// derived for those without one, unreadable ones kept and reported. The store
// reads the file on the main thread, so this must stay far below 100 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"
#include "bench/GeneratedText.hpp"

namespace {

const std::string& file()
{
    static const std::string bytes = quorlin::bench::limitSizedSettingsFile();
    return bytes;
}

double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void reportBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(file().size()));
    state.counters["bytes"] = static_cast<double>(file().size());
}

void readSettingsFile(benchmark::State& state)
{
    const std::string& bytes = file();
    {
        const quorlin::SettingsFile read = quorlin::SettingsFile::read(bytes);
        state.counters["assignments"] = static_cast<double>(read.settings().assignments.size());
    }
    for (auto _ : state) {
        quorlin::SettingsFile read = quorlin::SettingsFile::read(bytes);
        benchmark::DoNotOptimize(read);
    }
    reportBytes(state);
}
BENCHMARK(readSettingsFile)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void decodeSettings(benchmark::State& state)
{
    const std::string& bytes = file();
    for (auto _ : state) {
        quorlin::Settings settings = quorlin::Settings::decode(bytes);
        benchmark::DoNotOptimize(settings);
    }
    reportBytes(state);
}
BENCHMARK(decodeSettings)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

// The file form of settings read from the large file, as a new file is made.
void settingsFileFromSettings(benchmark::State& state)
{
    const quorlin::Settings settings = quorlin::SettingsFile::read(file()).settings();
    for (auto _ : state) {
        quorlin::SettingsFile made(settings);
        benchmark::DoNotOptimize(made);
    }
}
BENCHMARK(settingsFileFromSettings)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

} // namespace
