// This computer's raw identifier, which the approvals file's machine mark is
// made from, so that answers given here never let an outside assignment run
// unasked on another computer. On Linux it is systemd's machine id.
#pragma once

#include <optional>
#include <string>

#include "QuorlinCore/Approvals/ApprovalsFile.hpp"

namespace quorlin {

class MachineID {
public:
    // The identifier, or why there is none, in plain words for the notice.
    struct Reading {
        std::optional<std::string> identifier;
        std::string problem;

        friend bool operator==(const Reading&, const Reading&) = default;
    };

    virtual ~MachineID() = default;

    // Never throws.
    virtual Reading read() const = 0;
};

// This computer's mark for the approvals file, or none with the line that
// tells the user why answers will not be kept past this run.
struct MachineMarkReading {
    std::optional<Approvals::MachineMark> mark;
    // Empty when there is a mark.
    std::string notice;
};
MachineMarkReading machineMark(const MachineID& source);

} // namespace quorlin
