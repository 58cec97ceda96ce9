// Whether this program's login session is the active one at its seat. The
// virtual keyboard feeds the whole seat, so while another user's session is
// in front (fast user switching) nothing may be posted.
#pragma once

namespace quorlin::LoginSession {

// Asks logind over the system bus. A system without logind, or a process
// outside any session, counts as active: there is no other session to reach.
bool isActive();

} // namespace quorlin::LoginSession
