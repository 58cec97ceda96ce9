// The self-checks of the action model: the JSON form of every action kind and
// the refusal of what the model does not have, the limits of the payloads and
// the display of outside text, how actions sit in the settings file, the open
// rules, the step plans and the approvals of outside assignments. Every name
// begins with "すること: ".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Foundation/URL.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ActionCheck {

// The case lists in output order, each name behind the group prefix.
CheckResults run();

// The case lists one by one, names without the prefix.
CheckResults jsonCases();
CheckResults limitCases();
CheckResults settingsFileCases();
CheckResults openRuleCases();
CheckResults planCases();
// The approvals: answers, window edits, the approvals file and its carry-over.
CheckResults approvalCases();

// The decoding paths the cases share. None throws: every failure gives no value.

// The text through the program's JSON reader, written back with the canonical
// writer, and that text read as an action object.
std::optional<AssignmentAction> action(std::string_view fromJSON);
// {"type": type, member: value} built as a tree (so any text is escaped
// correctly), written, and read as an action object.
std::optional<AssignmentAction> action(std::string_view type, std::string_view member, std::string_view value);
// The same for {"type": "text", "text": text}.
std::optional<AssignmentAction> textAction(std::string_view text);
// {"type":"keys","steps":[ + steps + ]} through action(fromJSON).
std::optional<AssignmentAction> keysAction(std::string_view steps);
// The action written with the canonical writer; the empty text on any error.
std::string json(const AssignmentAction& action);

// The values of the "name" query items of the link, in order; none for no
// link or a link without query items.
std::optional<std::vector<std::optional<std::string>>> nameValues(const std::optional<URL>& link);
// The shortcut link of the name runs "run-shortcut" of "shortcuts" with the
// name as its one query value and no fragment.
bool shortcutLinkKeepsName(std::string_view name);

} // namespace quorlin::ActionCheck
