// The history of fired gestures and the feedback given for them: a tap and a
// sound for what was carried out, an on-screen notice under the user's
// switches, and the notice shown again when an outcome changes later.
#include <algorithm>

#include "QuorlinCore/Actions/DisplayWords.hpp"
#include "quorlin/engine/Engine.hpp"
#include "quorlin/engine/EngineNotice.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/text/Wording.hpp"

namespace quorlin {

namespace {

bool isTwoFingerSwipe(const Gesture& gesture)
{
    const auto* swipe = gesture.as<Gesture::Swipe>();
    return swipe && swipe->fingers == 2;
}

} // namespace

bool Engine::Outcome::tapsAndSounds() const
{
    return as<Sent>() || as<Holding>() || as<Did>() || as<Opened>() || as<Ran>() || as<Tried>();
}

bool Engine::Outcome::mayShow() const
{
    return !is(Plain::paused) && !is(Plain::needsOK);
}

void Engine::record(const Fired& fired, bool inHistory)
{
    latest_ = fired;
    if (inHistory) {
        recent_.insert(recent_.begin(), fired);
        if (recent_.size() > historyLength)
            recent_.erase(recent_.begin() + static_cast<std::ptrdiff_t>(historyLength), recent_.end());
    }
    emit historyChanged();
}

void Engine::giveFeedback(const Fired& fired, const std::string& note, bool hasAssignment)
{
    const Feedback& switches = store_->settings().feedback;
    if (fired.outcome.tapsAndSounds()) {
        if (switches.haptic && feedback_.tap)
            feedback_.tap();
        if (switches.sound && feedback_.sound)
            feedback_.sound();
    }
    if (!fired.outcome.mayShow())
        return;
    if (!trying_) {
        if (!switches.onScreen)
            return;
        if (!fired.outcome.as<Outcome::UnknownShape>() && !hasAssignment)
            return;
    } else if (isTwoFingerSwipe(fired.gesture) && !hasAssignment) {
        return;
    }
    if (feedback_.show)
        feedback_.show(makeNotice(fired, note, noticeName(fired), trying_));
}

std::string Engine::noticeName(const Fired& fired) const
{
    if (fired.outcome.as<Outcome::UnknownShape>())
        return InterfaceLanguage::shared().text(TextKey::kindShape);
    return label(fired.gesture, store_->settings().drawing.shapes);
}

void Engine::rewrite(const UUID& entry, const Outcome& outcome)
{
    bool changedAny = false;
    for (Fired& fired : recent_) {
        if (fired.id == entry) {
            fired.outcome = outcome;
            changedAny = true;
            break;
        }
    }
    if (latest_ && latest_->id == entry) {
        latest_->outcome = outcome;
        changedAny = true;
    }
    if (changedAny)
        emit historyChanged();
}

const Engine::Fired* Engine::findRecord(const UUID& entry) const
{
    for (const Fired& fired : recent_) {
        if (fired.id == entry)
            return &fired;
    }
    if (latest_ && latest_->id == entry)
        return &*latest_;
    return nullptr;
}

void Engine::recordRelease(const KeyHold::Released& released)
{
    if (!holdEntry_)
        return;
    const UUID entry = *std::exchange(holdEntry_, std::nullopt);
    rewrite(entry, Outcome::held(released.shortcut, released.seconds, released.reason));
    if (label(released.reason))
        showNoticeAgain(entry, released.reason);
}

void Engine::showNoticeAgain(const UUID& entry, std::optional<HoldEnd> reason)
{
    if (!store_->settings().feedback.onScreen || paused_ || reason == HoldEnd::touchesUnknown)
        return;
    const Fired* fired = findRecord(entry);
    if (!fired)
        return;
    if (feedback_.show)
        feedback_.show(makeNotice(*fired, {}, noticeName(*fired), false));
}

} // namespace quorlin
