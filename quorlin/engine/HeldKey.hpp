// The key held for a hold gesture: it goes down when the gesture is
// recognised and comes up when the fingers lift or holding stops being safe.
// The hold's rules, the timer that looks at them twice a second and the
// history record the release rewrites belong to it; what else a press or a
// release sets off, the engine hears through the hooks.
#pragma once

#include <functional>
#include <optional>

#include "QuorlinCore/Foundation/Lifeline.hpp"
#include "QuorlinCore/Settings/SettingsKeyHold.hpp"
#include "quorlin/engine/KeySender.hpp"
#include "quorlin/platform/Scheduler.hpp"

namespace quorlin {

class HeldKey {
public:
    static constexpr double checkSeconds = 0.5;
    static constexpr double checkTolerance = 0.1;

    // After the key went down for this press.
    std::function<void(const KeyHold::Press&)> pressed;
    // After the key came up; the record the hold's gesture made, if any.
    std::function<void(const KeyHold::Released&, const std::optional<UUID>& entry)> released;
    // After every batch of steps.
    std::function<void()> settled;

    HeldKey(KeySender& keys, Scheduler& scheduler, const KeyHold::Limits& limits);
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;
    ~HeldKey();

    // Carries out the steps of the hold's rules; the last press's answer.
    std::optional<KeySender::Result> perform(const KeyHold::Steps& steps);
    // Holds the assignment's key; an unknown key when it has none.
    KeySender::Result begin(const Assignment& assignment, double now);
    void end(HoldEnd reason, double now) { perform(rules_.end(reason, now)); }
    // The pad was heard from: it has not gone quiet.
    void heard(double now) { rules_.heard(now); }
    // The history record of the gesture that holds the key.
    void noteEntry(const UUID& entry) { entry_ = entry; }

    bool isHolding() const { return rules_.isHolding(); }
    const KeyHold& rules() const { return rules_; }
    // The rules' answers to changes, carried out.
    void settingsChanged(const std::vector<Assignment>& assignments, double now);
    void groupsChanged(const std::optional<std::string>& app, const std::vector<Assignment>& assignments,
        const std::vector<AppGroup>& groups, double now);
    void frontAppChanged(const std::optional<std::string>& app, const std::optional<std::string>& ownApp,
        const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups, double now);

private:
    void check();

    KeySender& keys_;
    Scheduler& scheduler_;
    KeyHold rules_;
    Timer timer_;
    std::optional<UUID> entry_;
    Lifeline<HeldKey> lifeline_ { this };
};

} // namespace quorlin
