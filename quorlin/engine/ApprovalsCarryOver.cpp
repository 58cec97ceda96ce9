#include "quorlin/engine/ApprovalsCarryOver.hpp"

#include <exception>
#include <utility>

#include "quorlin/platform/AppFiles.hpp"
#include "quorlin/platform/MachineID.hpp"

namespace quorlin {

ApprovalsCarryOver::Outcome ApprovalsCarryOver::run(
    const FileReader& file, const std::optional<Approvals::MachineMark>& machine, const FileWriter& write) const
{
    if (settled())
        return Outcome::settledBefore;
    if (!usedBefore) {
        settle();
        return Outcome::newHere;
    }
    // Without this computer's mark the file cannot be made ours; a later
    // start that can read the identifier carries it over.
    if (!machine)
        return Outcome::markUnknown;
    const std::optional<std::string> bytes = file();
    const std::optional<std::string> carried = bytes ? Approvals::carriedOver(*bytes, *machine) : std::nullopt;
    // A file that cannot be read now is treated as none: its answers are
    // asked for again rather than carried over at some later start.
    if (!carried) {
        settle();
        return Outcome::nothingToCarry;
    }
    if (!write(*carried))
        return Outcome::notWritten;
    settle();
    return Outcome::carried;
}

ApprovalsCarryOver ApprovalsCarryOver::live(const std::optional<UserDefaults::Domain>& startDomain,
    std::function<std::optional<UserDefaults::Domain>()> current, std::function<void()> settle)
{
    ApprovalsCarryOver carryOver;
    carryOver.usedBefore = UserDefaults::flag(startDomain, launchedBeforeKey);
    carryOver.settled = [current = std::move(current)] { return UserDefaults::flag(current(), settledKey); };
    carryOver.settle = std::move(settle);
    return carryOver;
}

ApprovalsCarryOver::Outcome ApprovalsCarryOver::runAtLaunch(UserDefaults& defaults, const MachineID& machineID)
{
    const ApprovalsCarryOver carryOver = live(
        defaults.domain(), [&defaults] { return defaults.domain(); },
        // A defaults file that is not ours to rewrite stays as it is; the
        // next start settles again.
        [&defaults] { defaults.set(settledKey, JSONValue::boolean(true)); });
    const auto file = [] { return AppFiles::read(AppFiles::approvedURL(), ApprovalsFile::maxBytes); };
    const auto write = [](const std::string& bytes) {
        try {
            AppFiles::makeFolder(AppFiles::folder());
            AppFiles::write(bytes, AppFiles::approvedURL());
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    return carryOver.run(file, machineMark(machineID).mark, write);
}

} // namespace quorlin
