/*
 * Turns the decisions of the hold's rules into key presses and releases. A new hold, the timer's
 * check and changes of settings, groups or front app each ask rules_ for steps and pass them to
 * perform, which works the sender, the timer and the hooks. The rules and the sender each keep
 * their own idea of whether a key is held, and perform brings the two together after every batch.
 */
#include "quorlin/engine/HeldKey.hpp"

#include <utility>

namespace quorlin {

HeldKey::HeldKey(KeySender& keys, Scheduler& scheduler, const KeyHold::Limits& limits)
    : keys_(keys)
    , scheduler_(scheduler)
{
    rules_.limits = limits;
}

HeldKey::~HeldKey()
{
    timer_.cancel();
}

KeySender::Result HeldKey::begin(const Assignment& assignment, double now)
{
    // No answer means the batch held no press, which is reported as an unknown key, with an empty
    // name if the assignment has no shortcut.
    if (const auto result = perform(rules_.begin(assignment, now)))
        return *result;
    const std::optional<Shortcut> shortcut = assignment.shortcut();
    return KeySender::Result::unknownKey(shortcut ? shortcut->key : std::string());
}

std::optional<KeySender::Result> HeldKey::perform(const KeyHold::Steps& steps)
{
    std::optional<KeySender::Result> last;
    for (const KeyHold::Step& step : steps) {
        if (const auto* release = std::get_if<KeyHold::Released>(&step)) {
            keys_.release();
            timer_.cancel();
            // Emptied before the hook runs, so a record is handed out with one release only.
            const std::optional<UUID> entry = std::exchange(entry_, std::nullopt);
            if (released)
                released(*release, entry);
            continue;
        }
        const auto& press = std::get<KeyHold::Press>(step);
        KeySender::Result result = keys_.hold(press.shortcut);
        last = result;
        if (result.kind != KeySender::Result::Kind::sent) {
            // The rules counted on this press and must learn that it failed; the timer and the
            // pressed hook are skipped, but the caller still gets the answer.
            rules_.pressFailed();
            continue;
        }
        timer_ = Timer(scheduler_, scheduler_.repeating(checkSeconds, checkTolerance, [self = lifeline_.guard()] {
            if (self)
                self->check();
        }));
        if (pressed)
            pressed(press);
    }
    // A key the sender still holds without a hold is let go at once.
    if (keys_.isHolding() && !rules_.isHolding()) {
        keys_.release();
        timer_.cancel();
        entry_.reset();
    }
    // Also runs for an empty batch, so on each timer check.
    if (settled)
        settled();
    return last;
}

void HeldKey::check()
{
    perform(rules_.check(scheduler_.now()));
}

void HeldKey::settingsChanged(const std::vector<Assignment>& assignments, double now)
{
    perform(rules_.settingsChanged(assignments, now));
}

void HeldKey::groupsChanged(const std::optional<std::string>& app, const std::vector<Assignment>& assignments,
    const std::vector<AppGroup>& groups, double now)
{
    perform(rules_.groupsChanged(app, assignments, groups, now));
}

void HeldKey::frontAppChanged(const std::optional<std::string>& app, const std::optional<std::string>& ownApp,
    const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups, double now)
{
    perform(rules_.frontAppChanged(app, ownApp, assignments, groups, now));
}

} // namespace quorlin
