// Whether this program may post key events, and when it may not, what the
// remedy hangs on: whether there is a device to post through at all, and
// whether Quorlin's udev rule is installed. The rule gives the touchpads too,
// so their remedy asks the same facility. The running program asks uinput
// (UinputAccess); checks and snapshots set the answers (PretendPostingAccess).
#pragma once

namespace quorlin {

class PostingAccess {
public:
    virtual ~PostingAccess() = default;
    virtual bool allowed() = 0;
    // Whether there is no uinput device at all (asked when not allowed).
    virtual bool deviceMissing() = 0;
    // Whether Quorlin's udev rule is installed.
    virtual bool ruleInstalled() = 0;
};

} // namespace quorlin
