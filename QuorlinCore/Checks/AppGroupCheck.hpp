// The self-checks of application groups: how the settings file reads, reports
// and keeps groups and the assignments that name them, in which order
// assignments apply through groups, how approvals treat groups, and how held
// keys, suggestions and names from the file behave with them. Every name
// begins with "アプリのグループ: ".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"

namespace quorlin::AppGroupCheck {

// The four case bodies in output order, each name behind the group prefix.
CheckResults run();

// The case bodies one by one, names without the prefix.
CheckResults readingChecks();
CheckResults resolutionChecks();
CheckResults approvalChecks();
CheckResults holdChecks();

// The text's bytes through the program's JSON reader and the settings-file
// reader; any error gives no file.
std::optional<SettingsFile> settingsFile(std::string_view fromJSON);

// Settings with the default tuning, these assignments and these groups,
// everything else at its default.
Settings settings(std::vector<Assignment> assignments, std::vector<AppGroup> groups);

// The key name of the assignment that the gesture fires in the app; none when
// nothing fires or what fires is not a key action.
std::optional<std::string> pickedKey(const Gesture& gesture, const std::optional<std::string>& app,
    const std::vector<Assignment>& assignments, const std::vector<AppGroup>& groups);

} // namespace quorlin::AppGroupCheck
