// The operations of the key-sequence list over a binding to the sequence.
// Each reads the sequence when it runs, so two additions in a row both land.
#pragma once

#include <functional>

#include "QuorlinCore/Actions/Action.hpp"
#include "quorlin/settings/Binding.hpp"

namespace quorlin {

class KeyListFields {
public:
    static constexpr int newWaitMS = 300;

    KeyListFields(Binding<KeySequence> sequence, std::function<void()> stopRecording = {});

    void setPress(std::size_t index, const Shortcut& shortcut) const;
    static double waitSeconds(int milliseconds) { return milliseconds / 1000.0; }
    // Typed seconds, clamped to 1…5000 ms and to the room the other waits leave.
    void setWait(std::size_t index, double seconds) const;
    void remove(std::size_t index) const;
    void append(const KeySequence::Step& step) const;
    void addWait() const { append(KeySequence::Step::wait(newWaitMS)); }
    bool offersKey() const;
    bool offersWait() const;

private:
    Binding<KeySequence> sequence_;
    std::function<void()> stopRecording_;
};

} // namespace quorlin
