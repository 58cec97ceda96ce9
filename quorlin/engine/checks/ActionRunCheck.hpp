// Self-checks that drive a real engine through whole gestures and watch what
// it would have done: keys posted, texts lent to the clipboard and given
// back, things asked to be opened, approval questions and the outcomes in the
// history. Every outside effect goes into a recording double and time is a
// pretend clock moved by hand. Every name carries "すること: ".
#pragma once

#include <functional>

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ActionRunCheck {

// The checks of texts the settings window shows, a layer above the engine:
// the program hands them in so they run in their places in the family.
struct WindowTextChecks {
    // The application groups' names and prompt lines.
    std::function<CheckResults()> groups;
    // The approval prompt's texts; the family's last group.
    std::function<CheckResults()> confirmations;
};

// The family's groups in their fixed order, each name prefixed.
CheckResults run(const WindowTextChecks& windowTexts);
// Paste, type, key-sequence and open cases.
CheckResults runnerChecks();
// Outside assignments, the window's saves, the answers file and the
// carry-over of answers at start, as one group.
CheckResults approvalChecks();
// Application groups: the cases on a rig, then their texts.
CheckResults groupChecks(const std::function<CheckResults()>& groupTextChecks);

} // namespace quorlin::ActionRunCheck
