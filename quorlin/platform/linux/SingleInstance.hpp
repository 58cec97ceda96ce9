// One running program per user. The first start listens on a socket in the
// user's runtime folder; a later start finds it there, asks it to reopen (to
// show its settings window, or its touch check for --probe) and ends instead
// of starting a second engine on the same touchpad. Both ends check that the
// other is a process of the same user.
//
// The socket alone cannot keep a second engine out: its file can be removed,
// or a flood of connections can use up the first's files. The one instance is
// therefore the process that holds a lock on "<application id>.lock" beside
// the socket, for its whole life; the socket is only how it is asked. Its
// connections are few and short: one that has not sent its line within a few
// seconds is closed, the oldest goes when too many wait at once, and a socket
// file that goes, or could not be made (no room, a folder in its place), is
// made again as soon as it can be.
//
// The socket is made once the instance serves: its start is done and its
// quit signals are watched. A later start that finds the lock held and no
// socket yet waits for it as long as the holder lives and is not stopped,
// however long: on a loaded machine (or one short of memory) a start takes
// long, and a busy instance is no stuck one.
//
// Both files live in the user's runtime folder, and only in one that is this
// user's own: in a folder another user made, that user could hold the lock
// and keep the program from ever starting, or answer on its socket.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

#include <QLocalServer>
#include <QObject>
#include <QPointer>
#include <QString>

#include "quorlin/platform/linux/FileDescriptor.hpp"

class QFileSystemWatcher;
class QLocalSocket;

namespace quorlin {

class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // What a later start asks the running one to show.
    enum class Request { reopen, probe };

    // How asking a running instance went.
    enum class Answer {
        none, // nobody of this user listens, or the one that did dropped the request as it ended
        answered, // the running instance took the request
        silent, // it accepted the connection but never took the request
        stopped, // its process is stopped (SIGSTOP, Ctrl+Z in a terminal, a debugger)
    };

    // How long a start waits for a running instance that lives, is not
    // stopped and has taken its connection, to take the request. It bounds a
    // hang, and is far beyond what a turn of a loaded machine's event loop
    // takes. One still starting has no socket yet and is waited for without
    // a bound.
    static constexpr int patienceMS = 60000;

    // How long a start waits for one still starting before it says so.
    static constexpr int stillStartingNoticeMS = 3000;

    // How long a connection may take to send its line, and how many may wait
    // at once.
    static constexpr int lineWaitMS = 3000;
    static constexpr int connectionsAtOnce = 16;

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<application id>.socket" in the user's runtime folder.
    static QString defaultSocketPath();
    static QString socketPath(std::string_view appID);

    // The user's runtime folder: $XDG_RUNTIME_DIR, or the private folder Qt
    // makes for this user when there is none, or "quorlin-<uid>" in the
    // temporary folder when Qt has none either. Looked at once per process.
    struct RuntimeFolder {
        QString path;
        // Empty when the folder is this user's own, a folder and no link, and
        // private (made so when only its mode let others in, as Qt does with
        // its own); otherwise one line naming the folder, its owner and the
        // remedy, and nothing of the program's may go there.
        std::string refusal;
    };
    static const RuntimeFolder& runtimeFolder();

    // How taking the lock went.
    enum class Lock {
        taken, // this process is the one instance
        held, // another process of this user holds it: an instance runs
        // No lock file can be had at its path (a folder in its place, a full
        // or unwritable folder): nothing would keep a second engine out, so
        // the start goes no further. trouble() says why.
        impossible,
    };

    // Takes the lock that makes this process the one instance, without
    // waiting; needs no application object, so it comes before anything is
    // written. The lock file then holds this process's id.
    Lock lock();

    // The process that holds the lock beside the socket at the path, as it
    // wrote itself there; 0 when none is known.
    static pid_t holder(const QString& socketPath);

    // Whether the process is stopped and so cannot answer until continued.
    static bool isStopped(pid_t process);

    // Why the lock could not be had, or why this process does not listen:
    // one line naming the path and the cause; empty when neither.
    const std::string& trouble() const { return trouble_; }

    // What keeps any process from making a socket at the path now: a folder
    // standing there, or a folder with no room left; empty when nothing is
    // seen to. A later start says it at once instead of waiting for a socket
    // that cannot come.
    static std::string socketBlocked(const QString& socketPath);

    // The lock beside the socket at the path.
    static QString lockPath(const QString& socketPath);

    // True when this process is now the one instance; false when another
    // instance of this user answered and was asked to reopen, or holds the
    // lock, or no lock can be had.
    // `token` is the activation token to show the window with, passed on.
    bool claim(Request request = Request::reopen, const std::string& token = {});

    // Makes the socket, once the instance can take requests: a socket file
    // nobody answers on is a crashed run's and is taken over; when no socket
    // can be made, the program runs without the reopen path (trouble() says
    // why) and makes the socket as soon as it can.
    void serve();

    // Asks the lock's holder for the request, waiting while it lives, is not
    // stopped and has no socket yet (it is still starting, or making its
    // socket again), however long; `stillStarting` is told once, with the
    // holder's process id (0 when unknown), when that wait has lasted
    // stillStartingNoticeMS. Answer::none when the holder ended meanwhile and
    // this process took the lock in its place; Answer::silent when it took
    // the connection but not the request within the patience, or when
    // something keeps any socket from being made (socketBlocked says what).
    // `asked` is set to the holder's process id where it is known.
    Answer askHolder(Request request, const std::string& token, pid_t* asked = nullptr,
        const std::function<void(pid_t)>& stillStarting = {});

    // Asks the instance listening at the path, if there is one of this
    // user's, for the request, and waits until it took it: while its process
    // lives and is not stopped, within the patience. Needs no application
    // object, so a second start ends before it makes one. `asked` is set to
    // the listening process's id where it is known.
    static Answer askRunning(Request request, const QString& socketPath = defaultSocketPath(),
        const std::string& token = {}, pid_t* asked = nullptr);

    // Whether this process listens for later starts.
    bool isListening() const;

    // Stops listening and removes the socket, as ending does; for an end by
    // a signal, which runs no destructor.
    void release();

    // Removes the socket this process serves on, and nothing else; safe in a
    // signal handler, for an end that has no time to release.
    static void removeServedSocket();

    // Listens under a private name, asks as a second start would, and says
    // whether the request arrived.
    static bool selfCheck();

signals:
    // With the activation token the later start's launcher gave it, or empty.
    void reopenRequested(const QString& token);
    void probeRequested(const QString& token);

private:
    bool listen();
    // Listens, or tries again shortly and at the folder's next change.
    void listenOrRetry();
    void watchFolder();
    void accept();
    // Makes the socket again when its file went, the server stopped, or it
    // could not be made before.
    void keepListening();

    QString path_;
    std::string trouble_;
    FileDescriptor lock_ { -1 };
    bool locked_ = false;
    std::unique_ptr<QLocalServer> server_;
    // The socket file this process made, to tell it from one put in its place.
    ino_t socketNode_ = 0;
    std::unique_ptr<QFileSystemWatcher> watcher_;
    // A try to listen again is due: one at a time, however often the folder
    // changes meanwhile.
    bool retrying_ = false;
    // Connections that have not sent their line yet, oldest first.
    std::deque<QPointer<QLocalSocket>> waiting_;
};

} // namespace quorlin
