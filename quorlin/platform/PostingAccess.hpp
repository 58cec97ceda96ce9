// Whether this program may post key events. On Linux keys go through a
// uinput virtual keyboard, so the answer is whether /dev/uinput opens for
// writing; holds and key sending need the same, so it also stands for the
// accessibility permission.
// The remedy is the shipped udev rule (uaccess), else the `input` group.
#pragma once

#include <string>

namespace quorlin {

namespace Permissions {

inline constexpr const char* uinputPath = "/dev/uinput";

// Opens the device for writing and closes it again; nothing is made.
bool canPostKeys(const std::string& path = uinputPath);

} // namespace Permissions

class PostingAccess {
public:
    virtual ~PostingAccess() = default;
    virtual bool allowed() = 0;
};

class UinputAccess final : public PostingAccess {
public:
    bool allowed() override;
};

class PretendPostingAccess final : public PostingAccess {
public:
    bool allowed() override { return answer; }
    bool answer = true;
};

} // namespace quorlin
