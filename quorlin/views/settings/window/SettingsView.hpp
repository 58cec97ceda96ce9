// The settings window's words for an application group: its name in
// sentences and accessibility labels, and the delete confirmation's title.
// A name that shows nothing is never put in quotes: the group is then
// "a group without a name".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/text/TextKey.hpp"

namespace quorlin {

// The text of `key` with the group's name as a safe label of at most 40
// characters, or the text of `unnamedKey` when that label shows nothing.
std::string groupText(std::string_view name, TextKey key, TextKey unnamedKey);
std::string groupSpokenName(std::string_view name);
std::string groupDeleteTitle(std::string_view name);
// The group's name as pills, chips and menus show it: a safe label of at
// most 40 characters, or the unnamed text.
std::string groupShownName(std::string_view name);
// A typed group name as it is kept: its first 100 characters.
std::string keptGroupName(std::string_view typed);

// The applications in words: up to 12 names joined as a list, then how many
// more; the empty text for none.
std::string appNamesText(const std::vector<std::string>& bundleIDs);
std::string appNamesText(
    const std::vector<std::string>& bundleIDs, const std::function<std::string(std::string_view)>& displayName);

} // namespace quorlin
