// Approval and application-group checks that drive a real engine through the
// action-run rig: outside assignments ask once and send nothing, answers are
// tied to the content and the groups, the window's own edits run unasked, and
// the answers file belongs to one computer.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::ActionRunCheck {

// The approval cases up to the answers file; the carry-over cases follow them.
CheckResults approvalRigChecks();
// The application-group cases on a rig; the text cases follow them.
CheckResults groupRigChecks();

} // namespace quorlin::ActionRunCheck
