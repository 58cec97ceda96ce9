#include "quorlin/platform/linux/UinputAccess.hpp"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>

#include "quorlin/platform/linux/FileDescriptor.hpp"

namespace quorlin {

bool Permissions::canPostKeys(const std::string& path)
{
    const FileDescriptor device(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return device.get() >= 0;
}

bool Permissions::uinputMissing(const std::string& path)
{
    const FileDescriptor device(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (device.get() >= 0)
        return false;
    return meansNoDevice(errno);
}

bool Permissions::meansNoDevice(int error)
{
    // A static node (kmod's, made at boot) is there before its module: an
    // open that cannot load the module fails with ENODEV or ENXIO.
    return error == ENOENT || error == ENODEV || error == ENXIO;
}

const std::vector<std::string>& Permissions::ruleFolders()
{
    static const std::vector<std::string> folders { "/etc/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d" };
    return folders;
}

bool Permissions::ruleInstalled(const std::vector<std::string>& folders)
{
    namespace fs = std::filesystem;
    for (const std::string& folder : folders) {
        std::error_code error;
        const fs::path file = fs::path(folder) / ruleName;
        if (!fs::exists(fs::symlink_status(file, error)))
            continue;
        // Followed to what it names: a link to /dev/null is no regular file.
        const bool regular = fs::is_regular_file(file, error);
        const std::uintmax_t size = regular ? fs::file_size(file, error) : 0;
        return regular && !error && size > 0;
    }
    return false;
}

bool UinputAccess::allowed()
{
    return Permissions::canPostKeys();
}

bool UinputAccess::deviceMissing()
{
    return Permissions::uinputMissing();
}

bool UinputAccess::ruleInstalled()
{
    return Permissions::ruleInstalled();
}

} // namespace quorlin
