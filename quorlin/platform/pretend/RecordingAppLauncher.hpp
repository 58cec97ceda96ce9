// Knows the applications it is given and records what it is asked to start;
// it starts nothing. `startsSucceed` stands for the desktop's answer.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quorlin/platform/AppLauncher.hpp"

namespace quorlin {

class RecordingAppLauncher final : public AppLauncher {
public:
    std::optional<std::string> appName(const std::string& id) const override;
    std::string folderHandler() const override { return folders; }
    bool launch(const std::string& id) override;
    bool launch(const std::string& id, const std::string& path) override;
    bool openLink(const std::string& uri) override;
    bool reveal(const std::string& path) override;

    // Installed applications: id to name.
    std::map<std::string, std::string> apps;
    std::string folders;
    bool startsSucceed = true;
    // "app <id>", "file <id> <path>", "link <uri>" or "reveal <path>", in order.
    std::vector<std::string> started;
};

} // namespace quorlin
