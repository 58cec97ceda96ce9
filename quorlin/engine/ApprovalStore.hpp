// The engine's holder of the user's answers to assignments that came from
// outside the settings window, with this computer's mark. The answers are
// written to approved.json whenever they change, and only with a mark: a
// computer whose mark cannot be made keeps its answers for this run alone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Approvals/Approvals.hpp"
#include "QuorlinCore/Approvals/ApprovalsFile.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

class ApprovalStore {
public:
    using Reader = std::function<std::optional<std::string>()>;
    using Writer = std::function<void(const std::string&)>;

    // Reads the answers once, and only with a mark: without one nothing is
    // agreed and the reader is not called.
    ApprovalStore(std::optional<Approvals::MachineMark> machine, const Reader& read, Writer write);
    // The same with the file's bytes given.
    ApprovalStore(std::optional<Approvals::MachineMark> machine, const std::optional<std::string>& file, Writer write);

    const Approvals& list() const { return list_; }
    const std::optional<Approvals::MachineMark>& machine() const { return machine_; }

    bool covers(const Assignment& assignment, const std::vector<AppGroup>& groups) const;
    void agree(const Assignment& assignment, const std::vector<AppGroup>& groups);
    void forget(const UUID& id);
    void windowChanged(const Settings& from, const Settings& to, const Settings* inUse);

    // The bytes of approved.json in the application folder: only a regular
    // file (never a link, folder, pipe or device) of at most the file limit.
    static std::optional<std::string> readFile();
    static std::optional<std::string> readFile(const std::string& path);
    // Writes approved.json whole, the folder made 0700 and the file 0600;
    // false when it could not be written.
    static bool writeFile(const std::string& bytes);
    static bool writeFile(const std::string& bytes, const std::string& path);

private:
    void keep(Approvals changed);

    Approvals list_;
    std::optional<Approvals::MachineMark> machine_;
    Writer write_;
};

} // namespace quorlin
