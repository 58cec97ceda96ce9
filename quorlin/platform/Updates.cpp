#include "quorlin/platform/Updates.hpp"

#include <system_error>

#include <fcntl.h>

#include <QCoreApplication>
#include <QSettings>
#include <QVariant>

#include "QuorlinCore/Actions/ContactLinks.hpp"
#include "quorlin/platform/InstalledLayout.hpp"
#include "quorlin/platform/RegularFile.hpp"

namespace quorlin {

std::optional<std::string> Reminders::feedURLString() const
{
    if (owner_ == nullptr || !owner_->feed())
        return std::nullopt;
    return owner_->feed()->absoluteString;
}

void Reminders::willHandleShowingUpdate(bool handleShowingUpdate, bool userInitiated)
{
    // A scheduled find the framework does not show at once becomes the quiet
    // mark; what the user asked for shows in the framework's own window.
    if (owner_ != nullptr && !userInitiated && !handleShowingUpdate)
        owner_->setNewVersionWaiting(true);
}

void Reminders::didReceiveUserAttention()
{
    if (owner_ != nullptr)
        owner_->setNewVersionWaiting(false);
}

void Reminders::willFinishUpdateSession()
{
    if (owner_ == nullptr)
        return;
    owner_->setNewVersionWaiting(false);
    owner_->syncChecksAutomatically();
}

AppUpdates& AppUpdates::shared()
{
    // No update framework exists for this platform: no factory.
    static AppUpdates instance(feedURL());
    return instance;
}

std::optional<std::filesystem::path> AppUpdates::installedFolder()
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

std::optional<URL> AppUpdates::feedURL(const std::optional<std::filesystem::path>& installedFolder)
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

const std::optional<URL>& AppUpdates::feedURL()
{
    static const std::optional<URL> feed = feedURL(installedFolder());
    return feed;
}

AppUpdates::AppUpdates(std::optional<URL> feed, UpdaterFactory factory)
    : feed_(std::move(feed))
    , factory_(std::move(factory))
{
}

AppUpdates::~AppUpdates() = default;

void AppUpdates::start()
{
    if (controller_)
        return;
    if (!feed_ || !factory_)
        return;
    reminders_.setOwner(this);
    controller_ = factory_(*feed_, reminders_);
    if (!controller_)
        return;
    const auto mirrorCanCheck = [this](bool canCheck) {
        if (canCheck == updaterCanCheck_)
            return;
        updaterCanCheck_ = canCheck;
        emit changed();
    };
    // The state now, then every change; the connection ends with the updater.
    mirrorCanCheck(controller_->canCheckForUpdates());
    connect(controller_.get(), &Updater::canCheckChanged, this, mirrorCanCheck);
    syncChecksAutomatically();
}

void AppUpdates::syncChecksAutomatically()
{
    const bool value = controller_ ? controller_->automaticallyChecksForUpdates() : false;
    if (value == checksAutomatically_)
        return;
    checksAutomatically_ = value;
    emit changed();
}

void AppUpdates::setNewVersionWaiting(bool waiting)
{
    if (waiting == newVersionWaiting_)
        return;
    newVersionWaiting_ = waiting;
    emit changed();
    emit newVersionWaitingChanged();
}

void AppUpdates::setChecksAutomatically(bool on)
{
    if (controller_)
        controller_->setAutomaticallyChecksForUpdates(on);
    syncChecksAutomatically();
}

} // namespace quorlin
