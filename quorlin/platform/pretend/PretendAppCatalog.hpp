// Applications from tables, recording every id whose icon was asked for.
#pragma once

#include <QIcon>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quorlin/platform/AppCatalog.hpp"

namespace quorlin {

class PretendAppCatalog final : public AppCatalog {
public:
    std::map<std::string, QIcon, std::less<>> icons;
    std::vector<Listed> apps;
    std::vector<Workspace::FrontApp> windows;
    mutable std::vector<std::string> asked;

    std::optional<QIcon> icon(std::string_view bundleID) const override;
    std::vector<Listed> listed() const override { return apps; }
    std::vector<Workspace::FrontApp> windowApps() const override { return windows; }
    // Its tables change only as a check sets them: nothing to follow.
    void follow(QObject*, std::function<void()>) const override { }
};

} // namespace quorlin
