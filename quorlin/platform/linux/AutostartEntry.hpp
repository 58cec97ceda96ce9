// Opening the program at login: an XDG autostart entry, <id>.desktop in the
// user's autostart folder. The entry is the registration; nothing about it is
// kept in the settings, and its state is read from the folder each time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/LoginItem.hpp"

namespace quorlin::AutostartEntry {

// The application id: the installed desktop entry is <id>.desktop too.
inline constexpr std::string_view desktopID = QuorlinInfo::appID;

// $XDG_CONFIG_HOME/autostart, else ~/.config/autostart.
std::filesystem::path autostartFolder();
std::filesystem::path entryPath(const std::filesystem::path& folder = autostartFolder());
// The entry an older version wrote under the earlier id; it counts as the
// login item until the switch is next used, which leaves only the new one.
std::filesystem::path earlierEntryPath(const std::filesystem::path& folder = autostartFolder());

// One argument of an Exec line: quoted when it holds anything but plain
// characters, with ", `, $ and \ escaped inside the quotes and % doubled.
std::string execArgument(std::string_view argument);
// The value of a string key as written to the file: \ doubled, line breaks
// and tabs as escapes.
std::string escapedValue(std::string_view value);
// The whole entry for the program at `program`.
std::string entryText(const std::filesystem::path& program);

// Enabled when the entry (or else the earlier one) is there and not hidden
// (Hidden=true).
LoginItem::Status status(const std::filesystem::path& folder = autostartFolder());
// Writes the entry (whole, atomically) or removes it, and removes the
// earlier one either way. Throws LoginItem::Error.
void set(bool enabled, const std::filesystem::path& program, const std::filesystem::path& folder = autostartFolder());

// Where the desktop named in XDG_CURRENT_DESKTOP (`currentDesktop`, a
// colon-separated list) opens nothing from the autostart folder, the line
// that starts `program` from its own configuration; none where the desktop
// runs the folder.
std::optional<LoginItem::OwnStartup> ownStartup(std::string_view currentDesktop, const std::filesystem::path& program);
// The same for this session and programPath().
std::optional<LoginItem::OwnStartup> ownStartup();

// The program users start: installed, the program of the installed desktop
// entry's Exec line ("quorlin", found on the PATH as the menu finds it);
// else the `quorlin` command beside the Qt program (the build folder) or in
// <prefix>/bin; else the Qt program itself.
std::filesystem::path programPath();
// The same rule for a Qt program at a given path.
std::filesystem::path programPath(const std::filesystem::path& qtProgram);

} // namespace quorlin::AutostartEntry
