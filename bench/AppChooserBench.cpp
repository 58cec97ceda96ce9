// What "Choose App" costs with 20,000 desktop entries installed: the time
// from the command to the chooser's first frame (its list built from the
// entries read once, the visible rows drawn with their theme icons), the time
// a typed search takes to narrow the list and draw it again, and what the
// program's memory grows by for the first chooser and for each one after it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QTimer>

#include <array>
#include <chrono>
#include <string>

#include "bench/BenchSupport.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

namespace {

constexpr int entryCount = 20'000;

// Icons of the Adwaita theme, and two no theme has: a desktop's entries name
// many different icons, each drawn by an icon engine of its own.
constexpr std::array iconNames {
    "accessories-calculator",
    "accessories-text-editor",
    "applications-games",
    "applications-graphics",
    "applications-internet",
    "applications-office",
    "applications-science",
    "applications-utilities",
    "application-x-executable",
    "audio-card",
    "no-such-icon-anywhere",
    "org.example.NoIconEither",
};

QApplication& application()
{
    static QApplication& made = []() -> QApplication& {
        QApplication& app = quorlin::bench::application();
        // The offscreen platform names no theme; a desktop names its own.
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        return app;
    }();
    return made;
}

const quorlin::bench::DesktopEntriesFolder& entries()
{
    static const quorlin::bench::DesktopEntriesFolder made("Chooser", entryCount,
        [](int i) {
            return "[Desktop Entry]\nType=Application\nName=Application " + std::to_string(i)
                + "\nExec=true\nIcon=" + std::string(iconNames[static_cast<std::size_t>(i) % iconNames.size()]) + "\n";
        },
        { "en" });
    return made;
}

// Runs the chooser as the window does, and once its dialog is up calls
// `whileOpen` with it, draws it whole and cancels it.
template <typename WhileOpen> void runChooser(const quorlin::AppCatalog& catalog, WhileOpen whileOpen)
{
    QTimer::singleShot(0, [&whileOpen] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            std::abort();
        whileOpen(*dialog);
        benchmark::DoNotOptimize(dialog->grab());
        dialog->reject();
    });
    benchmark::DoNotOptimize(quorlin::chooseApp(catalog));
}

void openAppChooser(benchmark::State& state)
{
    application();
    entries();
    const quorlin::DesktopAppCatalog catalog;
    const double before = quorlin::bench::residentMB();
    runChooser(catalog, [](QDialog&) {});
    const double afterFirst = quorlin::bench::residentMB();
    int opened = 0;
    for (auto _ : state) {
        runChooser(catalog, [](QDialog&) {});
        ++opened;
    }
    state.counters["entries"] = entryCount;
    state.counters["firstGrowthMB"] = afterFirst - before;
    state.counters["growthPerOpenMB"] = opened > 0 ? (quorlin::bench::residentMB() - afterFirst) / opened : 0;
}
BENCHMARK(openAppChooser)->Unit(benchmark::kMillisecond)->Iterations(5);

// One typed search narrowing the whole list to one entry, then cleared.
void searchInAppChooser(benchmark::State& state)
{
    application();
    entries();
    const quorlin::DesktopAppCatalog catalog;
    runChooser(catalog, [&state](QDialog& dialog) {
        auto* search = dialog.findChild<QLineEdit*>(QStringLiteral("appSearch"));
        if (search == nullptr)
            std::abort();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            search->setText(QStringLiteral("Application 12345"));
            benchmark::DoNotOptimize(dialog.grab());
            search->clear();
            benchmark::DoNotOptimize(dialog.grab());
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    });
    state.counters["entries"] = entryCount;
}
BENCHMARK(searchInAppChooser)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

// The list's entries alone: the catalog's applications, named, sorted and
// put after the running ones; no widget.
void chooserEntriesAlone(benchmark::State& state)
{
    application();
    entries();
    const quorlin::DesktopAppCatalog catalog;
    for (auto _ : state)
        benchmark::DoNotOptimize(quorlin::chooserEntries(catalog));
    state.counters["entries"] = entryCount;
}
BENCHMARK(chooserEntriesAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
