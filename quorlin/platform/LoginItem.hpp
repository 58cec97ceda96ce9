// Opening the program at login, as the windows and the menu speak of it: the
// state of the registration, and the error a change of it can end with. The
// program's start gives them the reading and the switch.
#pragma once

#include <stdexcept>
#include <string>

namespace quorlin::LoginItem {

// The desktop's login-item states; this one never waits for approval.
enum class Status { enabled, requiresApproval, notRegistered };

// What a desktop that opens nothing from the autostart folder at login (a
// compositor started without a session manager) needs in its own
// configuration instead.
struct OwnStartup {
    std::string desktop; // its name, as its users write it ("Sway")
    std::string line; // the line that starts the program ("exec quorlin")
    std::string file; // where the line goes, the home folder written as "~"
    bool operator==(const OwnStartup&) const = default;
};

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace quorlin::LoginItem
