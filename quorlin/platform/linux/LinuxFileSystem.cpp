/*
 * Answers questions about files from the disk, the MIME database and GIO. resolved() comes first:
 * it turns a path into one without links, which status() and contentTypes() take, while
 * defaultHandler() starts from a MIME type. Nothing is kept between calls, and a failure gives an
 * empty result without a reason.
 */
#include "quorlin/platform/linux/LinuxFileSystem.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <deque>
#include <memory>

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>
#include <QStringList>

#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/Gio.hpp"

namespace quorlin {

namespace {

// The components of a path, without empty ones.
std::deque<std::string> components(const std::string& path)
{
    // "/usr//bin/" gives "usr" and "bin". The leading slash leaves no trace, so callers must test
    // for it themselves.
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

std::optional<std::string> linkTarget(const std::string& path)
{
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    // readlink() cuts a long target without saying so, so one that fills the buffer is refused.
    // Empty targets are refused too, which lets the caller look at the first character.
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return target;
}

} // namespace

std::optional<std::string> LinuxFileSystem::resolved(const std::string& path) const
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    // Walk the path a component at a time, as the kernel does, but count
    // every link on the way: the kernel's own limit is 40, and a path that
    // needs more than a few hops is not a place a user meant.
    std::deque<std::string> rest = components(path);
    // Components already free of links; `rest` holds those still to be looked at.
    std::vector<std::string> done;
    int links = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        if (part == ".")
            continue;
        if (part == "..") {
            // Links before the ".." are already resolved, so this leaves the target's folder, not
            // the link's. At the root it stays there.
            if (!done.empty())
                done.pop_back();
            continue;
        }
        std::string here;
        for (const std::string& piece : done)
            here += "/" + piece;
        here += "/" + part;
        struct stat info { };
        // lstat() describes the link itself, where stat() would follow it uncounted.
        if (::lstat(here.c_str(), &info) != 0)
            return std::nullopt;
        if (!S_ISLNK(info.st_mode)) {
            // Only a folder can have anything below it.
            if (!rest.empty() && !S_ISDIR(info.st_mode))
                return std::nullopt;
            done.push_back(part);
            continue;
        }
        // The eighth link is still followed and the ninth refused, which also ends a loop.
        if (++links > maxLinks)
            return std::nullopt;
        const std::optional<std::string> target = linkTarget(here);
        if (!target)
            return std::nullopt;
        // An absolute target starts again from the root; a relative one continues from the link's
        // folder, which `done` still holds.
        if (target->front() == '/')
            done.clear();
        std::deque<std::string> more = components(*target);
        // The target goes ahead of what was left. For /a/b/c with b a link to ../x, `rest` becomes
        // "..", "x", "c", and the result is /x/c.
        rest.insert(rest.begin(), more.begin(), more.end());
    }
    std::string result;
    for (const std::string& piece : done)
        result += "/" + piece;
    return result.empty() ? std::string("/") : result;
}

std::optional<OpenRules::FileSystem::Status> LinuxFileSystem::status(const std::string& resolvedPath) const
{
    struct stat info { };
    if (::stat(resolvedPath.c_str(), &info) != 0)
        return std::nullopt;
    Status status;
    status.isDirectory = S_ISDIR(info.st_mode);
    status.isRegular = S_ISREG(info.st_mode);
    // Tells whether anyone may execute the file, not whether this user may.
    status.anyExecuteBit = (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
    return status;
}

std::vector<std::string> LinuxFileSystem::contentTypes(const std::string& resolvedPath) const
{
    const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(QString::fromStdString(resolvedPath));
    // The default type stands for an unrecognised file, so it is reported as no type at all.
    if (!type.isValid() || type.isDefault())
        return {};
    // The file's own type comes before its ancestors.
    std::vector<std::string> types { type.name().toStdString() };
    for (const QString& ancestor : type.allAncestors())
        types.push_back(ancestor.toStdString());
    return types;
}

std::string LinuxFileSystem::defaultHandler(const std::string& mimeType) const
{
    if (mimeType.empty() || !DesktopEntries::gioMayRead())
        return {};
    const std::unique_ptr<GAppInfo, GObjectRelease> app(g_app_info_get_default_for_type(mimeType.c_str(), FALSE));
    if (!app)
        return {};
    // The string belongs to `app`, so it is copied before that is released; an application without
    // an id gives an empty string.
    const char* id = g_app_info_get_id(app.get());
    return id != nullptr ? std::string(id) : std::string();
}

} // namespace quorlin
