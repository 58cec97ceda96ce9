// The user's answers to assignments that reached the settings file from
// outside the settings window (edited by hand, or written by another program).
// Such an assignment does not run until the user has agreed to it once; one
// that posts a single key needs no agreement. Each answer is tied to the
// assignment's id and to its terms text, the canonical JSON of its gesture,
// action and applications (with the applications of the groups it names), so
// a later change of any of those outside asks again, while a new note, the
// on/off switch or a new name for a group does not.
//
// The approvals file that keeps the answers on one computer is in
// ApprovalsFile.hpp, with the machine mark.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Actions/Action.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

class Approvals {
public:
    // The mark of this computer that an approvals file carries (ApprovalsFile.hpp).
    struct MachineMark;

    // Nothing agreed.
    Approvals() = default;

    // Reads an approvals file of this computer: nothing agreed when the bytes
    // are too large, not JSON, not of the file's shape or carry another mark
    // (ApprovalsFile.cpp). Never throws.
    Approvals(std::string_view data, const MachineMark& machine);

    // Assignment id → the terms text the user agreed to.
    const std::map<UUID, std::string>& agreed() const { return agreed_; }

    // False for a key action only; every other kind needs an answer, blank ones too.
    static bool isNeeded(const AssignmentAction& action);

    // The canonical terms text of the assignment among the groups of its
    // settings; the empty text when it cannot be made.
    static std::string terms(const Assignment& assignment, const std::vector<AppGroup>& groups);

    // Whether the assignment may run without asking.
    bool covers(const Assignment& assignment, const std::vector<AppGroup>& groups) const;
    // Records a yes for the assignment's current terms.
    void agree(const Assignment& assignment, const std::vector<AppGroup>& groups);
    // Drops the answer of that id.
    void forget(const UUID& id);

    // Carries the answers over one save from the settings window: `from` is
    // what the window showed, `to` what it saved, `inUse` the settings in use
    // after the save when the caller has them (none: nullptr). The user's own edits do not
    // ask again; nothing that came from outside becomes agreed by being shown,
    // named or switched off and on in the window; the answers of assignments
    // no longer in use are forgotten.
    void windowChanged(const Settings& from, const Settings& to, const Settings* inUse);

    // Whether the new scope, among its groups, reaches an application that
    // the old one, among its groups, did not.
    static bool widens(const AppScope& from, const std::vector<AppGroup>& fromGroups, const AppScope& to,
        const std::vector<AppGroup>& toGroups);

    // A value as it comes back from the settings file: written and read
    // again; unchanged when either step fails.
    static Assignment readBack(const Assignment& assignment);
    static AppGroup readBack(const AppGroup& group);

    // The approvals file's bytes for this computer (ApprovalsFile.cpp); never fails.
    std::string data(const MachineMark& machine) const;

    // The bytes of an approvals file written before files carried a mark,
    // rewritten with the same answers and this computer's mark; none for
    // anything else (ApprovalsFile.cpp).
    static std::optional<std::string> carriedOver(std::string_view data, const MachineMark& machine);

    // The same ids with canonically equal texts.
    friend bool operator==(const Approvals& a, const Approvals& b);

private:
    std::map<UUID, std::string> agreed_;
};

} // namespace quorlin
