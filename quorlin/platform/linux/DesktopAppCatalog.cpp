#include "quorlin/platform/linux/DesktopAppCatalog.hpp"

#include <QFileInfo>

#include <memory>
#include <utility>

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/linux/ClientWindows.hpp"
#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"

namespace quorlin {

namespace {

std::string withoutDesktopSuffix(std::string id)
{
    constexpr std::string_view suffix = ".desktop";
    if (id.size() > suffix.size() && id.ends_with(suffix))
        id.resize(id.size() - suffix.size());
    return id;
}

DesktopEntries::App desktopApp(std::string_view bundleID)
{
    if (!OpenRules::isBundleID(bundleID))
        return nullptr;
    return DesktopEntries::find(std::string(bundleID) + ".desktop");
}

std::optional<QIcon> iconOf(GIcon* icon)
{
    if (icon == nullptr)
        return std::nullopt;
    if (G_IS_THEMED_ICON(icon)) {
        for (const char* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name; ++name) {
            const QString themed = QString::fromUtf8(*name);
            if (QIcon::hasThemeIcon(themed))
                return QIcon::fromTheme(themed);
        }
        return std::nullopt;
    }
    if (G_IS_FILE_ICON(icon)) {
        char* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        const QString file = path ? QString::fromUtf8(path) : QString();
        g_free(path);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            return QIcon(file);
    }
    return std::nullopt;
}

} // namespace

std::optional<QIcon> DesktopAppCatalog::icon(std::string_view bundleID) const
{
    const auto info = desktopApp(bundleID);
    if (!info)
        return std::nullopt;
    return iconOf(g_app_info_get_icon(G_APP_INFO(info.get())));
}

std::vector<AppCatalog::Listed> DesktopAppCatalog::listed() const
{
    std::vector<Listed> apps;
    for (const DesktopEntries::Listed& entry : DesktopEntries::all()) {
        auto* info = G_APP_INFO(entry.app.get());
        if (!g_app_info_should_show(info))
            continue;
        const char* name = g_app_info_get_display_name(info);
        apps.push_back({ withoutDesktopSuffix(entry.id), name ? std::optional<std::string>(name) : std::nullopt,
            iconOf(g_app_info_get_icon(info)) });
    }
    return apps;
}

std::vector<Workspace::FrontApp> DesktopAppCatalog::windowApps() const
{
    std::vector<Workspace::FrontApp> windows;
    // Windows of one class ask the desktop files once.
    std::map<std::pair<std::string, std::string>, Workspace::FrontApp> matched;
    for (const ClientWindow& window : clientWindows()) {
        if (!window.regular)
            continue;
        if (window.own) {
            windows.push_back({ std::string(Workspace::ownAppID), std::string(QuorlinInfo::productName) });
            continue;
        }
        const std::pair key { window.instance, window.windowClass };
        auto found = matched.find(key);
        if (found == matched.end())
            found = matched.emplace(key, appForWindowClass(window.instance, window.windowClass)).first;
        windows.push_back(found->second);
    }
    if (sessionWindows)
        for (Workspace::FrontApp& app : sessionWindows())
            windows.push_back(std::move(app));
    return windows;
}

} // namespace quorlin
