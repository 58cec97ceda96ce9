/*
 * Marks an assignment as asked before deferring its question, so that firing again in the meantime
 * queues no second one.
 */
#include "quorlin/engine/ApprovalQuestion.hpp"

#include <utility>

namespace quorlin {

ApprovalQuestion::ApprovalQuestion(Defer defer)
    : defer_(std::move(defer))
{
}

void ApprovalQuestion::ask(const Assignment& assignment, const std::vector<AppGroup>& groups)
{
    if (!put)
        return;
    if (!asking_.insert(assignment.id).second)
        return;
    defer_([self = lifeline_.guard(), assignment, groups] {
        if (self)
            self->show(assignment, groups);
    });
}

void ApprovalQuestion::show(const Assignment& assignment, const std::vector<AppGroup>& groups)
{
    // The handler may have been cleared since the deferral; erasing the id then lets the
    // assignment ask again.
    if (put)
        put(assignment, groups);
    else
        asking_.erase(assignment.id);
}

} // namespace quorlin
