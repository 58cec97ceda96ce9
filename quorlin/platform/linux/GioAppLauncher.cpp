#include "quorlin/platform/linux/GioAppLauncher.hpp"

#include <fcntl.h>

#include <memory>

#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/FileDescriptor.hpp"
#include "quorlin/platform/linux/FileReveal.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/SessionBus.hpp"

namespace quorlin {

namespace {

using DesktopApp = DesktopEntries::App;

bool launched(gboolean done, GError* error)
{
    if (error != nullptr)
        g_error_free(error);
    return done != FALSE;
}

// The application the desktop opens a link or file with: the handler of the
// link's scheme, else the one for the file's type. GIO's own opening would
// hand a link nothing handles to the desktop portal, which may then show
// nothing at all; here such a link is not opened, and that is said.
std::unique_ptr<GAppInfo, GObjectRelease> defaultHandler(const std::string& uri)
{
    if (char* scheme = g_uri_parse_scheme(uri.c_str())) {
        std::unique_ptr<GAppInfo, GObjectRelease> app(g_app_info_get_default_for_uri_scheme(scheme));
        g_free(scheme);
        if (app)
            return app;
    }
    const std::unique_ptr<GFile, GObjectRelease> file(g_file_new_for_uri(uri.c_str()));
    return std::unique_ptr<GAppInfo, GObjectRelease>(g_file_query_default_handler(file.get(), nullptr, nullptr));
}

using Strings = std::unique_ptr<GList, decltype([](GList* list) { g_list_free_full(list, g_free); })>;

} // namespace

bool launchApart(GAppInfo* app, const std::vector<std::string>& uris)
{
    if (app == nullptr)
        return false;
    Strings list;
    for (auto uri = uris.rbegin(); uri != uris.rend(); ++uri)
        list.reset(g_list_prepend(list.release(), g_strdup(uri->c_str())));
    GError* error = nullptr;
    // What a started program prints is its own: it goes nowhere rather than
    // into this program's output, where it would read as this program's
    // words. A program the bus starts is the bus's child, not ours.
    auto* desktopApp = G_IS_DESKTOP_APP_INFO(app) ? G_DESKTOP_APP_INFO(app) : nullptr;
    const FileDescriptor nowhere(::open("/dev/null", O_RDWR | O_CLOEXEC));
    // The stand-in bus address is this process's own: a started program
    // finds its bus for itself.
    const std::unique_ptr<GAppLaunchContext, GObjectRelease> context(g_app_launch_context_new());
    if (SessionBus::keptFromStarting())
        g_app_launch_context_unsetenv(context.get(), "DBUS_SESSION_BUS_ADDRESS");
    if (desktopApp == nullptr || nowhere.get() < 0 || g_desktop_app_info_get_boolean(desktopApp, "DBusActivatable"))
        return launched(g_app_info_launch_uris(app, list.get(), context.get(), &error), error);
    return launched(
        g_desktop_app_info_launch_uris_as_manager_with_fds(desktopApp, list.get(), context.get(), G_SPAWN_SEARCH_PATH,
            nullptr, nullptr, nullptr, nullptr, -1, nowhere.get(), nowhere.get(), &error),
        error);
}

std::optional<std::string> GioAppLauncher::appName(const std::string& id) const
{
    // Named as the window names it: in the language its names are shown in.
    return DesktopEntries::appName(id, DesktopEntryIndex::shared().language());
}

std::string GioAppLauncher::folderHandler() const
{
    return DesktopEntries::folderHandler();
}

bool GioAppLauncher::launch(const std::string& id)
{
    const DesktopApp app = DesktopEntries::findApp(id);
    if (!app)
        return false;
    return launchApart(G_APP_INFO(app.get()), {});
}

bool GioAppLauncher::launch(const std::string& id, const std::string& path)
{
    const DesktopApp app = DesktopEntries::findApp(id);
    if (!app)
        return false;
    return launchApart(G_APP_INFO(app.get()), { fileURI(path) });
}

bool GioAppLauncher::openLink(const std::string& uri)
{
    if (!DesktopEntries::gioMayRead())
        return false;
    return launchApart(defaultHandler(uri).get(), { uri });
}

bool GioAppLauncher::reveal(const std::string& path)
{
    return FileReveal::reveal(path);
}

} // namespace quorlin
