// Checks of the general, history, help and shapes pages' plain logic: the
// copy button's wait, the login switch, feedback and language bindings, the
// help tips and topics, the shapes' reliability words, names and deletion,
// and the trigger row's writes. Part of the "pages" group.
#pragma once

#include "QuorlinCore/SelfTest/CheckResult.hpp"

namespace quorlin::PagesCheckPages {

// Appends these cases to the pages group's list.
void add(CheckList& list);

} // namespace quorlin::PagesCheckPages
