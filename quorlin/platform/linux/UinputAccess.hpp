// Whether this program may post key events. Keys go through a uinput virtual
// keyboard, so the answer is whether /dev/uinput opens for writing; holds and
// key sending need nothing else.
// When it does not open, the remedy depends on why: without the uinput
// module no right helps, and without the right the remedy is the shipped
// udev rule (uaccess), else the `input` group; once the rule is installed,
// only a new login (or udev applying the rules again) is missing.
#pragma once

#include <string>
#include <vector>

#include "quorlin/platform/PostingAccess.hpp"

namespace quorlin {

namespace Permissions {

inline constexpr const char* uinputPath = "/dev/uinput";
inline constexpr const char* ruleName = "70-quorlin.rules";

// Opens the device for writing and closes it again; nothing is made.
bool canPostKeys(const std::string& path = uinputPath);
// Whether the kernel offers no uinput device at this path: no node, or a
// node whose module is not loaded (and cannot be loaded by opening it).
bool uinputMissing(const std::string& path = uinputPath);
// Whether an open of the device failed for want of the device itself, which
// no right remedies, rather than for want of a right.
bool meansNoDevice(int error);
// The folders udev reads rules from, in the order a file name is looked up:
// one in /etc hides the package's copy of the same name.
const std::vector<std::string>& ruleFolders();
// Whether Quorlin's rule is in force: the first of the folders that has a
// file of its name decides, and an empty file or a link to /dev/null there
// is the administrator switching the rule off.
bool ruleInstalled(const std::vector<std::string>& folders = ruleFolders());

} // namespace Permissions

class UinputAccess final : public PostingAccess {
public:
    bool allowed() override;
    bool deviceMissing() override;
    bool ruleInstalled() override;
};

} // namespace quorlin
