// The `--snapshot <label>` mode: draws the program's windows and pages off
// screen into PNG files in the label's folder of the snapshots folder, in the
// light or the dark look, so every page can be seen and documented without a
// touchpad or a person at the screen.
#pragma once

#include <QByteArray>
#include <QPalette>
#include <QSize>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/app/EngineWindowParts.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Scheduler.hpp"

class QWidget;

namespace quorlin::Snapshots {

inline constexpr std::string_view labelMessage
    = "snapshot label must be letters, digits, - or _ (up to 40), not starting with -";

// True at the first character that is not an ASCII letter, digit, "-" or "_".
bool hasBadLabelCharacter(std::string_view label);
// Empty, longer than 40, starting with "-", or holding a bad character.
bool isBadLabel(std::string_view label);

// The label (second argument, "current" by default) and whether "--dark"
// stands among the arguments after it.
struct Request {
    std::string label = "current";
    bool dark = false;
};
Request request(const std::vector<std::string>& arguments);

// Lays the view out at `size`, lets the event loop turn 500 ms (again after
// `prepare`), and gives the PNG of what it draws; none when Qt gives no image.
// With `faults`, fills it with what the picture cannot show by itself: text
// cut, controls on each other, faint text, choices that look alike.
std::optional<QByteArray> renderSnapshot(QWidget& view, QSize size, const std::function<void()>& prepare = nullptr,
    std::vector<std::string>* faults = nullptr);

// Renders and writes `name` into `folder` (made 0700, the file 0600,
// atomically), appending the name to `written`; prints "cannot draw " or
// "cannot write " lines for a picture that failed, and the picture's look
// faults on standard error, each after its name.
void writeSnapshot(const std::string& name, QWidget& view, QSize size, const std::string& folder,
    std::vector<std::string>& written, const std::function<void()>& prepare = nullptr);

// The names the pictures give the sample's applications, installed or not.
const AppNames& sampleNames();

// The colours the pictures are drawn in: the light or the dark look.
QPalette lookPalette(bool dark);

// Each name on its own line after two spaces.
void printIndented(const std::vector<std::string>& names);

// Makes the interface language `code`.
void switchLanguage(const std::string& code);

// The settings every settings-window picture shows, made from `defaults`
// (the localized defaults): two sample shapes drawn after a circle, one
// group of browsers, and fourteen sample assignments after the default ones.
// The notes and names are looked up in the interface language.
Settings sampleSettings(Settings defaults);
// The group of the sample settings, and its browsers in order.
inline constexpr std::string_view sampleGroupID = "browsers";
std::vector<std::string> sampleBrowsers();
// The sample assignments stand at the end of the list.
inline constexpr std::size_t sampleAssignmentCount = 14;
// One history entry to show: the gesture, the front application's name and
// how it ended.
struct HistoryEntry {
    Gesture gesture;
    std::string appName;
    GestureOutcome outcome;
};
// The history the pictures show: a five-finger hold of the left Alt key in
// "Notes", going on, lifted after 6.4 s and stopped at the time limit.
std::vector<HistoryEntry> sampleHoldHistory();

// The engine the pictures show: like the running program's, but its
// approvals have no mark and are neither read nor written, its devices are
// pretend ones that give nothing, and it posts, copies and opens nothing.
// Never started.
std::unique_ptr<Engine> previewEngine(Scheduler& scheduler);
// What the pictures' windows reach of the desktop: applications that are
// only recorded and a clipboard in memory, one of each for the process.
DesktopServices previewDesktop();
// The fixed state the pictures show. The store holds `settings` without
// writing them, the interface speaks their language, the touch source and
// the touch check show their sample state, the system's trackpad preferences
// are a fixed table and the history three sample entries.
void fillPreviewState(Engine& engine, const Settings& settings);
// The system preferences of the preview state.
std::map<std::string, int> previewSystemPreferences();
// Replaces the engine's history, the latest entry included, with one record
// per entry, in order, each with a new id and dated now.
void showHistory(Engine& engine, const std::vector<HistoryEntry>& entries);

// The whole mode: 2 for a bad label, 1 unless every picture was written, 0.
int run(const std::vector<std::string>& arguments, char* program);

} // namespace quorlin::Snapshots
