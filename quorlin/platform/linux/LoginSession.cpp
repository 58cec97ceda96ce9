/*
 * Makes one blocking read of the Active property of logind's session object, waiting at most 1000
 * ms for the reply, and takes a missing bus, a failed call or a value of another type as active.
 */
#include "quorlin/platform/linux/LoginSession.hpp"

#include <gio/gio.h>

namespace quorlin::LoginSession {

bool isActive()
{
    GError* error = nullptr;
    GDBusConnection* const bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return true;
    }
    // "auto" is the caller's own session.
    GVariant* const reply
        = g_dbus_connection_call_sync(bus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
            "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.freedesktop.login1.Session", "Active"),
            G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
    g_object_unref(bus);
    if (!reply) {
        g_clear_error(&error);
        return true;
    }
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    // The type is checked first because g_variant_get_boolean() accepts nothing but a boolean.
    // Unpacking "(v)" gave value a reference of its own, released below.
    const bool active
        = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) ? g_variant_get_boolean(value) : true;
    if (value)
        g_variant_unref(value);
    g_variant_unref(reply);
    return active;
}

} // namespace quorlin::LoginSession
