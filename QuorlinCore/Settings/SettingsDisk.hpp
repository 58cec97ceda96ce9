// How the settings store reaches settings.json: four file operations behind
// an abstract class, so the running program uses the real file and the
// self-checks a pretend disk with a pretend clock. The disk decides what
// counts as missing, unreadable or too large; it never parses. The operations
// on the real file live in the application (quorlin/platform/SettingsDiskReader).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

class SettingsDisk {
public:
    // Larger files are never read: a runaway or wrong file never enters memory.
    static constexpr std::int64_t sizeLimit = 2'000'000; // bytes
    // Why something that is not a regular file (a folder, a device, a pipe)
    // cannot be read. The words of the error EFTYPE, which Linux lacks.
    static constexpr std::string_view wrongTypeReason = "Inappropriate file type or format";

    // The file as it is now.
    struct Reading {
        enum class Kind {
            // the whole file
            data,
            // over the limit, not read; `size` is its size in bytes
            tooLarge,
            // there, but cannot be read; `reason` says why, in the system's words
            failed,
            // nothing at the place, or a link that leads to nothing (then
            // `reason` says what the link is)
            missing,
        };

        Kind kind = Kind::missing;
        std::string bytes;
        std::int64_t size = 0;
        std::string reason;

        static Reading data(std::string bytes);
        static Reading tooLarge(std::int64_t size);
        static Reading failed(std::string reason);
        static Reading missing();
        // A link at the place that reaches no file (it leads nowhere, or
        // round in a loop): nothing to read, though something is there. The
        // words say what the link is ("a link to a file that does not exist
        // (<place>)").
        static Reading linkToNothing(std::string what);

        // Same case and same payload (bytes compared byte for byte).
        friend bool operator==(const Reading&, const Reading&) = default;
    };

    // A cheap sign that the file may have changed.
    struct Stamp {
        std::optional<std::chrono::system_clock::time_point> modified;
        std::int64_t size = 0; // bytes

        friend bool operator==(const Stamp&, const Stamp&) = default;
    };

    virtual ~SettingsDisk() = default;

    // Never throws.
    virtual Reading read() const = 0;
    // Replaces the file with the bytes; throws on failure.
    virtual void write(const std::string& bytes) = 0;
    // Moves the file out of the way before a replacement; throws on failure.
    // Answers where it went, then where an earlier file kept there went
    // (paths, to tell the user); none when nothing was there.
    virtual std::vector<std::string> setAside() = 0;
    // None when the file's attributes cannot be read.
    virtual std::optional<Stamp> stamp() const = 0;
};

} // namespace quorlin
