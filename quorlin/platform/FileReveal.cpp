#include "quorlin/platform/FileReveal.hpp"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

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
        if (answer.type() != QDBusMessage::ErrorMessage)
            return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

} // namespace quorlin::FileReveal
