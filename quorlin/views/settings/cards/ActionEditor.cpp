/*
 * Builds the text a user reads before approving an action, and holds the icon names and the
 * visibility test that other views share. approvalDetails gathers its summary as separate lines,
 * looking each group id up in the list it is given, then joins them and appends the rule and the
 * whole action. Group names and ids go through ActionWords::label first, so the visibility test
 * sees the same text as the reader.
 */
#include "quorlin/views/settings/cards/ActionEditor.hpp"

#include <algorithm>
#include <cstdint>
#include <set>

#include <utf8proc.h>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

using K = TextKey;

// Names from the settings file are shown as labels of at most this many characters.
constexpr std::size_t groupNameLength = 40;

std::string displayName(std::string_view bundleID)
{
    return appDisplayName(bundleID);
}

std::string appLine(std::string_view indent, std::string_view bundleID)
{
    return std::string(indent) + displayName(bundleID) + " (" + ActionWords::oneLine(bundleID) + ")";
}

// A group's name as the prompt shows it: by its id when the name shows
// nothing, since the id is what the settings file names.
std::string groupLabel(const AppGroup& group)
{
    std::string label = ActionWords::label(group.name, groupNameLength);
    if (!hasVisibleText(label))
        label = ActionWords::label(group.id, groupNameLength);
    return label;
}

} // namespace

// Stops at the first scalar that shows, so empty text gives false. A space followed by U+0301
// gives false, while "a" followed by U+0301 is already true at the "a". Spacing marks (category
// Mc) count as shown: only Mn and Me are passed over.
bool hasVisibleText(std::string_view text)
{
    for (const char32_t scalar : Unicode::scalars(text)) {
        if (TextClasses::isWhiteSpace(scalar))
            continue;
        const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(scalar));
        if (category != UTF8PROC_CATEGORY_MN && category != UTF8PROC_CATEGORY_ME)
            return true;
    }
    return false;
}

std::string_view symbol(AssignmentAction::Kind kind)
{
    using Kind = AssignmentAction::Kind;
    switch (kind) {
    case Kind::key:
        return "preferences-desktop-keyboard-shortcuts";
    case Kind::text:
        return "insert-text";
    case Kind::keys:
        return "input-keyboard";
    case Kind::openApp:
        return "application-x-executable";
    case Kind::openURL:
        return "insert-link";
    case Kind::openFile:
        return "text-x-generic";
    case Kind::runShortcut:
        return "system-run";
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new kind has no icon here.
    return {};
}

std::string approvalDetails(const Assignment& assignment, const std::vector<AppGroup>& groups)
{
    std::vector<std::string> lines;
    lines.push_back(label(assignment.action.kind()));
    if (const auto* text = std::get_if<TextAction>(&assignment.action.payload)) {
        lines.push_back(tr(text->method == TextAction::Method::type ? K::methodType : K::methodPaste));
        // The length is in graphemes, what a reader takes for characters: an "e" with a combining
        // accent counts once.
        lines.push_back(tr(K::approveLength, static_cast<std::int64_t>(Unicode::graphemeCount(text->text)),
            static_cast<std::int64_t>(ActionWords::lines(text->text))));
    }
    const AppScope& apps = assignment.apps;
    switch (apps.mode) {
    case AppScope::Mode::all:
        lines.push_back(tr(K::scopeModeAll));
        break;
    case AppScope::Mode::only:
        lines.push_back(tr(K::scopeModeOnly));
        break;
    case AppScope::Mode::except:
        lines.push_back(tr(K::scopeModeExcept));
        break;
    }
    if (apps.mode != AppScope::Mode::all) {
        // Every application is listed, however many: the user approves
        // exactly where it runs.
        for (const std::string& bundleID : apps.bundleIDs)
            lines.push_back(appLine("  ", bundleID));
        std::set<std::string, std::less<>> listed;
        for (const std::string& id : apps.groups) {
            // insert gives false for an id already seen, so the groups a, b, a print a and b once
            // each. It runs before the lookup, so a missing group named twice is reported once
            // too.
            if (!listed.insert(id).second)
                continue;
            const auto group
                = std::find_if(groups.begin(), groups.end(), [&](const AppGroup& each) { return each.id == id; });
            // The scope stores ids, which may match no group in the list. Such an id still gets
            // its own line, worded for the mode, instead of vanishing from what the user approves.
            if (group == groups.end()) {
                lines.push_back("  " + approvalMissingGroupText(ActionWords::label(id, groupNameLength), apps.mode));
                continue;
            }
            lines.push_back("  " + tr(K::approveGroup, groupLabel(*group)));
            for (const std::string& bundleID : group->bundleIDs)
                lines.push_back(appLine("    ", bundleID));
            // Without this line an empty group would look like one whose applications were left
            // out.
            if (group->bundleIDs.empty())
                lines.push_back("    " + tr(K::groupsEmpty));
        }
    }
    std::string details;
    // Appended piece by piece: GCC 14 takes a concatenated temporary, once
    // inlined, for a copy out of bounds.
    for (const std::string& line : lines) {
        details += line;
        details += '\n';
    }
    details += approvalRule;
    details += '\n';
    details += approvalText(assignment.action, displayName);
    return details;
}

} // namespace quorlin
