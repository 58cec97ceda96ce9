// Small tools that the saving, checker and feedback groups share: a save from
// the window with one edit, and looks into a saved file's tree.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"

namespace quorlin::SettingsFileCheck::Saving {

// One change the window makes to its draft. It may throw (a position the
// settings do not have), which makes the save give nothing.
using Edit = std::function<void(Settings&)>;

// `file` saved from its own settings to those settings with the edit made;
// none when there is no file or the edit or the merge throws.
std::optional<SettingsFile> saved(const std::optional<SettingsFile>& file, const Edit& edit);
// The save over `file` from `shown` to `draft`; none when anything throws.
std::optional<SettingsFile> savedOver(
    const std::optional<SettingsFile>& file, const Settings& shown, const Settings& draft);

// The same save made the plain way, for comparing: both settings values
// whole in their JSON form merged into the file's tree, every element of
// "assignments" tidied, the result read afresh.
std::optional<SettingsFile> savedWhole(
    const std::optional<SettingsFile>& file, const Settings& shown, const Settings& draft);
// Whether two saves agree in everything: the bytes written, the settings
// (version and skipped count too), the notes, the detail lines and the
// places of the assignments read.
bool sameSave(const std::optional<SettingsFile>& a, const std::optional<SettingsFile>& b);

// The assignment at a position of the settings; throws std::out_of_range.
Assignment& at(Settings& settings, std::size_t index);

// Element `index` of the tree's "assignments"; nullptr when missing.
const JSONValue* item(const std::optional<SettingsFile>& file, std::size_t index);
// The number of elements of the tree's "assignments"; none when it is no array.
std::optional<std::size_t> itemCount(const std::optional<SettingsFile>& file);
// The member of a value; nullptr when either is missing.
const JSONValue* member(const JSONValue* value, std::string_view name);
// Whether the value equals the tree of a JSON text.
bool equalsJSON(const JSONValue* value, std::string_view text);
bool isNumber(const JSONValue* value, std::string_view text);
bool isString(const JSONValue* value, std::string_view text);
bool isTrue(const JSONValue* value);

} // namespace quorlin::SettingsFileCheck::Saving
