#include "quorlin/platform/linux/UpdateFeed.hpp"

#include <system_error>

#include <fcntl.h>

#include <QCoreApplication>
#include <QSettings>
#include <QVariant>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "quorlin/platform/InstalledLayout.hpp"
#include "quorlin/platform/linux/RegularFile.hpp"

namespace quorlin::UpdateFeed {

AppUpdates& programUpdates()
{
    // No update framework exists for this platform: no factory.
    static AppUpdates instance(feedURL());
    return instance;
}

std::optional<std::filesystem::path> installedFolder()
{
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    if (program.isEmpty())
        return std::nullopt;
    const std::optional<std::filesystem::path> folder = InstalledLayout::dataFolder(program.toStdString());
    std::error_code error;
    if (!folder || !std::filesystem::is_regular_file(*folder / "en.lproj" / "Localizable.strings", error))
        return std::nullopt;
    return folder;
}

std::optional<URL> feedURL(const std::optional<std::filesystem::path>& installedFolder)
{
    if (!installedFolder)
        return std::nullopt;
    const std::filesystem::path file = *installedFolder / "update.ini";
    // Opened without waiting and judged by what was opened (a pipe in its
    // place would hold up the start); QSettings then reads that very file
    // through its descriptor, never a file put at the path in between.
    const RegularFile::Opened opened = RegularFile::open(file.string(), O_RDONLY, RegularFile::Links::follow);
    if (!opened.isOpen())
        return std::nullopt;
    QSettings settings(QStringLiteral("/proc/self/fd/") + QString::number(opened.file.get()), QSettings::IniFormat);
    const QVariant value = settings.value(QString::fromLatin1(feedKey.data(), qsizetype(feedKey.size())));
    if (!value.isValid() || value.userType() != QMetaType::QString)
        return std::nullopt;
    const std::string text = value.toString().toStdString();
    return HTTPSPlace::real(std::optional<std::string_view>(text));
}

const std::optional<URL>& feedURL()
{
    static const std::optional<URL> feed = feedURL(installedFolder());
    return feed;
}

} // namespace quorlin::UpdateFeed
