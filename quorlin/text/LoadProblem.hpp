// One thing the settings store tells the user about the settings file: why the
// file cannot be used at all, or what reading it had to keep or ignore. Its
// text is looked up in the interface language when it is shown.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <variant>
#include <vector>

namespace quorlin {

struct LoadProblem {
    enum class Kind {
        tooLarge, // kb, maxKB
        notJSON, // path, detail
        missing, // path
        wrongType, // path
        other, // text, shown as it is
        kept, // count
        twoKeys, // count
        missingGroups, // count
        newer,
    };

    Kind kind = Kind::other;
    std::int64_t first = 0; // kb, or the count of kept, twoKeys and missingGroups
    std::int64_t second = 0; // maxKB
    std::string path; // notJSON, missing, wrongType
    std::string detail; // notJSON's detail, or the text of other

    // The largest settings file read or written, in thousands of bytes.
    static constexpr std::int64_t maxKB = 2000;

    static LoadProblem tooLarge(std::int64_t kb, std::int64_t maxKB);
    static LoadProblem notJSON(std::string path, std::string detail);
    static LoadProblem missing(std::string path);
    static LoadProblem wrongType(std::string path);
    static LoadProblem other(std::string text);
    static LoadProblem kept(std::int64_t count);
    static LoadProblem twoKeys(std::int64_t count);
    static LoadProblem missingGroups(std::int64_t count);
    static LoadProblem newer();

    // A reading refused for its size: the size in whole thousands of bytes
    // (rounded down) against the limit.
    static LoadProblem fromTooLargeReading(std::uint64_t bytes);
    // A reading that failed with a reason of its own.
    static LoadProblem fromFailedReading(std::string text);
    // An error thrown while reading: a JSON syntax error is "not JSON" with
    // no path and the error's one-line description; any other error is
    // `other` with its message.
    static LoadProblem fromError(const std::exception& error);

    // One step of a decoding path: a member name or an element index.
    using PathKey = std::variant<std::string, std::int64_t>;
    // ".drawing.shapes[1]": ".name" per member, "[n]" per element; empty at
    // the top of the file.
    static std::string contextPath(const std::vector<PathKey>& keys);

    // Whether the problem means the file cannot be used at all.
    bool isBroken() const;

    // The problem in words, in the interface language.
    std::string text() const;

    friend bool operator==(const LoadProblem&, const LoadProblem&) = default;
};

} // namespace quorlin
