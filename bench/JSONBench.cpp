// Reading and writing a settings-sized document with the program's JSON tree,
// beside nlohmann::json and RapidJSON's DOM where they are installed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "bench/GeneratedText.hpp"

#ifdef QUORLIN_BENCH_NLOHMANN
#include <nlohmann/json.hpp>
#endif
#ifdef QUORLIN_BENCH_RAPIDJSON
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#endif

namespace {

using quorlin::bench::appendID;
using quorlin::bench::appendNumber;
using quorlin::bench::Sequence;

void appendFraction(std::string& out, Sequence& sequence)
{
    appendNumber(out, sequence.below(200));
    out.push_back('.');
    const std::uint32_t fraction = sequence.below(1000000);
    char buffer[8];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, fraction).ptr;
    out.append(6 - static_cast<std::size_t>(end - buffer), '0');
    out.append(buffer, end);
}

void appendQuotedID(std::string& out, Sequence& sequence)
{
    out.push_back('"');
    appendID(out, sequence);
    out.push_back('"');
}

constexpr std::string_view gestures[] = { "swipe3-left", "swipe3-right", "tap3", "doubleTap4", "pinch2-open",
    "rotate2-right", "edge1-left", "corner-topRight", "hold4" };
// Texts with every kind of escape and some non-ASCII letters, as a hand-edited
// file holds them.
constexpr std::string_view texts[] = {
    R"(Back)",
    R"(Zur\u00fcck \u2014 \"vorige\" Seite)",
    R"(line one\nline two\ttabbed)",
    R"(C:\\Users\\me\/notes.txt)",
    "日本語のメモ：戻る",
    "café \\ud83d\\ude00 crème brûlée",
    R"(Say \"hello\" and wait)",
};

// About 1.9 MB of nested objects, arrays, texts and numbers, laid out the way
// a settings file is written.
std::string settingsSizedDocument()
{
    Sequence sequence(0x5eed);
    std::string out;
    out.reserve(2'000'000);
    out += "{\n  \"version\": 1,\n  \"language\": \"ja\",\n  \"tuning\": {";
    for (int i = 0; i < 24; ++i) {
        out += i == 0 ? "\"t" : ", \"t";
        appendNumber(out, i);
        out += "\": ";
        appendFraction(out, sequence);
    }
    out += "},\n  \"assignments\": [\n";
    for (int i = 0; i < 3600; ++i) {
        out += i == 0 ? "    {\"id\": " : ",\n    {\"id\": ";
        appendQuotedID(out, sequence);
        out += ", \"gesture\": \"";
        out += gestures[sequence.below(std::size(gestures))];
        out += "\", \"action\": {\"type\": \"text\", \"text\": \"";
        out += texts[sequence.below(std::size(texts))];
        out += "\", \"modifiers\": [\"command\", \"shift\"], \"delayMS\": ";
        appendNumber(out, sequence.below(5000));
        out += "},\n     \"apps\": {\"mode\": \"only\", \"bundleIDs\": [\"org.example.editor\", \"org.example.browser";
        appendNumber(out, i);
        out += "\"]}, \"enabled\": ";
        out += sequence.below(2) != 0 ? "true" : "false";
        out += ", \"note\": ";
        out += sequence.below(3) == 0 ? "null" : "\"Assignment note\"";
        out += "}";
    }
    out += "\n  ],\n  \"drawing\": {\"shapes\": [\n";
    for (int i = 0; i < 360; ++i) {
        out += i == 0 ? "    {\"id\": " : ",\n    {\"id\": ";
        appendQuotedID(out, sequence);
        out += ", \"name\": \"Shape ";
        appendNumber(out, i);
        out += "\", \"samples\": [";
        for (int k = 0; k < 48; ++k) {
            out += k == 0 ? "[" : ", [";
            appendFraction(out, sequence);
            out += ", ";
            appendFraction(out, sequence);
            out += ", -";
            appendFraction(out, sequence);
            out += "e-3]";
        }
        out += "]}";
    }
    out += "\n  ]}\n}\n";
    return out;
}

const std::string& document()
{
    static const std::string bytes = settingsSizedDocument();
    return bytes;
}

// The machine may be busy with other work: the fastest of several
// repetitions (--benchmark_repetitions) is the steadiest figure.
double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void reportBytes(benchmark::State& state)
{
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(document().size()));
    state.counters["bytes"] = static_cast<double>(document().size());
}

void readJSONValue(benchmark::State& state)
{
    const std::string& bytes = document();
    for (auto _ : state) {
        quorlin::JSONValue tree = quorlin::JSONValue::parse(bytes);
        benchmark::DoNotOptimize(tree);
    }
    reportBytes(state);
}
BENCHMARK(readJSONValue)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void writeJSONValue(benchmark::State& state)
{
    const quorlin::JSONValue tree = quorlin::JSONValue::parse(document());
    for (auto _ : state) {
        std::string written = tree.serialized();
        benchmark::DoNotOptimize(written);
    }
    reportBytes(state);
}
BENCHMARK(writeJSONValue)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

#ifdef QUORLIN_BENCH_NLOHMANN
void readNlohmann(benchmark::State& state)
{
    const std::string& bytes = document();
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(bytes);
        benchmark::DoNotOptimize(tree);
    }
    reportBytes(state);
}
BENCHMARK(readNlohmann)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void writeNlohmann(benchmark::State& state)
{
    const nlohmann::json tree = nlohmann::json::parse(document());
    for (auto _ : state) {
        std::string written = tree.dump(2);
        benchmark::DoNotOptimize(written);
    }
    reportBytes(state);
}
BENCHMARK(writeNlohmann)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
#endif

#ifdef QUORLIN_BENCH_RAPIDJSON
void readRapidJSON(benchmark::State& state)
{
    const std::string& bytes = document();
    for (auto _ : state) {
        rapidjson::Document tree;
        tree.Parse(bytes.data(), bytes.size());
        if (tree.HasParseError())
            state.SkipWithError("RapidJSON refused the document");
        benchmark::DoNotOptimize(tree);
    }
    reportBytes(state);
}
BENCHMARK(readRapidJSON)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

void writeRapidJSON(benchmark::State& state)
{
    rapidjson::Document tree;
    tree.Parse(document().data(), document().size());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 2);
        tree.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    reportBytes(state);
}
BENCHMARK(writeRapidJSON)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
#endif

} // namespace
