// One process-wide switch for runs that must leave the user's desktop alone:
// the self-test turns it on first thing, and from then on the real clipboard
// and the launching of applications, files and links refuse whatever they are
// asked, so no fixture or stray wiring can reach the user's session.
#pragma once

namespace quorlin::SafeMode {

// Turns the switch on for the rest of the process; there is no way back.
void enable();
bool isOn();

} // namespace quorlin::SafeMode
