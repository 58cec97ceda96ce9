// Posting rights set by hand: whether keys may be posted, whether there is a
// device to post through, and whether the udev rule is installed.
#pragma once

#include "quorlin/platform/PostingAccess.hpp"

namespace quorlin {

class PretendPostingAccess final : public PostingAccess {
public:
    bool allowed() override { return answer; }
    bool deviceMissing() override { return missing; }
    bool ruleInstalled() override { return rule; }
    bool answer = true;
    bool missing = false;
    bool rule = false;
};

} // namespace quorlin
