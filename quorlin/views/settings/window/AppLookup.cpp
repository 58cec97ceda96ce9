#include "quorlin/views/settings/window/AppLookup.hpp"

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Settings/Settings.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"

#include <QApplication>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

namespace quorlin {

namespace {

// The names the applications the default assignments name give themselves,
// for where they are not installed: a name made from the id would show
// "google-chrome" beside "Chrome", and Debian's package beside its Flatpak.
std::optional<std::string> defaultAlternativeName(std::string_view bundleID)
{
    static constexpr std::pair<std::string_view, std::string_view> names[] {
        { "firefox-esr", "Firefox ESR" },
        { "firefox", "Firefox" },
        { "org.mozilla.firefox", "Firefox" },
        { "chromium", "Chromium" },
        { "org.chromium.Chromium", "Chromium" },
        { "google-chrome", "Google Chrome" },
        { "com.google.Chrome", "Google Chrome" },
        { "org.gnome.Nautilus", "GNOME Files" },
        { "org.kde.dolphin", "Dolphin" },
        { "thunar", "Thunar" },
        { "nemo", "Nemo" },
    };
    for (const auto& [id, name] : names)
        if (id == bundleID)
            return std::string(name);
    return std::nullopt;
}

} // namespace

std::vector<AppLookup::Application> AppLookup::byApplication(const std::vector<std::string>& bundleIDs) const
{
    std::vector<Application> found;
    // Found by name through an index: the row of a long settings file names
    // thousands of applications, and a search of the list for each grew with
    // the square of them. A name made from an id ("chromium") and one a
    // desktop file or a Flatpak id gives ("Chromium") are one application:
    // names are matched without their case.
    std::unordered_map<std::string, std::size_t> byName;
    for (const std::string& bundleID : bundleIDs) {
        std::string name = displayName(bundleID);
        const auto [place, fresh]
            = byName.try_emplace(QString::fromStdString(name).toCaseFolded().toStdString(), found.size());
        if (fresh) {
            found.push_back({ std::move(name), { bundleID } });
            continue;
        }
        Application& application = found[place->second];
        std::vector<std::string>& ids = application.ids;
        if (std::find(ids.begin(), ids.end(), bundleID) != ids.end())
            continue;
        // The name an installed application gives itself, not one made from
        // an id that is missing.
        if (isInstalled && isInstalled(bundleID)
            && std::none_of(ids.begin(), ids.end(), [this](const std::string& id) { return isInstalled(id); }))
            application.name = std::move(name);
        ids.push_back(bundleID);
    }
    return found;
}

bool AppLookup::isDefaultAlternative(const Application& application) const
{
    const auto named = [](const std::string& id) {
        const auto in = [&id](const auto& list) { return std::find(list.begin(), list.end(), id) != list.end(); };
        return in(Settings::defaultBrowsers) || in(Settings::defaultFileManagers);
    };
    return !application.ids.empty() && std::all_of(application.ids.begin(), application.ids.end(), named)
        && std::none_of(
            application.ids.begin(), application.ids.end(), [this](const std::string& id) { return isInstalled(id); });
}

AppLookup::Shown AppLookup::shown(const std::vector<std::string>& bundleIDs, std::string_view keep) const
{
    Shown shown;
    for (Application& application : byApplication(bundleIDs)) {
        const bool kept
            = !keep.empty() && std::find(application.ids.begin(), application.ids.end(), keep) != application.ids.end();
        (!kept && isDefaultAlternative(application) ? shown.notInstalled : shown.applications)
            .push_back(std::move(application));
    }
    return shown;
}

QIcon AppLookup::firstIcon(const Application& application) const
{
    for (const std::string& id : application.ids)
        if (QIcon found = icon(id); !found.isNull())
            return found;
    return {};
}

bool AppLookup::reachesNoApp(const AppScope& scope) const
{
    if (scope.mode != AppScope::Mode::only || !scope.groups.empty())
        return false;
    const Shown named = shown(scope.bundleIDs);
    return named.applications.empty() && !named.notInstalled.empty();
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
    lookup.displayName = [&names](std::string_view bundleID) {
        if (!(OpenRules::isBundleID(bundleID) && names.installedName(bundleID).has_value()))
            if (std::optional<std::string> known = defaultAlternativeName(bundleID))
                return *known;
        return appDisplayName(bundleID, names);
    };
    lookup.runningApps = [] { return std::vector<Running>(); };
    lookup.chooseApp = [] { return std::optional<std::string>(); };
    return lookup;
}

} // namespace quorlin
