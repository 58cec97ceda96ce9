// How a second launch reaches the running program: the first one listens on a
// per-user local socket, and a later launch asks it to show its window again
// instead of starting a second engine on the same touchpad.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace quorlin {

class ReopenChannel : public QObject {
public:
    ReopenChannel(QString name, std::function<void()> onReopen);
    ~ReopenChannel() override;

    // False when another instance already listens under the name (or the
    // socket cannot be made); a stale socket of a crashed run is replaced.
    bool listen();

    // The socket in the user's runtime folder, which only the user can enter.
    static QString defaultName();
    // Tells the instance listening under the name to reopen; false when none
    // answered.
    static bool ask(const QString& name);
    // Listens under a private name, asks as a second launch would, and says
    // whether the request reached the reopen handler.
    static bool selfCheck();

private:
    QString name_;
    std::function<void()> onReopen_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace quorlin
