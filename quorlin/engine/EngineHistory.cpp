// The history's records, and the few rules of keeping them.
#include "quorlin/engine/EngineHistory.hpp"

#include <utility>

namespace quorlin {

void EngineHistory::record(const FiredGesture& fired, bool inHistory)
{
    // Set even when the list leaves the gesture out, so the latest may be missing there.
    latest_ = fired;
    if (inHistory) {
        recent_.insert(recent_.begin(), fired);
        // The newest sits in front, so cutting from index 20 drops the oldest: a 21st record
        // pushes out one.
        if (recent_.size() > length)
            recent_.erase(recent_.begin() + static_cast<std::ptrdiff_t>(length), recent_.end());
    }
    emit changed();
}

void EngineHistory::rewrite(const UUID& entry, const GestureOutcome& outcome)
{
    bool changedAny = false;
    for (FiredGesture& fired : recent_) {
        if (fired.id == entry) {
            fired.outcome = outcome;
            changedAny = true;
            break;
        }
    }
    // The latest is a copy, so a record kept in both places is rewritten in each, with one signal
    // for both.
    if (latest_ && latest_->id == entry) {
        latest_->outcome = outcome;
        changedAny = true;
    }
    if (changedAny)
        emit changed();
}

// The pointer leads into these records, so use it before the next record or replace.
const FiredGesture* EngineHistory::find(const UUID& entry) const
{
    for (const FiredGesture& fired : recent_) {
        if (fired.id == entry)
            return &fired;
    }
    if (latest_ && latest_->id == entry)
        return &*latest_;
    return nullptr;
}

void EngineHistory::replace(std::vector<FiredGesture> records)
{
    recent_ = std::move(records);
    if (recent_.empty())
        latest_.reset();
    else
        latest_ = recent_.front();
    emit changed();
}

} // namespace quorlin
