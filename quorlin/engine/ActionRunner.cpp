#include "quorlin/engine/ActionRunner.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "quorlin/platform/Scheduler.hpp"

namespace quorlin {

ActionRunner::ActionRunner(KeySending& keys, ClipboardLoan clipboard, OpenFunction open, Scheduler& scheduler)
    : keys_(keys)
    , clipboard_(std::move(clipboard))
    , open_(std::move(open))
{
    later = [&scheduler](double seconds, std::function<void()> block) -> Cancel {
        const Scheduler::TimerID id = scheduler.once(seconds, 0, std::move(block));
        return [&scheduler, id] { scheduler.cancel(id); };
    };
}

ActionRunner::~ActionRunner() = default;

Shortcut ActionRunner::keyToPost(const Shortcut& shortcut) const
{
    if (lentWithoutReturn_ && shortcut == ActionPlan::pasteShortcut())
        return pasteKey();
    return shortcut;
}

ActionRunner::Report ActionRunner::run()
{
    Report report = Report::quiet();
    while (!remaining.empty()) {
        const ActionStep& next = remaining.front();
        if (next.sendsInput()) {
            if (const std::optional<HoldEnd> reason = stopReason()) {
                stop();
                onStopped(Stop::reason(*reason));
                return report;
            }
        }
        // Keys held for a keyboard the display server has yet to take would
        // go out late, all at once, after the action's own waits and perhaps
        // after the clipboard's return: the action waits for the keyboard
        // instead, as it waits at a wait step, and lends the clipboard only
        // once the paste key can follow.
        if (next.sendsInput() || next.kind() == ActionStep::Kind::lendClipboard) {
            if (std::optional<Cancel> waiting = keys_.whenReady([self = lifeline_.guard()] {
                    if (self)
                        self->continueAfterWait();
                })) {
                cancelWait_ = std::move(*waiting);
                return report;
            }
        }
        const ActionStep step = std::move(remaining.front());
        remaining.erase(remaining.begin());

        if (step.kind() == ActionStep::Kind::type && !typingChecked_) {
            // The pieces of one text follow each other: all of them are judged
            // before the first is typed, so a text is never typed half.
            std::vector<std::string> pieces { step.get<ActionStep::Type>()->text };
            for (const ActionStep& next : remaining) {
                if (next.kind() != ActionStep::Kind::type)
                    break;
                pieces.push_back(next.get<ActionStep::Type>()->text);
            }
            if (const std::optional<KeySending::Result> refusal = keys_.typingRefusal(pieces)) {
                stop();
                return Report::keyFailed(*refusal);
            }
        }
        typingChecked_ = step.kind() == ActionStep::Kind::type;

        switch (step.kind()) {
        case ActionStep::Kind::key:
        case ActionStep::Kind::type: {
            const KeySending::Result result = step.kind() == ActionStep::Kind::key
                ? keys_.send(keyToPost(step.get<ActionStep::Key>()->shortcut))
                : keys_.type(step.get<ActionStep::Type>()->text);
            if (result.kind != KeySending::Result::Kind::sent) {
                stop();
                return Report::keyFailed(result);
            }
            break;
        }
        case ActionStep::Kind::wait: {
            if (remaining.empty())
                return report;
            cancelWait_ = later(step.get<ActionStep::Wait>()->seconds, [self = lifeline_.guard()] {
                if (self)
                    self->continueAfterWait();
            });
            return report;
        }
        case ActionStep::Kind::lendClipboard: {
            const std::string& text = step.get<ActionStep::LendClipboard>()->text;
            // Where the desktop does not take the text onto its clipboard, the
            // paste key would paste whatever the user copied last: the text
            // is typed instead, or nothing happens.
            const bool lent = clipboard_.way != PasteWay::typing && clipboard_.lend(text);
            if (!lent && clipboard_.way != PasteWay::clipboard) {
                if (const std::optional<KeySending::Result> refusal = typeInstead(text)) {
                    stop();
                    return Report::notTyped(*refusal);
                }
                // The pieces put in its place were judged whole just now.
                typingChecked_ = true;
                break;
            }
            if (!lent) {
                stop();
                return Report::clipboardRefused();
            }
            // The pending return of an earlier paste would now take this
            // text away; the one return still to come restores the contents
            // from before both.
            if (cancelReturn_) {
                (*cancelReturn_)();
                cancelReturn_.reset();
            }
            lentWithoutReturn_ = true;
            break;
        }
        case ActionStep::Kind::returnClipboard: {
            lentWithoutReturn_ = false;
            if (cancelReturn_)
                (*cancelReturn_)();
            cancelReturn_ = later(step.get<ActionStep::ReturnClipboard>()->afterSeconds, [self = lifeline_.guard()] {
                if (self)
                    self->returnClipboardNow();
            });
            break;
        }
        case ActionStep::Kind::open:
            report = Report::opened(open_(step.get<ActionStep::Open>()->request));
            break;
        }
    }
    return report;
}

std::optional<KeySending::Result> ActionRunner::typeInstead(const std::string& text)
{
    const auto pasteEnd = std::find_if(remaining.begin(), remaining.end(),
        [](const ActionStep& step) { return step.kind() == ActionStep::Kind::returnClipboard; });
    if (pasteEnd != remaining.end())
        remaining.erase(remaining.begin(), pasteEnd + 1);
    std::vector<ActionStep> typing = ActionPlan::typingSteps(text);
    std::vector<std::string> pieces;
    for (const ActionStep& step : typing) {
        if (const ActionStep::Type* piece = step.get<ActionStep::Type>())
            pieces.push_back(piece->text);
    }
    if (std::optional<KeySending::Result> refusal = keys_.typingRefusal(pieces))
        return refusal;
    remaining.insert(remaining.begin(), std::make_move_iterator(typing.begin()), std::make_move_iterator(typing.end()));
    return std::nullopt;
}

void ActionRunner::continueAfterWait()
{
    cancelWait_.reset();
    const Report report = run();
    if (report.kind == Report::Kind::key && report.key)
        onStopped(Stop::key(*report.key));
    if (remaining.empty())
        onFinished();
}

void ActionRunner::returnClipboardNow()
{
    cancelReturn_.reset();
    clipboard_.takeBack();
}

void ActionRunner::stop()
{
    remaining.clear();
    typingChecked_ = false;
    if (cancelWait_) {
        const Cancel cancel = std::move(*cancelWait_);
        cancelWait_.reset();
        cancel();
    }
    if (lentWithoutReturn_) {
        lentWithoutReturn_ = false;
        clipboard_.takeBack();
    }
}

void ActionRunner::stopAndReturn()
{
    stop();
    if (cancelReturn_) {
        const Cancel cancel = std::move(*cancelReturn_);
        cancelReturn_.reset();
        cancel();
        clipboard_.takeBack();
    }
}

} // namespace quorlin
