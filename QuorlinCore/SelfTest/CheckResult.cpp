/*
 * Runs check bodies guarded and turns each outcome into a named verdict with a reason. While a
 * body runs, the thread's `running` pointer leads to its notes, which the CheckNotes functions
 * fill and judged reads once the body is done. Ordinary checks are judged as they are added; a
 * later check only holds a place until settleLater judges it there.
 */
#include "QuorlinCore/SelfTest/CheckResult.hpp"

#include <exception>

namespace quorlin {

namespace {

struct Notes {
    std::string mismatch;
    std::optional<std::string> row;
};

// The notes of the check body now running on this thread; checks nest when a
// body runs a list of its own, so each body keeps its own and restores the
// one around it.
thread_local Notes* running = nullptr;

std::string rowText(std::size_t index, std::size_t count, const std::string& name)
{
    // The index counts from 0: index 2 of 5 without a name gives "row 3 of 5".
    std::string text = "row " + std::to_string(index + 1) + " of " + std::to_string(count);
    if (!name.empty())
        text += " (" + name + ")";
    return text;
}

std::string withRow(std::string what, const std::optional<std::string>& row)
{
    if (!row)
        return what;
    return *row + ": " + what;
}

// Runs `body` with notes of its own and gives its verdict.
CheckResult judged(std::string name, const std::function<bool()>& body)
{
    Notes notes;
    Notes* const outer = std::exchange(running, &notes);
    bool passed = false;
    std::string reason;
    try {
        passed = body();
        // A noted mismatch already carries its row, so only the fallback text has it added here.
        if (!passed)
            reason = !notes.mismatch.empty() ? notes.mismatch : withRow("the check did not hold", notes.row);
    } catch (const std::exception& error) {
        reason = withRow("threw: " + std::string(error.what()), notes.row);
    } catch (...) {
        reason = withRow("threw something that is not an exception", notes.row);
    }
    // Reached after a throw too, since both handlers fall through; otherwise `running` would point
    // at notes that are gone.
    running = outer;
    return { std::move(name), passed, passed ? std::string() : std::move(reason) };
}

} // namespace

void CheckNotes::mismatch(std::string what)
{
    // The row is fixed now, because the loop may move on before the body ends.
    if (running != nullptr && running->mismatch.empty())
        running->mismatch = withRow(std::move(what), running->row);
}

void CheckNotes::enterRow(std::size_t index, std::size_t count, std::string name)
{
    if (running != nullptr)
        running->row = rowText(index, count, name);
}

void CheckNotes::leaveRows()
{
    if (running != nullptr)
        running->row.reset();
}

void CheckList::add(std::string name, const std::function<bool()>& body)
{
    results_.push_back(judged(std::move(name), body));
}

void CheckList::addLater(std::string name, std::shared_ptr<LaterCheck> check)
{
    // Stored as not passed, so a place never settled counts as a failure.
    results_.push_back({ std::move(name), false, {}, std::move(check) });
}

void CheckList::record(std::string name, bool passed, std::string reason)
{
    results_.push_back({ std::move(name), passed, passed ? std::string() : std::move(reason) });
}

void CheckList::append(const CheckResults& results, const std::string& prefix)
{
    // The copy shares its pending check with the source list.
    for (const auto& result : results)
        results_.push_back({ prefix + result.name, result.passed, result.reason, result.later });
}

void CheckList::appendGroup(
    const std::string& groupName, const std::function<CheckResults()>& group, const std::string& prefix)
{
    try {
        append(group(), prefix);
    } catch (const std::exception& error) {
        results_.push_back({ prefix + groupName, false, "the group threw: " + std::string(error.what()) });
    } catch (...) {
        results_.push_back({ prefix + groupName, false, "the group threw something that is not an exception" });
    }
}

void settleLater(CheckResults& results)
{
    for (CheckResult& result : results) {
        // Moving the pointer out empties the place, so a second call skips it.
        if (const std::shared_ptr<LaterCheck> later = std::move(result.later))
            result = judged(std::move(result.name), [&later] { return later->finish(); });
    }
}

} // namespace quorlin
