// The program as the user starts it without options: the engine runs on the
// touchpads and a virtual keyboard until a quit signal. Everything that
// cannot be used is named once on standard error, in plain words with its
// remedy, and the program keeps running with what it has.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quorlin/app/AppDelegate.hpp"
#include "quorlin/app/EngineWindowParts.hpp"

namespace quorlin {

class Engine;
class Scheduler;

class TouchSource;

int runNormalStart(int argc, char** argv);

// The logging rules that keep Qt's harmless chatter off standard error,
// which carries the program's own lines.
inline constexpr const char* quietQtRules = "qt.qpa.wayland.warning=false";
// Puts them in force, under any the user set in QT_LOGGING_RULES.
void quietenQt();

// What the program cannot use on the touchpads and for sending keys, one
// line each for standard error: the banners' words (the status line's, then
// the remedy that fits the trouble).
std::vector<std::string> accessLines(const TouchSource& source);

// What the running program puts into its windows: the touch check over the
// engine's probe model, the first-run guide over its touch source, and the
// settings window, which reach the desktop through `desktop`. `reveal` shows
// a file in the file manager, `openLink` opens one of the program's own
// links. The settings window's pages open the other windows through the
// delegate `shell` points to once it is made.
AppDelegate::Hooks shellHooks(Engine& engine, Scheduler& scheduler, DesktopServices desktop,
    std::function<void(const std::string&)> reveal, std::function<void(const std::string&)> openLink,
    std::shared_ptr<Guard<AppDelegate>> shell);

} // namespace quorlin
