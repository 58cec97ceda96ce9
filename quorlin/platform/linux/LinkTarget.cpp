/*
 * Follows a symbolic link hop by hop and sorts the outcome into kinds, so a caller can tell a
 * missing target from a loop or a failed lookup. Failures come back as values with the system's
 * error number, and two helpers put outcomes and file modes into words for messages.
 */
#include "quorlin/platform/linux/LinkTarget.hpp"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::LinkTarget {

namespace {

// The kernel's own bound on links followed in one lookup (MAXSYMLINKS).
constexpr int mostLinks = 40;

// The text of the link at the path; false when it cannot be read.
bool linkText(const std::string& path, std::string& text, int& error)
{
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length < 0) {
            error = errno;
            return false;
        }
        // A full buffer may mean a cut text, since readlink does not report truncation: a 256-byte
        // text is read again with 512.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            text.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

End walk(const std::string& path)
{
    struct stat info { };
    // A missing path, or one that cannot be looked at, gets the same answer as a plain file.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {};
    std::string current = path;
    // Pass 0 looks at the path itself, so a target behind 40 links is still reached; a 41st link
    // counts as a loop, even in a chain that would end.
    for (int hop = 0; hop <= mostLinks; ++hop) {
        if (::lstat(current.c_str(), &info) != 0) {
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR)
                return { End::Kind::nothing, std::filesystem::path(current).lexically_normal().string(), error };
            // lstat does not follow the last name, so this loop lies among the folders leading to
            // it.
            if (error == ELOOP)
                return { End::Kind::loop, {}, error };
            return { End::Kind::unreadable, current, error };
        }
        if (!S_ISLNK(info.st_mode)) {
            // The hops follow only the last name; realpath also resolves links among the folders.
            // Its result is malloc's, hence the free.
            const std::unique_ptr<char, decltype(&std::free)> resolved(
                ::realpath(current.c_str(), nullptr), &std::free);
            if (!resolved)
                return { errno == ELOOP ? End::Kind::loop : End::Kind::unreadable, current, errno };
            return { End::Kind::reached, resolved.get(), 0 };
        }
        std::string text;
        int error = 0;
        if (!linkText(current, text, error))
            return { End::Kind::unreadable, current, error };
        // A relative link is read from the folder that holds it.
        current = !text.empty() && text.front() == '/' ? text
                                                       : (std::filesystem::path(current).parent_path() / text).string();
    }
    return { End::Kind::loop, {}, ELOOP };
}

} // namespace

End of(const std::string& path)
{
    try {
        return walk(path);
    } catch (const std::exception&) {
        // Whatever was thrown, the answer carries ENOMEM.
        return { End::Kind::unreadable, path, ENOMEM };
    }
}

std::string description(const End& end)
{
    switch (end.kind) {
    case End::Kind::nothing:
        return "a link to a file that does not exist (" + end.place + ")";
    case End::Kind::loop:
        return "a link in a loop of links that never reaches a file";
    case End::Kind::notALink:
    case End::Kind::reached:
    case End::Kind::unreadable:
        break;
    }
    return {};
}

// Empty for a regular file. "a link" can only come from an lstat mode, as stat follows links.
std::string kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISLNK(mode))
        return "a link";
    return "not a file";
}

} // namespace quorlin::LinkTarget
