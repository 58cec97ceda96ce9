// The action editor's words that other places use too: whether a name shows
// anything at all, each action kind's symbol, and the approval prompt's
// detail text, which the prompt and the self-checks both read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

// Whether the text shows anything: a character that is neither white space
// nor a mark that only sits on another character (nonspacing, enclosing).
// A lone combining accent shows nothing; a zero-width space, a format
// character, counts as shown, since the labels make it a visible mark.
bool hasVisibleText(std::string_view text);

// The kind's icon name (a freedesktop icon name; Theme::symbolIcon draws it).
// Every kind has its own.
std::string_view symbol(AssignmentAction::Kind kind);

// What the approval prompt lists: above a rule of eight box-drawing
// characters the kind, for a text its method and length, where the
// assignment applies (every application by name and identifier, every named
// group with all its applications), and below the rule the whole action,
// uncut, with line breaks and hidden or direction-changing characters shown.
std::string approvalDetails(const Assignment& assignment, const std::vector<AppGroup>& groups);

// The rule between the summary and the whole action.
inline constexpr std::string_view approvalRule = "────────";

} // namespace quorlin
