#include "quorlin/engine/EngineRig.hpp"

#include <iostream>
#include <utility>

namespace quorlin::EngineRig {

std::unique_ptr<SettingsStore> pretendStore(FileBox file, std::function<double()> clock)
{
    SettingsDisk disk;
    disk.read = [file] { return *file ? SettingsDisk::Reading::data(**file) : SettingsDisk::Reading::missing(); };
    disk.write = [file](const std::string& bytes) { *file = bytes; };
    disk.setAside = [] {};
    disk.stamp = [file]() -> std::optional<SettingsDisk::Stamp> {
        if (!*file)
            return std::nullopt;
        return SettingsDisk::Stamp { std::nullopt, static_cast<std::int64_t>((*file)->size()) };
    };
    return std::make_unique<SettingsStore>(
        "/nowhere/settings.json", std::move(disk), std::move(clock), [](const Settings&) {});
}

std::unique_ptr<ApprovalStore> memoryApprovals()
{
    return std::make_unique<ApprovalStore>(std::nullopt, std::optional<std::string>(), [](const std::string&) {});
}

std::unique_ptr<KeySender> recordingKeys(
    std::function<void(const KeySender::Posted&)> record, std::function<bool()> allowed)
{
    auto keys = std::make_unique<KeySender>();
    keys->record = std::move(record);
    keys->recordingAllowed = std::move(allowed);
    return keys;
}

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

bool failed(const std::string& name, const std::string& why)
{
    std::cerr << name << ": " << why << '\n';
    return false;
}

std::string describe(const std::vector<KeySender::Posted>& events)
{
    std::string text = "[";
    for (const KeySender::Posted& event : events) {
        if (text.size() > 1)
            text += ", ";
        text += std::to_string(event.type) + ":" + std::to_string(event.code) + (event.down ? "↓" : "↑");
        if (event.text)
            text += "'" + *event.text + "'";
    }
    return text + "]";
}

} // namespace quorlin::EngineRig
