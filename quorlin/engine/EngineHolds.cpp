// The engine's side of a key hold: what a press and a release of the held
// key set off beyond the key itself (clicks held back, the history record,
// the notice, the touch check's log), and the engine's reasons to let go.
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

void Engine::wireHeldKey()
{
    held_.pressed = [this](const KeyHold::Press& press) {
        writeProbeLine("hold: " + press.shortcut.display() + " down");
        if (held_.rules().held && held_.rules().held->assignment.holdsClicksBack())
            clicks_.holdBack();
    };
    held_.released = [this](const KeyHold::Released& released, const std::optional<UUID>& entry) {
        endClickHoldBack();
        recordRelease(released, entry);
        // The same contact must not start a hold again after a release the
        // fingers did not ask for.
        if (released.reason != HoldEnd::lifted && released.reason != HoldEnd::replaced)
            recognizer_.dropHold();
        writeProbeLine(releaseLine(released));
    };
    held_.settled = [this] {
        if (clicks_.isHoldingBack() && !held_.isHolding())
            endClickHoldBack();
    };
}

void Engine::checkHoldState()
{
    if (held_.isHolding() && !canHold_(*source_))
        held_.end(HoldEnd::permissionLost, clock());
    if (keys_->isHolding() != held_.isHolding())
        held_.end(HoldEnd::touchesUnknown, clock());
}

void Engine::endHoldIfLifted()
{
    if (held_.isHolding() && !recognizer_.heldGesture())
        held_.end(HoldEnd::lifted, clock());
}

void Engine::endClickHoldBack()
{
    if (!clicks_.isHoldingBack())
        return;
    if (probe_->isActive()) {
        const ClickFilter::Counts& counts = clicks_.counts();
        const std::optional<TouchTap::Kind>& tap = source_->tapKind();
        writeProbeLine("hold: clicks held back " + std::to_string(counts.heldBack) + ", passed on "
            + std::to_string(counts.passed) + ", pressure reports held back " + std::to_string(counts.pressureHeldBack)
            + " (gesture tap: " + (tap ? std::string(toString(*tap)) : std::string("none")) + "), button events "
            + (clicks_.watching() ? "received" : "not received"));
    }
    clicks_.stopHoldingBack(clock());
}

void Engine::recordRelease(const KeyHold::Released& released, const std::optional<UUID>& entry)
{
    if (!entry)
        return;
    history_.rewrite(*entry, Outcome::held(released.shortcut, released.seconds, released.reason));
    if (label(released.reason))
        showNoticeAgain(*entry, released.reason);
}

bool Engine::shouldDropClick(ClickFilter::Phase phase, std::int64_t button, bool fromTrackpad)
{
    return clicks_.button(phase, button, fromTrackpad);
}

void Engine::clicksMayHaveBeenMissed()
{
    clicks_.mayHaveMissed();
}

void Engine::frontAppChanged()
{
    if (!held_.isHolding())
        return;
    const Settings& settings = store_->settings();
    held_.frontAppChanged(
        frontApp().bundleID, workspace_->ownBundleID(), settings.assignments, settings.appGroups, clock());
}

} // namespace quorlin
