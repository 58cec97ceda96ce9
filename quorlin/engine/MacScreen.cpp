/*
 * Finds out whether one of the window manager's full-screen views is up and prints that state and
 * its changes. A check asks for the manager's process, then the displays, then the window list,
 * and the first that yields nothing settles the answer as not showing. The watcher gets its clock,
 * sleep and queries from the System it is built with. The free functions share one watcher over
 * the live queries, and so its found process and last search time.
 */
#include "quorlin/engine/MacScreen.hpp"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <utility>

namespace quorlin {

namespace {

// A missing window manager is searched for again no sooner than this.
constexpr double searchIntervalSeconds = 5;
// How often the report looks again: fast enough to catch a view that opens
// and closes within a fifth of a second.
constexpr double reportStepSeconds = 0.02;
constexpr double longestReportSeconds = 600;

double monotonicSeconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void sleepSeconds(double seconds)
{
    // Whole seconds and the rest go in separately, since nanosleep takes less than 1e9
    // nanoseconds: 0.02 becomes 0 s and about 20,000,000 ns. `seconds` must not be negative.
    timespec wait { time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9) };
    // A signal can end the sleep early; nanosleep then leaves the remaining time in `wait`, and
    // the next round sleeps just that.
    while (::nanosleep(&wait, &wait) != 0) { }
}

std::string fixed2(double value)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
    // to_chars writes no closing null, so `result.ptr` marks the end. The decimal sign is a point
    // in any locale: 1.5 gives "1.50".
    return std::string(digits, result.ptr);
}

} // namespace

MacScreen::System MacScreen::liveSystem()
{
    System system;
    // The views this test looks for are drawn by a window-manager process
    // that Linux desktops do not have; their own overviews are no windows
    // of another process that could be listed here.
    system.findWindowManager = [] { return std::optional<int>(); };
    system.isRunning = [](int) { return false; };
    system.displays = [] { return std::vector<MacScreens::Frame>(); };
    system.onScreenWindows = [] { return std::optional<std::vector<WindowInfo>>(); };
    system.uptime = monotonicSeconds;
    system.sleep = sleepSeconds;
    return system;
}

MacScreen::Watcher::Watcher(System system)
    : system_(std::move(system))
{
}

std::optional<int> MacScreen::Watcher::windowManagerPID()
{
    if (found_ && system_.isRunning(*found_))
        return found_;
    const double now = system_.uptime();
    // `lastSearch_` starts at minus infinity, so the first call gets through. After a search at
    // 100 s, a call at 103 s gives none if no manager runs, and one at 105 s searches again.
    if (now - lastSearch_ < searchIntervalSeconds)
        return std::nullopt;
    lastSearch_ = now;
    found_ = system_.findWindowManager();
    return found_;
}

std::vector<MacScreens::Frame> MacScreen::Watcher::displays()
{
    return system_.displays();
}

bool MacScreen::Watcher::isShowing()
{
    const std::optional<int> manager = windowManagerPID();
    if (!manager)
        return false;
    const std::vector<MacScreens::Frame> screens = displays();
    if (screens.empty())
        return false;
    const auto windows = system_.onScreenWindows();
    if (!windows)
        return false;
    std::vector<MacScreens::ManagerWindow> managerWindows;
    for (const WindowInfo& window : *windows) {
        // `manager` holds a value here, so a window with an unknown owner never matches.
        if (window.ownerPID == manager && window.layer && window.bounds)
            managerWindows.push_back({ *window.layer, *window.bounds });
    }
    return MacScreens::isShowing(managerWindows, screens);
}

int MacScreen::Watcher::report(double seconds, const std::function<void(const std::string& line)>& print)
{
    bool last = isShowing();
    print(stateLine(last));
    const double start = system_.uptime();
    // The state above is printed even for 0 seconds; the loop then does not run.
    while (start + seconds > system_.uptime()) {
        system_.sleep(reportStepSeconds);
        const bool now = isShowing();
        if (now != last) {
            print(fixed2(system_.uptime() - start) + " s: " + stateLine(now));
            last = now;
        }
    }
    return 0;
}

std::string MacScreen::stateLine(bool showing)
{
    return showing ? "showing: macOS has one of its own full-screen views up" : "not showing";
}

double MacScreen::reportSeconds(const std::vector<std::string>& arguments)
{
    if (arguments.size() < 2)
        return 0;
    const std::string& text = arguments[1];
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must be a number: "5s" gives 0, as do "nan" and numbers too large for a
    // double. Writing !(seconds > 0) is what catches nan, which fails every comparison. "900" and
    // "inf" come out as 600.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds > 0))
        return 0;
    return seconds > longestReportSeconds ? longestReportSeconds : seconds;
}

namespace {

MacScreen::Watcher& liveWatcher()
{
    // Made at the first call and kept, so the pause between searches holds across all the callers
    // below.
    static MacScreen::Watcher watcher(MacScreen::liveSystem());
    return watcher;
}

} // namespace

std::optional<int> MacScreen::windowManagerPID()
{
    return liveWatcher().windowManagerPID();
}

std::vector<MacScreens::Frame> MacScreen::displays()
{
    return liveWatcher().displays();
}

bool MacScreen::isShowing()
{
    return liveWatcher().isShowing();
}

int MacScreen::report(double seconds)
{
    return liveWatcher().report(seconds, [](const std::string& line) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed line by line, so a reader on a pipe sees a change when it happens.
        std::fflush(stdout);
    });
}

int MacScreen::runReport(const std::vector<std::string>& arguments)
{
    return report(reportSeconds(arguments));
}

} // namespace quorlin
