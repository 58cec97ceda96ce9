/*
 * Makes the same save along different paths and looks into the result, so that checks can compare
 * saves and pick out single values. saved and savedOver hand the work to SettingsMerge::applying,
 * while savedWhole builds the outcome step by step from whole JSON trees, and sameSave decides
 * whether two results agree. In all three savers a missing file or a thrown exception becomes an
 * empty optional. The tree readers return pointers into the file or value they are given, so that
 * must outlive them.
 */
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
        // The draft is a copy: file->settings() must still hold the values from before the edit,
        // because it is the shown side of the merge.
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

std::optional<SettingsFile> savedWhole(
    const std::optional<SettingsFile>& file, const Settings& shown, const Settings& draft)
{
    if (!file)
        return std::nullopt;
    try {
        JSONValue from = shown.toJSON();
        JSONValue to = draft.toJSON();
        // The settings' own version numbers leave both sides here, so the merge sees no version
        // change; the one to write is chosen from the file's tree below.
        from.mutableMembers()->erase("version");
        to.mutableMembers()->erase("version");
        JSONValue merged = SettingsMerge::merge(from, to, file->tree(), false);
        JSONValue::Object& top = *merged.mutableMembers();
        const JSONValue* version = file->tree().member("version");
        // A newer file keeps its value as it stands, so 3.0 is put back as 3.0; a missing or not
        // newer one becomes Settings::currentVersion.
        if (version != nullptr && SettingsFile::newerVersion(*file->tree().members()))
            top.insert_or_assign("version", *version);
        else
            top.insert_or_assign("version", JSONValue::number(Settings::currentVersion));
        if (const auto list = top.find("assignments"); list != top.end() && list->second.mutableItems() != nullptr) {
            for (JSONValue& element : *list->second.mutableItems())
                element = SettingsMerge::writeBack(element);
        }
        // top and list point into merged, so nothing may use them once it is moved.
        return SettingsFile(std::move(merged));
    } catch (...) {
        return std::nullopt;
    }
}

bool sameSave(const std::optional<SettingsFile>& a, const std::optional<SettingsFile>& b)
{
    // Two missing saves agree; a missing one and a present one do not.
    if (!a || !b)
        return !a && !b;
    return SettingsMerge::data(*a) == SettingsMerge::data(*b) && a->settings() == b->settings()
        && a->settings().version == b->settings().version
        && a->settings().skippedAssignments == b->settings().skippedAssignments && a->notes() == b->notes()
        && a->details() == b->details() && a->readIndices() == b->readIndices();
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
    // A text that does not parse gives false, so a slip in a check's expected text cannot pass as
    // a match.
    const auto expected = parseText(text);
    return value != nullptr && expected && *value == *expected;
}

bool isNumber(const JSONValue* value, std::string_view text)
{
    // Compares the spelling, not the value: 2.0 does not match "2".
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
