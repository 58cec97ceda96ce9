#include "quorlin/platform/linux/SingleInstance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "QuorlinCore/Foundation/QuorlinInfo.hpp"
#include "quorlin/platform/Scheduler.hpp"
#include "quorlin/platform/linux/RegularFile.hpp"
#include "quorlin/platform/linux/ReopenLine.hpp"

namespace quorlin {

namespace {

constexpr std::string_view reopenWord = "reopen";
constexpr std::string_view probeWord = "probe";

QByteArray message(SingleInstance::Request request, const std::string& token)
{
    return ReopenLine::make(request == SingleInstance::Request::probe ? probeWord : reopenWord, token);
}
using Deadline = std::chrono::steady_clock::time_point;

Deadline patienceFromNow()
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(SingleInstance::patienceMS);
}

// The socket the instance of this process serves on, for a signal handler to
// remove: the path is written before its node is published.
char servedPath[sizeof(sockaddr_un::sun_path)] = {};
std::atomic<ino_t> servedNode { 0 };

// How often a waiting start looks again at the instance it waits for.
constexpr int glanceMS = 100;

// Connections the system queues before the instance takes them: QLocalServer's
// own default.
constexpr int listenBacklog = 50;

// Whether the process at the other end of a connected local socket is this
// user's.
bool peerIsThisUser(qintptr descriptor)
{
    struct ucred peer { };
    socklen_t length = sizeof peer;
    return ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

pid_t peerProcess(int descriptor)
{
    struct ucred peer { };
    socklen_t length = sizeof peer;
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 ? peer.pid : 0;
}

// Whether a connection failed because the other end closed it with the
// request unread: what an instance that is quitting does to connections its
// event loop no longer takes.
bool droppedByEnding(int error)
{
    return error == ECONNRESET || error == EPIPE;
}

// Asks the instance at the path and waits for its answer until the deadline,
// or until its process is seen stopped.
SingleInstance::Answer ask(SingleInstance::Request request, const QString& socketPath, const std::string& token,
    Deadline deadline, pid_t* asked)
{
    using Answer = SingleInstance::Answer;
    const QByteArray path = QFile::encodeName(socketPath);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path)
        return Answer::none;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const FileDescriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int fd = connection.get();
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || !peerIsThisUser(fd))
        return Answer::none;
    const pid_t process = peerProcess(fd);
    if (asked != nullptr)
        *asked = process;
    const QByteArray line = message(request, token);
    const char* bytes = line.constData();
    std::size_t left = std::size_t(line.size());
    while (left > 0) {
        const ssize_t written = ::send(fd, bytes, left, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && droppedByEnding(errno))
            return Answer::none;
        if (written <= 0)
            return Answer::silent;
        bytes += written;
        left -= std::size_t(written);
    }
    // The first instance reads the line and hangs up; waiting for that
    // keeps the request from being cut off by this process ending, and
    // tells a running instance from one that is stuck or stopped. A busy
    // one, on a loaded machine, is waited for.
    ::shutdown(fd, SHUT_WR);
    pollfd wait { fd, POLLIN, 0 };
    for (;;) {
        const int ready = ::poll(&wait, 1, glanceMS);
        if (ready < 0 && errno != EINTR)
            return Answer::silent;
        if (ready > 0)
            break;
        if (SingleInstance::isStopped(process))
            return Answer::stopped;
        if (std::chrono::steady_clock::now() >= deadline)
            return Answer::silent;
    }
    char rest = 0;
    ssize_t got = 0;
    while ((got = ::read(fd, &rest, 1)) > 0 || (got < 0 && errno == EINTR)) { }
    // A hang-up after the whole line is the running instance's answer. A
    // reset is a connection dropped unread: its listener closed as the
    // process ends. That one is no instance to name; the lock tells whether
    // any other still runs.
    if (got == 0)
        return Answer::answered;
    return droppedByEnding(errno) ? Answer::none : Answer::silent;
}

// What stands at a path where the program makes a file of its own, when it
// is something it must not remove: the user's to remove.
std::string standingThere(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return {};
    if (S_ISDIR(info.st_mode))
        return "a folder stands there (remove it)";
    if (S_ISLNK(info.st_mode))
        return "a symbolic link stands there (remove it)";
    if (!S_ISREG(info.st_mode) && !S_ISSOCK(info.st_mode))
        return "something that is not a file stands there (remove it)";
    return {};
}

// Whether the folder has no room for one more file: no free inode (a tmpfs
// with few) or no free block. A file system that counts no inodes says 0 of
// 0 and is not full for that.
bool folderFull(const std::string& folder)
{
    struct statvfs room { };
    if (::statvfs(folder.c_str(), &room) != 0)
        return false;
    return (room.f_files > 0 && room.f_favail == 0) || (room.f_blocks > 0 && room.f_bavail == 0);
}

// The owner of a file, as "user NAME (UID)", or "user UID" when the system
// has no name for it.
std::string ownerWords(uid_t owner)
{
    const long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? std::size_t(hint) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(owner, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr
        && found->pw_name != nullptr && found->pw_name[0] != '\0')
        return "user " + std::string(found->pw_name) + " (" + std::to_string(owner) + ")";
    return "user " + std::to_string(owner);
}

// Why the folder may not hold the lock and the socket: it must be this
// user's own, a folder and no link, and private. A missing one is made so; one
// of this user's whose mode lets others in is made private. Empty when it may
// be used.
std::string refusedFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return "it cannot be made: " + errorText(errno);
    const FileDescriptor opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info { };
    if (opened.get() < 0) {
        const int error = errno;
        if (::lstat(folder.c_str(), &info) != 0)
            return "it cannot be read: " + errorText(error);
        if (S_ISLNK(info.st_mode))
            return "it is a symbolic link of " + ownerWords(info.st_uid) + ", not a folder";
        if (!S_ISDIR(info.st_mode))
            return "it is a file of " + ownerWords(info.st_uid) + ", not a folder";
        return "it cannot be opened: " + errorText(error);
    }
    if (::fstat(opened.get(), &info) != 0)
        return "it cannot be read: " + errorText(errno);
    if (info.st_uid != ::geteuid())
        return "it belongs to " + ownerWords(info.st_uid) + ", not to this user";
    if ((info.st_mode & 07777) != S_IRWXU && ::fchmod(opened.get(), S_IRWXU) != 0)
        return "it lets other users in and cannot be made private: " + errorText(errno);
    return {};
}

std::string folderOf(const QString& path)
{
    return QFile::encodeName(QFileInfo(path).absolutePath()).toStdString();
}

} // namespace

std::string SingleInstance::socketBlocked(const QString& socketPath)
{
    const std::string path = QFile::encodeName(socketPath).toStdString();
    struct stat info { };
    if (::lstat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return standingThere(path);
        return {};
    }
    if (folderFull(folderOf(socketPath)))
        return "its folder " + folderOf(socketPath) + " has no room left (make room there)";
    return {};
}

SingleInstance::Answer SingleInstance::askRunning(
    Request request, const QString& socketPath, const std::string& token, pid_t* asked)
{
    return ask(request, socketPath, token, patienceFromNow(), asked);
}

SingleInstance::Answer SingleInstance::askHolder(
    Request request, const std::string& token, pid_t* asked, const std::function<void(pid_t)>& stillStarting)
{
    const Deadline notice = std::chrono::steady_clock::now() + std::chrono::milliseconds(stillStartingNoticeMS);
    bool told = false;
    for (;;) {
        // The patience counts from the connection: a holder that took long
        // to start has all of it once it serves.
        const Answer answer = ask(request, path_, token, patienceFromNow(), asked);
        if (answer != Answer::none)
            return answer;
        // No socket: the holder is still starting, or makes its socket
        // again. It is waited for while it lives, however long a machine
        // short of memory or time makes its start; once it is gone, this
        // start is the one instance.
        if (lock() == Lock::taken)
            return Answer::none;
        const pid_t process = holder(path_);
        if (asked != nullptr && process != 0)
            *asked = process;
        if (isStopped(process))
            return Answer::stopped;
        // No wait brings a socket that nothing can make.
        if (!socketBlocked(path_).empty())
            return Answer::silent;
        if (!told && std::chrono::steady_clock::now() >= notice) {
            told = true;
            if (stillStarting)
                stillStarting(process);
        }
        ::poll(nullptr, 0, glanceMS);
    }
}

pid_t SingleInstance::holder(const QString& socketPath)
{
    const RegularFile::Opened opened = RegularFile::open(
        QFile::encodeName(lockPath(socketPath)).toStdString(), O_RDONLY, RegularFile::Links::refuse);
    if (!opened.isOpen())
        return 0;
    const std::string text = RegularFile::readBounded(opened, 32).bytes;
    pid_t process = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), process);
    return error == std::errc() && end != text.data() && process > 0 ? process : 0;
}

bool SingleInstance::isStopped(pid_t process)
{
    if (process <= 0)
        return false;
    const RegularFile::Opened opened
        = RegularFile::open("/proc/" + std::to_string(process) + "/stat", O_RDONLY, RegularFile::Links::follow);
    if (!opened.isOpen())
        return false;
    // "pid (name) state ...": the name may hold anything, a ')' too.
    const std::string stat = RegularFile::readBounded(opened, 4096).bytes;
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return false;
    const char state = stat[close + 2];
    return state == 'T' || state == 't';
}

QString SingleInstance::lockPath(const QString& socketPath)
{
    const QString suffix = QStringLiteral(".socket");
    return (socketPath.endsWith(suffix) ? socketPath.chopped(suffix.size()) : socketPath) + QStringLiteral(".lock");
}

SingleInstance::Lock SingleInstance::lock()
{
    if (locked_)
        return Lock::taken;
    // Opened as every file of the program's own is: never through a link,
    // never waiting on something that is not a file.
    const std::string path = QFile::encodeName(lockPath(path_)).toStdString();
    // A start under a strict umask (0277, say) made its lock file without
    // the owner's own reading and writing; its owner may still change that.
    struct stat before { };
    if (::lstat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) && before.st_uid == ::geteuid()
        && (before.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        (void)::fchmodat(AT_FDCWD, path.c_str(), S_IRUSR | S_IWUSR, AT_SYMLINK_NOFOLLOW);
    RegularFile::Opened opened = RegularFile::open(path, O_RDWR | O_CREAT, RegularFile::Links::refuse, 0600);
    // A file made now took the umask's narrowing: it must open again at the
    // next start, whatever that start's umask.
    if (opened.isOpen() && opened.info.st_uid == ::geteuid()
        && (opened.info.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        (void)::fchmod(opened.file.get(), S_IRUSR | S_IWUSR);
    if (!opened.isOpen()) {
        // Without the lock nothing tells this start from a second one: it
        // says why rather than run, perhaps, beside another.
        const std::string there = standingThere(path);
        trouble_ = "cannot make its lock file " + path + ": " + (there.empty() ? opened.reason : there)
            + "; it does not start without one, lest two run at once";
        return Lock::impossible;
    }
    int result = 0;
    while ((result = ::flock(opened.file.get(), LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) { }
    if (result != 0)
        return Lock::held;
    // A later start reads who holds it, to tell a stopped holder from one
    // that is still starting. Without room for it, none is known, and the
    // holder is waited for as one that starts.
    const std::string process = std::to_string(::getpid()) + "\n";
    if (::ftruncate(opened.file.get(), 0) == 0)
        (void)!::pwrite(opened.file.get(), process.data(), process.size(), 0);
    // Held until the process ends, however it ends: the system lets go of it.
    lock_ = std::move(opened.file);
    locked_ = true;
    return Lock::taken;
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent)
    , path_(std::move(socketPath))
{
}

SingleInstance::~SingleInstance()
{
    release();
}

QString SingleInstance::defaultSocketPath()
{
    return socketPath(QuorlinInfo::appID);
}

QString SingleInstance::socketPath(std::string_view appID)
{
    return QDir(runtimeFolder().path)
        .filePath(QString::fromUtf8(appID.data(), qsizetype(appID.size())) + QStringLiteral(".socket"));
}

const SingleInstance::RuntimeFolder& SingleInstance::runtimeFolder()
{
    static const RuntimeFolder folder = [] {
        // Qt checks that $XDG_RUNTIME_DIR belongs to this user and is
        // private, and makes a private folder of its own when there is none;
        // it gives none when another user made the one it would make.
        QString path = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (path.isEmpty())
            path = QDir::tempPath() + QStringLiteral("/quorlin-") + QString::number(::getuid());
        // The fallback sits in a folder every user may write in: whoever made
        // it first owns it. Qt's own is looked at again, which costs nothing.
        const std::string native = QFile::encodeName(path).toStdString();
        std::string refusal = refusedFolder(native);
        if (!refusal.empty())
            refusal = "cannot keep its lock and socket in the runtime folder " + native + ": " + refusal
                + "; it puts nothing there and does not start, lest another user's process hold its lock or answer "
                  "in its place; set XDG_RUNTIME_DIR to a private folder of this user's own (mode 0700), or have "
                + native + " removed, and start again";
        return RuntimeFolder { path, refusal };
    }();
    return folder;
}

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

void SingleInstance::watchFolder()
{
    if (watcher_)
        return;
    // The folder is watched, not the file: a watch on a file ends with it.
    // A watch needs no room in the folder, so it sees room being made.
    watcher_ = std::make_unique<QFileSystemWatcher>();
    connect(watcher_.get(), &QFileSystemWatcher::directoryChanged, this, &SingleInstance::keepListening);
    watcher_->addPath(QFileInfo(path_).absolutePath());
}

bool SingleInstance::listen()
{
    watchFolder();
    server_.reset();
    // Bound here rather than by QLocalServer, so that a socket that cannot
    // be made is named with the system's own reason.
    const QByteArray path = QFile::encodeName(path_);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof address.sun_path) {
        trouble_ = "cannot make its socket " + path.toStdString() + ": the path is too long for a socket";
        return false;
    }
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    int error = listener.get() < 0 ? errno : 0;
    if (error == 0 && ::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        error = errno;
    if (error == 0) {
        // The socket itself is this user's only, whatever folder it is in.
        if (::chmod(path.constData(), S_IRWXU) != 0 || ::listen(listener.get(), listenBacklog) != 0) {
            error = errno;
            ::unlink(path.constData());
        }
    }
    if (error != 0) {
        const std::string there = standingThere(path.toStdString());
        trouble_ = "cannot make its socket " + path.toStdString() + ": " + (there.empty() ? errorText(error) : there)
            + "; it runs on and makes the socket once it can, and until then a second start cannot open its "
              "windows";
        return false;
    }
    struct stat info { };
    socketNode_ = ::lstat(path.constData(), &info) == 0 ? info.st_ino : 0;
    servedNode.store(0);
    std::memcpy(servedPath, path.constData(), std::size_t(path.size()) + 1);
    servedNode.store(socketNode_);
    server_ = std::make_unique<QLocalServer>();
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::accept);
    if (!server_->listen(qintptr(listener.get()))) {
        server_.reset();
        ::unlink(path.constData());
        trouble_ = "cannot make its socket " + path.toStdString() + ": Qt cannot listen on it";
        return false;
    }
    // The server owns the descriptor now.
    (void)listener.release();
    trouble_.clear();
    return true;
}

void SingleInstance::listenOrRetry()
{
    if (listen())
        return;
    // Out of files or of room, or a folder in the socket's place: tried
    // again shortly, and at the folder's next change.
    server_.reset();
    if (retrying_)
        return;
    retrying_ = true;
    QTimer::singleShot(lineWaitMS, this, [this] {
        retrying_ = false;
        keepListening();
    });
}

void SingleInstance::keepListening()
{
    if (!server_ && !watcher_)
        return;
    struct stat info { };
    const bool ours = server_ && server_->isListening() && ::lstat(QFile::encodeName(path_).constData(), &info) == 0
        && S_ISSOCK(info.st_mode) && info.st_ino == socketNode_;
    if (ours)
        return;
    // Only the lock's holder gets here: whatever is at the path now is not
    // another instance's.
    if (server_)
        server_->close();
    QLocalServer::removeServer(path_);
    listenOrRetry();
}

void SingleInstance::release()
{
    watcher_.reset();
    if (server_)
        server_->close();
    server_.reset();
    // The socket file goes with it, but only the one this process made.
    const QByteArray path = QFile::encodeName(path_);
    struct stat info { };
    if (socketNode_ != 0 && ::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode)
        && info.st_ino == socketNode_)
        ::unlink(path.constData());
    ino_t served = socketNode_;
    servedNode.compare_exchange_strong(served, 0);
    socketNode_ = 0;
}

void SingleInstance::removeServedSocket()
{
    const ino_t node = servedNode.exchange(0);
    struct stat info { };
    if (node != 0 && ::lstat(servedPath, &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == node)
        ::unlink(servedPath);
}

bool SingleInstance::claim(Request request, const std::string& token)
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
                return lock() == Lock::taken;
            }
            other.write(message(request, token));
            other.waitForBytesWritten(patienceMS);
            other.disconnectFromServer();
            return false;
        }
    }
    switch (lock()) {
    case Lock::taken:
        return true;
    case Lock::held:
        // The lock's holder runs: it is asked once it serves, unless it ends
        // first and this start takes its place.
        return askHolder(request, token) == Answer::none;
    case Lock::impossible:
        return false;
    }
    return false;
}

void SingleInstance::serve()
{
    if (!locked_ || isListening())
        return;
    // Nobody answers and this process holds the lock: whatever is left at
    // the path is stale. A server that cannot listen leaves the program
    // running without the reopen path rather than not running at all, until
    // it can.
    QLocalServer::removeServer(path_);
    listenOrRetry();
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Only this user's own processes may ask.
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A few at once: the oldest that still has not said anything makes
        // room, so a flood holds neither the process's files nor a later
        // start's turn.
        std::erase_if(waiting_, [](const QPointer<QLocalSocket>& each) { return each.isNull(); });
        while (waiting_.size() >= std::size_t(connectionsAtOnce)) {
            if (QLocalSocket* oldest = waiting_.front()) {
                oldest->abort();
                oldest->deleteLater();
            }
            waiting_.pop_front();
        }
        waiting_.emplace_back(socket);
        // A connection that says nothing is closed; a request takes a moment.
        auto* wait = new QTimer(socket);
        wait->setSingleShot(true);
        connect(wait, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        wait->start(lineWaitMS);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, wait] {
            // Anything but the one short request is dropped.
            if (socket->bytesAvailable() > ReopenLine::longestLine) {
                socket->abort();
                socket->deleteLater();
                return;
            }
            if (!socket->canReadLine())
                return;
            wait->stop();
            const std::optional<ReopenLine::Request> asked = ReopenLine::read(socket->readLine());
            if (asked && asked->word == reopenWord)
                emit reopenRequested(QString::fromStdString(asked->token));
            else if (asked && asked->word == probeWord)
                emit probeRequested(QString::fromStdString(asked->token));
            socket->disconnectFromServer();
        });
    }
    // A server that could not take a connection (out of files) stops
    // listening and removes its socket: it is made again.
    if (!server_->isListening())
        onNextTurn(this, [this] { keepListening(); });
}

bool SingleInstance::selfCheck()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return false;
    const QString path = folder.filePath(QStringLiteral("reopen.socket"));
    SingleInstance first(path);
    if (!first.claim())
        return false;
    first.serve();
    if (!first.isListening())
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
