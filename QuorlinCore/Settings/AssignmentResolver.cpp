/*
 * Decides which assignment a gesture fires and turns the settings into what the recognizer needs.
 * resolve narrows the list to active assignments with the same gesture, then walks them in passes
 * from the most specific scope to the least. recognizerConfig copies the tuning, adds fixed
 * numbers and calls the methods that build the sets. Those gather their gestures through
 * gesturesInUse, except holdFingers, which has to see the whole assignment.
 */
#include "QuorlinCore/Settings/AssignmentResolver.hpp"

#include <utility>

namespace quorlin {

namespace {

// The gestures the recognizer must know of: those of the assignments in use,
// and the draw trigger's gesture when it starts drawings.
std::vector<Gesture> gesturesInUse(const Settings& settings, bool withDrawTrigger)
{
    // May hold the same gesture more than once; the callers collect finger counts and kinds in
    // sets, so repeats have no effect.
    std::vector<Gesture> gestures;
    for (const Assignment& assignment : settings.assignments) {
        if (assignment.isActive())
            gestures.push_back(assignment.gesture);
    }
    const DrawTrigger& trigger = settings.drawing.trigger;
    // A trigger in another mode may still carry a gesture, but that one starts no drawing and so
    // is not in use. The gesture is optional, hence the test before it is read.
    if (withDrawTrigger && trigger.mode == DrawTrigger::Mode::afterGesture && trigger.gesture)
        gestures.push_back(*trigger.gesture);
    return gestures;
}

// There is no default label, so a compiler that warns about unhandled enumerators points here when
// a kind is added. A kind answered with false never appears in extraKinds, even when an assignment
// uses it.
bool isOptionalKind(Gesture::Kind kind)
{
    switch (kind) {
    case Gesture::Kind::swipe:
    case Gesture::Kind::tap:
    case Gesture::Kind::doubleTap:
    case Gesture::Kind::shape:
    case Gesture::Kind::hold:
        return false;
    case Gesture::Kind::pinch:
    case Gesture::Kind::rotate:
    case Gesture::Kind::edgeSwipe:
    case Gesture::Kind::cornerTap:
    case Gesture::Kind::tipTap:
        return true;
    }
    return false;
}

} // namespace

std::optional<Assignment> AssignmentResolver::resolve(const Gesture& gesture, const std::optional<std::string>& app,
    const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups)
{
    // Pointers into the caller's list, kept in list order so that each pass prefers the earlier
    // assignment. The winner is copied on return, so no pointer outlives the call.
    std::vector<const Assignment*> candidates;
    for (const Assignment& assignment : assignments) {
        if (assignment.isActive() && assignment.gesture == gesture)
            candidates.push_back(&assignment);
    }
    // Two passes, because a single one would let an earlier group match beat a later direct one.
    // Take a list of "only group g", where g holds X, followed by "only X": with X in front, the
    // first pass skips the first entry and returns the second.
    if (app) {
        for (const Assignment* candidate : candidates) {
            if (candidate->apps.mode == AppScope::Mode::only && candidate->apps.names(*app))
                return *candidate;
        }
        for (const Assignment* candidate : candidates) {
            if (candidate->apps.mode == AppScope::Mode::only && candidate->apps.allows(app, groups))
                return *candidate;
        }
    }
    for (const Assignment* candidate : candidates) {
        const AppScope& scope = candidate->apps;
        // With the application unknown, an "except" scope still applies, provided all its groups
        // are in the list.
        if (scope.mode == AppScope::Mode::all || (scope.mode == AppScope::Mode::except && scope.allows(app, groups)))
            return *candidate;
    }
    return std::nullopt;
}

bool GestureHistory::keeps(const Gesture& gesture, bool hasAssignment)
{
    const auto* swipe = gesture.as<Gesture::Swipe>();
    return hasAssignment || swipe == nullptr || swipe->fingers != 2;
}

// ---------------------------------------------------------------------------
// What the recognizer is told

std::set<std::int64_t> Settings::doubleTapFingers() const
{
    std::set<std::int64_t> fingers;
    for (const Gesture& gesture : gesturesInUse(*this, true)) {
        if (const auto* doubleTap = gesture.as<Gesture::DoubleTap>())
            fingers.insert(doubleTap->fingers);
    }
    return fingers;
}

std::set<std::string> Settings::extraKinds() const
{
    std::set<std::string> kinds;
    for (const Gesture& gesture : gesturesInUse(*this, true)) {
        if (isOptionalKind(gesture.kind()))
            kinds.insert(std::string(toString(gesture.kind())));
    }
    return kinds;
}

std::set<std::int64_t> Settings::holdFingers() const
{
    std::set<std::int64_t> fingers;
    // Reads the assignments instead of gesturesInUse, since a hold counts only when its action
    // yields a shortcut, which the gesture alone cannot tell. The draw trigger therefore adds
    // nothing here.
    for (const Assignment& assignment : assignments) {
        const auto* hold = assignment.gesture.as<Gesture::Hold>();
        if (hold != nullptr && assignment.isActive() && assignment.shortcut())
            fingers.insert(hold->fingers);
    }
    return fingers;
}

std::set<std::int64_t> Settings::scrollBlockFingers() const
{
    std::set<std::int64_t> fingers;
    // The draw trigger is left out: a three-finger trigger gesture adds no 3 to the set, while an
    // active three-finger assignment does.
    for (const Gesture& gesture : gesturesInUse(*this, false)) {
        // Two-finger scrolling is never held back.
        if (gesture.fingers() >= 3)
            fingers.insert(gesture.fingers());
    }
    return fingers;
}

RecognizerConfig Settings::recognizerConfig() const
{
    // Every field not set here keeps the recognizer's own default.
    RecognizerConfig config;
    config.tapMaxDuration = tuning.tapMaxDuration;
    config.tapMaxMovementMM = tuning.tapMaxMovementMM;
    config.doubleTapInterval = tuning.doubleTapInterval;
    config.swipeMinDistanceMM = tuning.swipeMinDistanceMM;
    config.swipeAxisRatio = 1.5;
    config.minTapFingers = 2;
    config.minSwipeFingers = 2;
    // Always a set: a tap waits for a second one only where a double tap is
    // assigned, and the optional kinds are recognised only where they are used.
    config.waitForDoubleTapFingers = doubleTapFingers();
    config.pinchMinMM = tuning.pinchMinMM;
    config.rotateMinDegrees = tuning.rotateMinDegrees;
    config.rotateMinArcMM = 8;
    config.motionLead = 1.3;
    config.edgeWidthMM = tuning.edgeWidthMM;
    config.cornerSizeMM = tuning.cornerSizeMM;
    config.tipTapRestTime = 0.2;
    config.padWidthMM = 160;
    config.padHeightMM = 114;
    config.extraKinds = extraKinds();
    config.drawTrigger = drawing.trigger;
    config.drawArmSeconds = 2;
    config.palmEdgeMM = 10;
    config.palmParkSeconds = 0.5;
    config.palmStillMM = 3;
    config.tipTapSettleSeconds = 0.6;
    config.tipTapAfterPressSeconds = 0.3;
    config.tipTapConfirmSeconds = 0.015;
    config.anchorCheckMM = 12;
    config.anchorShare = 0.25;
    config.holdFingers = holdFingers();
    config.holdDelaySeconds = 0.3;
    config.holdStillMM = 5;
    return config;
}

} // namespace quorlin
