#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/RegularFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::AtomicFile {

namespace {

// Removes the temporary file unless the rename took it.
class TemporaryPath {
public:
    explicit TemporaryPath(std::string path)
        : path_(std::move(path))
    {
    }
    TemporaryPath(const TemporaryPath&) = delete;
    TemporaryPath& operator=(const TemporaryPath&) = delete;
    ~TemporaryPath()
    {
        if (!kept_)
            ::unlink(path_.c_str());
    }

    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

WriteError::WriteError(std::string path, std::string reason)
    : std::runtime_error(path + ": " + reason)
    , path(std::move(path))
    , reason(std::move(reason))
{
}

void write(const std::string& path, std::string_view bytes, mode_t mode)
{
    const auto fail = [&path](int error) { throw WriteError(path, errorText(error)); };
    if (path.empty() || nameOf(path).empty())
        throw WriteError(path, "not a file path");

    // Beside the file, so the rename stays on one file system; hidden, so a
    // folder listing does not show it while it is being written.
    std::string pattern = AppFiles::folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp creates the file exclusively with mode 0600 at most.
    FileDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
    if (file.get() < 0)
        fail(errno);
    TemporaryPath temporary(name.data());
    // Held until the file is closed: a start that clears stale temporary
    // files (removeStale) passes over one a living write is still filling.
    ::flock(file.get(), LOCK_EX | LOCK_NB);
    if (::fchmod(file.get(), mode) != 0)
        fail(errno);

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        written += static_cast<std::size_t>(count);
    }
    if (::fsync(file.get()) != 0)
        fail(errno);
    if (file.close() != 0)
        fail(errno);

    if (::rename(temporary.path().c_str(), path.c_str()) != 0)
        fail(errno);
    temporary.keep();

    // The new name is durable only once the folder itself is on the disk. The
    // file is already in place when this fails, so it is not an error of the
    // write: a later write flushes the folder again.
    const FileDescriptor folder(::open(AppFiles::folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0)
        ::fsync(folder.get());
}

std::vector<std::string> removeStale(const std::string& folder, const std::function<bool(std::string_view)>& isOwn)
{
    std::vector<std::string> removed;
    try {
        const FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (directory.get() < 0)
            return removed;
        const int listed = ::dup(directory.get());
        if (listed < 0)
            return removed;
        const auto closeDir = [](DIR* dir) { ::closedir(dir); };
        const std::unique_ptr<DIR, decltype(closeDir)> entries(::fdopendir(listed), closeDir);
        if (!entries) {
            ::close(listed);
            return removed;
        }
        constexpr std::size_t suffix = 7; // ".XXXXXX"
        std::vector<std::string> candidates;
        while (const dirent* entry = ::readdir(entries.get())) {
            const std::string_view name(entry->d_name);
            if (name.size() < 1 + 1 + suffix || name.front() != '.' || name[name.size() - suffix] != '.')
                continue;
            const std::string_view letters = name.substr(name.size() - suffix + 1);
            if (!std::all_of(letters.begin(), letters.end(),
                    [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }))
                continue;
            if (isOwn(name.substr(1, name.size() - 1 - suffix)))
                candidates.emplace_back(name);
        }
        for (const std::string& name : candidates) {
            const FileDescriptor file(
                ::openat(directory.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
            struct stat info { };
            if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
                continue;
            if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
                continue;
            // Still the file that was judged: the name may have been taken
            // by another in between.
            struct stat now { };
            if (::fstatat(directory.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != info.st_dev
                || now.st_ino != info.st_ino)
                continue;
            if (::unlinkat(directory.get(), name.c_str(), 0) == 0)
                removed.push_back(name);
        }
    } catch (const std::exception&) {
    }
    return removed;
}

std::optional<std::string> read(const std::string& path, std::size_t maxBytes, RegularFile::Links links)
{
    try {
        // Not following a link unless told: a link planted at the path cannot
        // make the program read, and later trust, a file somewhere else.
        const RegularFile::Opened opened = RegularFile::open(path, O_RDONLY, links);
        if (!opened.isOpen())
            return std::nullopt;
        if (opened.info.st_size < 0 || static_cast<std::size_t>(opened.info.st_size) > maxBytes)
            return std::nullopt;
        // A file that grew past the limit while it was read is refused too.
        RegularFile::Bytes read = RegularFile::readBounded(opened, maxBytes);
        if (read.error != 0 || read.bytes.size() > maxBytes)
            return std::nullopt;
        return std::move(read.bytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace quorlin::AtomicFile
