// The engine's side of a key hold: the key goes down when a hold gesture is
// recognised and comes up when the fingers lift or holding stops being safe.
// Clicks are held back while the key is down when the assignment asks.
#include "quorlin/engine/Engine.hpp"

namespace quorlin {

KeySender::Result Engine::beginHold(const Assignment& assignment)
{
    if (const auto result = performHoldSteps(hold_.begin(assignment, clock())))
        return *result;
    const std::optional<Shortcut> shortcut = assignment.shortcut();
    return KeySender::Result::unknownKey(shortcut ? shortcut->key : std::string());
}

std::optional<KeySender::Result> Engine::performHoldSteps(const KeyHold::Steps& steps)
{
    std::optional<KeySender::Result> last;
    for (const KeyHold::Step& step : steps) {
        if (const auto* released = std::get_if<KeyHold::Released>(&step)) {
            keys_->release();
            holdTimer_.cancel();
            endClickHoldBack();
            recordRelease(*released);
            if (released->reason != HoldEnd::lifted && released->reason != HoldEnd::replaced)
                recognizer_.dropHold();
            continue;
        }
        const auto& press = std::get<KeyHold::Press>(step);
        KeySender::Result result = keys_->hold(press.shortcut);
        last = result;
        if (result.kind != KeySender::Result::Kind::sent) {
            hold_.pressFailed();
            continue;
        }
        QPointer<Engine> self(this);
        holdTimer_ = Timer(scheduler_, scheduler_.repeating(holdCheckSeconds, holdCheckTolerance, [self] {
            if (self)
                self->checkHold();
        }));
        writeProbeLine("hold: " + press.shortcut.display() + " down");
        if (hold_.held && hold_.held->assignment.holdsClicksBack()) {
            clickFilter_.switchOn();
            if (!watchingClicks_) {
                watchingClicks_ = watchClicks(true);
                if (!watchingClicks_)
                    clickFilter_.reset();
            }
        }
    }
    // A key the sender still holds without a hold is let go at once.
    if (keys_->isHolding() && !hold_.isHolding()) {
        keys_->release();
        holdTimer_.cancel();
        holdEntry_.reset();
    }
    if (clickFilter_.isOn() && !hold_.isHolding())
        endClickHoldBack();
    return last;
}

void Engine::checkHold()
{
    performHoldSteps(hold_.check(clock()));
}

void Engine::checkHoldState()
{
    if (hold_.isHolding() && !canHold())
        performHoldSteps(hold_.end(HoldEnd::permissionLost, clock()));
    if (keys_->isHolding() != hold_.isHolding())
        performHoldSteps(hold_.end(HoldEnd::touchesUnknown, clock()));
}

void Engine::endHoldIfLifted()
{
    if (hold_.isHolding() && !recognizer_.heldGesture())
        performHoldSteps(hold_.end(HoldEnd::lifted, clock()));
}

void Engine::endClickHoldBack()
{
    if (!clickFilter_.isOn())
        return;
    clickFilter_.switchOff(clock());
    updateClickWatching();
}

// Button events are watched only while the click filter needs them.
void Engine::updateClickWatching()
{
    if (watchingClicks_ && !clickFilter_.needsButtonEvents())
        dropClickWatching();
}

void Engine::frontAppChanged()
{
    const Settings& settings = store_->settings();
    performHoldSteps(
        hold_.frontAppChanged(frontApp().bundleID, ownBundleID, settings.assignments, settings.appGroups, clock()));
}

} // namespace quorlin
