#include "quorlin/platform/pretend/PretendAppCatalog.hpp"

#include <QObject>

namespace quorlin {

std::optional<QIcon> PretendAppCatalog::icon(std::string_view bundleID) const
{
    asked.emplace_back(bundleID);
    const auto found = icons.find(bundleID);
    if (found == icons.end())
        return std::nullopt;
    return found->second;
}

void PretendAppCatalog::follow(QObject* context, std::function<void()> changed) const
{
    followers_.emplace_back(context, std::move(changed));
}

void PretendAppCatalog::tellChanged() const
{
    std::erase_if(followers_, [](const auto& follower) { return follower.first.isNull(); });
    // A follower may start another following as it hears.
    const auto heard = followers_;
    for (const auto& [context, changed] : heard)
        if (context)
            changed();
}

} // namespace quorlin
