// Opening a file of the program's own without ever being held up or led
// elsewhere: whatever sits at the path (a pipe, a device, a folder, a link
// planted there) is judged by what was opened, and anything but a regular
// file is refused in one set of words.
#pragma once

#include <cstddef>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>

#include "quorlin/platform/linux/FileDescriptor.hpp"

namespace quorlin::RegularFile {

// What a symbolic link at the path itself is taken for.
enum class Links {
    follow, // read through it (a settings file kept elsewhere)
    refuse, // never read or written through (whatever the program writes or trusts)
};

// The outcome of open(): the open file and its attributes, or why not.
struct Opened {
    FileDescriptor file { -1 };
    struct stat info { };
    // In the system's words; empty when the file is open.
    std::string reason;

    bool isOpen() const { return file.get() >= 0; }
};

// Opens the path with the flags (O_RDONLY, or O_WRONLY | O_APPEND | O_CREAT
// for a log; a new file gets the mode, never widened by the umask).
// O_NONBLOCK is always added, so a pipe without a writer or a device never
// holds up the open, and with Links::refuse so is O_NOFOLLOW. The opened file
// is then judged by fstat: anything but a regular file is closed unread and
// unwritten. A folder, a pipe, a device, a socket, and a refused link are
// all refused with SettingsDisk::wrongTypeReason; other failures carry the
// system's reason. Never throws.
Opened open(const std::string& path, int flags, Links links, mode_t mode = 0600);

// The bytes of an opened file, read to its end but never past limit + 1
// bytes, so that a file that grows while it is read (or a device that never
// ends) is told apart from one of exactly the limit without being read on.
// `error` is the system's errno when a read failed, else 0.
struct Bytes {
    std::string bytes;
    int error = 0;
};
Bytes readBounded(const Opened& opened, std::size_t limit);

} // namespace quorlin::RegularFile
