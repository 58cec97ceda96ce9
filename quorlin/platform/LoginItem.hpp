// Opening the program at login, as the windows and the menu speak of it: the
// state of the registration, and the error a change of it can end with. The
// program's start gives them the reading and the switch.
#pragma once

#include <stdexcept>

namespace quorlin::LoginItem {

// The desktop's login-item states; this one never waits for approval.
enum class Status { enabled, requiresApproval, notRegistered };

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quorlin::LoginItem
