// The D-Bus contract between the program and the code of ours that KWin and
// GNOME Shell run, over a private bus: a pretend KWin records how the program
// loads, starts and unloads its script and then calls back as the script
// does; a pretend GNOME Shell calls as the extension does. The shipped
// script and extension are read to see that they call what the object
// answers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QThread>

#include "Support.hpp"
#include "quorlin/platform/ShellReportWorkspace.hpp"
#include "tests/DesktopSupport.hpp"
#include "tests/GuiSupport.hpp"

namespace quorlin {

// KWin's scripting object as the program sees it. It lives on a thread of
// its own, as KWin lives in a process of its own: the program's calls to it
// wait for its answers.
class PretendKWinScripting : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

public slots:
    bool isScriptLoaded(const QString& plugin)
    {
        note("isScriptLoaded " + plugin);
        return leftLoaded;
    }
    int loadScript(const QString& file, const QString& plugin)
    {
        note("loadScript " + file + " " + plugin);
        return refuse ? -1 : 3;
    }
    void start() { note("start"); }
    bool unloadScript(const QString& plugin)
    {
        note("unloadScript " + plugin);
        return true;
    }

public:
    std::vector<QString> calls() const
    {
        const std::lock_guard lock(mutex_);
        return calls_;
    }

    bool leftLoaded = false;
    bool refuse = false;

private:
    void note(const QString& call)
    {
        const std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }

    mutable std::mutex mutex_;
    std::vector<QString> calls_;
};

namespace {

namespace fs = std::filesystem;
using Shell = ShellReportWorkspace::Shell;
using quorlin::testing::TestDesktop;

const fs::path resources = fs::path(QUORLIN_FIXTURES).parent_path().parent_path() / "resources";

template <class Condition> bool spinUntil(Condition done)
{
    QElapsedTimer guard;
    guard.start();
    while (!done() && guard.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

std::string readText(const fs::path& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class ShellReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        quorlin::testing::ensureGuiApplication();
        TestDesktop::get();
        quorlin::testing::PrivateBus bus = quorlin::testing::startPrivateBus();
        daemon_ = bus.daemon;
        const std::string& address = bus.address;
        if (address.empty())
            GTEST_SKIP() << "dbus-daemon is not installed or did not start";
        address_ = QString::fromStdString(address);
    }

    void TearDown() override
    {
        if (thread_.isRunning()) {
            thread_.quit();
            thread_.wait();
        }
        scripting_.reset();
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            ::waitpid(daemon_, nullptr, 0);
        }
    }

    QDBusConnection connection(const QString& role)
    {
        names_.push_back(role + QString::number(::getpid()));
        return QDBusConnection::connectToBus(address_, names_.back());
    }

    // The shell's connection, owning its bus name; for KWin with the
    // scripting object on its own thread.
    QDBusConnection shell(const QString& busName, PretendKWinScripting* scripting = nullptr)
    {
        QDBusConnection bus = connection(QStringLiteral("shell"));
        EXPECT_TRUE(bus.isConnected());
        if (scripting != nullptr) {
            scripting->moveToThread(&thread_);
            thread_.start();
            EXPECT_TRUE(bus.registerObject(QStringLiteral("/Scripting"), scripting, QDBusConnection::ExportAllSlots));
        }
        EXPECT_TRUE(bus.registerService(busName));
        return bus;
    }

    // Calls the program's object as the script and the extension do; gives the
    // error's name, empty when the call was taken.
    static QString report(const QDBusConnection& from, const QVariantList& arguments)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromUtf8(ShellReport::service),
            QString::fromUtf8(ShellReport::path), QString::fromUtf8(ShellReport::interface),
            QString::fromUtf8(ShellReport::method));
        call.setArguments(arguments);
        QDBusPendingCall pending = from.asyncCall(call);
        spinUntil([&] { return pending.isFinished(); });
        return pending.isError() ? pending.error().name() : QString();
    }

    pid_t daemon_ = -1;
    QString address_;
    std::vector<QString> names_;
    QThread thread_;
    std::unique_ptr<PretendKWinScripting> scripting_;
};

TEST_F(ShellReportTest, KWinLoadsTheScriptAtStartTakesItsReportsAndUnloadsItAtQuit)
{
    scripting_ = std::make_unique<PretendKWinScripting>();
    PretendKWinScripting* scripting = scripting_.get();
    scripting->leftLoaded = true;
    const QDBusConnection kwin = shell(QStringLiteral("org.kde.KWin"), scripting);
    const fs::path script = resources / ShellReport::kwinScript;
    const QString plugin = QString::fromUtf8(ShellReport::kwinPlugin);
    {
        ShellReportWorkspace workspace(Shell::kwin, connection(QStringLiteral("quorlin")), script);
        EXPECT_EQ(workspace.gap(), std::nullopt) << workspace.sourceLine();
        EXPECT_EQ(scripting->calls(),
            (std::vector<QString> { "isScriptLoaded " + plugin, "unloadScript " + plugin,
                "loadScript " + QString::fromStdString(script.string()) + " " + plugin, "start" }))
            << "an earlier run's script goes first; then the script is loaded and started";
        int notices = 0;
        workspace.onActivation = [&] { ++notices; };

        // As the script reports: a desktop-file name, or only a class.
        EXPECT_EQ(report(kwin, { QString(TestDesktop::filesApp), QStringLiteral("whatever") }), QString());
        EXPECT_EQ(workspace.frontApp(),
            (Workspace::FrontApp { std::string(TestDesktop::filesApp), std::string("Quorlin Test Files") }));
        EXPECT_EQ(report(kwin, { QString(), QString(TestDesktop::windowClass) }), QString());
        EXPECT_EQ(workspace.frontApp().bundleID, std::string(TestDesktop::windowApp));
        // Another window of the same application: no notice.
        EXPECT_EQ(report(kwin, { QString(), QString(TestDesktop::windowClass) }), QString());
        // No window at all, once no other report follows.
        EXPECT_EQ(report(kwin, { QString(), QString() }), QString());
        EXPECT_TRUE(spinUntil([&] { return workspace.frontApp() == Workspace::FrontApp {}; }))
            << "no window in front never took effect";
        EXPECT_EQ(notices, 3);

        // Only KWin reports, and only in the documented shape.
        const QDBusConnection stranger = connection(QStringLiteral("stranger"));
        EXPECT_EQ(report(stranger, { QString(TestDesktop::filesApp), QString() }),
            QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        EXPECT_EQ(report(kwin, { QStringLiteral("../evil"), QString() }),
            QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        EXPECT_EQ(report(kwin, { QString(TestDesktop::filesApp) }),
            QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
        EXPECT_EQ(report(kwin, { 7, QString() }), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
        EXPECT_EQ(workspace.frontApp(), Workspace::FrontApp {});
        EXPECT_EQ(notices, 3);
    }
    EXPECT_EQ(scripting->calls().back(), "unloadScript " + plugin) << "the script stays loaded after the quit";
}

// KWin reports no window between any two: with another report after it, as
// when the focus moves between two windows of one application, that is no
// change at all. The wait for that other report is made endless here, so
// the check holds however slowly the reports come.
TEST_F(ShellReportTest, KWinsNoWindowBetweenTwoWindowsIsNoChange)
{
    scripting_ = std::make_unique<PretendKWinScripting>();
    const QDBusConnection kwin = shell(QStringLiteral("org.kde.KWin"), scripting_.get());
    const QString unload = "unloadScript " + QString::fromUtf8(ShellReport::kwinPlugin);
    {
        ShellReportWorkspace workspace(Shell::kwin, connection(QStringLiteral("quorlin")),
            resources / ShellReport::kwinScript, std::chrono::hours(24));
        int notices = 0;
        workspace.onActivation = [&] { ++notices; };
        const Workspace::FrontApp files { std::string(TestDesktop::filesApp), std::string("Quorlin Test Files") };
        for (const QString& desktopFileName :
            { QString(TestDesktop::filesApp), QString(), QString(TestDesktop::filesApp), QString() }) {
            EXPECT_EQ(report(kwin, { desktopFileName, QString() }), QString());
            EXPECT_EQ(workspace.frontApp(), files) << "after a report of \"" << desktopFileName.toStdString() << '"';
        }
        EXPECT_EQ(notices, 1);
        // The quit's stop, which an end by a quit signal runs instead of the destructor.
        workspace.stop();
        EXPECT_EQ(scripting_->calls().back(), unload) << "the quit's stop does not take the script back";
    }
    const std::vector<QString> calls = scripting_->calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), unload), 1) << "the script was taken back twice";
}

TEST_F(ShellReportTest, KWinRefusingTheScriptLeavesTheFrontUnknownAndSaysSo)
{
    scripting_ = std::make_unique<PretendKWinScripting>();
    PretendKWinScripting* scripting = scripting_.get();
    scripting->refuse = true;
    shell(QStringLiteral("org.kde.KWin"), scripting);
    {
        ShellReportWorkspace workspace(
            Shell::kwin, connection(QStringLiteral("quorlin")), resources / ShellReport::kwinScript);
        EXPECT_EQ(workspace.gap(), Workspace::Gap::kwinRefusedScript);
        EXPECT_NE(workspace.sourceLine().find("did not load"), std::string::npos) << workspace.sourceLine();
    }
    const QString load = "loadScript " + QString::fromStdString((resources / ShellReport::kwinScript).string()) + " "
        + ShellReport::kwinPlugin;
    EXPECT_EQ(scripting->calls().back(), load) << "nothing to start or unload";
}

TEST_F(ShellReportTest, GnomeShellIsHeardOnlyOnceTheExtensionReports)
{
    const QDBusConnection gnome = shell(QStringLiteral("org.gnome.Shell"));
    ShellReportWorkspace workspace(Shell::gnomeShell, connection(QStringLiteral("quorlin")), std::nullopt);
    int gapChanges = 0;
    workspace.onGapChange = [&] { ++gapChanges; };
    EXPECT_EQ(workspace.gap(), Workspace::Gap::extensionSilent);
    EXPECT_EQ(report(connection(QStringLiteral("stranger")), { QStringLiteral("org.example.Mail.desktop"), QString() }),
        QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(workspace.gap(), Workspace::Gap::extensionSilent) << "a stranger's call is not the extension";

    // As the extension reports: the application id with ".desktop".
    EXPECT_EQ(report(gnome, { QString(TestDesktop::filesApp) + ".desktop", QStringLiteral("Quorlin-test-files") }),
        QString());
    EXPECT_EQ(workspace.gap(), std::nullopt);
    EXPECT_EQ(gapChanges, 1);
    EXPECT_EQ(workspace.frontApp(),
        (Workspace::FrontApp { std::string(TestDesktop::filesApp), std::string("Quorlin Test Files") }));
    EXPECT_EQ(report(gnome,
                  { QString::fromUtf8(Workspace::ownAppID.data(), qsizetype(Workspace::ownAppID.size())) + ".desktop",
                      QString() }),
        QString());
    EXPECT_EQ(workspace.frontApp().bundleID, std::string(Workspace::ownAppID)) << "our own window";
    EXPECT_EQ(gapChanges, 1);
}

// The script and the extension call the object this program answers, in its
// shape; the extension names the shell versions whose API it uses.
TEST(ShellReportFiles, TheScriptAndTheExtensionCallTheObject)
{
    const std::string script = readText(resources / ShellReport::kwinScript);
    const fs::path extension = resources / ShellReport::extensionFolder;
    const std::string code = readText(extension / "extension.js");
    const std::string metadata = readText(extension / "metadata.json");
    const auto quotes = [](const std::string& text, const std::string& name) {
        return text.find('"' + name + '"') != std::string::npos || text.find('\'' + name + '\'') != std::string::npos;
    };
    for (const char* name : { ShellReport::service, ShellReport::path, ShellReport::interface, ShellReport::method }) {
        EXPECT_TRUE(quotes(script, name)) << "the KWin script does not call " << name;
        EXPECT_TRUE(quotes(code, name)) << "the extension does not call " << name;
    }
    EXPECT_NE(script.find("desktopFileName, resourceClass"), std::string::npos);
    EXPECT_NE(code.find("'(ss)'"), std::string::npos);
    EXPECT_NE(metadata.find(std::string("\"uuid\": \"") + ShellReport::extensionUUID + "\""), std::string::npos);
    EXPECT_NE(metadata.find("\"43\""), std::string::npos);
}

// Installing copies the extension whole and takes the place of an earlier copy.
class ExtensionInstall : public quorlin::testing::FolderTest {
protected:
    ExtensionInstall()
        : FolderTest("extension-install")
    {
    }
};

TEST_F(ExtensionInstall, ReplacesAnEarlierCopyWhole)
{
    const fs::path extensions = folder_ / "gnome-shell" / "extensions";
    const fs::path target = extensions / ShellReport::extensionUUID;
    fs::create_directories(target);
    std::ofstream(target / "stale.js") << "old";
    EXPECT_EQ(ShellReport::installExtension(resources, extensions), std::nullopt);
    EXPECT_FALSE(fs::exists(target / "stale.js"));
    EXPECT_EQ(readText(target / "metadata.json"), readText(resources / ShellReport::extensionFolder / "metadata.json"));
    EXPECT_EQ(readText(target / "extension.js"), readText(resources / ShellReport::extensionFolder / "extension.js"));
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(extensions))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string> { ShellReport::extensionUUID }) << "a temporary folder was left";

    const std::optional<std::string> missing = ShellReport::installExtension(folder_ / "nowhere", extensions);
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(fs::exists(target / "extension.js")) << "a failed install touched the installed copy";
}

} // namespace
} // namespace quorlin

#include "ShellReportTest.moc"
