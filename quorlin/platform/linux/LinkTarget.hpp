// Where a symbolic link at a path leads. Settings kept in a dotfiles
// repository are links into it, and the program reads and writes through
// them as an editor does; a link that leads nowhere is named, never replaced.
#pragma once

#include <string>

#include <sys/types.h>

namespace quorlin::LinkTarget {

struct End {
    enum class Kind {
        // the path is not a symbolic link (or nothing is there)
        notALink,
        // the links lead to something that exists; `place` is its path with
        // every link resolved
        reached,
        // the last link names a place where nothing is; `place` is that place
        nothing,
        // the links lead round in a loop, or through more links than the
        // system follows
        loop,
        // a link or a folder on the way cannot be read; `error` says why
        unreadable,
    };

    Kind kind = Kind::notALink;
    std::string place;
    int error = 0;
};

// Follows the links at the path, one by one. Never throws.
End of(const std::string& path);

// What the link is, for a person: "a link to a file that does not exist
// (<place>)" or "a link in a loop of links that never reaches a file"; empty
// for an end that is a file or no link at all.
std::string description(const End& end);

// What is at the path by its mode, when it is not a regular file: "a
// folder", "a pipe", "a device", "a socket"; empty for a regular file.
std::string kindOf(mode_t mode);

} // namespace quorlin::LinkTarget
