// Pieces the engine's check rigs share: a settings store on a disk held in
// memory, an approval store that writes nowhere, a key sender that records,
// sample assignments, and the line a failing case writes on standard error.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/engine/ApprovalStore.hpp"
#include "quorlin/engine/EngineSeams.hpp"
#include "quorlin/engine/KeySender.hpp"
#include "quorlin/platform/KeyboardLayouts.hpp"
#include "quorlin/settings/SettingsStore.hpp"

namespace quorlin::EngineRig {

// The settings file of a rig: none while empty.
using FileBox = std::shared_ptr<std::optional<std::string>>;

// A store whose disk is the box, at a path that is never touched, with the
// clock given; never started, so it reads nothing until told.
std::unique_ptr<SettingsStore> pretendStore(FileBox file, std::function<double()> clock);
// No mark, nothing agreed, a writer that writes nowhere.
std::unique_ptr<ApprovalStore> memoryApprovals();
// The keyboard layouts the rigs' key senders read: the system's own, read once.
const KeyboardLayouts& layouts();
std::unique_ptr<KeySender> recordingKeys(
    std::function<void(const KeySender::Posted&)> record, std::function<bool()> allowed);
// The events a fresh recording key sender gives for one shortcut.
std::vector<KeySender::Posted> expected(const Shortcut& shortcut);
// Enabled, in every application, empty note, a fresh id.
Assignment sample(Gesture gesture, AssignmentAction action);
// The default tuning with these assignments.
Settings settingsWith(std::vector<Assignment> assignments);
// Notes why the running case failed (the self-test prints it), and gives false.
bool failed(const std::string& name, const std::string& why);

// Gathers what a case expected and did not see; done() is the case's result,
// and a miss writes every reason through failed().
class Expect {
public:
    explicit Expect(std::string name)
        : name_(std::move(name))
    {
    }
    void that(bool holds, const std::string& what)
    {
        if (!holds)
            misses_ += (misses_.empty() ? "" : "; ") + what;
    }
    bool done() const { return misses_.empty() || failed(name_, misses_); }

private:
    std::string name_;
    std::string misses_;
};
std::string describe(const std::vector<KeySender::Posted>& events);

} // namespace quorlin::EngineRig
