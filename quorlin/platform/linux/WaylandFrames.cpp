#include "quorlin/platform/linux/WaylandFrames.hpp"

#include <cstdint>
#include <cstring>
#include <optional>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QtGlobal>

#include <wayland-client.h>

#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace quorlin {

namespace {

constexpr const char* framesSetting = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
bool settingOurs = false;

// Qt tries the platforms QT_QPA_PLATFORM names in turn; without one it picks
// Wayland only where a Wayland display is named.
bool qtMayUseWayland()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform.startsWith("wayland");
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// One connection that shows the compositor a window without content, which
// it never maps, and reads the frame mode its first configure gives.
struct FrameQuestion {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    xdg_wm_base* shell = nullptr;
    zxdg_decoration_manager_v1* frames = nullptr;
    wl_surface* surface = nullptr;
    xdg_surface* window = nullptr;
    xdg_toplevel* toplevel = nullptr;
    zxdg_toplevel_decoration_v1* frame = nullptr;
    std::optional<std::uint32_t> mode;
    bool configured = false;

    FrameQuestion() = default;
    FrameQuestion(const FrameQuestion&) = delete;
    FrameQuestion& operator=(const FrameQuestion&) = delete;
    ~FrameQuestion()
    {
        if (frame != nullptr)
            zxdg_toplevel_decoration_v1_destroy(frame);
        if (toplevel != nullptr)
            xdg_toplevel_destroy(toplevel);
        if (window != nullptr)
            xdg_surface_destroy(window);
        if (surface != nullptr)
            wl_surface_destroy(surface);
        if (frames != nullptr)
            zxdg_decoration_manager_v1_destroy(frames);
        if (shell != nullptr)
            xdg_wm_base_destroy(shell);
        if (compositor != nullptr)
            wl_compositor_destroy(compositor);
        if (registry != nullptr)
            wl_registry_destroy(registry);
        if (display != nullptr) {
            // The compositor learns of the window's end before the connection goes.
            wl_display_flush(display);
            wl_display_disconnect(display);
        }
    }

    // Asked as Qt asks: the window leaves the mode to the compositor.
    std::optional<std::uint32_t> ask(const std::string& appID)
    {
        display = wl_display_connect(nullptr);
        if (display == nullptr)
            return std::nullopt;
        registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &registryListener, this);
        if (wl_display_roundtrip(display) < 0 || compositor == nullptr || shell == nullptr || frames == nullptr)
            return std::nullopt;
        xdg_wm_base_add_listener(shell, &shellListener, this);
        surface = wl_compositor_create_surface(compositor);
        window = xdg_wm_base_get_xdg_surface(shell, surface);
        xdg_surface_add_listener(window, &windowListener, this);
        toplevel = xdg_surface_get_toplevel(window);
        xdg_toplevel_add_listener(toplevel, toplevelListener(), this);
        xdg_toplevel_set_app_id(toplevel, appID.c_str());
        frame = zxdg_decoration_manager_v1_get_toplevel_decoration(frames, toplevel);
        zxdg_toplevel_decoration_v1_add_listener(frame, &frameListener, this);
        wl_surface_commit(surface);
        // The frame's configure comes before the window's, answering the commit.
        for (int round = 0; round < 3 && !configured; ++round)
            if (wl_display_roundtrip(display) < 0)
                return std::nullopt;
        return configured ? mode : std::nullopt;
    }

    static void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t)
    {
        auto* self = static_cast<FrameQuestion*>(data);
        if (std::strcmp(interface, wl_compositor_interface.name) == 0 && self->compositor == nullptr)
            self->compositor
                = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
        else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && self->shell == nullptr)
            self->shell = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        else if (std::strcmp(interface, zxdg_decoration_manager_v1_interface.name) == 0 && self->frames == nullptr)
            self->frames = static_cast<zxdg_decoration_manager_v1*>(
                wl_registry_bind(registry, name, &zxdg_decoration_manager_v1_interface, 1));
    }
    static void onGlobalRemove(void*, wl_registry*, std::uint32_t) { }
    static void onPing(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
    static void onWindowConfigure(void* data, xdg_surface* window, std::uint32_t serial)
    {
        xdg_surface_ack_configure(window, serial);
        static_cast<FrameQuestion*>(data)->configured = true;
    }
    static void onToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) { }
    static void onToplevelClose(void*, xdg_toplevel*) { }
    static void onFrameConfigure(void* data, zxdg_toplevel_decoration_v1*, std::uint32_t mode)
    {
        static_cast<FrameQuestion*>(data)->mode = mode;
    }

    static constexpr wl_registry_listener registryListener { &onGlobal, &onGlobalRemove };
    static constexpr xdg_wm_base_listener shellListener { &onPing };
    static constexpr xdg_surface_listener windowListener { &onWindowConfigure };
    // Bound at version 1, the toplevel gets only its first two events; newer
    // protocol files list more.
    static const xdg_toplevel_listener* toplevelListener()
    {
        static const xdg_toplevel_listener listener = [] {
            xdg_toplevel_listener events {};
            events.configure = &onToplevelConfigure;
            events.close = &onToplevelClose;
            return events;
        }();
        return &listener;
    }
    static constexpr zxdg_toplevel_decoration_v1_listener frameListener { &onFrameConfigure };
};

// Qt reads the setting when it shows its first window, whose first expose
// comes after.
class ForgetAtFirstExpose : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            qunsetenv(framesSetting);
            settingOurs = false;
            deleteLater();
        }
        return false;
    }
};

} // namespace

namespace WaylandFrames {

void leaveToCompositor(const std::string& appID)
{
    // A setting the user made stays as it is. A connection the compositor
    // handed over (WAYLAND_SOCKET) serves one client, and the Wayland library
    // takes it from the environment at the first connect: asked over it, the
    // question would leave Qt no display at all.
    if (qEnvironmentVariableIsSet(framesSetting) || !qtMayUseWayland()
        || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return;
    FrameQuestion question;
    if (question.ask(appID) == ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE) {
        qputenv(framesSetting, "1");
        settingOurs = true;
    }
}

void forgetOnceRead()
{
    if (!settingOurs || QCoreApplication::instance() == nullptr)
        return;
    auto* forget = new ForgetAtFirstExpose(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(forget);
}

} // namespace WaylandFrames

} // namespace quorlin
