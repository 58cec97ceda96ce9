#include "QuorlinCore/Approvals/Approvals.hpp"

#include <algorithm>
#include <exception>
#include <set>
#include <unordered_map>
#include <utility>

#include "QuorlinCore/Foundation/JSONDecoding.hpp"
#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Foundation/Unicode.hpp"

namespace quorlin {

namespace {

// Where an assignment can run: only in some applications, in all but some,
// or nowhere at all. Bundle identifiers are held in NFC so that canonically
// equivalent spellings are one application.
struct Reach {
    enum class Kind { these, allBut, nowhere };

    Kind kind = Kind::nowhere;
    std::set<std::string> apps;
};

std::set<std::string> appSet(const AppScope& scope, const std::vector<AppGroup>& groups)
{
    std::set<std::string> apps;
    for (const std::string& app : scope.apps(groups))
        apps.insert(Unicode::nfc(app));
    return apps;
}

Reach reach(const AppScope& scope, const std::vector<AppGroup>& groups)
{
    switch (scope.mode) {
    case AppScope::Mode::all:
        return { Reach::Kind::allBut, {} };
    case AppScope::Mode::only: {
        std::set<std::string> apps = appSet(scope, groups);
        if (apps.empty())
            return { Reach::Kind::nowhere, {} };
        return { Reach::Kind::these, std::move(apps) };
    }
    case AppScope::Mode::except:
        // What to leave out is not known while a named group is missing, so
        // such a scope runs nowhere.
        if (!scope.missingGroups(groups).empty())
            return { Reach::Kind::nowhere, {} };
        return { Reach::Kind::allBut, appSet(scope, groups) };
    }
    return { Reach::Kind::nowhere, {} };
}

bool isSubset(const std::set<std::string>& part, const std::set<std::string>& whole)
{
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

bool shareAny(const std::set<std::string>& a, const std::set<std::string>& b)
{
    return std::any_of(a.begin(), a.end(), [&b](const std::string& app) { return b.count(app) != 0; });
}

// One named group's part of the terms: its id as the scope names it and, when
// a group with that id exists, its set of applications. The name and the order
// of the applications are left out on purpose: renaming or reordering a group
// is no reason to ask again.
JSONValue groupTerms(const std::string& id, const std::vector<AppGroup>& groups)
{
    JSONValue::Object part;
    part.insert_or_assign("id", JSONValue::string(id));
    const auto group = std::find_if(groups.begin(), groups.end(), [&id](const AppGroup& g) { return g.id == id; });
    if (group != groups.end()) {
        std::vector<std::string> apps;
        apps.reserve(group->bundleIDs.size());
        for (const std::string& app : group->bundleIDs)
            apps.push_back(Unicode::nfc(app));
        std::sort(apps.begin(), apps.end());
        apps.erase(std::unique(apps.begin(), apps.end()), apps.end());
        JSONValue::Array items;
        items.reserve(apps.size());
        for (std::string& app : apps)
            items.push_back(JSONValue::string(std::move(app)));
        part.insert_or_assign("apps", JSONValue::array(std::move(items)));
    }
    return JSONValue::object(std::move(part));
}

bool sameTerms(std::string_view a, std::string_view b)
{
    return Unicode::canonicallyEqual(a, b);
}

std::unordered_map<UUID, const Assignment*> firstByID(const std::vector<Assignment>& assignments)
{
    std::unordered_map<UUID, const Assignment*> map;
    for (const Assignment& assignment : assignments)
        map.try_emplace(assignment.id, &assignment);
    return map;
}

} // namespace

bool Approvals::isNeeded(const AssignmentAction& action)
{
    return action.kind() != AssignmentAction::Kind::key;
}

std::string Approvals::terms(const Assignment& assignment, const std::vector<AppGroup>& groups)
{
    try {
        JSONValue::Object terms;
        terms.insert_or_assign("gesture", JSONValue::string(assignment.gesture.code()));
        terms.insert_or_assign("action", assignment.action.toJSON());
        terms.insert_or_assign("apps", assignment.apps.toJSON());
        // Group ids left over in an "all" scope do not change where it runs,
        // so their groups are not part of what the user agreed to.
        if (assignment.apps.mode != AppScope::Mode::all && !assignment.apps.groups.empty()) {
            JSONValue::Array parts;
            parts.reserve(assignment.apps.groups.size());
            for (const std::string& id : assignment.apps.groups)
                parts.push_back(groupTerms(id, groups));
            terms.insert_or_assign("groupApps", JSONValue::array(std::move(parts)));
        }
        return JSONValue::object(std::move(terms)).serialized();
    } catch (const std::exception&) {
        return {};
    }
}

bool Approvals::covers(const Assignment& assignment, const std::vector<AppGroup>& groups) const
{
    if (!isNeeded(assignment.action))
        return true;
    const std::string now = terms(assignment, groups);
    if (now.empty())
        return false;
    const auto answer = agreed_.find(assignment.id);
    return answer != agreed_.end() && sameTerms(answer->second, now);
}

void Approvals::agree(const Assignment& assignment, const std::vector<AppGroup>& groups)
{
    if (!isNeeded(assignment.action))
        return;
    std::string now = terms(assignment, groups);
    if (now.empty())
        return;
    agreed_.insert_or_assign(assignment.id, std::move(now));
}

void Approvals::forget(const UUID& id)
{
    agreed_.erase(id);
}

bool Approvals::widens(const AppScope& from, const std::vector<AppGroup>& fromGroups, const AppScope& to,
    const std::vector<AppGroup>& toGroups)
{
    const Reach old = reach(from, fromGroups);
    const Reach now = reach(to, toGroups);
    if (now.kind == Reach::Kind::nowhere)
        return false;
    if (old.kind == Reach::Kind::nowhere)
        return true;
    if (old.kind == Reach::Kind::these)
        return now.kind == Reach::Kind::these ? !isSubset(now.apps, old.apps) : true;
    // old is allBut
    if (now.kind == Reach::Kind::these)
        return shareAny(old.apps, now.apps);
    return !isSubset(old.apps, now.apps);
}

Assignment Approvals::readBack(const Assignment& assignment)
{
    try {
        const JSONValue tree = JSONValue::parse(assignment.toJSON().serialized());
        return Assignment::fromJSON(root(tree));
    } catch (const std::exception&) {
        return assignment;
    }
}

AppGroup Approvals::readBack(const AppGroup& group)
{
    try {
        const JSONValue tree = JSONValue::parse(group.toJSON().serialized());
        return AppGroup::fromJSON(root(tree));
    } catch (const std::exception&) {
        return group;
    }
}

void Approvals::windowChanged(const Settings& from, const Settings& to, const Settings* inUse)
{
    const auto before = firstByID(from.assignments);

    std::vector<AppGroup> beforeGroups;
    beforeGroups.reserve(from.appGroups.size());
    for (const AppGroup& group : from.appGroups)
        beforeGroups.push_back(readBack(group));
    std::vector<AppGroup> afterGroups;
    afterGroups.reserve(to.appGroups.size());
    for (const AppGroup& group : to.appGroups)
        afterGroups.push_back(readBack(group));

    // Whether something was covered before this save is judged by the answers
    // as they stood, never by one this very call has just recorded.
    const Approvals earlier = *this;

    std::vector<Assignment> readBackList;
    if (!inUse) {
        readBackList.reserve(to.assignments.size());
        for (const Assignment& assignment : to.assignments)
            readBackList.push_back(readBack(assignment));
    }
    const std::vector<Assignment>& inUseList = inUse ? inUse->assignments : readBackList;
    const std::vector<AppGroup>& inUseGroups = inUse ? inUse->appGroups : afterGroups;
    const auto inUseMap = firstByID(inUseList);
    // With the groups as they were, an assignment the edit left as it was
    // reads back as it was shown, and every path below then changes nothing:
    // a long file's save need not read back each one it did not touch.
    const bool sameGroups = beforeGroups == afterGroups;

    for (const Assignment& saved : to.assignments) {
        const auto found = inUseMap.find(saved.id);
        if (found == inUseMap.end())
            continue;
        const Assignment& current = *found->second;

        if (!isNeeded(current.action)) {
            forget(saved.id);
            continue;
        }
        if (sameGroups) {
            if (const auto previous = before.find(saved.id); previous != before.end() && *previous->second == saved)
                continue;
        }

        // What the window saved must be what is in use: a refused save, or an
        // outside change that came in with the window's edit, agrees to nothing.
        const std::string currentTerms = terms(current, inUseGroups);
        const Assignment written = readBack(saved);
        if (!(written == current) || !sameTerms(terms(written, afterGroups), currentTerms))
            continue;

        std::optional<Assignment> shown;
        if (const auto previous = before.find(saved.id); previous != before.end())
            shown = readBack(*previous->second);

        const bool namesGroups = current.apps.mode != AppScope::Mode::all && !current.apps.groups.empty();
        if (namesGroups) {
            // Whoever makes a group's list decides where such an assignment
            // runs, so the window alone never makes it agreed; an answer
            // already given survives an edit that does not widen its reach.
            if (!shown || !isNeeded(shown->action) || !earlier.covers(*shown, beforeGroups)
                || sameTerms(terms(*shown, beforeGroups), currentTerms))
                continue;
            if (!widens(shown->apps, beforeGroups, current.apps, inUseGroups))
                agree(current, inUseGroups);
            continue;
        }

        if (!shown) {
            // Made in the window.
            agree(current, inUseGroups);
            continue;
        }
        if (*shown == current && sameTerms(terms(*shown, beforeGroups), currentTerms))
            continue;
        // An agreed assignment stays agreed across the user's edit, and a key
        // (which needs no answer) rewritten in the window is the user's own;
        // an outside assignment never answered stays unanswered however it is
        // edited here, since the lines the window did not show were not read.
        if (earlier.covers(*shown, beforeGroups))
            agree(current, inUseGroups);
    }

    for (auto answer = agreed_.begin(); answer != agreed_.end();) {
        if (inUseMap.count(answer->first) == 0)
            answer = agreed_.erase(answer);
        else
            ++answer;
    }
}

bool operator==(const Approvals& a, const Approvals& b)
{
    return a.agreed_.size() == b.agreed_.size()
        && std::equal(a.agreed_.begin(), a.agreed_.end(), b.agreed_.begin(),
            [](const auto& x, const auto& y) { return x.first == y.first && sameTerms(x.second, y.second); });
}

} // namespace quorlin
