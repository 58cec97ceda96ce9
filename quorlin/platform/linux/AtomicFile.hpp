// Files of the application folder written whole or not at all: a reader that
// is interrupted, a full disk or a crash mid-write never leaves half a file,
// and nothing the program writes is readable by other users.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "quorlin/platform/linux/RegularFile.hpp"

namespace quorlin::AtomicFile {

// The file could not be replaced; whatever was at the path before is untouched.
class WriteError : public std::runtime_error {
public:
    WriteError(std::string path, std::string reason);

    std::string path;
    // In the system's words ("No space left on device").
    std::string reason;
};

// Replaces the file at the path with the bytes: a temporary file is created
// beside it with the mode (0600 unless told otherwise, never widened by the
// umask), written, flushed to the disk, and renamed over the path; then the
// folder is flushed so the rename itself survives a power cut. A symbolic
// link at the path is replaced by the file, never followed. The folder must
// exist. Throws WriteError.
void write(const std::string& path, std::string_view bytes, mode_t mode = 0600);

// Removes from the folder what write() left behind when the process ended
// between creating its temporary file and renaming it: hidden files named as
// write() names them (".<name>.XXXXXX", six letters or digits) for a <name>
// that `isOwn` accepts, and only regular files that no living write holds
// (each write keeps its temporary file locked until the rename). Links,
// folders and every other name are left alone. Never throws; answers the
// names removed.
std::vector<std::string> removeStale(const std::string& folder, const std::function<bool(std::string_view)>& isOwn);

// The bytes of the regular file at the path when it holds at most `maxBytes`;
// none when there is no such file, it is a link (unless `links` follows
// them: files of the desktop's own may be links), a folder or a special file,
// it is larger, or it cannot be read. Never reads more than `maxBytes` and
// one byte, never blocks on a pipe, never throws.
std::optional<std::string> read(
    const std::string& path, std::size_t maxBytes, RegularFile::Links links = RegularFile::Links::refuse);

} // namespace quorlin::AtomicFile
