// Whether this user may post keyboard events: on Linux that is whether the
// uinput device, through which the program makes its virtual keyboard, opens
// for writing. The remedy is the shipped udev rule (uaccess), else the
// `input` group.
#pragma once

#include <string>

namespace quorlin::Permissions {

inline constexpr const char* uinputPath = "/dev/uinput";

// Opens the device for writing and closes it again; nothing is made.
bool canPostKeys(const std::string& path = uinputPath);

} // namespace quorlin::Permissions
