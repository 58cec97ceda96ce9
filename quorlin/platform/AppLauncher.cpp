/*
 * Looks up and starts applications, files and links through GIO, and provides a recording
 * counterpart that only notes what it was asked to start. In the GIO launcher the three starting
 * methods answer false in safe mode before touching GIO, while the two lookups still work.
 * Application ids travel without ".desktop": desktopApp adds the suffix for a lookup and
 * folderHandler takes it off.
 */
#include "quorlin/platform/AppLauncher.hpp"

#include <memory>

#include "quorlin/platform/DesktopEntries.hpp"
#include "quorlin/platform/Gio.hpp"

#include "quorlin/platform/SafeMode.hpp"

namespace quorlin {

namespace {

using DesktopApp = DesktopEntries::App;

// An id that names a desktop file directly; an id with a slash or one that
// already ends in ".desktop" would reach some other file.
DesktopApp desktopApp(const std::string& id)
{
    if (id.empty() || id.find('/') != std::string::npos)
        return nullptr;
    // "org.gnome.Nautilus" is looked up as "org.gnome.Nautilus.desktop"; an id already carrying
    // the suffix gets a second one.
    return DesktopEntries::find(id + ".desktop");
}

bool launched(gboolean done, GError* error)
{
    if (error != nullptr)
        g_error_free(error);
    // gboolean is a plain int in which any nonzero value means true, so it is compared with FALSE
    // and not with TRUE.
    return done != FALSE;
}

} // namespace

std::optional<std::string> GioAppLauncher::appName(const std::string& id) const
{
    const DesktopApp app = desktopApp(id);
    if (!app)
        return std::nullopt;
    // The name belongs to the app object, which is released on return, so it is copied into a
    // string; an application without a name is shown by its id.
    const char* name = g_app_info_get_name(G_APP_INFO(app.get()));
    return std::string(name != nullptr ? name : id.c_str());
}

std::string GioAppLauncher::folderHandler() const
{
    if (!DesktopEntries::gioMayRead())
        return {};
    // The call hands over a reference, which the unique_ptr releases, and gives null when no
    // application handles folders.
    const std::unique_ptr<GAppInfo, GObjectRelease> app(g_app_info_get_default_for_type("inode/directory", FALSE));
    if (!app)
        return {};
    std::string id = g_app_info_get_id(app.get()) != nullptr ? g_app_info_get_id(app.get()) : "";
    constexpr std::string_view suffix = ".desktop";
    // "org.gnome.Nautilus.desktop" has 26 characters and loses the last 8, which leaves an id that
    // appName and launch accept. An id that is nothing but the suffix is left whole.
    if (id.size() > suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
        id.resize(id.size() - suffix.size());
    return id;
}

bool GioAppLauncher::launch(const std::string& id)
{
    if (SafeMode::isOn())
        return false;
    const DesktopApp app = desktopApp(id);
    if (!app)
        return false;
    GError* error = nullptr;
    return launched(g_app_info_launch(G_APP_INFO(app.get()), nullptr, nullptr, &error), error);
}

bool GioAppLauncher::launch(const std::string& id, const std::string& path)
{
    if (SafeMode::isOn())
        return false;
    const DesktopApp app = desktopApp(id);
    if (!app)
        return false;
    const std::unique_ptr<GFile, GObjectRelease> file(g_file_new_for_path(path.c_str()));
    // A list of one element on the stack, with zeroed links. It only borrows the GFile, so `file`
    // has to outlive the launch, and there is no list to free.
    GList files {};
    files.data = file.get();
    GError* error = nullptr;
    return launched(g_app_info_launch(G_APP_INFO(app.get()), &files, nullptr, &error), error);
}

bool GioAppLauncher::openLink(const std::string& uri)
{
    // GIO picks the handler itself here, without desktopApp, so permission to read the desktop
    // files is asked for directly.
    if (SafeMode::isOn() || !DesktopEntries::gioMayRead())
        return false;
    GError* error = nullptr;
    return launched(g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error), error);
}

std::optional<std::string> RecordingAppLauncher::appName(const std::string& id) const
{
    const auto found = apps.find(id);
    return found != apps.end() ? std::optional<std::string>(found->second) : std::nullopt;
}

bool RecordingAppLauncher::launch(const std::string& id)
{
    // The request is noted before the answer is given, so starts set to fail are recorded too.
    started.push_back("app " + id);
    return startsSucceed;
}

bool RecordingAppLauncher::launch(const std::string& id, const std::string& path)
{
    started.push_back("file " + id + " " + path);
    return startsSucceed;
}

bool RecordingAppLauncher::openLink(const std::string& uri)
{
    started.push_back("link " + uri);
    return startsSucceed;
}

} // namespace quorlin
