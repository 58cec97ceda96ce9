#include "quorlin/views/settings/window/AppLookup.hpp"

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

#include <QApplication>

#include <algorithm>
#include <unordered_map>

namespace quorlin {

std::vector<AppLookup::Application> AppLookup::byApplication(const std::vector<std::string>& bundleIDs) const
{
    std::vector<Application> found;
    // Found by name through an index: the row of a long settings file names
    // thousands of applications, and a search of the list for each grew with
    // the square of them.
    std::unordered_map<std::string, std::size_t> byName;
    for (const std::string& bundleID : bundleIDs) {
        std::string name = displayName(bundleID);
        const auto [place, fresh] = byName.try_emplace(name, found.size());
        if (fresh) {
            found.push_back({ std::move(name), { bundleID } });
            continue;
        }
        std::vector<std::string>& ids = found[place->second].ids;
        if (std::find(ids.begin(), ids.end(), bundleID) == ids.end())
            ids.push_back(bundleID);
    }
    return found;
}

QIcon AppLookup::firstIcon(const Application& application) const
{
    for (const std::string& id : application.ids)
        if (QIcon found = icon(id); !found.isNull())
            return found;
    return {};
}

AppLookup AppLookup::system(const AppCatalog& apps)
{
    AppLookup lookup = table(shownAppNames());
    // Fixed names stand for applications that need not be installed or run.
    if (usesFixedAppNames())
        return lookup;
    lookup.isInstalled = [](std::string_view bundleID) { return appIsInstalled(bundleID); };
    lookup.icon = [&apps](std::string_view bundleID) { return appIcon(apps, bundleID).value_or(QIcon()); };
    lookup.runningApps = [&apps] {
        std::vector<Running> running;
        // The program's own windows are no target for its gestures.
        for (AppChoice& app : quorlin::runningApps(apps))
            if (app.first != Workspace::ownAppID)
                running.push_back({ std::move(app.first), std::move(app.second) });
        return running;
    };
    lookup.chooseApp = [&apps] { return quorlin::chooseApp(apps, QApplication::activeWindow()); };
    return lookup;
}

AppLookup AppLookup::table(const AppNames& names)
{
    AppLookup lookup;
    lookup.isInstalled = [&names](std::string_view bundleID) {
        return OpenRules::isBundleID(bundleID) && names.installedName(bundleID).has_value();
    };
    lookup.icon = [](std::string_view) { return QIcon(); };
    lookup.displayName = [&names](std::string_view bundleID) { return appDisplayName(bundleID, names); };
    lookup.runningApps = [] { return std::vector<Running>(); };
    lookup.chooseApp = [] { return std::optional<std::string>(); };
    return lookup;
}

} // namespace quorlin
