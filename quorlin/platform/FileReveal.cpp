/*
 * Asks the file manager over the session bus to select the file, and falls back to opening its
 * folder in the default application.
 */
#include "quorlin/platform/FileReveal.hpp"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFileInfo>
#include <QUrl>

#include "quorlin/platform/DesktopEntries.hpp"
#include "quorlin/platform/Gio.hpp"

namespace quorlin::FileReveal {

bool reveal(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    // Short: a file manager that does not answer must not hold the window.
    constexpr int waitMS = 2000;
    QDBusInterface manager(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QDBusConnection::sessionBus());
    if (manager.isValid()) {
        manager.setTimeout(waitMS);
        const QDBusMessage answer = manager.call(
            QStringLiteral("ShowItems"), QStringList { QUrl::fromLocalFile(file).toString() }, QString());
        // A call that exceeds the wait also comes back as an error message, so a silent file
        // manager leads to the folder below.
        if (answer.type() != QDBusMessage::ErrorMessage)
            return true;
    }
    const std::string folder = QUrl::fromLocalFile(QFileInfo(file).absolutePath()).toString().toStdString();
    if (!DesktopEntries::gioMayRead())
        return false;
    // True here means only that the folder's application was launched; the file is not selected.
    return g_app_info_launch_default_for_uri(folder.c_str(), nullptr, nullptr);
}

} // namespace quorlin::FileReveal
