// Update checking. Linux has no update framework that a program drives
// itself (updates come with the system's packages), so the updater is an
// interface without an implementation in this build: `AppUpdates::start()`
// makes one only through a factory that is set, and none is. Updates are then
// off, the update item stays enabled and explains so in an alert. The quiet
// "new version waiting" mark is built and checked with a recording updater;
// the rule that decides whether updates may run at all (a real https feed
// address from the installed program's settings) is the feed's, in
// platform/linux/UpdateFeed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "QuorlinCore/Foundation/URL.hpp"

namespace quorlin {

class AppUpdates;

// What the program needs of an update framework.
class Updater : public QObject {
    Q_OBJECT

public:
    ~Updater() override = default;
    virtual bool canCheckForUpdates() const = 0;
    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool on) = 0;
    // A check the user asked for: the framework shows its own interface.
    virtual void checkForUpdates() = 0;

signals:
    // Whether a check can start now changed.
    void canCheckChanged(bool canCheck);
};

// The answers the program gives to the framework's questions and notices.
class Reminders {
public:
    explicit Reminders(AppUpdates* owner = nullptr)
        : owner_(owner)
    {
    }
    void setOwner(AppUpdates* owner) { owner_ = owner; }

    std::optional<std::string> feedURLString() const;
    // No system profile is ever sent with a check.
    std::vector<std::string> allowedSystemProfileKeys() const { return {}; }
    bool supportsGentleScheduledUpdateReminders() const { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate(bool immediateFocus) const { return immediateFocus; }
    void willHandleShowingUpdate(bool handleShowingUpdate, bool userInitiated);
    void didReceiveUserAttention();
    void willFinishUpdateSession();

private:
    AppUpdates* owner_;
};

class AppUpdates final : public QObject {
    Q_OBJECT

public:
    // Makes the updater for a feed, with the reminders as its delegate.
    using UpdaterFactory = std::function<std::unique_ptr<Updater>(const URL& feed, Reminders& reminders)>;

    explicit AppUpdates(std::optional<URL> feed, UpdaterFactory factory = {});
    ~AppUpdates() override;

    // Turns updates on when there is a feed and a factory; a second call
    // does nothing.
    void start();
    void syncChecksAutomatically();
    void setNewVersionWaiting(bool waiting);
    // The general page's switch.
    void setChecksAutomatically(bool on);

    Updater* controller() const { return controller_.get(); }
    bool newVersionWaiting() const { return newVersionWaiting_; }
    bool checksAutomatically() const { return checksAutomatically_; }
    bool updaterCanCheck() const { return updaterCanCheck_; }
    const Reminders& reminders() const { return reminders_; }
    Reminders& reminders() { return reminders_; }
    const std::optional<URL>& feed() const { return feed_; }

signals:
    // After any of the three states changes.
    void changed();
    // After newVersionWaiting changes, just after `changed`.
    void newVersionWaitingChanged();

private:
    std::optional<URL> feed_;
    UpdaterFactory factory_;
    std::unique_ptr<Updater> controller_;
    Reminders reminders_;
    bool newVersionWaiting_ = false;
    bool checksAutomatically_ = false;
    bool updaterCanCheck_ = false;
};

} // namespace quorlin
