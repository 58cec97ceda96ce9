// Power and session events from systemd-logind over D-Bus: the manager's
// PrepareForSleep, and the Lock signal and Active property of the session
// this process runs in. Nothing blocks: every call to the bus is answered on
// the main loop.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include "quorlin/platform/PowerEvents.hpp"

class QDBusMessage;
class QDBusPendingCallWatcher;

namespace quorlin {

class LogindPowerEvents final : public QObject, public PowerEvents {
    Q_OBJECT

public:
    // The system bus by default; the checks pass a bus of their own.
    explicit LogindPowerEvents(QDBusConnection bus = QDBusConnection::systemBus());

    void start() override;
    bool sessionActive() const override { return active_; }

private slots:
    void prepareForSleep(bool sleeping);
    void sessionLocked();
    void sessionPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void sessionFound(QDBusPendingCallWatcher* call);
    void activeRead(QDBusPendingCallWatcher* call);
    void setActive(bool active);
    void note(const std::string& text);
    void send(const std::string& name);

    QDBusConnection bus_;
    QString sessionPath_;
    bool active_ = true;
};

} // namespace quorlin
