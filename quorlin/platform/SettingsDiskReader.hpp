// Reading settings.json from the disk with the size limit and the rules for
// odd files that the settings store and `--check-settings` share; defined in
// platform/linux with the other file operations of the system.
#pragma once

#include <string>

#include "QuorlinCore/Settings/SettingsDisk.hpp"

namespace quorlin::SettingsDiskReader {

// The file at the path, symbolic links followed: missing when nothing is
// there, or when a link there leads nowhere or round in a loop (then saying
// so); failed when it is not a regular file (a folder, a device, a pipe, a
// socket: named in the reason), which is then never read, or when reading
// fails; tooLarge when it holds more than SettingsDisk::sizeLimit
// bytes, which are never read. Never blocks on a pipe or a device and never
// reads more than the limit and one byte. Never throws.
SettingsDisk::Reading readFile(const std::string& path);

} // namespace quorlin::SettingsDiskReader
