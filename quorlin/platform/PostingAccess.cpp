/*
 * Answers by really opening the device for writing, so a missing device and a refused one both
 * give false.
 */
#include "quorlin/platform/PostingAccess.hpp"

#include <fcntl.h>

#include "quorlin/platform/FileDescriptor.hpp"

namespace quorlin {

bool Permissions::canPostKeys(const std::string& path)
{
    const FileDescriptor device(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return device.get() >= 0;
}

bool UinputAccess::allowed()
{
    return Permissions::canPostKeys();
}

} // namespace quorlin
