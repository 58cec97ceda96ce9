// settings.json as the program understands it: the JSON tree as read (kept
// whole, so a save can write back everything the program does not use), the
// settings built from it, and what reading kept or ignored. Reading is
// forgiving per assignment: one that cannot be read stays in the tree
// untouched and is reported, and the rest still applies. Assignments without
// a usable id get one derived from their content, so the same file always
// gives the same ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "QuorlinCore/Foundation/JSONValue.hpp"
#include "QuorlinCore/Settings/Settings.hpp"

namespace quorlin {

class SettingsFile {
public:
    // What reading kept or ignored.
    struct Note {
        enum class Kind {
            // count assignments were left in the file unread
            kept,
            // count assignments have an "action" and a "shortcut" naming different keys
            twoKeys,
            // the file's version (its whole part, at most 10^15) is above the current one
            newer,
            // count assignments name a group id missing under "appGroups"
            missingGroups,
        };

        Kind kind = Kind::kept;
        std::int64_t count = 0;

        static Note kept(std::int64_t n) { return { Kind::kept, n }; }
        static Note twoKeys(std::int64_t n) { return { Kind::twoKeys, n }; }
        static Note newer(std::int64_t version) { return { Kind::newer, version }; }
        static Note missingGroups(std::int64_t n) { return { Kind::missingGroups, n }; }

        friend bool operator==(const Note&, const Note&) = default;
    };

    // Why a whole file cannot be read.
    class ReadError : public std::runtime_error {
    public:
        enum class Kind { tooManyAssignments, notAnObject };

        static ReadError tooManyAssignments(std::int64_t count);
        static ReadError notAnObject();

        Kind kind;
        // The elements of "assignments" (tooManyAssignments only).
        std::int64_t count = 0;

        friend bool operator==(const ReadError& a, const ReadError& b)
        {
            return a.kind == b.kind && a.count == b.count;
        }

    private:
        ReadError(Kind kind, std::int64_t count);
    };

    // An "assignments" array with more elements makes the file unreadable.
    static constexpr std::size_t maxAssignments = 2000;
    // At most this many detail lines; the rest are counted in one closing line.
    static constexpr std::size_t maxDetails = 20;

    // Parses the bytes and reads the tree. Throws JSONValue::ParseError,
    // ReadError, or the JSONDecodeError of a member outside "assignments"
    // that the settings refuse ("tuning" not an object, "assignments" not a list).
    static SettingsFile read(std::string_view bytes);
    // The file form of a settings value (a new file). Throws
    // std::invalid_argument for a number that is not finite.
    explicit SettingsFile(const Settings& settings);
    // Reads a parsed tree; throws as read() does, apart from parsing.
    explicit SettingsFile(JSONValue tree);
    // Reads a tree made from `earlier`'s: where known[i] is set, the tree's
    // "assignments" element i is, to the byte, the element earlier read at
    // that place, and the assignment earlier read from it is moved over
    // instead of read again. Gives what SettingsFile(tree) gives; a long
    // file's save then reads only the elements it changed. Throws as
    // SettingsFile(tree) does.
    SettingsFile(JSONValue tree, SettingsFile&& earlier, const std::vector<std::optional<std::size_t>>& known);

    // The file's top-level object as read; the only change is the "id" of an
    // assignment that was given a derived id.
    const JSONValue& tree() const { return tree_; }
    const Settings& settings() const { return settings_; }
    // Each kind at most once, in the order kept, twoKeys, missingGroups, newer.
    const std::vector<Note>& notes() const { return notes_; }
    // One line per finding, each through plain(), at most 20, then possibly
    // "… and <count> more".
    const std::vector<std::string>& details() const { return details_; }
    // Where the assignments that were read stand in the file's "assignments"
    // list, from 0: the k-th is settings().assignments[k], and the tree's
    // element there holds its members as read (with a derived "id" written in).
    const std::vector<std::size_t>& readIndices() const { return readIndices_; }
    // Of the "assignments" elements, by place, those a save left in the form
    // it writes them, so that tidying one again would give it back unchanged;
    // empty for a file that was read rather than saved.
    const std::vector<bool>& tidied() const { return tidied_; }
    void setTidied(std::vector<bool> tidied) { tidied_ = std::move(tidied); }
    // The tree, moved out for a save that builds the next file from it; what
    // was read from it stays for SettingsFile(tree, earlier, known).
    JSONValue takeTree() { return std::move(tree_); }

    // The reason text of any error, through plain().
    static std::string reason(const std::exception& error);
    // The text made safe to show on one line: line and paragraph separators,
    // controls, format characters, surrogates, private-use and unassigned
    // code points become "?"; beyond 240 characters it is cut to 240 and "…".
    static std::string plain(std::string_view text);

    // Two 64-bit FNV-1a hashes of the bytes: from the standard offset basis,
    // and from that basis with its 32-bit halves swapped.
    static std::pair<std::uint64_t, std::uint64_t> contentHashes(std::string_view bytes);
    // Both hashes continued over the 8 bytes of the occurrence number (least
    // significant first), their 16 bytes most significant first, marked as a
    // version-8 UUID of the RFC 4122 variant.
    static UUID stableID(std::uint64_t first, std::uint64_t second, std::uint64_t index);
    // The version of the top-level members when it is a number above the
    // current version: its whole part, capped at 10^15.
    static std::optional<std::int64_t> newerVersion(const JSONValue::Object& members);
    // Reads one element of "assignments" by the assignment rules, as it
    // stands (its "id" must already be usable). Throws JSONDecodeError.
    static Assignment decodeAssignment(const JSONValue& element);

private:
    SettingsFile() = default;
    // known and earlier as in the constructor above; none reads every element.
    void readTree(JSONValue tree, SettingsFile* earlier = nullptr,
        const std::vector<std::optional<std::size_t>>* known = nullptr);

    JSONValue tree_;
    Settings settings_;
    std::vector<Note> notes_;
    std::vector<std::string> details_;
    std::vector<std::size_t> readIndices_;
    std::vector<bool> tidied_;
};

} // namespace quorlin
