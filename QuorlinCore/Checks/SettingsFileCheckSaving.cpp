#include "QuorlinCore/Checks/SettingsFileCheckSaving.hpp"

#include <stdexcept>

#include "QuorlinCore/Checks/SettingsFileCheck.hpp"
#include "QuorlinCore/Settings/SettingsMerge.hpp"

namespace quorlin::SettingsFileCheck::Saving {

std::optional<SettingsFile> saved(const std::optional<SettingsFile>& file, const Edit& edit)
{
    if (!file)
        return std::nullopt;
    try {
        Settings draft = file->settings();
        edit(draft);
        return SettingsMerge::applying(*file, file->settings(), draft);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<SettingsFile> savedOver(
    const std::optional<SettingsFile>& file, const Settings& shown, const Settings& draft)
{
    if (!file)
        return std::nullopt;
    try {
        return SettingsMerge::applying(*file, shown, draft);
    } catch (...) {
        return std::nullopt;
    }
}

Assignment& at(Settings& settings, std::size_t index)
{
    return settings.assignments.at(index);
}

const JSONValue* item(const std::optional<SettingsFile>& file, std::size_t index)
{
    if (!file)
        return nullptr;
    const JSONValue* assignments = file->tree().member("assignments");
    return assignments != nullptr ? assignments->element(index) : nullptr;
}

std::optional<std::size_t> itemCount(const std::optional<SettingsFile>& file)
{
    if (!file)
        return std::nullopt;
    const JSONValue* assignments = file->tree().member("assignments");
    if (assignments == nullptr || assignments->items() == nullptr)
        return std::nullopt;
    return assignments->items()->size();
}

const JSONValue* member(const JSONValue* value, std::string_view name)
{
    return value != nullptr ? value->member(name) : nullptr;
}

bool equalsJSON(const JSONValue* value, std::string_view text)
{
    const auto expected = parseText(text);
    return value != nullptr && expected && *value == *expected;
}

bool isNumber(const JSONValue* value, std::string_view text)
{
    return value != nullptr && value->numberText() != nullptr && *value->numberText() == text;
}

bool isString(const JSONValue* value, std::string_view text)
{
    return value != nullptr && value->text() != nullptr && *value->text() == text;
}

bool isTrue(const JSONValue* value)
{
    return value != nullptr && value->boolValue() == std::optional<bool>(true);
}

} // namespace quorlin::SettingsFileCheck::Saving
