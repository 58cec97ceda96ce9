// The application's own folder and the places in it, with the file
// operations every reader and writer of the program's files uses: making a
// private folder, writing a whole file privately and atomically, reading a
// file of a bounded size and appending to a log. The folder is
// $XDG_CONFIG_HOME/Quorlin, or ~/.config/Quorlin when that variable is unset
// or not an absolute path. Every place is worked out afresh on each use, so a
// changed environment (a check's temporary HOME) is followed. The operations
// are the system's: they are defined in platform/linux (XdgAppFiles.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::AppFiles {

// Folders are made owner-only: gesture settings and approvals are nobody
// else's business. Files are written owner-only for the same reason.
inline constexpr unsigned folderMode = 0700;
inline constexpr unsigned fileMode = 0600;

// The application folder, without a trailing slash.
std::string folder();
// A name in the application folder, as a file and as a folder.
std::string file(std::string_view name);
std::string subfolder(std::string_view name);

// The file the user defaults are kept in, written whole like the two below.
inline constexpr std::string_view defaultsName = "defaults.json";
std::string settingsURL(); // settings.json
std::string approvedURL(); // approved.json
std::string probeLogURL(); // probe.log
std::string recordingsFolder(); // recordings
std::string snapshotsFolder(); // snapshots

// The folder of a path (what is before its last slash).
std::string folderOf(const std::string& path);

// Makes the folder and any missing parents, each level it makes with mode
// 0700 whatever the umask, as GLib makes the XDG folders: every folder the
// program makes goes through here, the desktop's too (the autostart folder,
// the shell's extensions), where a folder other users could write would let
// them plant what runs as this user. A folder already there is left as it
// is and is no error. Throws std::system_error naming the path.
void makeFolder(const std::string& path);

// Replaces the file at the path with the bytes, whole or not at all: the
// temporary file beside it is created with mode 0600 before anything is
// written, flushed to the disk and renamed over the path, so the file is
// never readable by others, not even for a moment, and a file that was there
// with other permissions ends with 0600. The folder must exist. Throws a
// std::runtime_error with the system's reason.
void write(std::string_view bytes, const std::string& path);
// The bytes of the regular file at the path when it holds at most
// `maxBytes`; none when there is no such file, it is a link, a folder or a
// special file, it is larger, or it cannot be read. Never reads more than
// `maxBytes` and one byte, never blocks on a pipe, never throws.
std::optional<std::string> read(const std::string& path, std::size_t maxBytes);

// A file opened for appending by the system: every write lands at its end
// whatever else writes to it. The descriptor is the caller's to close.
struct Appending {
    int handle = -1;
    // In the system's words; empty when the file is open.
    std::string reason;
};
// Opens the regular file at the path for appending, making it with mode 0600
// when it is not there, and makes one of other permissions 0600 too. A link,
// a pipe, a device or a folder at the path is refused, never written through
// or waited on. Never throws.
Appending openForAppending(const std::string& path);

// Removes the temporary files that writes of the program's own files left in
// the application folder and its recordings folder when the process was
// killed before renaming them. Only the program's own names are removed;
// anything else in the folders stays. Answers the names removed.
std::vector<std::string> removeStaleTemporaries();

} // namespace quorlin::AppFiles
