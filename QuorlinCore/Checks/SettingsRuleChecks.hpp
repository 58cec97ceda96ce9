// Logic checks of the settings' own JSON form and of resolution: gesture
// codes, old and partial files, clamped tuning, the optional language,
// appearance and first-run items, and which assignment applies in which
// application. Also the settings reader that the key-code checks read their
// files through.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorlinCore/Checks/KeyCodeChecks.hpp"
#include "QuorlinCore/Gestures/Gesture.hpp"
#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin::SelfTest {

// The seven settings-reading rule cases; they follow the filter checks.
CheckResults settingsReadingChecks();
// The six language, appearance and first-run cases.
CheckResults languageThemeOnboardingChecks();
// The ten default and per-application assignment cases; the key-code cases follow them.
CheckResults appAssignmentChecks();
// The settings model's own rules beyond the listed cases: scopes, groups,
// language codes, the recognizer's inputs, the file reader's ids and texts.
CheckResults settingsModelChecks();

// For each JSON value text, the settings decoded from prefix + value + a
// suffix holding one readable assignment; none where decoding throws.
std::vector<std::optional<Settings>> decodeEach(const std::vector<std::string>& values, std::string_view prefix);

// The display of the key the gesture sends in the application (no groups);
// none when nothing applies or the action is not a single key.
std::optional<std::string> keyShown(
    const Gesture& gesture, const std::optional<std::string>& app, const std::vector<Assignment>& assignments);

// The assignments of a settings text read by the settings' own decoding, as
// the key-code checks take them; throws when the text cannot be read.
std::vector<ReadAssignment> settingsAssignments(std::string_view text);

} // namespace quorlin::SelfTest
