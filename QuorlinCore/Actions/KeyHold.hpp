// The decision side of a key hold: a hold gesture whose assignment is a key
// action keeps that key down while the fingers rest, and lets it go when they
// lift or when holding becomes unsafe or meaningless. Plain values without a
// clock: every operation takes the time (seconds of system uptime) and returns
// the steps for the engine to carry out.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "QuorlinCore/Actions/Shortcut.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"

namespace quorlin {

// Why a held key was let go (and why an action run was stopped).
enum class HoldEnd {
    lifted,
    timeLimit,
    silence,
    paused,
    tryMode,
    assignmentChanged,
    appChanged,
    permissionLost,
    touchesUnknown,
    quitting,
    replaced,
};

template <> struct EnumNames<HoldEnd> {
    static constexpr std::array<std::pair<HoldEnd, std::string_view>, 11> table { {
        { HoldEnd::lifted, "lifted" },
        { HoldEnd::timeLimit, "timeLimit" },
        { HoldEnd::silence, "silence" },
        { HoldEnd::paused, "paused" },
        { HoldEnd::tryMode, "tryMode" },
        { HoldEnd::assignmentChanged, "assignmentChanged" },
        { HoldEnd::appChanged, "appChanged" },
        { HoldEnd::permissionLost, "permissionLost" },
        { HoldEnd::touchesUnknown, "touchesUnknown" },
        { HoldEnd::quitting, "quitting" },
        { HoldEnd::replaced, "replaced" },
    } };
};

// The parts of a key hold that do not depend on what an assignment is.
struct KeyHoldBase {
    struct Limits {
        // The longest a key stays down, however still the fingers rest.
        double maxSeconds = 300;
        // How long the touch reports may stop before the fingers count as
        // gone: a touchpad that stops reporting must not leave a key stuck.
        double silenceSeconds = 10;

        friend bool operator==(const Limits&, const Limits&) = default;
    };

    struct Released {
        Shortcut shortcut;
        HoldEnd reason = HoldEnd::lifted;
        // Time held, never negative.
        double seconds = 0;
        // The longest gap between touch reports, the gap up to the release included.
        double longestQuiet = 0;

        friend bool operator==(const Released&, const Released&) = default;
    };

    struct Press {
        Shortcut shortcut;

        friend bool operator==(const Press&, const Press&) = default;
    };

    // press(Shortcut) or release(Released).
    using Step = std::variant<Press, Released>;
    using Steps = std::vector<Step>;
};

// The one release record every way of letting go shares.
KeyHoldBase::Released releasedAt(
    const Shortcut& shortcut, double since, double lastHeard, double longestQuiet, HoldEnd reason, double now);

// What a key hold needs to know about assignments; the settings model gives
// it (the assignment type, its groups and the resolver).
template <class Model>
concept KeyHoldModel
    = requires(const typename Model::Assignment& assignment, const std::vector<typename Model::Assignment>& assignments,
        const std::vector<typename Model::AppGroup>& groups, const std::optional<std::string>& app)
{
    // The key of a key action; none for any other action.
    {
        Model::shortcut(assignment)
        } -> std::same_as<std::optional<Shortcut>>;
    // Enabled, not waiting for its key, action filled in.
    {
        Model::isActive(assignment)
        } -> std::convertible_to<bool>;
    // The assignment's scope names at least one application group.
    {
        Model::namesGroups(assignment)
        } -> std::convertible_to<bool>;
    // The assignment that the same gesture fires in `app` now.
    {
        Model::resolveAgain(assignment, app, assignments, groups)
        } -> std::same_as<std::optional<typename Model::Assignment>>;
    {
        assignment == assignment
        } -> std::convertible_to<bool>;
};

template <KeyHoldModel Model> struct BasicKeyHold : KeyHoldBase {
    using Assignment = typename Model::Assignment;
    using AppGroup = typename Model::AppGroup;

    struct Held {
        Assignment assignment;
        Shortcut shortcut;
        // The time of the press.
        double since = 0;
        // The time of the last touch report.
        double lastHeard = 0;
        double longestQuiet = 0;

        friend bool operator==(const Held&, const Held&) = default;
    };

    Limits limits {};
    std::optional<Held> held;

    bool isHolding() const { return held.has_value(); }

    // Presses the assignment's key when it is a key action, first letting go
    // of a key still held.
    Steps begin(const Assignment& assignment, double now)
    {
        Steps steps = release(HoldEnd::replaced, now);
        if (auto shortcut = Model::shortcut(assignment)) {
            held = Held { assignment, *shortcut, now, now, 0 };
            steps.push_back(Press { *std::move(shortcut) });
        }
        return steps;
    }

    // A touch report arrived. A report older than the last one moves nothing back.
    void heard(double t)
    {
        if (!held)
            return;
        held->longestQuiet = std::max(held->longestQuiet, t - held->lastHeard);
        held->lastHeard = std::max(t, held->lastHeard);
    }

    // The time limit wins when both limits have passed.
    Steps check(double now)
    {
        if (!held)
            return {};
        // Compared in the same form as deadline() adds them up, so a check at
        // the deadline itself always lets go.
        if (now >= held->since + limits.maxSeconds)
            return release(HoldEnd::timeLimit, now);
        if (now >= held->lastHeard + limits.silenceSeconds)
            return release(HoldEnd::silence, now);
        return {};
    }

    Steps end(HoldEnd reason, double now) { return release(reason, now); }

    // The earliest time at which check() would let go; none while nothing is held.
    std::optional<double> deadline() const
    {
        if (!held)
            return std::nullopt;
        return std::min(held->lastHeard + limits.silenceSeconds, held->since + limits.maxSeconds);
    }

    // The key-down could not be posted: there is nothing to let go.
    void pressFailed() { held.reset(); }

    // The key stays down only while its very assignment, unchanged in every
    // field, is still there and active.
    Steps settingsChanged(const std::vector<Assignment>& assignments, double now)
    {
        if (!held)
            return {};
        const bool kept = std::any_of(assignments.begin(), assignments.end(), [this](const Assignment& assignment) {
            return assignment == held->assignment && Model::isActive(assignment);
        });
        return kept ? Steps {} : release(HoldEnd::assignmentChanged, now);
    }

    // A change of groups can only matter to a scope that names groups.
    Steps groupsChanged(const std::optional<std::string>& app, const std::vector<Assignment>& assignments,
        const std::vector<AppGroup>& groups, double now)
    {
        if (!held || !Model::namesGroups(held->assignment))
            return {};
        if (Model::resolveAgain(held->assignment, app, assignments, groups) == held->assignment)
            return {};
        return release(HoldEnd::assignmentChanged, now);
    }

    // Our own window in front never keeps a key down; elsewhere the key stays
    // only where the same assignment would fire.
    Steps frontAppChanged(const std::optional<std::string>& app, const std::optional<std::string>& ownApp,
        const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups, double now)
    {
        if (!held)
            return {};
        if (app && ownApp && *app == *ownApp)
            return release(HoldEnd::appChanged, now);
        if (Model::resolveAgain(held->assignment, app, assignments, groups) == held->assignment)
            return {};
        return release(HoldEnd::appChanged, now);
    }

private:
    Steps release(HoldEnd reason, double now)
    {
        if (!held)
            return {};
        Released released = releasedAt(held->shortcut, held->since, held->lastHeard, held->longestQuiet, reason, now);
        held.reset();
        return { std::move(released) };
    }
};

} // namespace quorlin
