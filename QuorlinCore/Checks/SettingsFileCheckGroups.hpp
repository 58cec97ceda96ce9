// The settings-file check groups of saving (window saves, outside changes, a
// long run of random window edits), of the checker's output, of the feedback
// settings and of the settings guide's agreement with the reader.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"

namespace quorlin::SettingsFileCheck {

// Saves from the settings window into the shared sample: eighteen cases, the
// last the run of 120 random edits.
CheckResults windowSaveChecks();
// Saves over a file that changed on disk while the window edited: ten cases.
CheckResults outsideChangeChecks();
// The --check-settings report, hint lines and detail lines: thirteen cases.
CheckResults checkerChecks();
// The "feedback" member: reading, the checker, saving and the guide; seven cases.
CheckResults feedbackChecks(const std::vector<std::string>& languages);
// The settings guide against the reader's real rules: thirteen cases.
CheckResults guideChecks(const std::vector<std::string>& languages);

// The random-edit run: 120 window edits drawn from a seeded generator, each
// saved over the file the one before gave. Its name carries the numbers of
// the first failed edits only when it fails.
CheckResult randomEditRun();

// Whether a file saved from the shared sample still holds everything of a
// future version that the sample carries, its unreadable shape and its three
// unreadable assignments in place. `items` includes the members inside the
// sample's first and fifth assignment items; `language` the top-level
// "language" 5. False for a failed save.
bool keepsSampleUnknowns(const std::optional<SettingsFile>& file, bool items, bool language);

// The file's tree written out, parsed and read again; none when either fails.
std::optional<SettingsFile> readBack(const std::optional<SettingsFile>& file);

} // namespace quorlin::SettingsFileCheck
