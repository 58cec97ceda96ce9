// The running program's launcher, on the user's desktop. Only the running
// program makes one: the checks and the snapshots record instead.
// Launching goes through GIO, which turns a desktop file's Exec line into an
// argument list and starts the program directly, never through a shell, so a
// file or link reaches the program as one argument, unchanged.
#pragma once

#include <optional>
#include <string>

#include "quorlin/platform/AppLauncher.hpp"

namespace quorlin {

class GioAppLauncher final : public AppLauncher {
public:
    std::optional<std::string> appName(const std::string& id) const override;
    std::string folderHandler() const override;
    bool launch(const std::string& id) override;
    bool launch(const std::string& id, const std::string& path) override;
    bool openLink(const std::string& uri) override;
    bool reveal(const std::string& path) override;
};

} // namespace quorlin
