// The key hold bound to the settings model: a held key stays down only while
// its very assignment would still fire, found again by the settings' own
// resolution.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Settings/AssignmentResolver.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

struct SettingsHoldModel {
    using Assignment = quorlin::Assignment;
    using AppGroup = quorlin::AppGroup;

    static std::optional<Shortcut> shortcut(const Assignment& assignment) { return assignment.shortcut(); }
    static bool isActive(const Assignment& assignment) { return assignment.isActive(); }
    static bool namesGroups(const Assignment& assignment) { return !assignment.apps.groups.empty(); }
    static std::optional<Assignment> resolveAgain(const Assignment& assignment, const std::optional<std::string>& app,
        const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups)
    {
        return AssignmentResolver::resolve(assignment.gesture, app, assignments, groups);
    }
};

using KeyHold = BasicKeyHold<SettingsHoldModel>;

} // namespace quorlin
