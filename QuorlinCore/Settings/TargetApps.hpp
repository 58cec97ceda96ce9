// The settings window's view of the assignments from one application or one
// application group: the selected target, and the list of targets with the
// operations that keep it consistent (which apps the assignments name, how
// often, removing an app everywhere, a free group name, a readable name for an
// app that is not installed).
//
// The names of an "all" scope are left-overs: kept in the data, never counted
// or listed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

// The application or group selected in the target list.
struct TargetScope {
    enum class Kind { app, group };

    Kind kind = Kind::app;
    // A bundle identifier or a group id.
    std::string id;

    static TargetScope app(std::string bundleID) { return { Kind::app, std::move(bundleID) }; }
    static TargetScope group(std::string groupID) { return { Kind::group, std::move(groupID) }; }

    // Whether the assignment belongs in the list of this app or group.
    bool shows(const Assignment& assignment, const std::vector<AppGroup>& groups) const;
    // The assignment this gesture would fire for this app or group, or none:
    // for an app as resolution has it; for a group, one made for the group
    // comes before one for all applications, whatever the list order.
    std::optional<Assignment> pick(
        const Gesture& gesture, const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups) const;
    // The scope of an assignment made while this target is selected: only
    // this app, or only the apps of this group.
    AppScope newScope() const;

    friend bool operator==(const TargetScope&, const TargetScope&) = default;
};

namespace TargetAppList {

// The apps the assignments name directly (not through groups, not in "all"
// scopes), each once in order of first appearance, then the hand-added ones
// not yet listed.
std::vector<std::string> apps(const std::vector<Assignment>& assignments, const std::vector<std::string>& extra);
// How many assignments name the app.
std::size_t uses(std::string_view app, const std::vector<Assignment>& assignments);
// How many assignments name the group.
std::size_t usesOfGroup(std::string_view groupID, const std::vector<Assignment>& assignments);
// How many assignments name a group id that no group in the list has.
std::size_t namingMissingGroups(const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups);
// The assignments with the app removed from every scope, whatever its mode.
// An "only" scope that loses its last app stays "only": it works nowhere
// rather than everywhere.
std::vector<Assignment> removing(std::string_view app, const std::vector<Assignment>& assignments);
// The proposed name when no group has it, else the first numbered name (from
// 2 on) that no group has.
std::string newGroupName(const std::string& proposed, const std::function<std::string(int)>& numbered,
    const std::vector<AppGroup>& existing);
// The identifier's last dot-separated part when it has at least 2
// characters and a letter among them, else the identifier itself.
std::string nameFromIdentifier(std::string_view identifier);
// Same id, gesture, key shortcut, enabled and scope mode; notes, flags,
// scope lists and the content of other actions are not compared.
bool matches(const Assignment& a, const Assignment& b);

} // namespace TargetAppList

} // namespace quorlin

template <> struct std::hash<quorlin::TargetScope> {
    std::size_t operator()(const quorlin::TargetScope& scope) const noexcept;
};
