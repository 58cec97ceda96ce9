// The approvals file approved.json, beside settings.json in the application's
// folder, and the machine mark that binds it to one computer. The file is one
// JSON object: "agreed" (assignment id as upper-case UUID text → terms text)
// and "machine" (the mark). A file whose mark is not this computer's gives no
// answers, so a settings folder copied to another computer, or an approvals
// file written by another program, never lets an outside assignment run
// unasked. The application reads and writes the file; here are only its bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "QuorlinCore/Approvals/Approvals.hpp"

namespace quorlin {

// 64 lower-case hexadecimal digits: the SHA-256 of a fixed prefix followed by
// the computer's raw identifier, so the identifier itself never reaches the file.
struct Approvals::MachineMark {
    std::string text;

    explicit MachineMark(std::string_view rawIdentifier);

    friend bool operator==(const MachineMark&, const MachineMark&) = default;
};

namespace ApprovalsFile {

inline constexpr std::string_view fileName = "approved.json";

// A longer file is never read, and never carried over.
inline constexpr std::size_t maxBytes = 2'000'000;

// What the mark's digest starts with. It stays the same in every release:
// another value would make every existing file read as another computer's.
inline constexpr std::string_view markPrefix = "quorlin-approvals-mark-1";
static_assert(markPrefix.size() == 24);

// The mark of a raw identifier, or none without one (an empty identifier
// counts as none).
std::optional<Approvals::MachineMark> mark(const std::optional<std::string>& rawIdentifier);

// The line the program shows when there is no mark: answers are then kept in
// memory only and nothing is written, and the user should know why the same
// questions come back at the next start. `why` says what went wrong.
std::string noMarkNotice(std::string_view why);

} // namespace ApprovalsFile

} // namespace quorlin
