// The approval question for an assignment not yet approved: put once while it
// is open, and never from inside the handling of a touch.
#pragma once

#include <functional>
#include <set>
#include <vector>

#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

class ApprovalQuestion {
public:
    using Put = std::function<void(const Assignment&, const std::vector<AppGroup>&)>;
    using Defer = std::function<void(std::function<void()>)>;

    // `defer` runs work after the current event's handling has returned.
    explicit ApprovalQuestion(Defer defer);
    ApprovalQuestion(const ApprovalQuestion&) = delete;
    ApprovalQuestion& operator=(const ApprovalQuestion&) = delete;

    // What puts the question before the user; none asks nothing.
    Put put;

    // Asks about the assignment under these groups, unless its question is
    // already open.
    void ask(const Assignment& assignment, const std::vector<AppGroup>& groups);
    // The question about this assignment is closed: answered, or not put
    // (another was open), so the assignment asks again when it next fires.
    void settled(const UUID& id) { asking_.erase(id); }
    const std::set<UUID>& asking() const { return asking_; }

private:
    void show(const Assignment& assignment, const std::vector<AppGroup>& groups);

    Defer defer_;
    std::set<UUID> asking_;
    Lifeline<ApprovalQuestion> lifeline_ { this };
};

} // namespace quorlin
