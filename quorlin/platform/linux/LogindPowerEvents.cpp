/*
 * Follows logind over D-Bus without blocking and turns its signals into named events. start()
 * subscribes to sleep and asks for the session's path; sessionFound() needs that path to subscribe
 * to the lock and property signals, then asks for the current Active value. That reply and later
 * property changes both end in setActive(), which sends an event only when the value differs from
 * active_. Handlers have to be set before start(), or its notes are dropped.
 */
#include "quorlin/platform/linux/LogindPowerEvents.hpp"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStringList>

namespace quorlin {

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

LogindPowerEvents::LogindPowerEvents(QDBusConnection bus)
    : bus_(std::move(bus))
{
}

void LogindPowerEvents::note(const std::string& text)
{
    if (onNote)
        onNote(text);
}

void LogindPowerEvents::send(const std::string& name)
{
    if (onEvent)
        onEvent(name);
}

void LogindPowerEvents::start()
{
    if (!bus_.isConnected()) {
        note("logind: no system bus; sleep, wake, the screen lock and session changes are not followed");
        return;
    }
    // Subscribed before the session is looked up, so sleep and wake are still followed when that
    // lookup fails.
    bus_.connect(
        service, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    // "auto" is the session of the caller, else the seat's graphical one.
    QDBusMessage call = QDBusMessage::createMethodCall(service, managerPath, managerInterface, "GetSession");
    call << QStringLiteral("auto");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &LogindPowerEvents::sessionFound);
}

void LogindPowerEvents::sessionFound(QDBusPendingCallWatcher* call)
{
    // Deferred, because this runs inside the watcher's own signal and the reply is still read from
    // it below.
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        note("logind: no session for this program (" + reply.error().message().toStdString()
            + "); the screen lock and session changes are not followed");
        return;
    }
    sessionPath_ = reply.value().path();
    bus_.connect(service, sessionPath_, sessionInterface, QStringLiteral("Lock"), this, SLOT(sessionLocked()));
    bus_.connect(service, sessionPath_, propertiesInterface, QStringLiteral("PropertiesChanged"), this,
        SLOT(sessionPropertiesChanged(QString, QVariantMap, QStringList)));
    // Read after subscribing, so a change that comes in between is not lost.
    QDBusMessage get = QDBusMessage::createMethodCall(service, sessionPath_, propertiesInterface, "Get");
    get << sessionInterface << QStringLiteral("Active");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &LogindPowerEvents::activeRead);
}

// A failed read leaves active_ as it was and sends nothing.
void LogindPowerEvents::activeRead(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (!reply.isError())
        setActive(reply.value().variant().toBool());
}

// logind emits the signal twice: true before the system sleeps, false after it resumes.
void LogindPowerEvents::prepareForSleep(bool sleeping)
{
    send(sleeping ? "will sleep" : "did wake");
}

void LogindPowerEvents::sessionLocked()
{
    send("screen locked");
}

void LogindPowerEvents::sessionPropertiesChanged(
    const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    // The signal reports on whichever interface of the session object changed.
    if (interface != sessionInterface)
        return;
    if (changed.contains(QStringLiteral("Active"))) {
        setActive(changed.value(QStringLiteral("Active")).toBool());
    } else if (invalidated.contains(QStringLiteral("Active"))) {
        // An invalidated property is named without its new value, so it has to be fetched.
        QDBusMessage get = QDBusMessage::createMethodCall(service, sessionPath_, propertiesInterface, "Get");
        get << sessionInterface << QStringLiteral("Active");
        auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, &LogindPowerEvents::activeRead);
    }
}

// The first read and a change signal may report the same value; the second one stops here, so the
// handler gets one event per change.
void LogindPowerEvents::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    send(active ? "session became active" : "session resigned");
}

} // namespace quorlin
