// One running program per user. The first start listens on a socket in the
// user's runtime folder; a later start finds it there, asks it to reopen (to
// show its settings window, or its touch check for --probe) and ends instead
// of starting a second engine on the same touchpad. Both ends check that the
// other is a process of the same user.
#pragma once

#include <memory>
#include <string_view>

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace quorlin {

class SingleInstance final : public QObject {
    Q_OBJECT

public:
    // What a later start asks the running one to show.
    enum class Request { reopen, probe };

    // How asking a running instance went.
    enum class Answer {
        none, // nobody of this user listens: this start is the first
        answered, // the running instance took the request
        silent, // it accepted the connection but never took the request
    };

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // "<application id>.socket" in the user's runtime folder ($XDG_RUNTIME_DIR,
    // or the private folder Qt makes for this user when there is none).
    static QString defaultSocketPath();
    static QString socketPath(std::string_view appID);

    // True when this process is now the one instance; false when another
    // instance of this user answered and was asked to reopen. A socket that
    // nobody answers on is a crashed run's and is taken over; when no socket
    // can be made at all, this start runs without the reopen path.
    bool claim(Request request = Request::reopen);

    // Asks the instance listening at the path, if there is one of this
    // user's, for the request, and waits (boundedly) until it took it. Needs
    // no application object, so a second start ends before it makes one.
    static Answer askRunning(Request request, const QString& socketPath = defaultSocketPath());

    // Whether this process listens for later starts.
    bool isListening() const;

    // Stops listening and removes the socket, as ending does; for an end by
    // a signal, which runs no destructor.
    void release();

    // Listens under a private name, asks as a second start would, and says
    // whether the request arrived.
    static bool selfCheck();

signals:
    void reopenRequested();
    void probeRequested();

private:
    bool listen();
    void accept();

    QString path_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace quorlin
