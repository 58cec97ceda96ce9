// The target strip's decisions, without widgets: which target is selected,
// adding an application to the row, removing a missing one (asking first
// when assignments name it), creating a group and opening its editor a
// quarter of a second later, deleting a group. Group changes go into the
// window's draft; the selection and the hand-added applications are window
// state.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/TargetApps.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/settings/Binding.hpp"

namespace quorlin {

class TargetStrip final : public QObject {
    Q_OBJECT

public:
    // A new group's editor opens this long after the group appeared.
    static constexpr double openingDelaySeconds = 0.25;

    struct Inputs {
        Binding<std::optional<TargetScope>> scope;
        Binding<std::vector<std::string>> extraApps;
        Binding<std::vector<AppGroup>> groups;
        // The identifiers that get a pill, in order; read in place, as a long
        // file names thousands.
        std::function<const std::vector<std::string>&()> apps;
        std::function<std::vector<Assignment>()> assignments;
        // Takes the application out of every assignment's scope, out of the
        // hand-added ones and out of the selection.
        std::function<void(const std::string& bundleID)> remove;
    };

    TargetStrip(Inputs inputs, Scheduler& scheduler);

    const Inputs& inputs() const { return inputs_; }

    bool allIsOn() const;
    bool appIsOn(const std::string& bundleID) const;
    bool groupIsOn(const std::string& groupID) const;
    void selectAll();
    void selectApp(const std::string& bundleID);
    void selectGroup(const std::string& groupID);

    void add(const std::string& bundleID);
    // Removes at once when no assignment names the application, else makes
    // it the removal candidate, which the confirmation answers.
    void removeMissing(const std::string& bundleID);
    const std::optional<std::string>& removalCandidate() const { return removalCandidate_; }
    // How many assignments name the candidate; 0 without one.
    std::size_t candidateUses() const;
    void confirmRemoval();
    void cancelRemoval();

    // Up to the limit of groups.
    bool canAddGroup() const;
    void newGroup();
    void deleteGroup(const std::string& groupID);
    // One group by the id given now: reads an empty group with that id when
    // it is gone, and writing to a gone group does nothing.
    Binding<AppGroup> binding(const std::string& groupID) const;
    std::size_t uses(const std::string& groupID) const;

    const std::optional<std::string>& editing() const { return editing_; }
    void setEditing(std::optional<std::string> groupID);
    const std::optional<std::string>& opening() const { return opening_; }

signals:
    // After every change of the strip's own state.
    void changed();

private:
    void openingWaited(const std::string& groupID);

    Inputs inputs_;
    Scheduler& scheduler_;
    std::optional<std::string> removalCandidate_;
    std::optional<std::string> editing_;
    std::optional<std::string> opening_;
    Timer openingTimer_;
};

} // namespace quorlin
