/*
 * Turns the machine's identifier into a mark for the approvals file; the reading's problem is used
 * only when no mark comes out.
 */
#include "quorlin/platform/MachineID.hpp"

#include <optional>
#include <utility>

namespace quorlin {

MachineMarkReading machineMark(const MachineID& source)
{
    const MachineID::Reading reading = source.read();
    if (std::optional<Approvals::MachineMark> mark = ApprovalsFile::mark(reading.identifier))
        return MachineMarkReading { std::move(mark), {} };
    return MachineMarkReading { std::nullopt, ApprovalsFile::noMarkNotice(reading.problem) };
}

} // namespace quorlin
