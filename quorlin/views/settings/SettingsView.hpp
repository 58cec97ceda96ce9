// The settings window's words for an application group: its name in
// sentences and accessibility labels, and the delete confirmation's title.
// A name that shows nothing is never put in quotes: the group is then
// "a group without a name".
#pragma once

#include <string>
#include <string_view>

#include "quorlin/text/TextKey.hpp"

namespace quorlin {

// The text of `key` with the group's name as a safe label of at most 40
// characters, or the text of `unnamedKey` when that label shows nothing.
std::string groupText(std::string_view name, TextKey key, TextKey unnamedKey);
std::string groupSpokenName(std::string_view name);
std::string groupDeleteTitle(std::string_view name);

} // namespace quorlin
