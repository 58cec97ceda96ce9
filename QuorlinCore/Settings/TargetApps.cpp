/*
 * Answers what the settings window asks about one selected app or group: which assignments to list
 * for it, which one a gesture would fire, and what scope a new one gets. An app is judged by the
 * names in a scope, while a group is judged by its own id and, for "except" scopes, by its apps
 * too. The free functions work on the whole assignment list, gathering and counting the apps and
 * groups it names, removing an app and finding names. None of them changes its input; results are
 * new values.
 */
#include "QuorlinCore/Settings/TargetApps.hpp"

#include <algorithm>
#include <unordered_set>

#include <utf8proc.h>

#include "QuorlinCore/Foundation/Unicode.hpp"
#include "QuorlinCore/Settings/AssignmentResolver.hpp"

namespace quorlin {

namespace {

bool contains(const std::vector<std::string>& list, std::string_view item)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& entry) { return sameText(entry, item); });
}

// Decides by Unicode general category, so letters of every script count, including those without
// case, while digits, marks and punctuation do not.
bool isLetter(char32_t scalar)
{
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(scalar))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
        return true;
    default:
        return false;
    }
}

// A group target: whether an "except" scope leaves every app of the group in.
bool exceptKeepsGroup(const AppScope& scope, std::string_view groupID, const std::vector<AppGroup>& groups)
{
    // The group is out when the scope excepts it by id, or when the scope names any missing group,
    // since such a scope works in no app.
    if (contains(scope.groups, groupID) || !scope.missingGroups(groups).empty())
        return false;
    const auto group = std::find_if(
        groups.begin(), groups.end(), [&](const AppGroup& candidate) { return sameText(candidate.id, groupID); });
    // A group that is not in the list has no known apps that could be excepted, so nothing takes
    // it out.
    if (group == groups.end())
        return true;
    // One excepted app is enough to take the group out: with apps A and B in the group, a scope
    // excepting only A gives false. A group without apps stays in.
    return std::none_of(group->bundleIDs.begin(), group->bundleIDs.end(),
        [&](const std::string& app) { return scope.names(app, groups); });
}

} // namespace

// ---------------------------------------------------------------------------
// TargetScope

bool TargetScope::shows(const Assignment& assignment, const std::vector<AppGroup>& groups) const
{
    const AppScope& scope = assignment.apps;
    switch (scope.mode) {
    case AppScope::Mode::all:
        return true;
    case AppScope::Mode::only:
        // Naming every app of a group one by one is not naming the group.
        return kind == Kind::app ? scope.names(id, groups) : contains(scope.groups, id);
    case AppScope::Mode::except:
        if (kind == Kind::group)
            return exceptKeepsGroup(scope, id, groups);
        // A scope naming a missing group works in no app.
        return scope.missingGroups(groups).empty() && !scope.names(id, groups);
    }
    return false;
}

std::optional<Assignment> TargetScope::pick(
    const Gesture& gesture, const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups) const
{
    // For an app the resolver decides, so the window shows what the gesture really does there. The
    // two passes below are for groups only.
    if (kind == Kind::app)
        return AssignmentResolver::resolve(gesture, id, assignments, groups);
    // Pointers into the caller's list, which does not change during the call; the chosen
    // assignment is copied on return.
    std::vector<const Assignment*> candidates;
    for (const Assignment& assignment : assignments) {
        if (assignment.isActive() && assignment.gesture == gesture)
            candidates.push_back(&assignment);
    }
    // Two passes give the group's own assignment priority over list order: if an "all" assignment
    // comes first and an "only" one naming this group second, the second is returned. Within a
    // pass the first in the list wins.
    for (const Assignment* candidate : candidates) {
        if (candidate->apps.mode == AppScope::Mode::only && contains(candidate->apps.groups, id))
            return *candidate;
    }
    for (const Assignment* candidate : candidates) {
        if (candidate->apps.mode != AppScope::Mode::only && shows(*candidate, groups))
            return *candidate;
    }
    return std::nullopt;
}

// The other list is left empty, so the assignment starts out naming just this target and is then
// listed by shows() for it.
AppScope TargetScope::newScope() const
{
    if (kind == Kind::app)
        return AppScope(AppScope::Mode::only, { id }, {});
    return AppScope(AppScope::Mode::only, {}, { id });
}

// ---------------------------------------------------------------------------
// TargetAppList

std::vector<std::string> TargetAppList::apps(
    const std::vector<Assignment>& assignments, const std::vector<std::string>& extra)
{
    std::vector<std::string> list;
    std::unordered_set<std::string> seen;
    const auto add = [&](const std::string& app) {
        // The set holds the NFC form while the list keeps the spelling met first, so an identifier
        // written composed and decomposed appears once.
        if (seen.insert(Unicode::nfc(app)).second)
            list.push_back(app);
    };
    for (const Assignment& assignment : assignments) {
        if (assignment.apps.mode == AppScope::Mode::all)
            continue;
        for (const std::string& app : assignment.apps.bundleIDs)
            add(app);
    }
    for (const std::string& app : extra)
        add(app);
    return list;
}

std::size_t TargetAppList::uses(std::string_view app, const std::vector<Assignment>& assignments)
{
    // Counts assignments, not mentions: a scope that lists the app twice adds one.
    return static_cast<std::size_t>(std::count_if(assignments.begin(), assignments.end(),
        [&](const Assignment& a) { return a.apps.mode != AppScope::Mode::all && contains(a.apps.bundleIDs, app); }));
}

std::size_t TargetAppList::usesOfGroup(std::string_view groupID, const std::vector<Assignment>& assignments)
{
    return static_cast<std::size_t>(std::count_if(assignments.begin(), assignments.end(),
        [&](const Assignment& a) { return a.apps.mode != AppScope::Mode::all && contains(a.apps.groups, groupID); }));
}

std::size_t TargetAppList::namingMissingGroups(
    const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups)
{
    return static_cast<std::size_t>(std::count_if(assignments.begin(), assignments.end(), [&](const Assignment& a) {
        return a.apps.mode != AppScope::Mode::all && !a.apps.missingGroups(groups).empty();
    }));
}

std::vector<Assignment> TargetAppList::removing(std::string_view app, const std::vector<Assignment>& assignments)
{
    // Edits a copy. Scopes of mode "all" are cleaned too, although uses() does not count them, so
    // the name cannot come back if the mode is changed later. The order of the remaining apps is
    // kept.
    std::vector<Assignment> result = assignments;
    for (Assignment& assignment : result) {
        auto& ids = assignment.apps.bundleIDs;
        ids.erase(std::remove_if(ids.begin(), ids.end(), [&](const std::string& id) { return sameText(id, app); }),
            ids.end());
    }
    return result;
}

std::string TargetAppList::newGroupName(
    const std::string& proposed, const std::function<std::string(int)>& numbered, const std::vector<AppGroup>& existing)
{
    const auto taken = [&](const std::string& name) {
        return std::any_of(
            existing.begin(), existing.end(), [&](const AppGroup& group) { return sameText(group.name, name); });
    };
    if (!taken(proposed))
        return proposed;
    // At most existing.size() names can be taken, so this ends.
    for (int number = 2;; ++number) {
        // The search ends only if the callback gives a different name for each number; one that
        // ignores the number and returns a taken name would loop for ever. With the proposed name
        // and the name for 2 taken, the result is the name for 3.
        std::string candidate = numbered(number);
        if (!taken(candidate))
            return candidate;
    }
}

std::string TargetAppList::nameFromIdentifier(std::string_view identifier)
{
    std::string_view last;
    std::size_t start = 0;
    // Keeps the last part that is not empty. For "com.example.Foo" the parts start at 0, 4 and 12,
    // and "Foo" remains. A missing dot counts as one at the end, so start then passes the size and
    // the loop stops. Trailing dots add only empty parts: "a.bcd." gives "bcd".
    while (start <= identifier.size()) {
        const std::size_t dot = std::min(identifier.find('.', start), identifier.size());
        if (dot > start)
            last = identifier.substr(start, dot - start);
        start = dot + 1;
    }
    // Length is counted in graphemes, not bytes, so a single accented letter is still too short.
    // "org.example.7" fails here and "org.example.42" fails the letter test below; both come back
    // whole.
    if (last.empty() || Unicode::graphemeCount(last) < 2)
        return std::string(identifier);
    const std::vector<char32_t> scalars = Unicode::scalars(last);
    if (std::none_of(scalars.begin(), scalars.end(), isLetter))
        return std::string(identifier);
    return std::string(last);
}

bool TargetAppList::matches(const Assignment& a, const Assignment& b)
{
    return a.id == b.id && a.gesture == b.gesture && a.shortcut() == b.shortcut() && a.enabled == b.enabled
        && a.apps.mode == b.apps.mode;
}

} // namespace quorlin

// Uses the same two members that equality compares, so equal scopes hash alike. An app keeps the
// plain hash of its id; a group has it XORed with a fixed non-zero value, so an app and a group
// with the same id get different hashes.
std::size_t std::hash<quorlin::TargetScope>::operator()(const quorlin::TargetScope& scope) const noexcept
{
    const std::size_t isGroup = scope.kind == quorlin::TargetScope::Kind::group ? 1 : 0;
    return (isGroup * 0x9e3779b97f4a7c15ULL) ^ std::hash<std::string> {}(scope.id);
}
