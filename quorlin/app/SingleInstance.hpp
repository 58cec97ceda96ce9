#pragma once

#include <memory>

#include <QLocalServer>
#include <QObject>
#include <QString>

namespace quorlin {

// One running program per user: the first start listens on a user-only
// socket in the runtime folder; a later start asks it to reopen and ends.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/quorlin.socket; without a runtime folder, a name of
    // this user's in the temporary folder.
    static QString defaultSocketPath();

    // True when this process is now the one instance; false when another
    // one answered and was asked to reopen.
    bool claim();

signals:
    void reopenRequested();

private:
    void accept();

    QString path_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace quorlin
