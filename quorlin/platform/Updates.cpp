/*
 * Holds the updater and mirrors its state for the rest of the program. start() builds it through
 * the factory, AppUpdates copies its answers into plain members, and notices from the framework
 * come back through Reminders to the owner. Each state is compared before it is stored, so a
 * signal means a real change.
 */
#include "quorlin/platform/Updates.hpp"

#include <utility>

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
    // The owner must be in place before the factory runs: the factory receives the reminders and
    // may ask them for the feed at once, and without an owner they answer none.
    reminders_.setOwner(this);
    controller_ = factory_(*feed_, reminders_);
    if (!controller_)
        return;
    // The first call compares with the initial false, so an updater that cannot check yet sends no
    // signal.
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
    // The value is read back from the updater, not taken from `on`: without an updater it stays
    // false.
    syncChecksAutomatically();
}

} // namespace quorlin
