// paste-probe [--deliver RECEIVED] TEXT: runs the steps of a text action
// with the paste method through the program's own clipboard loan, chosen as
// the program chooses it on the desktop it is started on, as a program in
// the background: it has no window, so it never has the keyboard's focus.
// Its key sender records instead of posting (there may be no /dev/uinput).
// At the moment the paste key would go out it reads the compositor's
// clipboard with wl-paste. With --deliver the paste key and the typed text
// also go to the focused client through wtype (the compositor's virtual
// keyboard), and the paste key waits until the client has written the file
// RECEIVED, so that it has pasted before the clipboard is given back however
// slow the machine. Once the clipboard has been given back it reads the
// compositor's clipboard again, and prints one JSON object:
//   {"way": "clipboard" | "clipboardElseTyping" | "typing",
//    "report": "quiet" | "clipboardRefused" | "key" | "open" | "notTyped",
//    "pasteKey": whether the paste key went out,
//    "atPasteKey": what wl-paste read then (absent when it read nothing),
//    "typed": the text typed, "after": what wl-paste read at the end}
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "QuorlinCore/Actions/ActionPlan.hpp"
#include "quorlin/app/DesktopPaste.hpp"
#include "quorlin/engine/ActionRunner.hpp"
#include "quorlin/platform/linux/QtPasteboard.hpp"
#include "quorlin/platform/linux/QtScheduler.hpp"

namespace {

using quorlin::KeySending;

// Runs the program to its end while the event loop goes on, so that this
// process still hands out what it holds on the clipboard; its output, or
// none when it failed. One that never ends is ended after ten minutes.
std::optional<std::string> runServing(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(600'000, &process, [&process] { process.kill(); });
    process.start(program, arguments);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().toStdString();
}

std::optional<std::string> compositorClipboard()
{
    return runServing(QStringLiteral("wl-paste"), { QStringLiteral("--no-newline") });
}

class ProbeKeys final : public KeySending {
public:
    // Delivers through wtype when `received` is given.
    explicit ProbeKeys(QString received)
        : received_(std::move(received))
        , deliver_(!received_.isEmpty())
    {
    }

    Result send(const quorlin::Shortcut& shortcut) override
    {
        if (shortcut == quorlin::ActionRunner::pasteKey()) {
            pasteKey = true;
            atPasteKey = compositorClipboard();
            if (deliver_) {
                runServing(QStringLiteral("wtype"),
                    { QStringLiteral("-M"), QStringLiteral("ctrl"), QStringLiteral("-k"), QStringLiteral("v"),
                        QStringLiteral("-m"), QStringLiteral("ctrl") });
                QEventLoop loop;
                QTimer look;
                QObject::connect(&look, &QTimer::timeout, &loop, [&] {
                    if (QFile::exists(received_))
                        loop.quit();
                });
                look.start(20);
                QTimer::singleShot(600'000, &loop, &QEventLoop::quit);
                loop.exec();
            }
        } else if (shortcut == quorlin::Shortcut("return")) {
            typed += '\n';
            if (deliver_)
                runServing(QStringLiteral("wtype"), { QStringLiteral("-k"), QStringLiteral("Return") });
        }
        return Result::sent(shortcut.display());
    }

    Result type(std::string_view text) override
    {
        typed += text;
        if (deliver_)
            runServing(QStringLiteral("wtype"), { QStringLiteral("--"), QString::fromUtf8(text.data(), text.size()) });
        return Result::sent(std::string(text));
    }

    std::optional<Result> typingRefusal(const std::vector<std::string>&) override { return std::nullopt; }

    bool pasteKey = false;
    std::optional<std::string> atPasteKey;
    std::string typed;

private:
    QString received_;
    bool deliver_;
};

const char* wayName(quorlin::PasteWay way)
{
    switch (way) {
    case quorlin::PasteWay::clipboard:
        return "clipboard";
    case quorlin::PasteWay::clipboardElseTyping:
        return "clipboardElseTyping";
    case quorlin::PasteWay::typing:
        break;
    }
    return "typing";
}

const char* reportName(quorlin::ActionRunner::Report::Kind kind)
{
    using Kind = quorlin::ActionRunner::Report::Kind;
    static constexpr const char* names[] = { "quiet", "clipboardRefused", "key", "open", "notTyped" };
    static_assert(static_cast<int>(Kind::notTyped) == 4);
    return names[static_cast<int>(kind)];
}

} // namespace

#if defined(__SANITIZE_ADDRESS__)
// Qt's Wayland client leaves the compositor's globals to the end of the
// process, as the program's own main says.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt6WaylandClient.so\n";
}
#endif

int main(int argc, char** argv)
{
    const bool deliver = argc == 4 && std::strcmp(argv[1], "--deliver") == 0;
    if ((argc != 2 && !deliver) || argv[argc - 1][0] == '\0') {
        std::fputs("usage: paste-probe [--deliver RECEIVED] TEXT\n", stderr);
        return 2;
    }
    const std::string text = argv[argc - 1];
    QGuiApplication app(argc, argv);
    quorlin::QtPasteboard own;
    const quorlin::DesktopPaste paste = quorlin::DesktopPaste::choose(own);
    ProbeKeys keys(deliver ? QString::fromLocal8Bit(argv[2]) : QString());
    quorlin::QtScheduler scheduler;
    quorlin::ActionRunner runner(
        keys, paste.loan,
        [](const quorlin::OpenRequest&) { return quorlin::OpenResult::refused(quorlin::OpenRefusal::failed); },
        scheduler);
    runner.remaining = quorlin::ActionPlan::steps(quorlin::TextAction { text, quorlin::TextAction::Method::paste });
    const quorlin::ActionRunner::Report report = runner.run();

    // Done once no step, wait or return of the clipboard is left.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &app, [&] {
        if (runner.isBusy() || runner.isWaiting())
            return;
        look.stop();
        QJsonObject said { { "way", wayName(runner.pasteWay()) }, { "report", reportName(report.kind) },
            { "pasteKey", keys.pasteKey }, { "typed", QString::fromStdString(keys.typed) } };
        if (keys.atPasteKey)
            said.insert("atPasteKey", QString::fromStdString(*keys.atPasteKey));
        if (const std::optional<std::string> after = compositorClipboard())
            said.insert("after", QString::fromStdString(*after));
        std::fputs(QJsonDocument(said).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
        std::fflush(stdout);
        app.quit();
    });
    look.start(20);
    return app.exec();
}
