// Whether one of the system's own full-screen views is showing now, from the
// window manager's windows and the displays, and the report of the
// --mac-screen mode. Free of Qt, so the mode runs without a display server.
//
// The system queries are injectable. On Linux no window-manager process of
// that kind exists, so the live answer is always "not showing".
#pragma once

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Actions/MacScreens.hpp"

namespace quorlin::MacScreen {

// One on-screen window as the system lists it; what it cannot say is absent.
struct WindowInfo {
    std::optional<int> ownerPID;
    std::optional<int> layer;
    std::optional<MacScreens::Frame> bounds;
};

// What the test asks of the system.
struct System {
    // Searches the running processes for the window manager.
    std::function<std::optional<int>()> findWindowManager;
    // Whether a process found before still runs.
    std::function<bool(int pid)> isRunning;
    std::function<std::vector<MacScreens::Frame>()> displays;
    // The on-screen windows without desktop elements; none when unreadable.
    std::function<std::optional<std::vector<WindowInfo>>()> onScreenWindows;
    // Seconds of system uptime.
    std::function<double()> uptime;
    std::function<void(double seconds)> sleep;
};

// The queries of this computer.
System liveSystem();

// The test with its memory: the window manager once found is kept until it
// ends; while it is missing the system is searched at most every 5 seconds.
class Watcher {
public:
    explicit Watcher(System system);

    std::optional<int> windowManagerPID();
    std::vector<MacScreens::Frame> displays();
    bool isShowing();
    // Prints the state, then every change, for `seconds`; gives 0.
    int report(double seconds, const std::function<void(const std::string& line)>& print);

private:
    System system_;
    std::optional<int> found_;
    double lastSearch_ = -std::numeric_limits<double>::infinity();
};

// The state line of a report.
std::string stateLine(bool showing);
// The seconds of `--mac-screen [seconds]` from the argument list (the option
// word first): a whole decimal number, else 0; clamped to 0...600.
double reportSeconds(const std::vector<std::string>& arguments);

// The program-wide watcher on this computer.
std::optional<int> windowManagerPID();
std::vector<MacScreens::Frame> displays();
bool isShowing();
int report(double seconds);
// The --mac-screen mode: reads the seconds and reports to standard output.
int runReport(const std::vector<std::string>& arguments);

} // namespace quorlin::MacScreen
