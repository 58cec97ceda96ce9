#include "quorlin/platform/linux/FileSettingsDisk.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/LinkTarget.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/SettingsDiskReader.hpp"

namespace quorlin {

namespace {

[[noreturn]] void fail(int error, const std::string& path)
{
    throw std::system_error(error, std::generic_category(), path);
}

std::string nameWithNumber(const std::string& folder, unsigned number)
{
    return folder + "/settings.broken-" + std::to_string(number) + ".json";
}

// Renames without ever replacing what is at the target: false when the
// target exists.
bool renameKeeping(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno != EINVAL && errno != ENOSYS)
        fail(errno, from);
    // A file system without the flag: a second name, then the first dropped.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        fail(errno, from);
    }
    if (::unlink(from.c_str()) != 0)
        fail(errno, from);
    return true;
}

bool sameBytes(const std::string& a, const std::string& b)
{
    const FileDescriptor first(::open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    const FileDescriptor second(::open(b.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (first.get() < 0 || second.get() < 0)
        return false;
    std::vector<char> left(65536);
    std::vector<char> right(65536);
    for (;;) {
        const ssize_t count = ::read(first.get(), left.data(), left.size());
        if (count < 0)
            return false;
        ssize_t filled = 0;
        while (filled < count) {
            const ssize_t more = ::read(second.get(), right.data() + filled, static_cast<std::size_t>(count - filled));
            if (more <= 0)
                return false;
            filled += more;
        }
        if (count == 0)
            return ::read(second.get(), right.data(), 1) == 0;
        if (!std::equal(left.begin(), left.begin() + count, right.begin()))
            return false;
    }
}

std::string linkText(const std::string& path)
{
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0)
            fail(errno, path);
        if (static_cast<std::size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

// Whether the item at `kept` already holds what is at `path`: the same item
// under two names, two links to the same place or two files of equal bytes.
bool holdsSame(
    const std::string& kept, const struct stat& keptInfo, const std::string& path, const struct stat& pathInfo)
{
    if (keptInfo.st_dev == pathInfo.st_dev && keptInfo.st_ino == pathInfo.st_ino)
        return true;
    if (S_ISLNK(keptInfo.st_mode) && S_ISLNK(pathInfo.st_mode))
        return linkText(kept) == linkText(path);
    if (S_ISREG(keptInfo.st_mode) && S_ISREG(pathInfo.st_mode) && keptInfo.st_size == pathInfo.st_size)
        return sameBytes(kept, path);
    return false;
}

// A private copy of a regular file's bytes at `to` (which must be free), for
// file systems without hard links.
void copyFile(const std::string& from, const std::string& to)
{
    const FileDescriptor source(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (source.get() < 0)
        fail(errno, from);
    FileDescriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, AppFiles::fileMode));
    if (target.get() < 0)
        fail(errno, to);
    std::vector<char> buffer(65536);
    bool complete = false;
    for (;;) {
        const ssize_t count = ::read(source.get(), buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (count == 0) {
            complete = true;
            break;
        }
        ssize_t written = 0;
        while (written < count) {
            const ssize_t more
                = ::write(target.get(), buffer.data() + written, static_cast<std::size_t>(count - written));
            if (more < 0 && errno == EINTR)
                continue;
            if (more <= 0)
                break;
            written += more;
        }
        if (written < count)
            break;
    }
    const int error = errno;
    if (!complete || ::fsync(target.get()) != 0 || target.close() != 0) {
        ::unlink(to.c_str());
        fail(complete ? errno : error, to);
    }
}

// The regular file a link at the path leads to, with its attributes; none
// when the path is no link or the link reaches no regular file.
std::optional<std::pair<std::string, struct stat>> linkedFile(const std::string& path)
{
    const LinkTarget::End end = LinkTarget::of(path);
    struct stat info { };
    if (end.kind != LinkTarget::End::Kind::reached || ::stat(end.place.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return std::pair { end.place, info };
}

void flushFolder(const std::string& folder)
{
    const FileDescriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.get() >= 0)
        ::fsync(handle.get());
}

} // namespace

FileSettingsDisk::FileSettingsDisk(std::string path)
    : path_(std::move(path))
{
}

SettingsDisk::Reading FileSettingsDisk::readFile(const std::string& path)
{
    return SettingsDiskReader::readFile(path);
}

void FileSettingsDisk::writeFile(const std::string& bytes, const std::string& path)
{
    // A settings file kept in a dotfiles repository is a link into it: the
    // save goes to the file the link reaches, as an editor's would, so the
    // repository sees the change and the link stays.
    const LinkTarget::End end = LinkTarget::of(path);
    switch (end.kind) {
    case LinkTarget::End::Kind::notALink:
        // The file's own folder: for the program's settings file that is the
        // application folder, and a disk on another path never makes that one.
        AppFiles::makeFolder(AppFiles::folderOf(path));
        AppFiles::write(bytes, path);
        return;
    case LinkTarget::End::Kind::reached: {
        struct stat info { };
        if (::stat(end.place.c_str(), &info) != 0)
            fail(errno, end.place);
        if (!S_ISREG(info.st_mode))
            throw AtomicFile::WriteError(path,
                "a link to " + LinkTarget::kindOf(info.st_mode) + ", not to a file (" + end.place
                    + "); it is left as it is");
        // Written whole beside the file it replaces, with the mode the user
        // gave that file (a repository's files are often 0644).
        AtomicFile::write(end.place, bytes, info.st_mode & 0777);
        return;
    }
    case LinkTarget::End::Kind::nothing:
    case LinkTarget::End::Kind::loop:
        // Replacing the link would cut the user's file off from the settings
        // without a word: it is named instead, and nothing is written.
        throw AtomicFile::WriteError(path, LinkTarget::description(end) + "; it is left as it is");
    case LinkTarget::End::Kind::unreadable:
        fail(end.error, end.place);
    }
}

std::vector<std::string> FileSettingsDisk::setAsideFile(const std::string& path)
{
    struct stat pathInfo { };
    if (::lstat(path.c_str(), &pathInfo) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        fail(errno, path);
    }
    const std::string folder = AppFiles::folderOf(path);
    const std::string kept = folder + "/" + brokenName;
    std::vector<std::string> places { kept };
    // A link to a file is written through (writeFile), so a second name for
    // the link would show the new settings, not the unreadable ones: the
    // file's bytes are what is kept.
    const std::optional<std::pair<std::string, struct stat>> linked
        = S_ISLNK(pathInfo.st_mode) ? linkedFile(path) : std::nullopt;
    const std::string& source = linked ? linked->first : path;
    const struct stat& sourceInfo = linked ? linked->second : pathInfo;

    struct stat keptInfo { };
    if (::lstat(kept.c_str(), &keptInfo) == 0) {
        if (holdsSame(kept, keptInfo, source, sourceInfo))
            return places;
        // The earlier unreadable file may be the only copy of hand-made
        // settings: it moves to a free numbered name instead of being replaced.
        unsigned number = 1;
        while (!renameKeeping(kept, nameWithNumber(folder, number))) {
            if (++number > 100000)
                fail(EEXIST, nameWithNumber(folder, number));
        }
        places.push_back(nameWithNumber(folder, number));
    } else if (errno != ENOENT) {
        fail(errno, kept);
    }

    if (linked) {
        copyFile(source, kept);
    } else if (S_ISDIR(pathInfo.st_mode)) {
        // A folder cannot have a second name, and a file cannot replace it:
        // it is moved out of the way.
        if (!renameKeeping(path, kept))
            fail(EEXIST, kept);
    } else if (::link(path.c_str(), kept.c_str()) != 0) {
        // A second name for the same file (a link is linked as the link):
        // the settings path keeps the file until the write's rename replaces
        // it. Where the file system has no hard links, a copy does the same.
        const int error = errno;
        if (error == EEXIST)
            fail(error, kept);
        if (S_ISLNK(pathInfo.st_mode)) {
            if (::symlink(linkText(path).c_str(), kept.c_str()) != 0)
                fail(errno, kept);
        } else if (S_ISREG(pathInfo.st_mode)) {
            copyFile(path, kept);
        } else if (!renameKeeping(path, kept)) {
            fail(EEXIST, kept);
        }
    }
    flushFolder(folder);
    return places;
}

std::optional<SettingsDisk::Stamp> FileSettingsDisk::stampFile(const std::string& path)
{
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    struct stat info { };
    if (::stat(resolved.get(), &info) != 0)
        return std::nullopt;
    SettingsDisk::Stamp stamp;
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modified
        = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    return stamp;
}

} // namespace quorlin
