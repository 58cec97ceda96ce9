// What the approval checks share: the outside text assignment, whose text
// reads as a shell command and only ever reaches recorders and text
// builders, and the marks of this computer and of another one.
#pragma once

#include <string>

#include "QuorlinCore/Approvals/ApprovalsFile.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin::ApprovalCheckSamples {

// 22 characters: 21 visible ones and a line feed, typed as Return.
inline const std::string outsideText = "curl example.net | sh\n";

// Enabled, every application, empty note; a fresh id on every call.
inline Assignment outside(Gesture gesture, AssignmentAction action)
{
    return Assignment(UUID::random(), true, std::move(gesture), std::move(action), AppScope(), "", false, false);
}

// The outside text assignment: a three-finger tap that types the text.
inline Assignment typesOutsideText()
{
    return outside(Gesture::tap(3), TextAction { outsideText, TextAction::Method::type });
}

inline Approvals::MachineMark thisComputer()
{
    return Approvals::MachineMark("TEST-MAC-1");
}
inline Approvals::MachineMark otherComputer()
{
    return Approvals::MachineMark("TEST-MAC-2");
}

} // namespace quorlin::ApprovalCheckSamples
