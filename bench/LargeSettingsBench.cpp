// What one change costs the main thread with a large settings file: 1,500
// assignments in a valid file of about 1.75 MB, against the four default
// assignments. Everything runs as in the program: an engine over a store,
// with the settings window built over both under the offscreen platform.
//   - one assignment switched off in the window's draft, until the store has
//     saved it, the engine applied it and the window shown it;
//   - an outside edit of the whole file, until the engine's housekeeping has
//     read it, the store taken it and the engine applied it;
//   - the settings window built and shown;
//   - the resident memory with the window open (a counter of the last).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <QApplication>
#include <QCoreApplication>

#include "QuorlinCore/Settings/Settings.hpp"
#include "bench/BenchSupport.hpp"
#include "bench/GeneratedText.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/app/Snapshots.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/checks/EngineRig.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"
#include "quorlin/views/settings/window/SettingsWindow.hpp"

namespace {

using quorlin::Engine;

constexpr int largeCount = 1500;
// Written again in the canonical form (two-space indent, every key action
// with its "shortcut" twin) the file grows by about a tenth; this size keeps
// the written file under the store's write limit, so a save is a real save
// and not a refusal.
constexpr std::size_t largeBytes = 1'750'000;

const std::string& largeFile()
{
    static const std::string bytes = quorlin::bench::validSettingsFile(largeCount, largeBytes);
    return bytes;
}

// The four default assignments, as a new file holds them.
const std::string& defaultFile()
{
    static const std::string bytes = quorlin::Settings::defaults().toJSON().serialized();
    return bytes;
}

const std::string& fileFor(const benchmark::State& state)
{
    return state.range(0) == 0 ? defaultFile() : largeFile();
}

using quorlin::bench::application;
using quorlin::bench::residentMB;

// An engine over a store whose file is held in memory, started as the
// program starts it.
struct Rig {
    explicit Rig(const std::string& bytes)
    {
        application();
        *file = bytes;
        Engine::Parts parts = quorlin::EngineRig::quietParts(
            [](const quorlin::KeySender::Posted&) {}, [] { return false; }, file, [this] { return now; });
        engine = std::make_unique<Engine>(std::move(parts), scheduler);
        engine->start();
    }

    void openWindow()
    {
        window.reset(quorlin::engineSettingsWindow(*engine, scheduler, quorlin::Snapshots::previewDesktop()));
        window->resize(quorlin::SettingsWindow::contentWidth, quorlin::SettingsWindow::contentHeight);
        window->show();
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    quorlin::QtScheduler scheduler;
    quorlin::EngineRig::FileBox file = std::make_shared<std::optional<std::string>>();
    double now = 0;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<quorlin::SettingsWindow> window;
};

void applyOneChangedAssignment(benchmark::State& state)
{
    Rig rig(fileFor(state));
    rig.openWindow();
    std::size_t index = 0;
    for (auto _ : state) {
        quorlin::Settings edited = rig.window->model().draft();
        index = (index + 1) % edited.assignments.size();
        edited.assignments[index].enabled = !edited.assignments[index].enabled;
        rig.window->model().edit(std::move(edited));
        Rig::settle();
    }
    state.counters["assignments"] = static_cast<double>(rig.engine->store().settings().assignments.size());
    // 1 when the last change reached the file; a refused save costs less.
    state.counters["saved"] = rig.engine->store().saveError() ? 0.0 : 1.0;
}
BENCHMARK(applyOneChangedAssignment)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void readOutsideEdit(benchmark::State& state)
{
    Rig rig(fileFor(state));
    std::string first = fileFor(state);
    std::string second = first;
    // One note one letter longer: the stamp (here the size) tells of it.
    second.insert(second.rfind("Seite") + 5, "n");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        *rig.file = flip ? second : first;
        rig.now += 2;
        rig.engine->housekeeping();
    }
    state.counters["bytes"] = static_cast<double>(first.size());
}
BENCHMARK(readOutsideEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void buildAndShowSettingsWindow(benchmark::State& state)
{
    Rig rig(fileFor(state));
    for (auto _ : state) {
        rig.openWindow();
        state.PauseTiming();
        state.counters["residentMB"] = residentMB();
        rig.window.reset();
        Rig::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(buildAndShowSettingsWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
