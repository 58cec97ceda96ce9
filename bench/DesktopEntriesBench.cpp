// What a change of the front application costs with 20,000 desktop entries
// installed: the report of an application id that no entry has (a window
// without a desktop file, matched by its class), one that an entry has, and
// the name a chip asks for. Each is answered from the entries read once, so
// the time per question stays far below a millisecond whatever the number of
// entries. The reading itself, which runs off the main thread at start and
// after each change in the application folders, is timed beside them.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSupport.hpp"
#include "quorlin/platform/linux/DesktopAppNames.hpp"
#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"

namespace {

constexpr int entryCount = 20'000;

const quorlin::bench::DesktopEntriesFolder& entries()
{
    static const quorlin::bench::DesktopEntriesFolder made("App", entryCount,
        [](int i) {
            const std::string n = std::to_string(i);
            return "[Desktop Entry]\nType=Application\nName=Application " + n + "\nName[de]=Anwendung " + n
                + "\nExec=true\nIcon=application-x-executable\nStartupWMClass=AppClass" + n + "\n";
        },
        { "en", "de" });
    return made;
}

void reportAnIdWithoutAnEntry(benchmark::State& state)
{
    entries();
    for (auto _ : state) {
        quorlin::Workspace::FrontApp app = quorlin::ShellReport::appForReport("", "NoSuchWindowClass");
        benchmark::DoNotOptimize(app);
    }
    state.counters["entries"] = entryCount;
}
BENCHMARK(reportAnIdWithoutAnEntry)->Unit(benchmark::kMicrosecond);

void reportAnIdWithAnEntry(benchmark::State& state)
{
    entries();
    for (auto _ : state) {
        quorlin::Workspace::FrontApp app = quorlin::ShellReport::appForReport("org.example.App12345.desktop", "");
        benchmark::DoNotOptimize(app);
    }
    state.counters["entries"] = entryCount;
}
BENCHMARK(reportAnIdWithAnEntry)->Unit(benchmark::kMicrosecond);

void windowClassOfAnEntry(benchmark::State& state)
{
    entries();
    for (auto _ : state) {
        quorlin::Workspace::FrontApp app = quorlin::appForWindowClass("appclass19999", "AppClass19999");
        benchmark::DoNotOptimize(app);
    }
    state.counters["entries"] = entryCount;
}
BENCHMARK(windowClassOfAnEntry)->Unit(benchmark::kMicrosecond);

void nameForAChip(benchmark::State& state)
{
    entries();
    quorlin::DesktopEntryIndex::shared().showNamesIn("de");
    const quorlin::DesktopAppNames names;
    for (auto _ : state) {
        std::optional<std::string> name = names.installedName("org.example.App777");
        benchmark::DoNotOptimize(name);
    }
    quorlin::DesktopEntryIndex::shared().showNamesIn("");
    state.counters["entries"] = entryCount;
}
BENCHMARK(nameForAChip)->Unit(benchmark::kMicrosecond);

// Off the main thread: the whole reading of the folders.
void readAllEntries(benchmark::State& state)
{
    entries();
    for (auto _ : state) {
        auto set = quorlin::DesktopEntrySet::read(quorlin::DesktopEntries::folders(), { "en", "de" });
        benchmark::DoNotOptimize(set);
    }
    state.counters["entries"] = entryCount;
}
BENCHMARK(readAllEntries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
