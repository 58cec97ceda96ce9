/*
 * Builds the paths of the program's own files under one "Quorlin" folder in the user's
 * configuration folder, and does the file work on them. The path functions only join strings,
 * afresh at each call, and create nothing; makeFolder creates the levels of a path. Whole files go
 * through AtomicFile, while the append descriptor comes from RegularFile, which is told to refuse
 * links.
 */
#include "quorlin/platform/AppFiles.hpp"

#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "quorlin/platform/BaseFolders.hpp"
#include "quorlin/platform/linux/AtomicFile.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/RegularFile.hpp"

namespace quorlin::AppFiles {

std::string folder()
{
    // A base of "/" is dropped, so the result is "/Quorlin" and not "//Quorlin".
    const std::string base = BaseFolders::configHome();
    return (base == "/" ? std::string() : base) + "/Quorlin";
}

std::string file(std::string_view name)
{
    return folder() + "/" + std::string(name);
}

std::string subfolder(std::string_view name)
{
    return folder() + "/" + std::string(name);
}

std::string settingsURL()
{
    return file("settings.json");
}

std::string approvedURL()
{
    return file("approved.json");
}

std::string probeLogURL()
{
    return file("probe.log");
}

std::string recordingsFolder()
{
    return subfolder("recordings");
}

std::string snapshotsFolder()
{
    return subfolder("snapshots");
}

std::string folderOf(const std::string& path)
{
    // "/a/b" gives "/a", "/a" gives "/", and a bare "settings.json" gives ".", the current folder.
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

void makeFolder(const std::string& path)
{
    if (path.empty())
        throw std::system_error(ENOENT, std::generic_category(), "an empty folder path");
    std::string partial;
    std::size_t start = 0;
    // Each round takes the path up to the next slash, so parents are made before children. "/a//b"
    // gives "", "/a", "/a/" and "/a//b"; the first and third name no new level and are passed
    // over.
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        partial = path.substr(0, slash);
        start = slash + 1;
        if (partial.empty() || partial.back() == '/')
            continue;
        if (::mkdir(partial.c_str(), folderMode) == 0) {
            // A umask stricter than 077 would leave a level the program
            // cannot write into; only a level made here is ever changed.
            const FileDescriptor made(::open(partial.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            struct stat info { };
            // Mode and change both go through the descriptor, so they concern the same folder;
            // 07777 leaves out the file type bits.
            if (made.get() >= 0 && ::fstat(made.get(), &info) == 0 && (info.st_mode & 07777) != folderMode)
                ::fchmod(made.get(), folderMode);
            continue;
        }
        // Kept at once, because the stat below may overwrite errno.
        const int error = errno;
        struct stat info { };
        // There already; a link to a folder counts as the folder.
        if (error == EEXIST && ::stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        // EEXIST at this point means the name is taken but was not found to be a folder, so it is
        // reported as ENOTDIR.
        throw std::system_error(error == EEXIST ? ENOTDIR : error, std::generic_category(), partial);
    }
}

std::vector<std::string> removeStaleTemporaries()
{
    // The names the program writes whole into each folder.
    const auto own = [](std::string_view name) {
        return name == "settings.json" || name == "approved.json" || name == defaultsName;
    };
    const auto recording
        = [](std::string_view name) { return name.starts_with("touches-") && name.ends_with(".json"); };
    std::vector<std::string> removed = AtomicFile::removeStale(folder(), own);
    // The prefix tells these names from those removed in the main folder.
    for (const std::string& name : AtomicFile::removeStale(recordingsFolder(), recording))
        removed.push_back("recordings/" + name);
    return removed;
}

void write(std::string_view bytes, const std::string& path)
{
    AtomicFile::write(path, bytes, fileMode);
}

std::optional<std::string> read(const std::string& path, std::size_t maxBytes)
{
    return AtomicFile::read(path, maxBytes);
}

Appending openForAppending(const std::string& path)
{
    RegularFile::Opened opened
        = RegularFile::open(path, O_WRONLY | O_APPEND | O_CREAT, RegularFile::Links::refuse, fileMode);
    if (!opened.isOpen())
        return { -1, std::move(opened.reason) };
    // A file made by an older version, or by hand, becomes as private as the
    // program's other files.
    if ((opened.info.st_mode & 07777) != fileMode)
        ::fchmod(opened.file.get(), fileMode);
    // Released, so that the descriptor stays open when `opened` goes out of scope.
    return { opened.file.release(), {} };
}

} // namespace quorlin::AppFiles
