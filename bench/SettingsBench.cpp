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

using quorlin::bench::appendID;
using quorlin::bench::appendNumber;
using quorlin::bench::Sequence;

constexpr std::size_t sizeLimit = 2'000'000;
constexpr int assignmentCount = 2000;

constexpr std::string_view gestures[] = { "swipe3-left", "swipe3-right", "tap3", "doubleTap4", "pinch2-open",
    "rotate2-right", "corner-topRight", "swipe4-up" };

// One assignment object of about `size` bytes, in one of the forms a
// hand-edited file holds: the present form with an id, one without an id, the
// first form, and now and then one that cannot be read.
std::string assignment(int index, Sequence& sequence, std::size_t size)
{
    std::string out = "    {";
    const int form = index % 10;
    if (form != 3 && form != 7) {
        out += "\"id\": \"";
        appendID(out, sequence);
        out += "\", ";
    }
    out += "\"gesture\": \"";
    out += form == 9 ? std::string_view("swipe9-left") : gestures[sequence.below(std::size(gestures))];
    out += "\", ";
    if (form == 5) {
        out += R"("shortcut": {"key": "[", "modifiers": ["cmd", "shift"]}, )";
    } else if (form % 2 == 0) {
        out += R"("action": {"type": "key", "key": "w", "modifiers": ["command"], "futureAction": 1}, )";
        out += R"("shortcut": {"key": "w", "modifiers": ["command"]}, )";
    } else {
        out += R"("action": {"type": "text", "method": "paste", "text": "Best regards,\nTaro \u2014 )";
        appendNumber(out, index);
        out += R"("}, )";
    }
    out += R"("apps": {"mode": "only", "bundleIDs": ["com.apple.Safari", "org.example.app)";
    appendNumber(out, index);
    out += R"("], "futureApps": [1, 2.50]}, "enabled": )";
    out += sequence.below(4) != 0 ? "true" : "false";
    out += R"(, "note": ")";
    // The note fills the object up to its share of the file.
    const std::size_t tail = 3;
    const std::string_view filler = "Zurück zur vorigen Seite — 戻る ";
    while (out.size() + tail + filler.size() <= size)
        out += filler;
    if (out.size() + tail < size)
        out.append(size - tail - out.size(), '.');
    out += "\"}";
    return out;
}

std::string limitSizedFile()
{
    Sequence sequence(0x5e77);
    const std::string head = "{\n  \"version\": 2,\n  \"tuning\": {\"swipeMinDistanceMM\": 18, \"pinchMinMM\": 12.5},\n"
                             "  \"appGroups\": [{\"id\": \"browsers\", \"name\": \"Browsers\", \"bundleIDs\": "
                             "[\"com.apple.Safari\", \"org.mozilla.firefox\"]}],\n  \"futureTop\": {\"a\": [1, 2]},\n"
                             "  \"assignments\": [\n";
    const std::string tail = "\n  ]\n}\n";
    const std::size_t share = (sizeLimit - head.size() - tail.size()) / assignmentCount - 2;
    std::string out = head;
    out.reserve(sizeLimit);
    for (int i = 0; i < assignmentCount; ++i) {
        if (i > 0)
            out += ",\n";
        out += assignment(i, sequence, share);
    }
    out += tail;
    if (out.size() > sizeLimit) {
        std::fprintf(stderr, "the sample file has %zu bytes, over the limit\n", out.size());
        std::abort();
    }
    return out;
}

const std::string& file()
{
    static const std::string bytes = limitSizedFile();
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
