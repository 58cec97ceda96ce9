#include "quorlin/platform/SettingsDiskReader.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/LinkTarget.hpp"
#include "quorlin/platform/linux/RegularFile.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorlin::SettingsDiskReader {

namespace {

// The reading for what the attributes alone decide; none when the file may be read.
std::optional<SettingsDisk::Reading> refusal(const struct stat& info)
{
    // The system's words alone leave the user guessing what stands there
    // (`--check-settings /dev/stdin` from a pipe, a folder made by mistake).
    if (!S_ISREG(info.st_mode))
        return SettingsDisk::Reading::failed(
            std::string(SettingsDisk::wrongTypeReason) + " (" + LinkTarget::kindOf(info.st_mode) + ", not a file)");
    if (info.st_size > SettingsDisk::sizeLimit)
        return SettingsDisk::Reading::tooLarge(static_cast<std::int64_t>(info.st_size));
    return std::nullopt;
}

SettingsDisk::Reading readWhole(const std::string& path)
{
    struct stat info { };
    if (path.empty())
        return SettingsDisk::Reading::missing();
    if (::stat(path.c_str(), &info) != 0) {
        // A link that leads nowhere is not "no file": it is named, so the
        // user looks where the link points.
        const LinkTarget::End end = LinkTarget::of(path);
        if (end.kind == LinkTarget::End::Kind::nothing || end.kind == LinkTarget::End::Kind::loop)
            return SettingsDisk::Reading::linkToNothing(LinkTarget::description(end));
        return SettingsDisk::Reading::missing();
    }

    // A folder, a device or a pipe is judged by its attributes and never opened.
    if (auto refused = refusal(info))
        return *std::move(refused);

    // Something else may have taken the path's place since: opened through
    // its links without waiting (a pipe would block an ordinary open) and
    // judged again by what was opened. The path is opened as given, not as
    // realpath() spells it: /dev/stdin leads through /proc/self/fd/0, whose
    // link text names no path.
    const RegularFile::Opened opened = RegularFile::open(path, O_RDONLY, RegularFile::Links::follow);
    if (!opened.isOpen())
        return SettingsDisk::Reading::failed(opened.reason);
    info = opened.info;
    if (auto refused = refusal(info))
        return *std::move(refused);

    const auto limit = static_cast<std::size_t>(SettingsDisk::sizeLimit);
    RegularFile::Bytes read = RegularFile::readBounded(opened, limit);
    if (read.error != 0)
        return SettingsDisk::Reading::failed(errorText(read.error));
    if (read.bytes.size() > limit)
        return SettingsDisk::Reading::tooLarge(std::max<std::int64_t>(
            static_cast<std::int64_t>(info.st_size), static_cast<std::int64_t>(read.bytes.size())));
    return SettingsDisk::Reading::data(std::move(read.bytes));
}

} // namespace

SettingsDisk::Reading readFile(const std::string& path)
{
    try {
        return readWhole(path);
    } catch (const std::exception& error) {
        return SettingsDisk::Reading::failed(error.what());
    }
}

} // namespace quorlin::SettingsDiskReader
