#include "quorlin/platform/linux/FileReveal.hpp"

#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QUrl>

#include "quorlin/platform/linux/DesktopEntries.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/SessionBus.hpp"

namespace quorlin::FileReveal {

bool reveal(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    const QString service = QStringLiteral("org.freedesktop.FileManager1");
    // Only a file manager that is there is asked: a call to a name nobody
    // owns could start nothing, or something that shows nothing.
    const QDBusConnection bus = SessionBus::qt();
    if (bus.isConnected() && bus.interface() != nullptr && bus.interface()->isServiceRegistered(service).value()) {
        // Short: a file manager that does not answer must not hold the window.
        constexpr int waitMS = 2000;
        QDBusInterface manager(service, QStringLiteral("/org/freedesktop/FileManager1"), service, bus);
        manager.setTimeout(waitMS);
        const QDBusMessage answer = manager.call(
            QStringLiteral("ShowItems"), QStringList { QUrl::fromLocalFile(file).toString() }, QString());
        if (answer.type() != QDBusMessage::ErrorMessage)
            return true;
    }
    if (!DesktopEntries::gioMayRead())
        return false;
    const std::unique_ptr<GAppInfo, GObjectRelease> folders(g_app_info_get_default_for_type("inode/directory", FALSE));
    return launchApart(folders.get(), { fileURI(QFileInfo(file).absolutePath().toStdString()) });
}

} // namespace quorlin::FileReveal
