#include "quorlin/platform/linux/RegularFile.hpp"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "QuorlinCore/Settings/SettingsDisk.hpp"

namespace quorlin::RegularFile {

namespace {

// Whether what is at the path now is something other than a regular file
// the open was allowed to reach: the reason the open failed is then its type,
// not the system's word for how it failed (ELOOP for a link, ENXIO for a pipe
// without a reader, EISDIR for a folder opened to write).
bool isWrongType(const std::string& path, Links links)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return false;
    if (S_ISLNK(info.st_mode)) {
        if (links == Links::refuse)
            return true;
        if (::stat(path.c_str(), &info) != 0)
            return false;
    }
    return !S_ISREG(info.st_mode);
}

} // namespace

Opened open(const std::string& path, int flags, Links links, mode_t mode)
{
    Opened opened;
    const int extra = O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == Links::refuse ? O_NOFOLLOW : 0);
    opened.file = FileDescriptor(::open(path.c_str(), flags | extra, mode));
    if (!opened.isOpen()) {
        const int error = errno;
        opened.reason = isWrongType(path, links) ? std::string(SettingsDisk::wrongTypeReason) : errorText(error);
        return opened;
    }
    if (::fstat(opened.file.get(), &opened.info) != 0) {
        opened.reason = errorText(errno);
        opened.file = FileDescriptor(-1);
        return opened;
    }
    if (!S_ISREG(opened.info.st_mode)) {
        opened.reason = std::string(SettingsDisk::wrongTypeReason);
        opened.file = FileDescriptor(-1);
    }
    return opened;
}

Bytes readBounded(const Opened& opened, std::size_t limit)
{
    const std::size_t most = limit + 1;
    const auto expected = static_cast<std::size_t>(std::max<off_t>(opened.info.st_size, 0));
    Bytes read { std::string(std::min(expected + 1, most), '\0') };
    std::size_t filled = 0;
    while (filled < most) {
        if (filled == read.bytes.size())
            read.bytes.resize(std::min(most, read.bytes.size() * 2 + 4096));
        const ssize_t count = ::read(opened.file.get(), read.bytes.data() + filled, read.bytes.size() - filled);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            read.error = errno;
            break;
        }
        if (count == 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    read.bytes.resize(filled);
    return read;
}

} // namespace quorlin::RegularFile
