#include "quorlin/platform/SingleInstance.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"

namespace quorlin {

namespace {

const QByteArray reopenMessage = "reopen\n";
const QByteArray probeMessage = "probe\n";

const QByteArray& message(SingleInstance::Request request)
{
    return request == SingleInstance::Request::probe ? probeMessage : reopenMessage;
}
// How long a start waits for a running instance that is busy; it bounds a
// hang, it times nothing.
constexpr int patienceMS = 5000;

// Whether the process at the other end of a connected local socket is this
// user's.
bool peerIsThisUser(qintptr descriptor)
{
    struct ucred peer { };
    socklen_t length = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

} // namespace

SingleInstance::Answer SingleInstance::askRunning(Request request, const QString& socketPath)
{
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return Answer::none;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Answer::none;
    Answer answer = Answer::none;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 && peerIsThisUser(fd)) {
        const QByteArray& line = message(request);
        const char* bytes = line.constData();
        std::size_t left = std::size_t(line.size());
        while (left > 0) {
            const ssize_t written = ::send(fd, bytes, left, MSG_NOSIGNAL);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                break;
            bytes += written;
            left -= std::size_t(written);
        }
        // The first instance reads the line and hangs up; waiting for that
        // keeps the request from being cut off by this process ending, and
        // tells a running instance from one that is stuck or stopped.
        ::shutdown(fd, SHUT_WR);
        answer = Answer::silent;
        pollfd wait { fd, POLLIN, 0 };
        char rest = 0;
        int ready = -1;
        while (left == 0 && (ready = ::poll(&wait, 1, patienceMS)) < 0 && errno == EINTR) { }
        if (ready > 0) {
            ssize_t got = 0;
            while ((got = ::read(fd, &rest, 1)) > 0 || (got < 0 && errno == EINTR)) { }
            // A hang-up after the whole line is the running instance's answer.
            if (got == 0)
                answer = Answer::answered;
        }
    }
    ::close(fd);
    return answer;
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , path_(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath()
{
    return socketPath(QuorlinInfo::appID);
}

QString SingleInstance::socketPath(std::string_view appID)
{
    // Qt checks that $XDG_RUNTIME_DIR belongs to this user and is private,
    // and makes a private folder of its own when there is none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/quorlin-") + QString::number(::getuid());
    return QDir(folder).filePath(QString::fromUtf8(appID.data(), qsizetype(appID.size())) + QStringLiteral(".socket"));
}

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

bool SingleInstance::listen()
{
    server_ = std::make_unique<QLocalServer>();
    // The socket itself is this user's only, whatever folder it is in.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    return server_->listen(path_);
}

void SingleInstance::release()
{
    if (server_)
        server_->close();
    server_.reset();
}

bool SingleInstance::claim(Request request)
{
    // Asked first: a listening server with socket options takes its path
    // over without a word, so listening would steal a live instance's path.
    {
        QLocalSocket other;
        other.connectToServer(path_);
        if (other.waitForConnected(patienceMS)) {
            if (!peerIsThisUser(other.socketDescriptor())) {
                // Someone else's socket under our name: this start runs on,
                // unreachable by later ones, rather than obey it.
                other.abort();
                return true;
            }
            other.write(message(request));
            other.waitForBytesWritten(patienceMS);
            other.disconnectFromServer();
            return false;
        }
    }
    // Nobody answers: whatever is left at the path is stale. A server that
    // cannot listen leaves this start running without the reopen path
    // rather than not running at all.
    QLocalServer::removeServer(path_);
    if (!listen())
        server_.reset();
    return true;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Only this user's own processes may ask.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Anything but the one short request is dropped.
            if (socket->bytesAvailable() > 64) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QByteArray line = socket->readLine();
            if (line == reopenMessage)
                emit reopenRequested();
            else if (line == probeMessage)
                emit probeRequested();
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::selfCheck()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString path = folder.filePath(QStringLiteral("reopen.socket"));
    SingleInstance first(path);
    if (!first.claim() || !first.isListening())
        return false;
    bool reopened = false;
    QEventLoop loop;
    connect(&first, &SingleInstance::reopenRequested, &loop, [&] {
        reopened = true;
        loop.quit();
    });
    SingleInstance second(path);
    if (second.claim())
        return false;
    QTimer::singleShot(patienceMS, &loop, &QEventLoop::quit);
    if (!reopened)
        loop.exec();
    return reopened;
}

} // namespace quorlin
