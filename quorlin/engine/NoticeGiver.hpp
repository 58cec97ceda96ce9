// The feedback for fired gestures: a tap and a sound for what was carried
// out, an on-screen notice under the user's switches, and the notice shown
// again when an outcome changes later. The notice of one record is the one
// notice builder fed with what the record's outcome says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "quorlin/engine/GestureOutcome.hpp"
#include "quorlin/engine/Notice.hpp"
#include "quorlin/settings/SettingsStore.hpp"

namespace quorlin {

Notice makeNotice(const FiredGesture& fired, const std::string& note, const std::string& gestureName, bool trying);

// The drawing a notice shows for the gesture: the shape's first recorded
// sample when the gesture draws one of these shapes, else none.
Stroke noticeDrawing(const Gesture& gesture, const std::vector<Shape>& shapes);

// Reads the feedback switches and the shapes' names from the store as they
// are when each gesture fires.
class NoticeGiver {
public:
    NoticeGiver(FeedbackOutput output, const SettingsStore& store);

    // The feedback for a gesture that just fired; `hasAssignment` tells
    // whether one was found for it.
    void give(const FiredGesture& fired, const std::string& note, bool hasAssignment, bool trying) const;
    // The record's notice once more, after its outcome changed; a record
    // ended while paused or for touches no longer known shows nothing.
    void showAgain(const FiredGesture& fired, std::optional<HoldEnd> reason, bool paused) const;

private:
    std::string gestureName(const FiredGesture& fired) const;
    Notice notice(const FiredGesture& fired, const std::string& note, bool trying) const;

    FeedbackOutput output_;
    const SettingsStore& store_;
};

} // namespace quorlin
