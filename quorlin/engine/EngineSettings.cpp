// Settings applied to the recognizer, a held key and a running action;
// gesture and drawing capture for the settings window; drawn strokes; the live
// reading for the meters.
#include <algorithm>
#include <utility>

#include "QuorlinCore/Gestures/ShapeMatcher.hpp"
#include "quorlin/engine/Engine.hpp"

namespace quorlin {

// Rebuilds the recognizer's config from the stored settings, then has the held key and the running
// action judged by the same assignments. Starting and stopping gesture capture run through here
// too, so the capture overrides vanish with the next call made while isCapturing_ is false;
// nothing has to undo them by hand.
void Engine::applySettings()
{
    const Settings& settings = store_->settings();
    RecognizerConfig config = settings.recognizerConfig();
    if (isCapturing_) {
        // Capture records whatever the user performs, also kinds and finger
        // counts that no assignment uses yet.
        config.waitForDoubleTapFingers.reset();
        config.extraKinds.reset();
        config.holdFingers = { 3, 4, 5 };
    }
    appliedPadSize_ = source_->padSizeMM();
    config.padWidthMM = appliedPadSize_.width;
    config.padHeightMM = appliedPadSize_.height;
    recognizer_.config = config;

    const double now = clock();
    // This can already let the key go, so isHolding is asked afterwards, and the front app is
    // looked up only for a key that is still down.
    held_.settingsChanged(settings.assignments, now);
    if (held_.isHolding())
        held_.groupsChanged(frontApp().bundleID, settings.assignments, settings.appGroups, now);

    // A running action with nothing remaining is left alone. Otherwise its assignment must still
    // be in the list, equal and active; an edited assignment no longer compares equal and stops
    // the action just as a deleted one does.
    if (running_ && !runner_->remaining.empty()) {
        const Assignment& current = running_->assignment;
        const bool kept = std::any_of(settings.assignments.begin(), settings.assignments.end(),
            [&current](const Assignment& assignment) { return assignment == current && assignment.isActive(); });
        if (!kept) {
            runner_->stop();
            runStopped({ HoldEnd::assignmentChanged });
        }
    }
}

void Engine::setCapturing(bool on)
{
    if (isCapturing_ == on)
        return;
    isCapturing_ = on;
    emit changed();
}

void Engine::setCapturingDrawing(bool on)
{
    if (isCapturingDrawing_ == on)
        return;
    isCapturingDrawing_ = on;
    emit changed();
}

void Engine::startCapturing(std::function<void(const Gesture&)> handler)
{
    // Gesture capture and drawing capture exclude each other, so the other one is ended first.
    if (isCapturingDrawing_)
        stopCapturingDrawing();
    captureHandler_ = std::move(handler);
    // The flag has to be set before applySettings, which reads it to choose the capture config.
    setCapturing(true);
    applySettings();
}

void Engine::stopCapturing()
{
    captureHandler_ = nullptr;
    setCapturing(false);
    applySettings();
}

void Engine::startCapturingDrawing(std::function<void(const Stroke&)> handler)
{
    if (isCapturing_)
        stopCapturing();
    drawingHandler_ = std::move(handler);
    setCapturingDrawing(true);
    // Unlike gesture capture, this leaves the config as it is and only arms the recognizer for the
    // next drawing.
    recognizer_.captureNextDrawing = true;
}

void Engine::stopCapturingDrawing()
{
    drawingHandler_ = nullptr;
    setCapturingDrawing(false);
    recognizer_.cancelCapturedDrawing();
}

void Engine::handleDrawing(const Stroke& points, GestureRecognizer::StrokeOrigin origin, double duration, double at)
{
    using Origin = GestureRecognizer::StrokeOrigin;
    if (drawingHandler_ && origin == Origin::capture) {
        // The handler is taken out and the flag cleared before the call, so one capture delivers
        // one drawing and the handler may start another capture without having it wiped on return.
        auto handler = std::exchange(drawingHandler_, nullptr);
        setCapturingDrawing(false);
        handler(points);
        return;
    }
    const Settings& settings = store_->settings();
    const DrawingSettings& drawing = settings.drawing;
    // A captured stroke whose handler is already gone ends here and is not matched as a command.
    if (drawing.trigger.mode == DrawTrigger::Mode::off || origin == Origin::capture)
        return;

    std::optional<std::string> matched;
    if (origin == Origin::direct) {
        if (isCapturing_)
            return;
        // A direct stroke is compared only with shapes that an active assignment uses, and a miss
        // returns without a history record or notice.
        std::vector<Shape> candidates;
        for (const Shape& shape : drawing.shapes) {
            const bool used = std::any_of(
                settings.assignments.begin(), settings.assignments.end(), [&shape](const Assignment& assignment) {
                    const auto* drawn = assignment.gesture.as<Gesture::DrawnShape>();
                    return drawn && drawn->id == shape.id && assignment.isActive();
                });
            if (used)
                candidates.push_back(shape);
        }
        if (candidates.empty())
            return;
        matched = DirectDrawing::recognize(points, duration, candidates, drawing.minScore);
        if (!matched)
            return;
    } else {
        // Other strokes are compared with every shape, assigned or not, and a miss is reported
        // with the first candidate as the closest. Without candidates the record says "none" with
        // score 0.
        const ShapeMatcher::Recognition recognition = ShapeMatcher::recognize(points, drawing.shapes, drawing.minScore);
        if (!recognition.shapeID) {
            const ShapeMatcher::Candidate* best
                = recognition.candidates.empty() ? nullptr : &recognition.candidates.front();
            std::optional<std::string> closest;
            if (best) {
                const std::optional<Shape> shape = drawing.shape(best->shapeID);
                closest = shape ? shape->name : best->shapeID;
            }
            const FiredGesture fired { UUID::random(), std::chrono::system_clock::now(),
                Gesture::shape(best ? best->shapeID : "none"), frontApp().name.value_or("?"),
                Outcome::unknownShape(closest, best ? best->score : 0) };
            // The miss goes into the history even while paused; only the notice is held back.
            history_.record(fired, true);
            if (!paused_)
                notices_.give(fired, {}, false, trying_);
            return;
        }
        matched = recognition.shapeID;
    }
    const std::int64_t contact = recognizer_.reading().contact;
    handleGestures({ RecognizedGesture(Gesture::shape(*matched), at, contact, contact) });
}

void Engine::setReading(const MotionReading& reading)
{
    if (reading_ == reading)
        return;
    reading_ = reading;
    emit changed();
}

void Engine::meterShown()
{
    // Only the step from no meter to one fetches a fresh reading; a second meter just raises the
    // count from 1 to 2.
    if (meters_ == 0)
        setReading(recognizer_.reading());
    ++meters_;
}

void Engine::meterGone()
{
    // Stays at 0 on a surplus call, so the next meterShown still counts as the first.
    meters_ = std::max(0, meters_ - 1);
}

void Engine::setLastFired(const FiredInContact& fired)
{
    if (lastFired_ == fired)
        return;
    lastFired_ = fired;
    emit changed();
}

} // namespace quorlin
