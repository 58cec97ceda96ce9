#include "quorlin/platform/SettingsDiskReader.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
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
    if (!S_ISREG(info.st_mode))
        return SettingsDisk::Reading::failed(std::string(SettingsDisk::wrongTypeReason));
    if (info.st_size > SettingsDisk::sizeLimit)
        return SettingsDisk::Reading::tooLarge(static_cast<std::int64_t>(info.st_size));
    return std::nullopt;
}

SettingsDisk::Reading readWhole(const std::string& path)
{
    struct stat info { };
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return SettingsDisk::Reading::missing();

    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved)
        return SettingsDisk::Reading::missing();
    const std::string real(resolved.get());
    if (::stat(real.c_str(), &info) != 0)
        return SettingsDisk::Reading::missing();

    // A folder, a device or a pipe is judged by its attributes and never opened.
    if (auto refused = refusal(info))
        return *std::move(refused);

    // Something else may have taken the path's place since: opened without
    // waiting (a pipe would block an ordinary open) and judged again by what
    // was opened.
    const RegularFile::Opened opened = RegularFile::open(real, O_RDONLY, RegularFile::Links::follow);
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
