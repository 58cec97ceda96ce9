// Reading and writing two documents with the program's JSON tree, beside
// nlohmann::json and RapidJSON's DOM where they are installed: a 1.9 MB
// document of many small values, and a settings file at its 2 MB limit, whose
// assignments carry long notes. The tree checks that every text is UTF-8, so
// RapidJSON is measured both with that check (the like-for-like rival) and
// without it.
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

const std::string& settingsFile()
{
    static const std::string bytes = quorlin::bench::limitSizedSettingsFile();
    return bytes;
}

// The documents the reading and writing benchmarks run on, by name.
using Document = const std::string& (*)();

// The machine may be busy with other work: the fastest of several
// repetitions (--benchmark_repetitions) is the steadiest figure.
double fastest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void reportBytes(benchmark::State& state, const std::string& bytes)
{
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Both documents, each under its own name.
#define QUORLIN_BENCH_DOCUMENTS(function)                                                                              \
    BENCHMARK_CAPTURE(function, document, document)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest); \
    BENCHMARK_CAPTURE(function, settingsFile, settingsFile)                                                            \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->ComputeStatistics("min", fastest)

void readJSONValue(benchmark::State& state, Document which)
{
    const std::string& bytes = which();
    for (auto _ : state) {
        quorlin::JSONValue tree = quorlin::JSONValue::parse(bytes);
        benchmark::DoNotOptimize(tree);
    }
    reportBytes(state, bytes);
}
QUORLIN_BENCH_DOCUMENTS(readJSONValue);

void writeJSONValue(benchmark::State& state, Document which)
{
    const quorlin::JSONValue tree = quorlin::JSONValue::parse(which());
    for (auto _ : state) {
        std::string written = tree.serialized();
        benchmark::DoNotOptimize(written);
    }
    reportBytes(state, which());
}
QUORLIN_BENCH_DOCUMENTS(writeJSONValue);

#ifdef QUORLIN_BENCH_NLOHMANN
void readNlohmann(benchmark::State& state, Document which)
{
    const std::string& bytes = which();
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(bytes);
        benchmark::DoNotOptimize(tree);
    }
    reportBytes(state, bytes);
}
QUORLIN_BENCH_DOCUMENTS(readNlohmann);

void writeNlohmann(benchmark::State& state, Document which)
{
    const nlohmann::json tree = nlohmann::json::parse(which());
    for (auto _ : state) {
        std::string written = tree.dump(2);
        benchmark::DoNotOptimize(written);
    }
    reportBytes(state, which());
}
QUORLIN_BENCH_DOCUMENTS(writeNlohmann);
#endif

#ifdef QUORLIN_BENCH_RAPIDJSON
template <unsigned flags> void readRapidJSONWith(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        rapidjson::Document tree;
        tree.Parse<flags>(bytes.data(), bytes.size());
        if (tree.HasParseError())
            state.SkipWithError("RapidJSON refused the document");
        benchmark::DoNotOptimize(tree);
    }
    reportBytes(state, bytes);
}

void readRapidJSON(benchmark::State& state, Document which)
{
    readRapidJSONWith<rapidjson::kParseDefaultFlags>(state, which());
}
QUORLIN_BENCH_DOCUMENTS(readRapidJSON);

// With the check that every text is UTF-8, as the tree makes.
void readRapidJSONValidating(benchmark::State& state, Document which)
{
    readRapidJSONWith<rapidjson::kParseValidateEncodingFlag>(state, which());
}
QUORLIN_BENCH_DOCUMENTS(readRapidJSONValidating);

void writeRapidJSON(benchmark::State& state, Document which)
{
    rapidjson::Document tree;
    tree.Parse(which().data(), which().size());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 2);
        tree.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    reportBytes(state, which());
}
QUORLIN_BENCH_DOCUMENTS(writeRapidJSON);
#endif

} // namespace
