/*
 * Joins three sources: the shared desktop entry index for installed applications, GIO for telling
 * what kind of icon an entry names, and the window lists of X11 and the session. Each call asks
 * the index for its current entries again, so a new reading takes effect without any state being
 * kept here. The one member, the session's window callback, is optional, and without it only X11
 * windows are listed.
 */
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"

#include <QFileInfo>
#include <QObject>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "QuorlinCore/Actions/OpenRules.hpp"
#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "QuorlinCore/Foundation/TextClasses.hpp"
#include "quorlin/platform/linux/ClientWindows.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"

namespace quorlin {

namespace {

std::optional<QIcon> iconOf(GIcon* icon)
{
    if (icon == nullptr)
        return std::nullopt;
    if (G_IS_THEMED_ICON(icon)) {
        // A themed icon carries several names in order of preference, and the first one Qt's
        // current theme has wins. Asking hasThemeIcon first keeps a missing name from ending the
        // search with an empty icon.
        for (const char* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); name && *name; ++name) {
            const QString themed = QString::fromUtf8(*name);
            if (QIcon::hasThemeIcon(themed))
                return QIcon::fromTheme(themed);
        }
        return std::nullopt;
    }
    if (G_IS_FILE_ICON(icon)) {
        // GIO hands over a newly allocated path, or null for a file with no local path. It is
        // copied into the QString before being freed, and null becomes an empty string that the
        // check below turns away.
        char* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        const QString file = path ? QString::fromUtf8(path) : QString();
        g_free(path);
        if (!file.isEmpty() && QFileInfo(file).isFile())
            return QIcon(file);
    }
    return std::nullopt;
}

std::optional<QIcon> iconNamed(const std::string& icon)
{
    if (icon.empty())
        return std::nullopt;
    // GIO decides by the form of the text: "firefox" becomes a themed icon, "/opt/foo/logo.png" a
    // file icon. The pointer owns the reference until iconOf has made its Qt icon.
    const std::unique_ptr<GIcon, GObjectRelease> gicon(g_icon_new_for_string(icon.c_str(), nullptr));
    return iconOf(gicon.get());
}

} // namespace

std::optional<QIcon> DesktopAppCatalog::icon(std::string_view bundleID) const
{
    if (!OpenRules::isBundleID(bundleID))
        return std::nullopt;
    const DesktopEntry* entry = DesktopEntryIndex::shared().current()->withID(bundleID);
    return entry != nullptr ? iconNamed(entry->icon) : std::nullopt;
}

std::vector<AppCatalog::Listed> DesktopAppCatalog::listed() const
{
    DesktopEntryIndex& index = DesktopEntryIndex::shared();
    // Held for the whole loop, so the entries being walked stay alive even if the index moves on
    // to a new reading.
    const std::shared_ptr<const DesktopEntrySet> entries = index.current();
    std::vector<Listed> apps;
    for (const DesktopEntry& entry : entries->entries()) {
        if (entry.hidden || !entry.shown)
            continue;
        const std::string& name = entry.nameIn(index.language());
        apps.push_back({ entry.id, name.empty() ? std::nullopt : std::optional<std::string>(name) });
    }
    return apps;
}

void DesktopAppCatalog::follow(QObject* context, std::function<void()> changed) const
{
    // The following lasts as long as the context: the connection holds it,
    // and goes with the context.
    DesktopEntryIndex::Follower follower = DesktopEntryIndex::shared().follow(std::move(changed));
    QObject::connect(context, &QObject::destroyed, context, [follower] {});
}

std::vector<Workspace::FrontApp> DesktopAppCatalog::windowApps() const
{
    std::vector<Workspace::FrontApp> session;
    if (sessionWindows)
        session = sessionWindows();
    // The compositor lists the X11 programs' windows as well, under the
    // names it gives them: KWin spells classes in lower case, so a program
    // without a desktop file would be "Foo" here and "foo" there. The name
    // the compositor gives is the one its front application will have.
    std::set<std::string> listed;
    // Session applications without an id add nothing here, so they hide no X11 window.
    for (const Workspace::FrontApp& app : session)
        if (app.bundleID)
            listed.insert(TextClasses::asciiLowercased(*app.bundleID));
    std::vector<Workspace::FrontApp> windows;
    // Windows that tell the same ask the desktop files once.
    std::map<WindowNames, Workspace::FrontApp> matched;
    for (const ClientWindow& window : clientWindows()) {
        if (!window.regular)
            continue;
        // Own windows are settled before the desktop files and the session's ids are consulted, so
        // they are always listed, under the fixed id.
        if (window.own) {
            windows.push_back({ std::string(Workspace::ownAppID), std::string(QuorlinInfo::productName) });
            continue;
        }
        WindowNames names { window.desktopIDs, window.instance, window.windowClass };
        auto found = matched.find(names);
        if (found == matched.end()) {
            Workspace::FrontApp app = appForWindow(names);
            found = matched.emplace(std::move(names), std::move(app)).first;
        }
        // With "foo" from the session, an X11 window matched as "Foo" is skipped here, and the
        // session's "foo" is appended below.
        if (found->second.bundleID && listed.contains(TextClasses::asciiLowercased(*found->second.bundleID)))
            continue;
        // Copied, not moved, as the map's value may serve further windows. Two windows of one
        // program give two elements.
        windows.push_back(found->second);
    }
    for (Workspace::FrontApp& app : session)
        windows.push_back(std::move(app));
    return windows;
}

} // namespace quorlin
