/*
 * Decides what each action in the target row does to the selection, the groups and the hand-added
 * applications, all reached through the bindings and callbacks in `inputs_`. The selection is not
 * cached: the queries read the scope anew, and an empty scope stands for every application. The
 * strip keeps three optional ids of its own: the removal candidate between `removeMissing` and its
 * answer, the group waiting to open, and the group being edited. A plain selection writes only the
 * binding and does not emit `changed`.
 */
#include "quorlin/views/settings/map/TargetStrip.hpp"

#include <algorithm>
#include <cstdint>

#include "quorlin/text/Localization.hpp"

namespace quorlin {

TargetStrip::TargetStrip(Inputs inputs, Scheduler& scheduler)
    : inputs_(std::move(inputs))
    , scheduler_(scheduler)
{
}

bool TargetStrip::allIsOn() const
{
    return !inputs_.scope.get().has_value();
}

bool TargetStrip::appIsOn(const std::string& bundleID) const
{
    const std::optional<TargetScope> scope = inputs_.scope.get();
    return scope && *scope == TargetScope::app(bundleID);
}

bool TargetStrip::groupIsOn(const std::string& groupID) const
{
    const std::optional<TargetScope> scope = inputs_.scope.get();
    return scope && *scope == TargetScope::group(groupID);
}

void TargetStrip::selectAll()
{
    inputs_.scope.set(std::nullopt);
}

void TargetStrip::selectApp(const std::string& bundleID)
{
    inputs_.scope.set(TargetScope::app(bundleID));
}

void TargetStrip::selectGroup(const std::string& groupID)
{
    inputs_.scope.set(TargetScope::group(groupID));
}

void TargetStrip::add(const std::string& bundleID)
{
    const std::vector<std::string> apps = inputs_.apps();
    // An id the row already shows is not appended to the hand-added ones; it is just selected.
    if (std::find(apps.begin(), apps.end(), bundleID) == apps.end()) {
        std::vector<std::string> extra = inputs_.extraApps.get();
        extra.push_back(bundleID);
        inputs_.extraApps.set(std::move(extra));
    }
    selectApp(bundleID);
}

void TargetStrip::removeMissing(const std::string& bundleID)
{
    // With no assignment naming it there is nothing to ask about, and the strip's own state stays
    // as it was, so no signal follows.
    if (TargetAppList::uses(bundleID, inputs_.assignments()) == 0) {
        inputs_.remove(bundleID);
        return;
    }
    removalCandidate_ = bundleID;
    emit changed();
}

std::size_t TargetStrip::candidateUses() const
{
    return removalCandidate_ ? TargetAppList::uses(*removalCandidate_, inputs_.assignments()) : 0;
}

void TargetStrip::confirmRemoval()
{
    // Emptied before `remove` runs, so code reached from the removal sees no open question, and a
    // second confirmation removes nothing.
    const std::optional<std::string> candidate = std::exchange(removalCandidate_, std::nullopt);
    if (candidate)
        inputs_.remove(*candidate);
    emit changed();
}

void TargetStrip::cancelRemoval()
{
    removalCandidate_.reset();
    emit changed();
}

bool TargetStrip::canAddGroup() const
{
    // `newGroup` does not ask this itself, so its caller has to.
    return inputs_.groups.get().size() < AppGroup::most;
}

void TargetStrip::newGroup()
{
    std::vector<AppGroup> groups = inputs_.groups.get();
    const std::string name = TargetAppList::newGroupName(
        quorlin::tr(TextKey::groupsNewName),
        [](int n) { return quorlin::tr(TextKey::groupsNumberedName, static_cast<std::int64_t>(n)); }, groups);
    const std::string id = AppGroup::newID();
    groups.push_back(AppGroup { id, name, {} });
    // Stored before it is selected, so whoever reacts to the new scope finds the group in the
    // list.
    inputs_.groups.set(std::move(groups));
    selectGroup(id);
    // A second new group within the delay overwrites this id, and a wait for the first then no
    // longer matches in `openingWaited`.
    opening_ = id;
    // Cancelled with the strip: the editor of a strip that is gone never opens.
    openingTimer_ = Timer(scheduler_, scheduler_.once(openingDelaySeconds, 0.02, [this, id] { openingWaited(id); }));
    emit changed();
}

void TargetStrip::openingWaited(const std::string& groupID)
{
    // The user may have chosen another target meanwhile: then the editor stays shut.
    if (opening_ == groupID && groupIsOn(groupID))
        editing_ = groupID;
    opening_.reset();
    emit changed();
}

void TargetStrip::deleteGroup(const std::string& groupID)
{
    editing_.reset();
    std::vector<AppGroup> groups = inputs_.groups.get();
    std::erase_if(groups, [&](const AppGroup& group) { return group.id == groupID; });
    inputs_.groups.set(std::move(groups));
    selectAll();
    emit changed();
}

Binding<AppGroup> TargetStrip::binding(const std::string& groupID) const
{
    // The lambdas hold a copy of the groups binding and the id, not the strip.
    const Binding<std::vector<AppGroup>> groups = inputs_.groups;
    return { [groups, groupID] {
                for (const AppGroup& group : groups.get())
                    if (group.id == groupID)
                        return group;
                return AppGroup { groupID, "", {} };
            },
        [groups, groupID](AppGroup next) {
            std::vector<AppGroup> list = groups.get();
            for (AppGroup& group : list) {
                if (group.id == groupID) {
                    group = std::move(next);
                    groups.set(std::move(list));
                    // The loop must end here: `list` has been moved from, and walking on would use
                    // it.
                    return;
                }
            }
        } };
}

std::size_t TargetStrip::uses(const std::string& groupID) const
{
    return TargetAppList::usesOfGroup(groupID, inputs_.assignments());
}

void TargetStrip::setEditing(std::optional<std::string> groupID)
{
    // An equal value emits nothing, so a listener that sets the same id again from `changed`
    // causes no loop.
    if (editing_ == groupID)
        return;
    editing_ = std::move(groupID);
    emit changed();
}

} // namespace quorlin
