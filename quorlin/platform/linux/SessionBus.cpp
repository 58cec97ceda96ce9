#include "quorlin/platform/linux/SessionBus.hpp"

#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/stat.h>

namespace quorlin::SessionBus {

namespace {

// No transport of that name exists: QtDBus (libdbus) and GIO refuse it.
constexpr std::string_view noBus = "disabled:";
bool kept = false;

} // namespace

bool known()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0')
        return std::string_view(address) != noBus;
    // Where both libraries look next: the bus systemd starts for the user.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/')
        return false;
    struct stat info { };
    return ::stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

void keepFromStarting()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (known() || (address != nullptr && *address != '\0'))
        return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", noBus.data(), 1);
    kept = true;
}

bool keptFromStarting()
{
    return kept;
}

QDBusConnection qt()
{
    if (known())
        return QDBusConnection::sessionBus();
    // A name no connection was made under: QtDBus answers it as not connected.
    return QDBusConnection(QStringLiteral("quorlin-no-session-bus"));
}

} // namespace quorlin::SessionBus
