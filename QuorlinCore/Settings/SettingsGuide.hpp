// The plain-text manual of settings.json, written for whoever edits the file
// on the person's behalf (typically an assistant): where the file is, the
// rules for editing it, every member with its values, limits and defaults,
// every gesture name, every action type with an example, applications and
// groups, worked examples, and what to do when the settings cannot do what
// was asked. English only, ASCII only, built whole from fixed tables and the
// program's own name lists, so it cannot drift from what the reader accepts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"

namespace quorlin::SettingsGuide {

// Where the settings file is, as the guide names it by default.
inline constexpr std::string_view standardPath = "~/.config/Quorlin/settings.json";
// The command that checks the file; the guide quotes it after four spaces.
inline constexpr std::string_view checkCommand = "quorlin --check-settings";
// Guide lines are wrapped before they pass this many characters.
inline constexpr std::size_t lineWidth = 92;

// One tuning key with its range and the value used when it is left out.
struct TuningRow {
    std::string_view key;
    double lowest = 0;
    double highest = 0;
    double standard = 0;
};

// One row per tuning key in field order, taken from the ranges that reading
// clamps with and the defaults.
const std::vector<TuningRow>& tuningRows();

// The whole guide for a path to show and the interface language codes; the
// lines joined with line feeds, ending in exactly one line feed.
std::string text(std::string_view path, const std::vector<std::string>& languages);

// Section builders, each giving lines unless it says otherwise.
std::vector<std::string> assignmentFieldLines(std::string_view member);
// The name pattern of a gesture kind, such as "swipe<2-5>-<left|right|up|down>".
std::string gestureNames(Gesture::Kind kind);
std::vector<std::string> actionLines(AssignmentAction::Kind kind);
std::vector<std::string> groupLines();
std::vector<std::string> groupFieldLines(std::string_view member);
std::vector<std::string> restOfFileLines(std::string_view member, const std::vector<std::string>& languages);
std::string tuningLine(const TuningRow& row);
std::string contactKindLine(ContactLink::Kind kind);
// Words set as lines that start with `indent`, separated by ", " and broken
// before a line would pass lineWidth characters.
std::vector<std::string> wrapped(const std::vector<std::string>& words, std::string_view indent);
// Key names in natural order: "f2" before "f10", "f12" before "forwarddelete".
bool naturalOrder(std::string_view a, std::string_view b);

} // namespace quorlin::SettingsGuide
