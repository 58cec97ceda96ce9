// The one-time carry-over, at start, of an approvals file written before
// files carried a machine mark: it is rewritten once with the same answers
// and this computer's mark, and the user defaults record that the step is
// settled, so that it never runs again. A computer that never ran an earlier
// release settles at once and never reads the file.
//
// This system has had no earlier release and no update component that
// records launches, so nothing writes the launched-before flag and every
// first start settles at once; the rest is built whole all the same, for a
// flag that a later packaging may write.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "QuorlinCore/Approvals/ApprovalsFile.hpp"
#include "QuorlinCore/Foundation/EnumNames.hpp"
#include "quorlin/platform/UserDefaults.hpp"

namespace quorlin {

class MachineID;

struct ApprovalsCarryOver {
    enum class Outcome : std::uint8_t { settledBefore, newHere, markUnknown, nothingToCarry, carried, notWritten };

    // The flag that records the step as settled.
    static constexpr std::string_view settledKey = "ApprovalsCarriedOver";
    // The flag that an earlier launch of the program left; read only.
    static constexpr std::string_view launchedBeforeKey = "LaunchedBefore";

    // The program ran on this computer before, so an unmarked file may be its.
    bool usedBefore = false;
    // Whether the step was settled before; asked afresh each time.
    std::function<bool()> settled;
    // Records that the step is settled.
    std::function<void()> settle;

    // The file's bytes, or none when there is none or it cannot be read.
    using FileReader = std::function<std::optional<std::string>()>;
    // Writes the file whole; false when it could not.
    using FileWriter = std::function<bool(const std::string&)>;

    // One pass. Settled before: nothing happens. Not used before: settled at
    // once, the file unread. No mark: nothing is read, written or settled, so
    // a start that can read the identifier tries again. A file that is not
    // an unmarked approvals file, or none: settled, nothing written. A failed
    // write: not settled, so the next start tries again.
    Outcome run(
        const FileReader& file, const std::optional<Approvals::MachineMark>& machine, const FileWriter& write) const;

    // The carry-over of a defaults domain: `startDomain` as it was when the
    // program started (a launched-before flag written later in the same run
    // does not count), `current` read afresh for the settled flag. Either
    // flag counts only as the JSON `true` under its exact key.
    static ApprovalsCarryOver live(const std::optional<UserDefaults::Domain>& startDomain,
        std::function<std::optional<UserDefaults::Domain>()> current, std::function<void()> settle);

    // The program's single pass at the normal start, before the engine is
    // built: the defaults and the machine id given, and approved.json in the
    // application folder. Never run by the self-test.
    static Outcome runAtLaunch(UserDefaults& defaults, const MachineID& machineID);
};

template <> struct EnumNames<ApprovalsCarryOver::Outcome> {
    using O = ApprovalsCarryOver::Outcome;
    static constexpr std::array<std::pair<O, std::string_view>, 6> table { {
        { O::settledBefore, "settledBefore" },
        { O::newHere, "newHere" },
        { O::markUnknown, "markUnknown" },
        { O::nothingToCarry, "nothingToCarry" },
        { O::carried, "carried" },
        { O::notWritten, "notWritten" },
    } };
};

} // namespace quorlin
