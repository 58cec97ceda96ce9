#include "QuorlinCore/SelfTest/CheckResult.hpp"

#include <exception>

namespace quorlin {

void CheckList::add(std::string name, const std::function<bool()>& body)
{
    bool passed = false;
    try {
        passed = body();
    } catch (const std::exception&) {
        passed = false;
    } catch (...) {
        passed = false;
    }
    results_.push_back({ std::move(name), passed });
}

void CheckList::record(std::string name, bool passed)
{
    results_.push_back({ std::move(name), passed });
}

void CheckList::append(const CheckResults& results, const std::string& prefix)
{
    for (const auto& result : results)
        results_.push_back({ prefix + result.name, result.passed });
}

void CheckList::appendGroup(
    const std::string& groupName, const std::function<CheckResults()>& group, const std::string& prefix)
{
    try {
        append(group(), prefix);
    } catch (...) {
        results_.push_back({ prefix + groupName, false });
    }
}

} // namespace quorlin
