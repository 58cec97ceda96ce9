#include "quorlin/platform/linux/WlrootsWorkspace.hpp"
#include "quorlin/platform/linux/X11Workspace.hpp"

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWindow>

#include <wayland-client.h>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace quorlin {

namespace {

// The newest version of the list whose events the listeners below know.
constexpr std::uint32_t knownVersion = 3;

} // namespace

struct WlrootsWorkspace::Connection {
    // One window of the compositor's list. Its events come in groups ended by
    // "done"; what a group says counts only from its end.
    struct Toplevel {
        Connection* owner = nullptr;
        zwlr_foreign_toplevel_handle_v1* handle = nullptr;
        std::string appID;
        bool activated = false;
        std::string pendingAppID;
        bool pendingActivated = false;
    };

    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    std::vector<std::unique_ptr<Toplevel>> toplevels;
    // The window activated last; none when the activated one went away or
    // lost the activation with none taking it.
    const Toplevel* front = nullptr;
    std::unique_ptr<QSocketNotifier> notifier;
    // The application last reported in front, to tell a change from a new
    // window of the same application.
    std::optional<std::string> lastID;
    // App ids matched to desktop files.
    mutable WindowAppMatches<std::string> known;

    ~Connection()
    {
        notifier.reset();
        forgetAll();
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr)
            wl_display_disconnect(display);
    }

    void forgetAll()
    {
        front = nullptr;
        for (const auto& toplevel : toplevels)
            zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
        toplevels.clear();
        if (manager != nullptr)
            zwlr_foreign_toplevel_manager_v1_destroy(manager);
        manager = nullptr;
    }

    void forget(Toplevel* toplevel)
    {
        if (front == toplevel)
            front = nullptr;
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
        std::erase_if(toplevels, [toplevel](const auto& kept) { return kept.get() == toplevel; });
    }

    static void onGlobal(
        void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
    {
        auto* self = static_cast<Connection*>(data);
        if (self->manager != nullptr || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0)
            return;
        self->manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(registry, name,
            &zwlr_foreign_toplevel_manager_v1_interface, version < knownVersion ? version : knownVersion));
        zwlr_foreign_toplevel_manager_v1_add_listener(self->manager, &managerListener, self);
    }
    static void onGlobalRemove(void*, wl_registry*, std::uint32_t) { }
    static constexpr wl_registry_listener registryListener { &onGlobal, &onGlobalRemove };

    static void onToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle)
    {
        auto* self = static_cast<Connection*>(data);
        auto toplevel = std::make_unique<Toplevel>();
        toplevel->owner = self;
        toplevel->handle = handle;
        zwlr_foreign_toplevel_handle_v1_add_listener(handle, &toplevelListener, toplevel.get());
        self->toplevels.push_back(std::move(toplevel));
    }
    // The compositor stopped the list: nothing more will come.
    static void onFinished(void* data, zwlr_foreign_toplevel_manager_v1*)
    {
        auto* self = static_cast<Connection*>(data);
        zwlr_foreign_toplevel_manager_v1_destroy(self->manager);
        self->manager = nullptr;
        self->front = nullptr;
    }
    static constexpr zwlr_foreign_toplevel_manager_v1_listener managerListener { &onToplevel, &onFinished };

    static void onTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) { }
    static void onAppID(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appID)
    {
        static_cast<Toplevel*>(data)->pendingAppID = appID != nullptr ? appID : "";
    }
    static void onOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) { }
    static void onState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states)
    {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->pendingActivated = false;
        const auto* values = static_cast<const std::uint32_t*>(states->data);
        for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i)
            toplevel->pendingActivated
                = toplevel->pendingActivated || values[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED;
    }
    static void onDone(void* data, zwlr_foreign_toplevel_handle_v1*)
    {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->appID = toplevel->pendingAppID;
        toplevel->activated = toplevel->pendingActivated;
        Connection* self = toplevel->owner;
        if (toplevel->activated)
            self->front = toplevel;
        else if (self->front == toplevel)
            self->front = nullptr;
    }
    static void onClosed(void* data, zwlr_foreign_toplevel_handle_v1*)
    {
        auto* toplevel = static_cast<Toplevel*>(data);
        toplevel->owner->forget(toplevel);
    }
    static void onParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) { }
    static constexpr zwlr_foreign_toplevel_handle_v1_listener toplevelListener { &onTitle, &onAppID, &onOutput,
        &onOutput, &onState, &onDone, &onClosed, &onParent };
};

WlrootsWorkspace::WlrootsWorkspace(const std::string& display)
    : wl_(std::make_unique<Connection>())
{
    wl_->display = wl_display_connect(display.empty() ? nullptr : display.c_str());
    if (wl_->display == nullptr)
        return;
    wl_->registry = wl_display_get_registry(wl_->display);
    wl_registry_add_listener(wl_->registry, &Connection::registryListener, wl_.get());
    // The first round trip brings the globals, the second the windows that
    // are open already with their states.
    if (wl_display_roundtrip(wl_->display) < 0 || wl_->manager == nullptr || wl_display_roundtrip(wl_->display) < 0) {
        wl_.reset();
        wl_ = std::make_unique<Connection>();
        return;
    }
    wl_->lastID = frontApp().bundleID;
    if (QCoreApplication::instance() != nullptr) {
        wl_->notifier = std::make_unique<QSocketNotifier>(wl_display_get_fd(wl_->display), QSocketNotifier::Read);
        QObject::connect(wl_->notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
        // The program's own windows come to the front without the list
        // saying so when Qt shows them through another server.
        if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(
                gui, &QGuiApplication::focusWindowChanged, wl_->notifier.get(), [this] { reportChange(); });
    }
}

WlrootsWorkspace::~WlrootsWorkspace() = default;

bool WlrootsWorkspace::listing() const
{
    return wl_->manager != nullptr;
}

std::optional<Workspace::Gap> WlrootsWorkspace::gap() const
{
    return listing() ? std::nullopt : std::optional(Gap::noToplevelList);
}

std::string WlrootsWorkspace::sourceLine() const
{
    return listing() ? "the application in front comes from the compositor's foreign-toplevel list (wlroots)"
                     : gapLine(Gap::noToplevelList);
}

Workspace::FrontApp WlrootsWorkspace::frontApp() const
{
    if (ownWindowHasFocus())
        return ownFrontApp();
    if (wl_->front == nullptr || wl_->front->appID.empty())
        return {};
    return appFor(wl_->front->appID);
}

std::vector<Workspace::FrontApp> WlrootsWorkspace::openApps() const
{
    std::vector<FrontApp> apps;
    for (const auto& toplevel : wl_->toplevels)
        if (!toplevel->appID.empty())
            apps.push_back(appFor(toplevel->appID));
    return apps;
}

Workspace::FrontApp WlrootsWorkspace::appFor(const std::string& appID) const
{
    if (appID == ownAppID)
        return ownFrontApp();
    // Wayland's app_id is meant to be the desktop-file id; programs that
    // predate that give their X11 class, which the same match finds.
    return wl_->known(appID, [](const std::string& id) { return appForWindowClass(id, id); });
}

void WlrootsWorkspace::readEvents()
{
    wl_display* display = wl_->display;
    if (display == nullptr || wl_->notifier == nullptr)
        return;
    while (wl_display_prepare_read(display) != 0)
        wl_display_dispatch_pending(display);
    wl_display_flush(display);
    // The notifier said the socket is readable: this read does not wait.
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) {
        // The compositor is gone: its socket would stay readable for ever.
        wl_->notifier.reset();
        const bool hadList = wl_->manager != nullptr;
        wl_->forgetAll();
        if (hadList)
            emit gapChanged();
    }
    reportChange();
}

void WlrootsWorkspace::reportChange()
{
    const std::optional<std::string> id = frontApp().bundleID;
    if (id == wl_->lastID)
        return;
    wl_->lastID = id;
    emit frontAppChanged();
}

} // namespace quorlin
