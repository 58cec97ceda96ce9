/*
 * Turns a group's name into finished sentences: groupText does the work, and the other two only
 * choose its pair of keys. Visibility is tested on the shortened label, since that is what the
 * reader gets.
 */
#include "quorlin/views/settings/SettingsView.hpp"

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/ActionEditor.hpp"

namespace quorlin {

std::string groupText(std::string_view name, TextKey key, TextKey unnamedKey)
{
    const std::string label = ActionWords::label(name, 40);
    return hasVisibleText(label) ? tr(key, label) : tr(unnamedKey);
}

std::string groupSpokenName(std::string_view name)
{
    return groupText(name, TextKey::groupsSpoken, TextKey::groupsUnnamed);
}

std::string groupDeleteTitle(std::string_view name)
{
    return groupText(name, TextKey::groupsDeleteTitle, TextKey::groupsDeleteTitleUnnamed);
}

} // namespace quorlin
