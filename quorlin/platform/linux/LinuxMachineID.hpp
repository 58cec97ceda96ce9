// /etc/machine-id (or another file of the same form): 32 lower-case
// hexadecimal digits and a line feed. A file that is missing, empty, not yet
// set up ("uninitialized" during early boot), all zeros or of another form
// gives no identifier: such an id is not this computer's alone.
#pragma once

#include <optional>
#include <string>

#include "quorlin/platform/MachineID.hpp"

namespace quorlin {

class LinuxMachineID final : public MachineID {
public:
    static constexpr const char* standardPath = "/etc/machine-id";

    explicit LinuxMachineID(std::string path = standardPath);

    Reading read() const override;

private:
    std::string path_;
};

// The raw identifier of this computer, or none.
std::optional<std::string> readPlatformUUID();

} // namespace quorlin
