// Checks of the clipboard loan on a pasteboard private to the check, so the
// user's clipboard is never touched: while lent only the text is there, and
// giving back restores every item and type unless something was copied
// meanwhile.
#pragma once

#include <string>
#include <vector>

#include "QuorlinCore/SelfTest/CheckResult.hpp"
#include "quorlin/platform/Pasteboard.hpp"

namespace quorlin::ClipboardCheck {

// The check's own type, giving the first sample item a second representation.
inline constexpr const char* customType = "application/x-quorlin-check";

CheckResults run();
// Two items: "first" as plain text with the bytes 1, 2, 3 under `type`, and "second".
void fill(Pasteboard& pasteboard, const std::string& type);
// One list per item, one "type=[bytes]" text per type.
std::vector<std::vector<std::string>> snapshot(const Pasteboard& pasteboard);

} // namespace quorlin::ClipboardCheck
