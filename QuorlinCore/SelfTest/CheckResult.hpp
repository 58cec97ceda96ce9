// The unit every self-check group hands to the runner: a named verdict.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quorlin {

struct CheckResult {
    std::string name;
    bool passed = false;

    friend bool operator==(const CheckResult&, const CheckResult&) = default;
};

using CheckResults = std::vector<CheckResult>;

// Collects a group's results in output order. Every body runs guarded: an
// exception thrown inside one check fails that check alone, so one broken
// fixture never hides the verdicts of the checks after it.
class CheckList {
public:
    void add(std::string name, const std::function<bool()>& body);
    void record(std::string name, bool passed);
    // Appends a whole group, each name behind `prefix`.
    void append(const CheckResults& results, const std::string& prefix = {});
    // Runs a whole group guarded: when the group itself throws, one failing
    // result under `groupName` stands for it.
    void appendGroup(
        const std::string& groupName, const std::function<CheckResults()>& group, const std::string& prefix = {});

    const CheckResults& results() const { return results_; }
    CheckResults take() { return std::move(results_); }

private:
    CheckResults results_;
};

} // namespace quorlin
