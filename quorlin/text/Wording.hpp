// The words the interface uses for the program's values: gestures and their
// kinds, the system's own gestures an assignment collides with, suggested
// actions, actions in one line or in full, shortcuts, why a held key was let
// go, why an open was refused, the meters' sentences, the touch check's line
// for a contact, percentages, lists of names and the drawing texts.
//
// No function here holds wording of its own: each picks a TextKey and the
// arguments that fill it and looks the text up in the current interface
// language, so a change of language shows at the next call. Words that come
// from outside (texts, names, links, paths) pass only through ActionWords.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Approvals/Suggestions.hpp"
#include "QuorlinCore/Approvals/SystemGestures.hpp"
#include "QuorlinCore/Foundation/URL.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Gestures/GestureRecognizer.hpp"
#include "QuorlinCore/Gestures/Shape.hpp"
#include "QuorlinCore/Settings/KnobKind.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/platform/SystemPreferences.hpp"
#include "quorlin/text/TextFormat.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin {

// ---------------------------------------------------------------------------
// Gestures

// A gesture in words, with its finger count where it has one.
std::string label(const Gesture& gesture);
// The same, with a drawn shape named by the first of the shapes with its id
// (ids compared exactly), or by the id when none has it.
std::string label(const Gesture& gesture, const std::vector<Shape>& shapes);
// The short label on the trackpad map; the map shows the fingers elsewhere.
std::string mapLabel(const Gesture& gesture);
std::string label(Gesture::Kind kind);
// The words for one of the kind's variant words; any word the kind does not
// list comes back as it is.
std::string detailLabel(Gesture::Kind kind, std::string_view variant);

// ---------------------------------------------------------------------------
// The system's own gestures

// The names of two of the system's gestures changed between its versions;
// the rule is kept by version so that either name can be shown.
struct SystemVersion {
    int major = 0;
    int minor = 0;

    friend auto operator<=>(const SystemVersion&, const SystemVersion&) = default;
};

// Linux has no such versions: the program names the gestures as the newest
// names do.
inline constexpr SystemVersion programSystemVersion { 27, 2 };

// The desktop whose own gestures the system-gesture words name: the program
// hands in the engine's reading whenever it changes. Until a reading is
// handed in (the checks, the snapshots), the words are the program's own
// general ones.
void useSystemReading(const SystemReading& reading);
// Back to no reading.
void forgetSystemReading();
const std::optional<SystemReading>& systemReadingInUse();
// The overlap rules' answer for the reading in use, keeping only what the
// desktop really does; without a reading, the rules' answer as it is.
std::vector<SystemGestures::Overlap> systemOverlaps(
    const Gesture& gesture, const SystemGestures::Preferences& preferences);

// With a reading in use, an overlap the desktop has is named as the desktop
// names it.
std::string label(SystemGestures::Overlap overlap, SystemVersion version = programSystemVersion);
// The choice the user can make about it.
std::string choiceLabel(SystemGestures::Overlap overlap);
// The settings page where it can be switched off. This system's trackpad
// settings have no page a link can open, so there is none.
std::optional<URL> settingsPage(SystemGestures::Overlap overlap);
// Whether the gesture can be switched off at all (scrolling and pointer
// movement cannot; with a reading in use, what the desktop says).
bool canBeSwitchedOff(SystemGestures::Overlap overlap);
// Where the desktop in use lets the user switch it off, as the desktop names
// the place; none without a reading.
std::optional<std::string> desktopPlace(SystemGestures::Overlap overlap);
// Whether that place is the desktop's touchpad settings, which the program
// can open.
bool inTouchpadSettings(SystemGestures::Overlap overlap);

// The warning sentence for the names of the gestures an assignment collides with.
std::string overlapWarningText(const std::vector<std::string>& names);
// Up to two lines: how to switch the gestures off, and the four-finger
// gesture that avoids three-finger drag.
std::vector<std::string> overlapHelpLines(
    const std::vector<SystemGestures::Overlap>& overlaps, const std::optional<Gesture>& fourFingers);

// ---------------------------------------------------------------------------
// Default assignments' names

// The text a default assignment on this gesture is named with, if it is one.
std::optional<TextKey> defaultNoteKey(const Gesture& gesture);
// The name to show for an assignment. The defaults are named in the language
// of the program's first start; while one still carries that name, in any of
// the offered languages, it is shown in the current language. A name the
// user wrote is shown as written.
std::string shownNote(const Assignment& assignment);

// ---------------------------------------------------------------------------
// Suggestions

std::string label(Suggestions::Action action);
// The name of the symbol image shown beside it (see themeIcon()).
std::string_view symbol(Suggestions::Action action);
std::string label(Suggestions::Reason reason);

// ---------------------------------------------------------------------------
// Actions, shortcuts and keys

// Bundle identifier → the application's name to show.
using AppNameFunction = std::function<std::string(std::string_view bundleID)>;

std::string label(AssignmentAction::Kind kind);
// A shortcut in words; a modifier key alone is named by its side.
std::string label(const Shortcut& shortcut);
// The first n keys of the sequence, " …" after them when it has more.
std::string keysText(const KeySequence& sequence, std::int64_t first);
// The action in one compact line: badges, history, notices.
std::string badgeText(const AssignmentAction& action, const AppNameFunction& appName);
// The action in full: the approval question.
std::string approvalText(const AssignmentAction& action, const AppNameFunction& appName);
// The notice of an action that try mode showed instead of running.
std::string notDoneText(const AssignmentAction& action);
std::string notDoneText(const AssignmentAction& action, const AppNameFunction& appName);
// The approval prompt's line about a group that no longer exists; `groupLabel`
// is already a safe label.
std::string approvalMissingGroupText(std::string_view groupLabel, AppScope::Mode mode);

// ---------------------------------------------------------------------------
// Holds and opens

// Why a held key was let go; none for an end that needs no explanation.
std::optional<std::string> label(HoldEnd end);
// The result line of a finished hold.
std::string heldText(HoldEnd end, std::string_view key, double seconds);
// How long something lasted, as people say it: tenths of a second below a
// minute ("6.4 s", with the language's decimal mark), whole minutes and
// seconds from a minute on ("5 min", "1 min 30 s").
std::string durationText(double seconds);
std::string notOpenedText(OpenRefusal refusal);

// ---------------------------------------------------------------------------
// Meters

std::string title(KnobKind kind);
std::string valueText(KnobKind kind, double value);
std::string effectText(KnobKind kind, double value);
std::string missText(KnobKind kind, double value);
// `valueWords` is what the meter shows for the value reached.
std::string reachedButNotText(KnobKind kind, std::string_view valueWords);

// ---------------------------------------------------------------------------
// Others

// The touch check's line for one finished contact.
std::string line(const ContactSummary& contact);
// A fraction as a whole percentage, halves away from zero. NaN gives 0;
// values beyond the range of whole numbers are held at its ends.
std::string percentText(double fraction);
std::string namesText(const std::vector<std::string>& names, std::int64_t more);
// The shapes tab's verdict on a test drawing; `name` is already a safe label.
std::string shapeMatchText(const std::optional<std::string>& name, double score);
std::string help(DrawTrigger::Mode mode);

// The whole number percentText() shows.
std::int64_t percentValue(double fraction);

// A command's words without the ellipsis that promises a window ("Choose
// App…" → "Choose App"): the window's own title, or the command where it
// cannot open one.
std::string withoutEllipsis(std::string words);

// ---------------------------------------------------------------------------
// Times

// A time of day to the second in the one form of the interface's locale, its
// language in the user's region ("06:17:09", "6:17:09 AM", "오전 6:17:09"):
// the history and the touch check show their times alike.
std::string clockTime(std::chrono::system_clock::time_point date);
std::string clockTime(int hour, int minute, int second, const InterfaceLocale& locale);

} // namespace quorlin
