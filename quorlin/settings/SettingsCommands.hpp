// The command-line modes about the settings file: `--check-settings [file]`
// reports how the program reads a settings file before it is used, and
// `--settings-guide` prints the manual of the file for whoever edits it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

// Checks the file named by the first plain argument (a leading "~" is the
// home folder; relative paths start in the working folder), else the
// program's own settings.json; prints the report's lines and gives the
// verdict as the exit status: 0 fine, 1 notes, 2 unreadable. The language
// codes are those a file's language may name.
int runCheckSettings(const std::vector<std::string>& plainArguments, const std::vector<std::string>& languageCodes);

// Prints the settings guide exactly as it is (it ends in one line feed),
// naming the program's own settings file where it really is, and gives 0.
int runSettingsGuide(const std::vector<std::string>& languageCodes);

namespace SettingsCommands {

// "~" and "~/…" in the home folder, "~name/…" in that user's; any other text unchanged.
std::string expandedTilde(std::string_view path);
// The settings file in the application folder, where the running program
// keeps it.
std::string ownSettingsPath();
// The path with the home folder written as "~"; a path outside it unchanged.
std::string abbreviated(std::string_view path, std::string_view home);

} // namespace SettingsCommands

} // namespace quorlin
