// One running program per user. The first start listens on a socket in the
// user's runtime folder; a later start finds it there, asks it to reopen (to
// show its settings window) and ends instead of starting a second engine on
// the same touchpad. Both ends check that the other is a process of the same
// user.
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
    bool claim();

    // Asks the instance listening at the path, if there is one of this
    // user's, to reopen; true when it was asked. Needs no application
    // object, so a second start ends before it makes one.
    static bool askRunning(const QString& socketPath = defaultSocketPath());

    // Whether this process listens for later starts.
    bool isListening() const;

    // Listens under a private name, asks as a second start would, and says
    // whether the request arrived.
    static bool selfCheck();

signals:
    void reopenRequested();

private:
    bool listen();
    void accept();

    QString path_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace quorlin
