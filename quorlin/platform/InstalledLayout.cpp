/*
 * Derives, from the path of one of the program's files, where its other parts should lie. The
 * functions that take a path resolve its links first, then look beside the real file or, when it
 * sits in libexec/quorlin, climb to the prefix and go down from there. Only desktopEntry checks
 * that its result exists; the candidate lists and dataFolder leave that to the caller.
 */
#include "quorlin/platform/InstalledLayout.hpp"

#include <string>
#include <system_error>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"

namespace quorlin::InstalledLayout {

namespace fs = std::filesystem;

namespace {

// The prefix of a Qt program installed at <prefix>/libexec/quorlin/; none
// elsewhere, so a build folder never reads files of an unrelated prefix.
std::optional<fs::path> installedPrefix(const fs::path& qtProgram)
{
    // For /usr/libexec/quorlin/quorlin-app the folder is /usr/libexec/quorlin, and two steps up
    // from it give the prefix /usr.
    const fs::path folder = qtProgram.parent_path();
    if (folder.filename() != "quorlin" || folder.parent_path().filename() != "libexec")
        return std::nullopt;
    return folder.parent_path().parent_path();
}

// The path with its links resolved, so that a link to the program finds the
// program's neighbours rather than the link's.
fs::path resolved(const fs::path& path)
{
    std::error_code error;
    fs::path real = fs::canonical(path, error);
    // A path that cannot be resolved, such as one that does not exist, is used as given.
    return error ? path : real;
}

} // namespace

std::optional<fs::path> runningProgram()
{
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    return program;
}

std::vector<fs::path> qtProgramCandidates(const fs::path& command)
{
    const fs::path folder = resolved(command).parent_path();
    // The command /usr/bin/quorlin gives /usr/bin/quorlin-app, then
    // /usr/libexec/quorlin/quorlin-app.
    return { folder / "quorlin-app", folder.parent_path() / "libexec" / "quorlin" / "quorlin-app" };
}

std::vector<fs::path> commandCandidates(const fs::path& qtProgram)
{
    const fs::path real = resolved(qtProgram);
    std::vector<fs::path> candidates { real.parent_path() / "quorlin" };
    if (const std::optional<fs::path> prefix = installedPrefix(real))
        candidates.push_back(*prefix / "bin" / "quorlin");
    return candidates;
}

std::optional<fs::path> dataFolder(const fs::path& qtProgram)
{
    const std::optional<fs::path> prefix = installedPrefix(resolved(qtProgram));
    if (!prefix)
        return std::nullopt;
    return *prefix / "share" / "quorlin";
}

std::vector<fs::path> resourceFolderCandidates(const fs::path& qtProgram)
{
    std::vector<fs::path> candidates { resolved(qtProgram).parent_path() / "resources" };
    if (const std::optional<fs::path> installed = dataFolder(qtProgram))
        candidates.push_back(*installed);
    return candidates;
}

std::optional<fs::path> desktopEntry(const fs::path& qtProgram)
{
    const std::optional<fs::path> prefix = installedPrefix(resolved(qtProgram));
    if (!prefix)
        return std::nullopt;
    fs::path entry = *prefix / "share" / "applications" / (std::string(QuorlinInfo::appID) + ".desktop");
    std::error_code error;
    // With the error code passed in, a path that cannot be examined counts as absent instead of
    // throwing.
    if (!fs::is_regular_file(entry, error))
        return std::nullopt;
    return entry;
}

} // namespace quorlin::InstalledLayout
