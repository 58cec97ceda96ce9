// Self-checks of the settings file: its JSON reader and writer first, then the
// file's own rules. Names of the file groups carry "設定ファイル: ", those of
// the settings-guide group "設定の説明: ".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/JSONValue.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::SettingsFileCheck {

// Runs every group in its fixed order, given the interface language codes.
CheckResults run(const std::vector<std::string>& languages);

// The JSON tree group: eight cases.
CheckResults jsonTreeChecks();

// Shared operations; none of them fails.

// Appends one verdict at the end of a result list.
void record(std::string name, bool passed, CheckResults& into);
// The tree of the text's UTF-8 bytes; nullopt when the reader refuses them.
std::optional<JSONValue> parseText(std::string_view text);
// The reader's error for the text; nullopt when the text is read, or when
// something other than a JSON reading error was raised.
std::optional<JSONValue::ParseError> parseError(std::string_view text);

} // namespace quorlin::SettingsFileCheck
