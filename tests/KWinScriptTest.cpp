// The KWin script as Plasma 5 runs it: in a Qt JavaScript engine, with the
// windows as objects whose class is a byte array (KWin 5 keeps
// resourceClass as bytes, which the engine hands over as an ArrayBuffer).
// The script must report the class as text: "[object ArrayBuffer]" for
// every window would make all windows without a desktop file one
// application. The engine here plays KWin's part: its workspace, its
// windows and its callDBus, which notes each call.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

#include "Support.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "tests/GuiSupport.hpp"

namespace quorlin {

// A window as KWin 5 shows it to scripts.
class PretendKWin5Client : public QObject {
    Q_OBJECT
    Q_PROPERTY(QByteArray resourceClass MEMBER resourceClass CONSTANT)
    Q_PROPERTY(QString desktopFileName MEMBER desktopFileName CONSTANT)
    Q_PROPERTY(bool normalWindow MEMBER normalWindow CONSTANT)
    Q_PROPERTY(bool skipTaskbar MEMBER skipTaskbar CONSTANT)

public:
    PretendKWin5Client(QByteArray windowClass, QString desktopFile)
        : resourceClass(std::move(windowClass))
        , desktopFileName(std::move(desktopFile))
    {
    }

    QByteArray resourceClass;
    QString desktopFileName;
    bool normalWindow = true;
    bool skipTaskbar = false;
};

// KWin 5's workspace: clients, and the signals Plasma 5 names.
class PretendKWin5Workspace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* activeClient MEMBER activeClient CONSTANT)

public:
    Q_INVOKABLE QList<QObject*> clientList() const { return clients; }

    QObject* activeClient = nullptr;
    QList<QObject*> clients;

signals:
    void clientActivated(QObject* client);
    void clientAdded(QObject* client);
    void clientRemoved(QObject* client);
};

// What the script hands callDBus: the method and its two arguments as JSON.
class CallNotes : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE void note(const QString& method, const QString& arguments)
    {
        calls.push_back(method.toStdString() + " " + arguments.toStdString());
    }

    std::vector<std::string> calls;
};

namespace {

namespace fs = std::filesystem;

TEST(KWinScript, AClassKWin5HandsOverAsBytesIsReportedAsText)
{
    const fs::path file
        = fs::path(QUORLIN_FIXTURES).parent_path().parent_path() / "resources" / ShellReport::kwinScript;
    const std::string script = quorlin::testing::readBytes(file);
    ASSERT_FALSE(script.empty()) << file;
    quorlin::testing::ensureApplication();

    // Qt's engine gives an ArrayBuffer a toString of its own that reads the
    // bytes as UTF-8, which standard JavaScript does not ("[object
    // ArrayBuffer]"); the script reads the bytes itself either way.
    for (const bool standardBuffers : { false, true }) {
        SCOPED_TRACE(standardBuffers ? "ArrayBuffer as standard JavaScript has it" : "Qt's ArrayBuffer");
        QJSEngine engine;
        PretendKWin5Workspace workspace;
        CallNotes notes;
        // Windows of programs without a desktop file, whose classes tell
        // them apart, and one with a desktop file.
        PretendKWin5Client first("quorlinnoentry", QString());
        PretendKWin5Client second("quorlinother", QString());
        PretendKWin5Client named("quorlin-test-window", QStringLiteral("quorlin-test-window"));
        for (QObject* object : std::vector<QObject*> { &workspace, &notes, &first, &second, &named })
            QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        workspace.clients = { &first, &named };
        workspace.activeClient = &first;
        engine.globalObject().setProperty(QStringLiteral("workspace"), engine.newQObject(&workspace));
        engine.globalObject().setProperty(QStringLiteral("notes"), engine.newQObject(&notes));
        const QJSValue callDBus
            = engine.evaluate(QStringLiteral("(function (service, path, iface, method, first, second) {"
                                             "    notes.note(method, JSON.stringify([first, second])); })"));
        engine.globalObject().setProperty(QStringLiteral("callDBus"), callDBus);
        if (standardBuffers)
            engine.evaluate(QStringLiteral("delete ArrayBuffer.prototype.toString;"));

        const QJSValue loaded = engine.evaluate(QString::fromStdString(script), QString::fromStdString(file.string()));
        ASSERT_FALSE(loaded.isError()) << loaded.toString().toStdString();
        emit workspace.clientActivated(&second);
        emit workspace.clientActivated(&named);

        EXPECT_EQ(notes.calls,
            (std::vector<std::string> { R"(WindowActivated ["","quorlinnoentry"])",
                R"(WindowsOpen [["","quorlin-test-window"],["quorlinnoentry","quorlin-test-window"]])",
                R"(WindowActivated ["","quorlinother"])",
                R"(WindowActivated ["quorlin-test-window","quorlin-test-window"])" }));
    }
}

} // namespace
} // namespace quorlin

#include "KWinScriptTest.moc"
