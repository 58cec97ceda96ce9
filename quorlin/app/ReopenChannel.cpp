/*
 * Lets a starting program find out whether another one holds the socket, and pass it a one-line
 * request. listen() takes the name or learns that a live instance has it, ask() is the sender's
 * side, and selfCheck() plays both sides in one process. Requests are handled in the listener's
 * event loop, so the reopen handler runs only while that loop turns.
 */
#include "quorlin/app/ReopenChannel.hpp"

#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

namespace quorlin {

namespace {

const QByteArray reopenMessage = "reopen\n";
// Waits for a peer that is running but busy; nothing is timed by it.
constexpr int patienceMS = 10000;

} // namespace

ReopenChannel::ReopenChannel(QString name, std::function<void()> onReopen)
    : name_(std::move(name))
    , onReopen_(std::move(onReopen))
{
}

ReopenChannel::~ReopenChannel() = default;

bool ReopenChannel::listen()
{
    server_ = std::make_unique<QLocalServer>();
    // Only this user may ask: the socket's own mode, inside a private folder.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        if (server_->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        // In use: a live instance answers a connection, a crashed one left a file.
        QLocalSocket probe;
        // When nobody accepts, the leftover file is removed and the name tried once more; if that
        // fails too, listen() gives up.
        probe.connectToServer(name_);
        if (probe.waitForConnected(patienceMS))
            return false;
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_))
            return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Anything but the one request is ignored.
                if (socket->bytesAvailable() > 64) {
                    // The request is 7 bytes long, so a peer with more than 64 waiting is cut off
                    // before its data is read.
                    socket->abort();
                    return;
                }
                // Part of the line may come first; the next readyRead looks again.
                if (!socket->canReadLine())
                    return;
                if (socket->readLine() == reopenMessage && onReopen_)
                    onReopen_();
                socket->disconnectFromServer();
            });
        }
    });
    return true;
}

QString ReopenChannel::defaultName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // The user's number keeps accounts apart when the folder is the shared temporary one: user
    // 1000 gets quorlin-1000.socket.
    return QDir(folder).filePath(QStringLiteral("quorlin-%1.socket").arg(::getuid()));
}

bool ReopenChannel::ask(const QString& name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(patienceMS))
        return false;
    socket.write(reopenMessage);
    // True means the bytes left this side, not that the other program has acted on them.
    const bool sent = socket.waitForBytesWritten(patienceMS);
    socket.disconnectFromServer();
    return sent;
}

bool ReopenChannel::selfCheck()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    bool reopened = false;
    QEventLoop loop;
    ReopenChannel channel(folder.filePath(QStringLiteral("reopen.socket")), [&] {
        reopened = true;
        loop.quit();
    });
    if (!channel.listen() || !ask(folder.filePath(QStringLiteral("reopen.socket"))))
        return false;
    // The request is already sent, but it is handled only inside loop.exec(). The timer ends that
    // wait after 10 s, leaving reopened false.
    QTimer::singleShot(patienceMS, &loop, &QEventLoop::quit);
    if (!reopened)
        loop.exec();
    return reopened;
}

} // namespace quorlin
