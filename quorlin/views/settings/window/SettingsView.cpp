/*
 * Turns a group's stored name and a list of applications into words for the window. A name first
 * becomes a label cut to 40 characters, and that label, not the raw name, decides between the
 * named and the unnamed text. A name being typed takes another path and is only cut to the length
 * a group keeps. Lists of applications are joined from at most 12 looked-up names and a count of
 * the rest.
 */
#include "quorlin/views/settings/window/SettingsView.hpp"

#include <cstdint>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"
#include "quorlin/views/settings/cards/ActionEditor.hpp"

namespace quorlin {

namespace {

// Names from the settings file are shown as labels of at most this many characters.
constexpr std::size_t shownNameLength = 40;
// A tooltip names this many applications, then says how many more.
constexpr std::size_t namedApps = 12;

} // namespace

std::string groupText(std::string_view name, TextKey key, TextKey unnamedKey)
{
    const std::string label = ActionWords::label(name, shownNameLength);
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

std::string groupShownName(std::string_view name)
{
    const std::string label = ActionWords::label(name, shownNameLength);
    return hasVisibleText(label) ? label : tr(TextKey::groupsUnnamed);
}

std::string keptGroupName(std::string_view typed)
{
    // A grapheme is what a reader sees as one character, so the cut cannot split an accented
    // letter or a joined emoji as a cut by bytes could.
    if (Unicode::graphemeCount(typed) <= AppGroup::nameLength)
        return std::string(typed);
    return Unicode::graphemePrefix(typed, AppGroup::nameLength);
}

std::string appNamesText(const std::vector<std::string>& bundleIDs)
{
    return appNamesText(bundleIDs, [](std::string_view bundleID) { return appDisplayName(bundleID); });
}

std::string appNamesText(
    const std::vector<std::string>& bundleIDs, const std::function<std::string(std::string_view)>& displayName)
{
    if (bundleIDs.empty())
        return tr(TextKey::groupsEmpty);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < bundleIDs.size() && i < namedApps; ++i)
        names.push_back(displayName(bundleIDs[i]));
    // With 15 applications, 12 are named and 3 counted. With 12 or fewer the test keeps the
    // unsigned subtraction from wrapping round.
    const std::size_t more = bundleIDs.size() > namedApps ? bundleIDs.size() - namedApps : 0;
    return namesText(names, static_cast<std::int64_t>(more));
}

} // namespace quorlin
