#include "quorlin/views/settings/AppLookup.hpp"

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "quorlin/platform/AppNames.hpp"

namespace quorlin {

AppLookup AppLookup::system()
{
    static const DesktopAppNames desktopNames;
    AppLookup lookup = table(desktopNames);
    lookup.icon = [](std::string_view bundleID) {
        // A desktop file's icon is most often named like the file itself.
        if (!OpenRules::isBundleID(bundleID))
            return QIcon();
        return QIcon::fromTheme(QString::fromUtf8(bundleID.data(), qsizetype(bundleID.size())));
    };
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
