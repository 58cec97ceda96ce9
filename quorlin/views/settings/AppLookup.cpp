/*
 * Fills in the functions through which the settings ask about applications. The table version
 * answers from given names and offers no icons, running applications or choice. The system version
 * starts from it and, unless fixed names are in use, swaps in functions that ask the desktop,
 * keeping only displayName.
 */
#include "quorlin/views/settings/AppLookup.hpp"

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "quorlin/platform/AppNames.hpp"
#include "quorlin/platform/Workspace.hpp"
#include "quorlin/views/settings/AppChoices.hpp"

#include <QApplication>

namespace quorlin {

AppLookup AppLookup::system()
{
    AppLookup lookup = table(shownAppNames());
    // Fixed names stand for applications that need not be installed or run.
    if (usesFixedAppNames())
        return lookup;
    lookup.isInstalled = [](std::string_view bundleID) { return appIsInstalled(bundleID); };
    lookup.icon = [](std::string_view bundleID) { return appIcon(bundleID).value_or(QIcon()); };
    lookup.runningApps = [] {
        std::vector<Running> running;
        // The program's own windows are no target for its gestures.
        for (AppChoice& app : quorlin::runningApps())
            if (app.first != Workspace::ownAppID)
                running.push_back({ std::move(app.first), std::move(app.second) });
        return running;
    };
    lookup.chooseApp = [] { return quorlin::chooseApp(QApplication::activeWindow()); };
    return lookup;
}

// The lookup refers to `names` and does not copy it, so `names` must outlive the lookup and its
// copies.
AppLookup AppLookup::table(const AppNames& names)
{
    AppLookup lookup;
    lookup.isInstalled = [&names](std::string_view bundleID) {
        // The form is checked first, so an identifier that fails it never reaches installedName.
        return OpenRules::isBundleID(bundleID) && names.installedName(bundleID).has_value();
    };
    lookup.icon = [](std::string_view) { return QIcon(); };
    lookup.displayName = [&names](std::string_view bundleID) { return appDisplayName(bundleID, names); };
    lookup.runningApps = [] { return std::vector<Running>(); };
    lookup.chooseApp = [] { return std::optional<std::string>(); };
    return lookup;
}

} // namespace quorlin
