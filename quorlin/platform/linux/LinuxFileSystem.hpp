// The facts the open rules ask of a file, from the real system: symbolic
// links followed one at a time, the file's status, its MIME type and the
// types it descends from (shared-mime-info through QMimeDatabase), and the
// default application of a type (GIO).
#pragma once

#include "QuorlinCore/Actions/OpenRules.hpp"

namespace quorlin {

class LinuxFileSystem final : public OpenRules::FileSystem {
public:
    // The most symbolic links followed for one path; one more, a link whose
    // target is gone, or a loop leaves nothing there.
    static constexpr int maxLinks = 8;

    std::optional<std::string> resolved(const std::string& path) const override;
    std::optional<Status> status(const std::string& resolvedPath) const override;
    std::vector<std::string> contentTypes(const std::string& resolvedPath) const override;
    std::string defaultHandler(const std::string& mimeType) const override;
};

} // namespace quorlin
