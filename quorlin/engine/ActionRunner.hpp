// Works through the steps of one action at a time on the main thread: keys
// and typed text through the key sender, waits on one-shot timers, pastes
// through a borrowed clipboard that is given back later, and opens through
// the opener. The engine owns one runner and treats it as busy while steps
// remain.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "QuorlinCore/Actions/ActionPlan.hpp"
#include "QuorlinCore/Actions/KeyHold.hpp"
#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "quorlin/engine/Clipboard.hpp"
#include "quorlin/engine/KeySending.hpp"

namespace quorlin {

class Scheduler;

class ActionRunner final {
public:
    using Cancel = std::function<void()>;
    using Later = std::function<Cancel(double seconds, std::function<void()> block)>;
    // The desktop's paste shortcut, posted for the paste step of a lent
    // clipboard.
    static Shortcut pasteKey() { return Shortcut("v", { Modifier::control }); }

    using OpenFunction = std::function<OpenResult(const OpenRequest&)>;

    // Why a run that had begun was stopped: a stop reason, or a key or typing
    // step that was not sent.
    struct Stop {
        std::variant<HoldEnd, KeySending::Result> value;

        static Stop reason(HoldEnd end) { return { end }; }
        static Stop key(KeySending::Result result) { return { std::move(result) }; }

        friend bool operator==(const Stop&, const Stop&) = default;
    };

    // What starting (or continuing) a run met in the steps it carried out.
    struct Report {
        // notTyped: a pasted text that had to be typed could not be.
        enum class Kind { quiet, clipboardRefused, key, open, notTyped };

        Kind kind = Kind::quiet;
        // The failed key or typing step's result, for key and notTyped.
        std::optional<KeySending::Result> key;
        // The last open step's result, for open.
        std::optional<OpenResult> open;

        static Report quiet() { return {}; }
        static Report clipboardRefused() { return { Kind::clipboardRefused, std::nullopt, std::nullopt }; }
        static Report keyFailed(KeySending::Result result) { return { Kind::key, std::move(result), std::nullopt }; }
        static Report notTyped(KeySending::Result result)
        {
            return { Kind::notTyped, std::move(result), std::nullopt };
        }
        static Report opened(OpenResult result) { return { Kind::open, std::nullopt, std::move(result) }; }

        friend bool operator==(const Report&, const Report&) = default;
    };

    // `later` starts as one-shot timers of the scheduler with no tolerance.
    ActionRunner(KeySending& keys, ClipboardLoan clipboard, OpenFunction open, Scheduler& scheduler);
    ~ActionRunner();
    ActionRunner(const ActionRunner&) = delete;
    ActionRunner& operator=(const ActionRunner&) = delete;

    // Settable so that a pretend clock can drive the runner.
    Later later;
    // Asked before each key and typing step; a value stops the run.
    std::function<std::optional<HoldEnd>()> stopReason = [] { return std::nullopt; };
    // A run stopped by a stop reason, or by a failed key or typing step after a wait.
    std::function<void(const Stop&)> onStopped = [](const Stop&) {};
    // A run that continued after a wait has no steps left.
    std::function<void()> onFinished = [] {};

    // The steps not yet begun, first step first. The engine starts a run by
    // filling it while it is empty and calling run().
    std::vector<ActionStep> remaining;

    Report run();
    // Drops the remaining steps and a pending wait; a clipboard whose return
    // step has not come yet is taken back at once.
    void stop();
    // The quit path: stop(), and a scheduled return of the clipboard happens now.
    void stopAndReturn();

    bool isBusy() const { return !remaining.empty(); }
    // Which way a pasted text goes: the loan's, settable so that a check
    // can walk each way with one rig.
    PasteWay pasteWay() const { return clipboard_.way; }
    void setPasteWay(PasteWay way) { clipboard_.way = way; }
    // A wait or a return of the clipboard is still to come.
    bool isWaiting() const { return cancelWait_.has_value() || cancelReturn_.has_value(); }

private:
    void continueAfterWait();
    // The paste steps that follow a lend make way for typing the text,
    // judged whole first; the refusal when any of it cannot be typed.
    std::optional<KeySending::Result> typeInstead(const std::string& text);
    void returnClipboardNow();
    // The key a step posts: the paste step of a lent clipboard is the
    // desktop's paste shortcut, Ctrl+V, not the stored key by position.
    Shortcut keyToPost(const Shortcut& shortcut) const;

    KeySending& keys_;
    ClipboardLoan clipboard_;
    OpenFunction open_;
    std::optional<Cancel> cancelWait_;
    std::optional<Cancel> cancelReturn_;
    bool lentWithoutReturn_ = false;
    // The typing steps that follow were judged together with the one before.
    bool typingChecked_ = false;
    Lifeline<ActionRunner> lifeline_ { this };
};

} // namespace quorlin
