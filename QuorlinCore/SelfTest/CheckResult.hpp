// The unit every self-check group hands to the runner: a named verdict, and
// for a failed check the first mismatch it met.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quorlin {

// A check that has to let real time pass. It is started before the other
// checks, so that its waiting overlaps their work, and judged when the results
// are read, in its own place among them.
class LaterCheck {
public:
    virtual ~LaterCheck() = default;
    // Waits, boundedly, for what is still to come, then judges like a check
    // body: false with a noted mismatch.
    virtual bool finish() = 0;
};

struct CheckResult {
    std::string name;
    bool passed = false;
    // Why a failed check failed: what was expected, what came, in which row.
    std::string reason {};
    // Until settleLater() gives this place its verdict: the check it waits for.
    std::shared_ptr<LaterCheck> later {};

    friend bool operator==(const CheckResult&, const CheckResult&) = default;
};

using CheckResults = std::vector<CheckResult>;

// Collects a group's results in output order. Every body runs guarded: an
// exception thrown inside one check fails that check alone, so one broken
// fixture never hides the verdicts of the checks after it.
class CheckList {
public:
    // A body that gives false without noting a mismatch (`expect`,
    // `expectEqual`) is reported with the table row it stopped in, if any.
    void add(std::string name, const std::function<bool()>& body);
    void record(std::string name, bool passed, std::string reason = {});
    // Keeps a place for a check already started; settleLater() fills it.
    void addLater(std::string name, std::shared_ptr<LaterCheck> check);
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

// Gives every place kept for a later check its verdict, in order, guarded as
// CheckList::add guards a body.
void settleLater(CheckResults& results);

// What a check running under CheckList::add has met so far. Outside a check
// body the notes go nowhere.
namespace CheckNotes {

// Keeps `what` as the running check's reason unless an earlier mismatch is
// already kept; the current table row, if any, is named with it.
void mismatch(std::string what);
// The row an `eachRow` loop is at, or none.
void enterRow(std::size_t index, std::size_t count, std::string name);
void leaveRows();

template <class T> std::string describe(const T& value)
{
    if constexpr (std::same_as<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        return "“" + std::string(std::string_view(value)) + "”";
    } else if constexpr (requires(std::ostream & out) { out << value; }) {
        std::ostringstream out;
        out.precision(17);
        out << value;
        return out.str();
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        return value.has_value() ? describe(*value) : std::string("nothing");
    } else if constexpr (requires {
                             std::begin(value);
                             std::end(value);
                         }) {
        std::string text = "[";
        for (auto it = std::begin(value); it != std::end(value); ++it)
            text += (it == std::begin(value) ? "" : ", ") + describe(*it);
        return text + "]";
    } else {
        return "(a value without a text form)";
    }
}

template <class Row> std::string rowName(const Row& row)
{
    if constexpr (requires { row.name; })
        return describe(row.name);
    else
        return {};
}

} // namespace CheckNotes

// Inside a check body: gives `holds`, and when it does not, notes `what`.
inline bool expect(bool holds, std::string_view what)
{
    if (!holds)
        CheckNotes::mismatch(std::string(what));
    return holds;
}

// Inside a check body: gives whether `got` equals `expected`, and when it does
// not, notes both under `what`.
template <class Expected, class Got> bool expectEqual(std::string_view what, const Expected& expected, const Got& got)
{
    if (expected == got)
        return true;
    CheckNotes::mismatch(std::string(what) + (what.empty() ? "" : ": ") + "expected " + CheckNotes::describe(expected)
        + ", got " + CheckNotes::describe(got));
    return false;
}

// Walks an inline table so that a failing check names the row it failed in:
// `for (const auto& row : eachRow(rows))`. A row with a `name` member is named
// by it as well as by its number.
template <class Rows> class eachRow {
public:
    // A table given as a temporary is kept here for the loop's length.
    explicit eachRow(Rows&& rows)
        : rows_(std::forward<Rows>(rows))
    {
    }

    class iterator {
    public:
        using Inner = decltype(std::begin(std::declval<const std::remove_reference_t<Rows>&>()));
        iterator(Inner at, Inner end, std::size_t index, std::size_t count)
            : at_(at)
            , end_(end)
            , index_(index)
            , count_(count)
        {
        }
        decltype(auto) operator*() const
        {
            CheckNotes::enterRow(index_, count_, CheckNotes::rowName(*at_));
            return *at_;
        }
        iterator& operator++()
        {
            ++at_;
            ++index_;
            return *this;
        }
        bool operator!=(const iterator& other) const
        {
            const bool more = at_ != other.at_;
            if (!more)
                CheckNotes::leaveRows();
            return more;
        }

    private:
        Inner at_;
        Inner end_;
        std::size_t index_;
        std::size_t count_;
    };

    iterator begin() const
    {
        return { std::begin(rows_), std::end(rows_), 0, static_cast<std::size_t>(std::size(rows_)) };
    }
    iterator end() const { return { std::end(rows_), std::end(rows_), 0, 0 }; }

private:
    Rows rows_;
};

template <class Rows> eachRow(Rows&&) -> eachRow<Rows>;

} // namespace quorlin
