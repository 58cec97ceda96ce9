// Emptying a layout whose widgets are about to be made anew.
#pragma once

class QLayout;

namespace quorlin {

// Takes every item out of `layout` and out of the layouts inside it. Their
// widgets are hidden at once, since until the event loop deletes them they
// would still draw under their successors, and deleted later, since one of
// them may be the sender of the signal that asked for the emptying.
void emptyLayout(QLayout* layout);

} // namespace quorlin
