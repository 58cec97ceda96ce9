// Applications from tables, recording every id whose icon was asked for.
#pragma once

#include <QIcon>
#include <QPointer>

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
    void follow(QObject* context, std::function<void()> changed) const override;
    // Tells the followers whose context still lives that the tables changed.
    void tellChanged() const;

private:
    mutable std::vector<std::pair<QPointer<QObject>, std::function<void()>>> followers_;
};

} // namespace quorlin
