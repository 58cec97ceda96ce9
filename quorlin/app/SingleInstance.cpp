/*
 * Decides at start whether this process is the one to run. claim() first tries to reach a running
 * instance and, if one answers, sends it the request and gives false; otherwise it sets up its own
 * server and gives true. From then on accept() takes connections in the event loop and emits
 * reopenRequested when the request line arrives.
 */
#include "quorlin/app/SingleInstance.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QLocalSocket>

namespace quorlin {

namespace {

constexpr char reopenMessage[] = "reopen\n";

} // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , path_(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // A relative value would make the path depend on the working folder, so it counts as unset.
    // The fallback carries the user's number, as in /tmp/quorlin-1000.socket, because the
    // temporary folder is shared between users.
    if (!runtime.isEmpty() && runtime.startsWith('/'))
        return QString::fromLocal8Bit(runtime) + QStringLiteral("/quorlin.socket");
    return QDir::tempPath() + QStringLiteral("/quorlin-") + QString::number(::getuid()) + QStringLiteral(".socket");
}

bool SingleInstance::claim()
{
    {
        QLocalSocket other;
        other.connectToServer(path_);
        // A connection is enough to give way: the result is false even if the write does not
        // finish within its second.
        if (other.waitForConnected(1000)) {
            other.write(reopenMessage);
            other.waitForBytesWritten(1000);
            other.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: whatever is left at the path is stale.
    QLocalServer::removeServer(path_);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    // A server that cannot listen leaves this start running without the
    // reopen path rather than not running at all.
    server_->listen(path_);
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Connected before the check below, so that a rejected socket is freed too.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Only this user's own processes may ask.
        struct ucred peer { };
        socklen_t length = sizeof peer;
        if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0
            || peer.uid != ::getuid()) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->canReadLine() && socket->readLine() == QByteArray(reopenMessage))
                emit reopenRequested();
            socket->disconnectFromServer();
        });
    }
}

} // namespace quorlin
