// The engine's side of a key hold: the key goes down when a hold gesture is
// recognised and comes up when the fingers lift or holding stops being safe.
// Clicks are held back while the key is down when the assignment asks.
#include <cstdio>
#include <utility>

#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

std::string releaseLine(const KeyHold::Released& released)
{
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%.2f s (%s), longest quiet %.3f s", released.seconds,
        std::string(toString(released.reason)).c_str(), released.longestQuiet);
    return "hold: " + released.shortcut.display() + " let go after " + numbers;
}

} // namespace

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
            // The same contact must not start a hold again after a release
            // the fingers did not ask for.
            if (released->reason != HoldEnd::lifted && released->reason != HoldEnd::replaced)
                recognizer_.dropHold();
            writeProbeLine(releaseLine(*released));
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
                // Without button events a click's press could be held back
                // while its release is never seen: hold nothing back at all.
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
    if (probe_->isActive()) {
        const ClickFilter::Counts& counts = clickFilter_.counts();
        const std::optional<TouchTap::Kind>& tap = source_->tapKind();
        writeProbeLine("hold: clicks held back " + std::to_string(counts.heldBack) + ", passed on "
            + std::to_string(counts.passed) + ", pressure reports held back " + std::to_string(counts.pressureHeldBack)
            + " (gesture tap: " + (tap ? std::string(toString(*tap)) : std::string("none")) + "), button events "
            + (watchingClicks_ ? "received" : "not received"));
    }
    // Buttons still held back keep their treatment until their release, for
    // the filter's tail time at most.
    clickFilter_.switchOff(clock());
    updateClickWatching();
}

// Button events are watched only while the click filter needs them. The stop
// waits until the current touch has been handled: the release of a click
// held back in this very event must still be seen.
void Engine::updateClickWatching()
{
    if (clickFilter_.needsButtonEvents()) {
        if (!watchingClicks_)
            watchingClicks_ = watchClicks(true);
        return;
    }
    if (!watchingClicks_)
        return;
    QPointer<Engine> self(this);
    afterThisTouch([self] {
        if (self && self->watchingClicks_ && !self->clickFilter_.needsButtonEvents())
            self->dropClickWatching();
    });
}

bool Engine::shouldDropClick(ClickFilter::Phase phase, std::int64_t button, bool fromTrackpad)
{
    const bool drop = clickFilter_.button(phase, button, fromTrackpad);
    if (phase == ClickFilter::Phase::up)
        updateClickWatching();
    return drop;
}

void Engine::clicksMayHaveBeenMissed()
{
    clickFilter_.mayHaveMissed();
    updateClickWatching();
}

void Engine::recordRelease(const KeyHold::Released& released)
{
    if (!holdEntry_)
        return;
    const UUID entry = *std::exchange(holdEntry_, std::nullopt);
    history_.rewrite(entry, Outcome::held(released.shortcut, released.seconds, released.reason));
    if (label(released.reason))
        showNoticeAgain(entry, released.reason);
}

void Engine::frontAppChanged()
{
    if (!hold_.isHolding())
        return;
    const Settings& settings = store_->settings();
    performHoldSteps(
        hold_.frontAppChanged(frontApp().bundleID, ownBundleID, settings.assignments, settings.appGroups, clock()));
}

} // namespace quorlin
