// What the benchmarks that draw or read the desktop share: one offscreen
// application for the whole program, the process's resident memory, and a
// data folder of generated desktop entries.
#pragma once

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "quorlin/platform/linux/DesktopEntryIndex.hpp"

namespace quorlin::bench {

// The offscreen application; another benchmark of the program may have made
// it first.
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "quorlin_bench";
    static char* argv[] = { name, nullptr };
    static QApplication* made = [] {
        if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance()))
            return running;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *made;
}

inline double residentMB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
    return 0;
}

// A data folder of its own holding `count` desktop entries, each written by
// `entry` from its number, and no system folders; the entries are read into
// the shared index in `languages`. Removed with the object.
class DesktopEntriesFolder {
public:
    DesktopEntriesFolder(const std::string& name, int count, const std::function<std::string(int)>& entry,
        std::vector<std::string> languages)
        : folder_(std::filesystem::temp_directory_path() / ("quorlin-bench-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder_ / "applications");
        for (int i = 0; i < count; ++i)
            std::ofstream(folder_ / "applications" / ("org.example." + name + std::to_string(i) + ".desktop"))
                << entry(i);
        ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (folder_ / "none").c_str(), 1);
        DesktopEntryIndex::shared().keepNamesIn(std::move(languages));
        DesktopEntryIndex::shared().readNow();
    }
    ~DesktopEntriesFolder() { std::filesystem::remove_all(folder_); }
    DesktopEntriesFolder(const DesktopEntriesFolder&) = delete;
    DesktopEntriesFolder& operator=(const DesktopEntriesFolder&) = delete;

private:
    std::filesystem::path folder_;
};

} // namespace quorlin::bench
