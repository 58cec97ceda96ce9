// The settings disk on a real file: the four operations of SettingsDisk on
// one path. All four follow symbolic links: a settings file kept elsewhere
// (a dotfiles repository) stays a link, and a link that leads to no file is
// never replaced.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Settings/SettingsDisk.hpp"

namespace quorlin {

class FileSettingsDisk final : public SettingsDisk {
public:
    // The name the unreadable file is kept under, beside the settings file.
    static constexpr const char* brokenName = "settings.broken.json";

    // The disk on the file at the path.
    explicit FileSettingsDisk(std::string path);

    Reading read() const override { return readFile(path_); }
    void write(const std::string& bytes) override { writeFile(bytes, path_); }
    std::vector<std::string> setAside() override { return setAsideFile(path_); }
    std::optional<Stamp> stamp() const override { return stampFile(path_); }

    // The same operations on any path.

    // Never throws (see SettingsDiskReader::readFile).
    static Reading readFile(const std::string& path);

    // Makes the file's folder (0700, with its parents) and replaces the file
    // whole with the bytes, mode 0600. Where the path is a link, the file it
    // leads to is replaced instead, whole and beside itself, keeping its
    // mode; a link that leads nowhere, round in a loop or to something other
    // than a file is left as it is and the write throws, naming it. Throws
    // with the system's reason.
    static void writeFile(const std::string& bytes, const std::string& path);

    // Keeps the file's present content as "settings.broken.json" beside it,
    // before a write replaces the file. The file itself stays where it is until
    // that write's rename replaces it, so a crash in between leaves the old file
    // in place, never no file at all. A "settings.broken.json" that is already
    // there holds the only copy of an earlier unreadable file: unless it has the
    // same content, it is first renamed to the first free
    // "settings.broken-<n>.json" (n from 1), never deleted. Nothing at the path:
    // nothing happens. Where the path is a link to a file, a copy of that
    // file's bytes is kept. Answers the kept file's path, then the numbered path
    // the earlier one moved to, if it did. Throws std::system_error naming
    // the path that failed.
    static std::vector<std::string> setAsideFile(const std::string& path);

    // The file's size and modification time, links followed; none when its
    // attributes cannot be read.
    static std::optional<Stamp> stampFile(const std::string& path);

private:
    std::string path_;
};

} // namespace quorlin
