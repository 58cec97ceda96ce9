#include "quorlin/platform/PostingAccess.hpp"

#include <fcntl.h>

#include "quorlin/platform/FileDescriptor.hpp"

namespace quorlin {

bool UinputAccess::allowed()
{
    const FileDescriptor fd(::open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    return fd.get() >= 0;
}

} // namespace quorlin
