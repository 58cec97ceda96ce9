/*
 * Builds the parts a check needs without touching the user's files. Settings live in a shared
 * string that the caller can read or change while the store uses it, time comes from a function,
 * and approvals go to a writer that does nothing. Key senders hand their events to a callback, and
 * those events can be compared with expected() and printed with describe().
 */
#include "quorlin/engine/EngineRig.hpp"

#include "QuorlinCore/SelfTest/CheckResult.hpp"

#include <utility>

#include "quorlin/platform/LinuxKeyboardLayouts.hpp"

namespace quorlin::EngineRig {

namespace {

class BoxDisk final : public SettingsDisk {
public:
    explicit BoxDisk(FileBox file)
        : file_(std::move(file))
    {
    }
    // An empty box reads as a missing file, while a box holding an empty string still reads as
    // data.
    Reading read() const override { return *file_ ? Reading::data(**file_) : Reading::missing(); }
    void write(const std::string& bytes) override { *file_ = bytes; }
    void setAside() override { }
    std::optional<Stamp> stamp() const override
    {
        if (!*file_)
            return std::nullopt;
        // Only the size tells stamps apart, so contents of equal length give equal stamps.
        return Stamp { std::nullopt, static_cast<std::int64_t>((*file_)->size()) };
    }

private:
    FileBox file_;
};

class FunctionClock final : public Clock {
public:
    explicit FunctionClock(std::function<double()> now)
        : now_(std::move(now))
    {
    }
    double now() const override { return now_(); }

private:
    std::function<double()> now_;
};

// Keeps the disk and the clock as long as the store they serve: a child of
// the store, deleted after the store's own members.
class StoreParts final : public QObject {
public:
    // Inside the initializers `clock` means the parameter, which is moved into the member of the
    // same name.
    StoreParts(FileBox file, std::function<double()> clock)
        : disk(std::move(file))
        , clock(std::move(clock))
    {
    }
    BoxDisk disk;
    FunctionClock clock;
};

} // namespace

std::unique_ptr<SettingsStore> pretendStore(FileBox file, std::function<double()> clock)
{
    auto parts = new StoreParts(std::move(file), std::move(clock));
    // The parts come first because the constructor needs them; setParent then makes the store
    // their owner, so nothing here deletes them.
    auto store
        = std::make_unique<SettingsStore>("/nowhere/settings.json", parts->disk, parts->clock, [](const Settings&) {});
    parts->setParent(store.get());
    return store;
}

std::unique_ptr<ApprovalStore> memoryApprovals()
{
    return std::make_unique<ApprovalStore>(std::nullopt, std::optional<std::string>(), [](const std::string&) {});
}

const KeyboardLayouts& layouts()
{
    // Built on the first call and kept until the program exits, so senders can share the one
    // reference.
    static const LinuxKeyboardLayouts system;
    return system;
}

std::unique_ptr<KeySender> recordingKeys(
    std::function<void(const KeySender::Posted&)> record, std::function<bool()> allowed)
{
    auto keys = std::make_unique<KeySender>(layouts());
    keys->record = std::move(record);
    keys->recordingAllowed = std::move(allowed);
    return keys;
}

// The events come from KeySender itself, so a comparison shows that the right shortcut was sent,
// not that its events are right.
std::vector<KeySender::Posted> expected(const Shortcut& shortcut)
{
    std::vector<KeySender::Posted> events;
    const auto keys
        = recordingKeys([&events](const KeySender::Posted& event) { events.push_back(event); }, [] { return true; });
    keys->send(shortcut);
    return events;
}

Assignment sample(Gesture gesture, AssignmentAction action)
{
    return Assignment(UUID::random(), true, std::move(gesture), std::move(action), AppScope(), "", false, false);
}

Settings settingsWith(std::vector<Assignment> assignments)
{
    return Settings(Tuning(), std::move(assignments));
}

// The result is false in every case, so a check can return this call directly; the name goes
// unused.
bool failed(const std::string&, const std::string& why)
{
    CheckNotes::mismatch(why);
    return false;
}

std::string describe(const std::vector<KeySender::Posted>& events)
{
    std::string text = "[";
    for (const KeySender::Posted& event : events) {
        // The opening bracket counts as one character, so the first event gets no comma: two
        // events give "[10:8↓, 11:8↑]".
        if (text.size() > 1)
            text += ", ";
        text += std::to_string(event.type) + ":" + std::to_string(event.code) + (event.down ? "↓" : "↑");
        if (event.text)
            text += "'" + *event.text + "'";
    }
    return text + "]";
}

} // namespace quorlin::EngineRig
