/*
 * Edits one key sequence through its binding. An operation takes a copy, checks the index or the
 * room left, changes the copy and sets it back whole. An edit that does not apply returns before
 * the set, so the binding gets no write.
 */
#include "quorlin/views/settings/cards/KeyListFields.hpp"

#include <algorithm>
#include <cmath>

namespace quorlin {

KeyListFields::KeyListFields(Binding<KeySequence> sequence, std::function<void()> stopRecording)
    : sequence_(std::move(sequence))
    , stopRecording_(std::move(stopRecording))
{
}

void KeyListFields::setPress(std::size_t index, const Shortcut& shortcut) const
{
    KeySequence sequence = sequence_.get();
    if (index >= sequence.steps.size())
        return;
    sequence.steps[index] = KeySequence::Step::press(shortcut);
    sequence_.set(std::move(sequence));
}

void KeyListFields::setWait(std::size_t index, double seconds) const
{
    KeySequence sequence = sequence_.get();
    if (index >= sequence.steps.size() || !std::isfinite(seconds))
        return;
    const std::optional<int> current = sequence.steps[index].waitMS();
    if (!current)
        return;
    const long long others = sequence.totalWaitMS() - *current;
    // The room is what the other waits leave of the total: a 300 ms step in a sequence waiting
    // 1000 ms leaves the others 700. The floor of 1 keeps the wait positive even when they fill
    // the total.
    const long long room = std::max(1LL, static_cast<long long>(ActionLimits::totalWaitMS) - others);
    // Clamped while still a floating-point number: a typed value too large
    // for an integer must not overflow on the way.
    const double typed = std::clamp(std::round(seconds * 1000), 1.0, static_cast<double>(ActionLimits::waitMS));
    const long long ms
        = std::min({ static_cast<long long>(ActionLimits::waitMS), room, static_cast<long long>(typed) });
    sequence.steps[index] = KeySequence::Step::wait(static_cast<int>(ms));
    sequence_.set(std::move(sequence));
}

void KeyListFields::remove(std::size_t index) const
{
    KeySequence sequence = sequence_.get();
    if (index >= sequence.steps.size())
        return;
    // Runs only for a step that exists, and before the shortened sequence is set.
    if (stopRecording_)
        stopRecording_();
    sequence.steps.erase(sequence.steps.begin() + static_cast<std::ptrdiff_t>(index));
    sequence_.set(std::move(sequence));
}

void KeyListFields::append(const KeySequence::Step& step) const
{
    KeySequence sequence = sequence_.get();
    if (!sequence.hasRoom())
        return;
    sequence.steps.push_back(step);
    sequence_.set(std::move(sequence));
}

bool KeyListFields::offersKey() const
{
    return sequence_.get().hasRoom();
}

bool KeyListFields::offersWait() const
{
    // Asks with the length addWait would add, whereas append asks for room without one.
    return sequence_.get().hasRoom(newWaitMS);
}

} // namespace quorlin
