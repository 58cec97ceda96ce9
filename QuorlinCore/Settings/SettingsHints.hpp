// The hints about a settings file that could be read: one line each for the
// parts that are nevertheless not used as written, and why: names the program
// does not know, values of the wrong kind, numbers outside their range, lists
// that are too long, groups and shapes that are dropped, and assignments that
// can never do anything. The reader reports only what it cannot read at all;
// the hints compare the file's JSON tree with the settings read from it.
// All texts are fixed English; places are paths such as "tuning" or
// "assignments[2].apps".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "QuorlinCore/Settings/SettingsFile.hpp"

namespace quorlin::SettingsHints {

// The walk collects at most this many lines; further hints are only counted.
inline constexpr std::size_t mostLines = 200;
// Unknown names listed per object; the rest are counted.
inline constexpr std::size_t mostNames = 200;
// Elements of "appGroups" and of "drawing.shapes" that are looked at.
inline constexpr std::size_t mostElements = 200;
// Lines that a list of findings shows before its closing count.
inline constexpr std::size_t shownLines = 20;

struct Walk {
    // In the order the hints arise, at most mostLines.
    std::vector<std::string> lines;
    // Hints found but not put into `lines`.
    std::int64_t more = 0;

    friend bool operator==(const Walk&, const Walk&) = default;
};

// One pass over the file: its top-level members (empty when the tree is not
// an object), the settings read, where the assignments read stand in the
// file's "assignments" list (SettingsFile::readIndices()), and the interface
// language codes to judge "language" against (none: not judged). Never throws.
Walk walk(const JSONValue::Object& members, const Settings& settings, const std::vector<std::size_t>& readIndices,
    const std::optional<std::vector<std::string>>& languages);

// The hint lines of a read file as shown: the first 20 lines of the walk, each
// made safe for one line, then "… and <N> more" when anything was left off.
std::vector<std::string> hints(const SettingsFile& file, const std::optional<std::vector<std::string>>& languages);

// A whole number as an integer ("15", "40"); any other as the shortest text
// that reads back as the same double ("0.4").
std::string numberText(double value);

} // namespace quorlin::SettingsHints
