// The D-Bus contract between the program and the code of ours that KWin and
// GNOME Shell run, over a private bus: a pretend KWin records how the program
// loads, starts and unloads its script and then calls back as the script
// does; a pretend GNOME Shell calls as the extension does. The shipped
// script and both forms of the extension, as the build lays them out, are
// read to see that they call what the object answers.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include "Support.hpp"
#include "quorlin/platform/AppCatalog.hpp"
#include "quorlin/platform/DesktopGestures.hpp"
#include "quorlin/platform/linux/DesktopAppCatalog.hpp"
#include "quorlin/platform/linux/DesktopEntryIndex.hpp"
#include "quorlin/platform/linux/Gio.hpp"
#include "quorlin/platform/linux/LinuxSystemPreferences.hpp"
#include "quorlin/platform/linux/ShellReportWorkspace.hpp"
#include "quorlin/platform/pretend/RecordingAppLauncher.hpp"
#include "quorlin/text/Localization.hpp"
#include "quorlin/views/settings/window/AppChoices.hpp"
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

// GNOME Shell's own object as far as the program reads it: its version,
// read through org.freedesktop.DBus.Properties.
class PretendGnomeShell : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell")
    Q_PROPERTY(QString ShellVersion READ shellVersion)

public:
    QString shellVersion() const { return version; }

    QString version;
};

namespace {

namespace fs = std::filesystem;
using Shell = ShellReportWorkspace::Shell;
using quorlin::testing::TestDesktop;

// The build's resource folder, laid out as once installed; looked up only
// when a test needs it, as the program looks it up.
fs::path resources()
{
    return InterfaceLanguage::resourceFolder().value_or("no-resource-folder");
}
const fs::path sources = fs::path(QUORLIN_FIXTURES).parent_path().parent_path() / "resources";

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

    // Reports the open windows as the script and the extension do; gives the
    // error's name, empty when the report was taken.
    static QString reportOpen(const QDBusConnection& from, const QStringList& names, const QStringList& classes)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromUtf8(ShellReport::service),
            QString::fromUtf8(ShellReport::path), QString::fromUtf8(ShellReport::interface),
            QStringLiteral("WindowsOpen"));
        const auto variants = [](const QStringList& texts) {
            QVariantList list;
            for (const QString& text : texts)
                list.push_back(QVariant::fromValue(QDBusVariant(text)));
            return list;
        };
        call.setArguments({ variants(names), variants(classes) });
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
    const fs::path script = resources() / ShellReport::kwinScript;
    const QString plugin = QString::fromUtf8(ShellReport::kwinPlugin);
    {
        ShellReportWorkspace workspace(Shell::kwin, connection(QStringLiteral("quorlin")), script);
        EXPECT_EQ(workspace.gap(), std::nullopt) << workspace.sourceLine();
        EXPECT_EQ(scripting->calls(),
            (std::vector<QString> { "isScriptLoaded " + plugin, "unloadScript " + plugin,
                "loadScript " + QString::fromStdString(script.string()) + " " + plugin, "start" }))
            << "an earlier run's script goes first; then the script is loaded and started";
        int notices = 0;
        QObject::connect(&workspace, &Workspace::frontAppChanged, [&] { ++notices; });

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
            resources() / ShellReport::kwinScript, std::chrono::hours(24));
        int notices = 0;
        QObject::connect(&workspace, &Workspace::frontAppChanged, [&] { ++notices; });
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
            Shell::kwin, connection(QStringLiteral("quorlin")), resources() / ShellReport::kwinScript);
        EXPECT_EQ(workspace.gap(), Workspace::Gap::kwinRefusedScript);
        EXPECT_NE(workspace.sourceLine().find("did not load"), std::string::npos) << workspace.sourceLine();
    }
    const QString load = "loadScript " + QString::fromStdString((resources() / ShellReport::kwinScript).string()) + " "
        + ShellReport::kwinPlugin;
    EXPECT_EQ(scripting->calls().back(), load) << "nothing to start or unload";
}

TEST_F(ShellReportTest, GnomeShellIsHeardOnlyOnceTheExtensionReports)
{
    const QDBusConnection gnome = shell(QStringLiteral("org.gnome.Shell"));
    ShellReportWorkspace workspace(Shell::gnomeShell, connection(QStringLiteral("quorlin")), std::nullopt);
    int gapChanges = 0;
    QObject::connect(&workspace, &Workspace::gapChanged, [&] { ++gapChanges; });
    EXPECT_EQ(workspace.gap(), Workspace::Gap::extensionMissing);
    EXPECT_FALSE(workspace.throughExtension());
    EXPECT_EQ(report(connection(QStringLiteral("stranger")), { QStringLiteral("org.example.Mail.desktop"), QString() }),
        QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(workspace.gap(), Workspace::Gap::extensionMissing) << "a stranger's call is not the extension";

    // As the extension reports: the application id with ".desktop".
    EXPECT_EQ(report(gnome, { QString(TestDesktop::filesApp) + ".desktop", QStringLiteral("Quorlin-test-files") }),
        QString());
    EXPECT_EQ(workspace.gap(), std::nullopt);
    EXPECT_TRUE(workspace.throughExtension());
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

// KWin or GNOME Shell started again (after a crash, or by hand) owns its
// bus name under a new unique name: its reports are taken again, at once,
// and the front application follows them; a stranger is still refused.
TEST_F(ShellReportTest, AShellStartedAgainUnderANewUniqueNameIsHeard)
{
    scripting_ = std::make_unique<PretendKWinScripting>();
    struct Case {
        Shell shell;
        QString busName;
        // The application id as the script or the extension reports it.
        QString suffix;
    };
    const Case cases[] {
        { Shell::kwin, QStringLiteral("org.kde.KWin"), QString() },
        { Shell::gnomeShell, QStringLiteral("org.gnome.Shell"), QStringLiteral(".desktop") },
    };
    const Workspace::FrontApp files { std::string(TestDesktop::filesApp), std::string("Quorlin Test Files") };
    const Workspace::FrontApp window { std::string(TestDesktop::windowApp), std::string("Quorlin Test Window") };
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.busName.toStdString());
        const QString role = QStringLiteral("first") + QString::number(round);
        const QString again = QStringLiteral("again") + QString::number(round++);
        QDBusConnection first = connection(role);
        if (each.shell == Shell::kwin) {
            scripting_->moveToThread(&thread_);
            thread_.start();
            ASSERT_TRUE(
                first.registerObject(QStringLiteral("/Scripting"), scripting_.get(), QDBusConnection::ExportAllSlots));
        }
        ASSERT_TRUE(first.registerService(each.busName));
        const std::optional<fs::path> script
            = each.shell == Shell::kwin ? std::optional(resources() / ShellReport::kwinScript) : std::nullopt;
        ShellReportWorkspace workspace(
            each.shell, connection(QStringLiteral("quorlin") + QString::number(round)), script, std::chrono::hours(24));
        int notices = 0;
        QObject::connect(&workspace, &Workspace::frontAppChanged, [&] { ++notices; });
        EXPECT_EQ(report(first, { QString(TestDesktop::filesApp) + each.suffix, QString() }), QString());
        EXPECT_EQ(workspace.frontApp(), files);

        // The shell goes; the same name comes back under another unique name.
        const QString oldOwner = first.baseService();
        first.unregisterService(each.busName);
        QDBusConnection::disconnectFromBus(first.name());
        first = QDBusConnection(QString());
        QDBusConnection restarted = connection(again);
        ASSERT_TRUE(restarted.isConnected());
        ASSERT_NE(restarted.baseService(), oldOwner);
        if (each.shell == Shell::kwin)
            restarted.registerObject(QStringLiteral("/Scripting"), scripting_.get(), QDBusConnection::ExportAllSlots);
        ASSERT_TRUE(restarted.registerService(each.busName));

        EXPECT_EQ(report(connection(QStringLiteral("stranger")),
                      { QString(TestDesktop::windowApp) + each.suffix, QString() }),
            QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        EXPECT_EQ(workspace.frontApp(), files) << "a stranger moved the front application";
        EXPECT_EQ(report(restarted, { QString(TestDesktop::windowApp) + each.suffix, QString() }).toStdString(), "")
            << "the shell started again is not heard";
        EXPECT_EQ(workspace.frontApp(), window) << workspace.frontApp().bundleID.value_or("nothing");
        EXPECT_EQ(notices, 2);
    }
}

// Desktop-file ids may hold underscores (a snap's "firefox_firefox",
// "kcm_touchpad"): such a report names the application in front, from KWin
// as from GNOME Shell.
TEST_F(ShellReportTest, AnIdWithAnUnderscoreIsTakenAsTheApplicationInFront)
{
    scripting_ = std::make_unique<PretendKWinScripting>();
    const QDBusConnection kwin = shell(QStringLiteral("org.kde.KWin"), scripting_.get());
    ShellReportWorkspace workspace(Shell::kwin, connection(QStringLiteral("quorlin")),
        resources() / ShellReport::kwinScript, std::chrono::hours(24));
    struct Case {
        QString desktopFileName;
        QString windowClass;
        std::string id;
        // None where the machine's own desktop files may name it.
        std::optional<std::string> name;
    };
    const Case cases[] {
        { QString(TestDesktop::underscoreApp), QString(), TestDesktop::underscoreApp, "Quorlin Test Snap" },
        { QString(TestDesktop::filesApp), QString(), TestDesktop::filesApp, "Quorlin Test Files" },
        { QString(TestDesktop::underscoreApp) + ".desktop", QStringLiteral("whatever"), TestDesktop::underscoreApp,
            "Quorlin Test Snap" },
        { QStringLiteral("kcm_touchpad"), QString(), "kcm_touchpad", std::nullopt },
        { QStringLiteral("firefox_firefox"), QString(), "firefox_firefox", std::nullopt },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.desktopFileName.toStdString());
        EXPECT_TRUE(ShellReport::isWellFormed(each.desktopFileName, each.windowClass));
        EXPECT_EQ(report(kwin, { each.desktopFileName, each.windowClass }).toStdString(), "");
        EXPECT_EQ(workspace.frontApp().bundleID, each.id);
        if (each.name) {
            EXPECT_EQ(workspace.frontApp().name, each.name);
        }
    }
}

// The shell reports the open windows' applications, which the "+" menu of
// an assignment's applications offers; only the shell, only in the shape of
// two lists of texts of the same length.
TEST_F(ShellReportTest, TheOpenWindowsTheShellReportsAreTheRunningApplications)
{
    const QDBusConnection gnome = shell(QStringLiteral("org.gnome.Shell"));
    ShellReportWorkspace workspace(Shell::gnomeShell, connection(QStringLiteral("quorlin")), std::nullopt);
    const auto open = &ShellReportTest::reportOpen;
    EXPECT_TRUE(workspace.openApps().empty());
    EXPECT_EQ(open(gnome, { QString(TestDesktop::filesApp) + ".desktop", QString(), QString() },
                  { QStringLiteral("whatever"), QString(TestDesktop::windowClass), QStringLiteral("NoFileAnywhere") }),
        QString());
    const std::vector<Workspace::FrontApp> expected {
        { std::string(TestDesktop::filesApp), std::string("Quorlin Test Files") },
        { std::string(TestDesktop::windowApp), std::string("Quorlin Test Window") },
        { std::string("NoFileAnywhere"), std::string("NoFileAnywhere") },
    };
    EXPECT_EQ(workspace.openApps(), expected);
    quorlin::DesktopAppCatalog catalog;
    catalog.sessionWindows = [&] { return workspace.openApps(); };
    const std::vector<AppChoice> running = runningApps(catalog);
    for (const Workspace::FrontApp& app : expected)
        EXPECT_NE(std::ranges::find(running, AppChoice { *app.bundleID, *app.name }), running.end())
            << *app.bundleID << " is not offered";

    EXPECT_EQ(open(connection(QStringLiteral("stranger")), { QString(TestDesktop::windowApp) }, { QString() }),
        QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(open(gnome, { QString(TestDesktop::windowApp), QString() }, { QString() }),
        QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(open(gnome, { QStringLiteral("../evil") }, { QString() }),
        QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(workspace.openApps(), expected) << "a refused report changed the list";
    EXPECT_EQ(open(gnome, {}, {}), QString());
    EXPECT_TRUE(workspace.openApps().empty()) << "no window open";
}

// The shell reports a window when it comes to the front or opens, not again
// when an entry is installed for it or the interface language changes: the
// window in front and the open ones follow the entries and the language as
// they are when asked.
TEST_F(ShellReportTest, ReportedWindowsFollowTheEntriesAndTheLanguageAsTheyAreNow)
{
    const QDBusConnection gnome = shell(QStringLiteral("org.gnome.Shell"));
    ShellReportWorkspace workspace(Shell::gnomeShell, connection(QStringLiteral("quorlin")), std::nullopt);
    const fs::path entry = TestDesktop::get().applications() / "org.quorlin.LaterWindow.desktop";
    quorlin::DesktopEntryIndex& index = quorlin::DesktopEntryIndex::shared();
    struct Restore {
        fs::path entry;
        ~Restore()
        {
            fs::remove(entry);
            quorlin::DesktopEntryIndex::shared().showNamesIn("");
            quorlin::DesktopEntryIndex::shared().keepNamesIn({});
            quorlin::DesktopEntryIndex::shared().readNow();
        }
    } restore { entry };
    index.readNow();
    ASSERT_EQ(report(gnome, { QString(), QStringLiteral("quorlinLater") }), QString());
    ASSERT_EQ(reportOpen(gnome, { QString() }, { QStringLiteral("quorlinLater") }), QString());
    const Workspace::FrontApp before { std::string("quorlinLater"), std::string("quorlinLater") };
    EXPECT_EQ(workspace.frontApp(), before);
    EXPECT_EQ(workspace.openApps(), std::vector { before });

    quorlin::testing::writeBytes(entry,
        "[Desktop Entry]\nType=Application\nName=Later Window\nName[de]=Spätes Fenster\nExec=true\n"
        "StartupWMClass=quorlinLater\n");
    struct Case {
        const char* language;
        Workspace::FrontApp app;
    };
    const Case cases[] {
        { "", { std::string("org.quorlin.LaterWindow"), std::string("Later Window") } },
        { "de", { std::string("org.quorlin.LaterWindow"), std::string("Spätes Fenster") } },
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.language);
        index.keepNamesIn({ "de" });
        index.showNamesIn(each.language);
        EXPECT_TRUE(spinUntil([&] { return workspace.frontApp() == each.app; }))
            << "in front: " << workspace.frontApp().name.value_or("");
        EXPECT_EQ(workspace.openApps(), std::vector { each.app });
    }
}

// Each state of the extension gives its own gap; only one that is on, or
// that reports where the shell says nothing of it, gives none.
TEST(ShellReportExtension, EachStateOfTheExtensionHasItsOwnGap)
{
    using Gap = Workspace::Gap;
    using Facts = ShellReport::ExtensionFacts;
    struct Case {
        const char* name;
        Facts facts;
        std::optional<Gap> gap;
    };
    const Case cases[] {
        { "nothing installed", { true, false, std::nullopt, false }, Gap::extensionMissing },
        { "installed while the shell runs", { true, true, std::nullopt, false }, Gap::extensionAwaitingLogin },
        { "installed again over a copy the shell found out of date", { true, true, 4, false },
            Gap::extensionAwaitingLogin },
        { "an out-of-date copy, nothing new installed", { true, false, 4, false }, Gap::extensionMissing },
        { "read at login, never switched on", { true, true, 6, false }, Gap::extensionOff },
        { "switched off", { true, true, 2, true }, Gap::extensionOff },
        { "on its way off", { true, true, 7, true }, Gap::extensionOff },
        { "on", { true, true, 1, false }, std::nullopt },
        { "on its way on", { true, true, 8, false }, std::nullopt },
        { "heard from a shell that says nothing of it", { true, false, std::nullopt, true }, std::nullopt },
        { "a shell no form is made for", { false, false, std::nullopt, false }, Gap::extensionUnfit },
        { "a shell no form is made for, with an old copy", { false, true, 4, false }, Gap::extensionUnfit },
    };
    for (const Case& each : cases)
        EXPECT_EQ(ShellReport::extensionGap(each.facts), each.gap) << each.name;
}

// GNOME Shell's version decides its gestures: three-finger swipes from GNOME
// 40 on, four-finger ones before. The shell answers the program's question
// only after the program started; the reading follows the answer as soon as
// it comes, with no touchpad setting changed meanwhile.
TEST_F(ShellReportTest, GnomeShellsVersionAnsweredAfterTheStartDecidesItsGesturesAtOnce)
{
    // GLib keeps one session bus for the whole process: the reader's
    // question goes to the private bus only if GLib meets it first here.
    const char* earlierBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::optional<std::string> restore = earlierBus ? std::optional<std::string>(earlierBus) : std::nullopt;
    const std::shared_ptr<void> putBack(nullptr, [restore](void*) {
        if (restore)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", restore->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    });
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.toStdString().c_str(), 1);
    // As the other readers' tests choose it, before anything uses GSettings.
    ::setenv("GSETTINGS_BACKEND", "keyfile", 1);
    GDBusConnection* glibBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(glibBus, nullptr);
    const std::unique_ptr<GDBusConnection, decltype(&g_object_unref)> held(glibBus, &g_object_unref);
    QDBusConnection gnome = shell(QStringLiteral("org.gnome.Shell"));
    PretendGnomeShell pretend;
    ASSERT_TRUE(
        gnome.registerObject(QStringLiteral("/org/gnome/Shell"), &pretend, QDBusConnection::ExportAllProperties));
    GError* error = nullptr;
    GVariant* owner = g_dbus_connection_call_sync(glibBus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "GetNameOwner", g_variant_new("(s)", "org.gnome.Shell"), G_VARIANT_TYPE("(s)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
    if (owner == nullptr) {
        g_error_free(error);
        GTEST_SKIP() << "GLib's session bus in this process was made earlier, on another bus";
    }
    g_variant_unref(owner);

    struct Case {
        QString answer;
        int version;
        bool threeFingers;
    };
    const Case cases[] {
        { QStringLiteral("3.38.4"), 3, false },
        { QStringLiteral("40.0"), 40, true },
        { QStringLiteral("40"), 40, true },
        { QStringLiteral("43.9"), 43, true },
    };
    const auto& facts = DesktopGestures::facts();
    const auto named = [&](std::string_view name) {
        return *std::find_if(
            facts.begin(), facts.end(), [&](const DesktopGestures::Fact& f) { return f.name == name; });
    };
    RecordingAppLauncher launcher;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.answer.toStdString());
        pretend.version = each.answer;
        LinuxSystemPreferences reader(launcher, { "GNOME", "", "wayland", "", "" });
        // Nothing has answered yet: until then the shell counts as the newest.
        EXPECT_EQ(reader.read().version, 0);
        int changes = 0;
        QObject::connect(&reader, &SystemPreferences::changed, [&] { ++changes; });
        EXPECT_TRUE(spinUntil([&] { return changes > 0; })) << "the answer never reached the reading";
        const SystemReading reading = reader.read();
        EXPECT_EQ(reading.version, each.version);
        EXPECT_EQ(DesktopGestures::holds(named("GNOME workspace swipe"), reading), each.threeFingers);
        EXPECT_EQ(DesktopGestures::holds(named("GNOME overview swipe"), reading), each.threeFingers);
        EXPECT_EQ(DesktopGestures::holds(named("GNOME 3 workspace swipe"), reading), !each.threeFingers);
    }
}

// The form to install depends on the running shell's version: when no shell
// answers, nothing is installed and the problem says why.
TEST_F(ShellReportTest, WithoutAShellToSayItsVersionTheExtensionIsNotInstalled)
{
    const fs::path extensions = fs::temp_directory_path() / ("quorlin-no-shell-" + std::to_string(::getpid()));
    const QDBusConnection quorlin = connection(QStringLiteral("quorlin"));
    EXPECT_EQ(ShellReport::gnomeShellVersion(quorlin), std::nullopt);
    const std::optional<std::string> problem = ShellReport::installForRunningShell(quorlin, resources(), extensions);
    ASSERT_TRUE(problem.has_value());
    EXPECT_NE(problem->find("did not say its version"), std::string::npos) << *problem;
    EXPECT_FALSE(fs::exists(extensions));
}

// The script and each form of the extension call the object this program
// answers, in its shape, with the one reporter both forms are made from;
// each form is written for its shells and its metadata names exactly them.
TEST(ShellReportFiles, TheScriptAndBothFormsOfTheExtensionCallTheObject)
{
    const auto quotes = [](const std::string& text, const std::string& name) {
        return text.find('"' + name + '"') != std::string::npos || text.find('\'' + name + '\'') != std::string::npos;
    };
    const std::string script = readText(resources() / ShellReport::kwinScript);
    for (const char* name : { ShellReport::service, ShellReport::path, ShellReport::interface, ShellReport::method })
        EXPECT_TRUE(quotes(script, name)) << "the KWin script does not call " << name;
    EXPECT_NE(script.find("desktopFileName, resourceClass"), std::string::npos);

    const std::string reporter = readText(sources / "gnome-shell" / "front-app-reporter.js");
    ASSERT_FALSE(reporter.empty());
    struct Form {
        std::vector<std::string> versions;
        std::vector<std::string> uses;
        std::string never;
    };
    const std::vector<Form> forms = {
        { { "43", "44" }, { "const {Gio, GLib, Shell} = imports.gi;", "function init() {" }, "import " },
        { { "45", "46", "47", "48" },
            { "import Gio from 'gi://Gio';", "import GLib from 'gi://GLib';", "import Shell from 'gi://Shell';",
                "import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';",
                "export default class FrontAppExtension extends Extension {" },
            "imports." },
    };
    std::set<fs::path> folders;
    for (const Form& form : forms) {
        const std::variant<fs::path, std::string> found
            = ShellReport::extensionForm(resources(), form.versions.front() + ".1");
        ASSERT_TRUE(std::holds_alternative<fs::path>(found)) << std::get<std::string>(found);
        const fs::path folder = std::get<fs::path>(found);
        folders.insert(folder);
        EXPECT_EQ(folder.filename(), ShellReport::extensionUUID);
        const std::string code = readText(folder / "extension.js");
        for (const char* name :
            { ShellReport::service, ShellReport::path, ShellReport::interface, ShellReport::method })
            EXPECT_TRUE(quotes(code, name)) << folder << ": the extension does not call " << name;
        EXPECT_NE(code.find("'(ss)'"), std::string::npos) << folder;
        EXPECT_NE(code.find(reporter), std::string::npos) << folder << " does not hold the reporter as it is";
        for (const std::string& use : form.uses)
            EXPECT_NE(code.find(use), std::string::npos) << folder << " lacks: " << use;
        EXPECT_EQ(code.find(form.never), std::string::npos) << folder << " uses the other form's " << form.never;

        const QJsonObject metadata
            = QJsonDocument::fromJson(QByteArray::fromStdString(readText(folder / "metadata.json"))).object();
        EXPECT_EQ(metadata.value("uuid").toString().toStdString(), ShellReport::extensionUUID) << folder;
        std::vector<std::string> versions;
        for (const QJsonValue& version : metadata.value("shell-version").toArray())
            versions.push_back(version.toString().toStdString());
        EXPECT_EQ(versions, form.versions) << folder;
    }
    EXPECT_EQ(folders.size(), forms.size()) << "two ranges of versions share one form";
    std::size_t laidOut = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(resources() / ShellReport::extensionForms))
        ++laidOut;
    EXPECT_EQ(laidOut, forms.size()) << "the resources hold a form no case here knows";
}

// Installing copies the extension whole and takes the place of an earlier copy.
class ExtensionInstall : public quorlin::testing::FolderTest {
protected:
    ExtensionInstall()
        : FolderTest("extension-install")
    {
    }
};

// The form made for the running shell's major version, and for a version
// no form is made for, or none at all, a problem saying so.
TEST_F(ExtensionInstall, InstallsTheFormMadeForTheShellsVersion)
{
    struct Case {
        std::string version;
        // The major version the installed metadata names; empty: none fits.
        std::string major;
    };
    const std::vector<Case> cases = {
        { "43.9", "43" },
        { "44.10", "44" },
        { "45.0", "45" },
        { "46.rc", "46" },
        { "48.4", "48" },
        { "42.9", "" },
        { "49.1", "" },
        { "4", "" },
        { "unknown", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        const fs::path extensions = folder_ / ("extensions-" + c.version);
        const fs::path target = extensions / ShellReport::extensionUUID;
        const std::optional<std::string> problem = ShellReport::installExtension(resources(), extensions, c.version);
        if (c.major.empty()) {
            ASSERT_TRUE(problem.has_value()) << "installed for \"" << c.version << "\"";
            EXPECT_NE(problem->find(
                          c.version.empty() || c.version == "unknown" ? "no version number" : "43, 44, 45, 46, 47, 48"),
                std::string::npos)
                << *problem;
            EXPECT_FALSE(fs::exists(target)) << c.version;
            continue;
        }
        ASSERT_EQ(problem, std::nullopt) << c.version << ": " << *problem;
        const std::variant<fs::path, std::string> form = ShellReport::extensionForm(resources(), c.version);
        ASSERT_TRUE(std::holds_alternative<fs::path>(form));
        for (const char* file : { "metadata.json", "extension.js" })
            EXPECT_EQ(readText(target / file), readText(std::get<fs::path>(form) / file)) << c.version << ": " << file;
        EXPECT_NE(readText(target / "metadata.json").find('"' + c.major + '"'), std::string::npos) << c.version;
    }
}

TEST_F(ExtensionInstall, ReplacesAnEarlierCopyOfItsOwnWhole)
{
    const fs::path extensions = folder_ / "gnome-shell" / "extensions";
    const fs::path target = extensions / ShellReport::extensionUUID;
    EXPECT_EQ(ShellReport::installExtension(resources(), extensions, "43.9"), std::nullopt);
    EXPECT_NE(readText(target / "extension.js").find("function init()"), std::string::npos);
    // An update of the shell, and the install again: the other form replaces
    // the first, also when the earlier copy was made read-only.
    fs::permissions(target / "extension.js", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(target,
        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(ShellReport::installExtension(resources(), extensions, "47.2"), std::nullopt);
    EXPECT_NE(readText(target / "extension.js").find("export default class"), std::string::npos);
    EXPECT_EQ(readText(target / "extension.js").find("function init()"), std::string::npos);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(extensions))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string> { ShellReport::extensionUUID }) << "a hidden folder was left";

    const std::optional<std::string> missing = ShellReport::installExtension(folder_ / "nowhere", extensions, "47.2");
    ASSERT_TRUE(missing.has_value());
    const std::optional<std::string> unfit = ShellReport::installExtension(resources(), extensions, "50.0");
    ASSERT_TRUE(unfit.has_value());
    EXPECT_NE(readText(target / "extension.js").find("export default class"), std::string::npos)
        << "a failed install touched the installed copy";
}

// Whatever stands at the extension's place that is not an earlier copy of
// the program's own stays as it is, the problem names it, and nothing is
// left beside it; an empty folder is nobody's.
TEST_F(ExtensionInstall, LeavesWhatIsNotItsOwnWhereItIsAndSaysWhatStandsInTheWay)
{
    struct Case {
        const char* name;
        std::function<void(const fs::path& target)> make;
        // Words the problem holds; empty: the install goes ahead.
        std::string says;
    };
    const fs::path elsewhere = folder_ / "dotfiles" / "extension";
    const std::string ownMetadata = std::string("{\"uuid\": \"") + ShellReport::extensionUUID + "\", \"name\": \""
        + ShellReport::extensionName + "\", \"shell-version\": [\"43\"]}";
    const std::vector<Case> cases = {
        { "a regular file", [](const fs::path& target) { std::ofstream(target) << "mine"; }, "is a file" },
        { "a link to a folder elsewhere",
            [&](const fs::path& target) {
                fs::create_directories(elsewhere);
                std::ofstream(elsewhere / "metadata.json") << "{}";
                fs::create_directory_symlink(elsewhere, target);
            },
            "is a link to " + elsewhere.string() },
        { "another extension under the same name",
            [](const fs::path& target) {
                fs::create_directories(target);
                std::ofstream(target / "metadata.json") << "{\"uuid\": \"someone@else\", \"name\": \"Theirs\"}";
                std::ofstream(target / "extension.js") << "theirs";
            },
            "holds another extension" },
        { "an earlier copy holding files of the user's",
            [&](const fs::path& target) {
                fs::create_directories(target / "notes");
                std::ofstream(target / "metadata.json") << ownMetadata;
                std::ofstream(target / "extension.js") << "old";
                std::ofstream(target / "my-tweaks.js") << "mine";
            },
            "files that are not Quorlin's (my-tweaks.js, notes)" },
        { "an empty folder", [](const fs::path& target) { fs::create_directories(target); }, "" },
        { "an earlier copy of its own",
            [&](const fs::path& target) {
                fs::create_directories(target);
                std::ofstream(target / "metadata.json") << ownMetadata;
                std::ofstream(target / "extension.js") << "old";
            },
            "" },
    };
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const fs::path extensions = folder_ / ("extensions-" + std::to_string(round++));
        const fs::path target = extensions / ShellReport::extensionUUID;
        fs::create_directories(extensions);
        each.make(target);
        const auto listing = [&] {
            std::vector<std::string> names;
            for (const auto& entry : fs::recursive_directory_iterator(extensions))
                names.push_back(fs::relative(entry.path(), extensions).string() + "="
                    + (entry.is_regular_file() && !entry.is_symlink() ? readText(entry.path()) : std::string()));
            std::sort(names.begin(), names.end());
            return names;
        };
        const std::vector<std::string> before = listing();
        const std::optional<std::string> problem = ShellReport::installExtension(resources(), extensions, "43.9");
        if (each.says.empty()) {
            EXPECT_EQ(problem, std::nullopt) << *problem;
            EXPECT_NE(readText(target / "extension.js").find("function init()"), std::string::npos);
            std::vector<std::string> left;
            for (const auto& entry : fs::directory_iterator(extensions))
                left.push_back(entry.path().filename().string());
            EXPECT_EQ(left, std::vector<std::string> { ShellReport::extensionUUID }) << "a hidden folder was left";
            continue;
        }
        ASSERT_TRUE(problem.has_value()) << "installed over it";
        EXPECT_NE(problem->find(target.string()), std::string::npos) << *problem;
        EXPECT_NE(problem->find(each.says), std::string::npos) << *problem;
        EXPECT_EQ(listing(), before) << "what stood there was changed, or something was left beside it";
    }
    EXPECT_TRUE(fs::exists(elsewhere / "metadata.json")) << "the link's target was touched";
}

// A copy counts as installed only when it is the program's own form for the
// running shell, whole: a folder holding only the metadata, a file cut
// short, one file more or the other form is none the shell could run, and
// the Install button stays. The user's copy hides the system's, as the
// shell loads the first copy of an id it finds.
TEST_F(ExtensionInstall, ACopyCountsOnlyWhenItIsTheFittingFormWhole)
{
    struct Case {
        const char* name;
        // Makes the copy under the user's extensions folder; the system's
        // holds a whole copy for the same version when `systemCopy` is set.
        std::function<void(const fs::path& extensions)> make;
        std::string version;
        bool systemCopy;
        bool fits;
    };
    const auto install = [](const std::string& version) {
        return [version](const fs::path& extensions) {
            ASSERT_EQ(ShellReport::installExtension(resources(), extensions, version), std::nullopt);
        };
    };
    const auto installThen = [install](std::function<void(const fs::path& copy)> change) {
        return [install, change](const fs::path& extensions) {
            install("47.2")(extensions);
            change(extensions / ShellReport::extensionUUID);
        };
    };
    const std::vector<Case> cases = {
        { "installed whole", install("47.2"), "47.2", false, true },
        { "installed whole, the shell's version unknown", install("47.2"), "", false, true },
        { "the metadata alone", installThen([](const fs::path& copy) { fs::remove(copy / "extension.js"); }), "47.2",
            false, false },
        { "its code cut short", installThen([](const fs::path& copy) { fs::resize_file(copy / "extension.js", 10); }),
            "47.2", false, false },
        { "a file more", installThen([](const fs::path& copy) { std::ofstream(copy / "stray.js") << "x"; }), "47.2",
            false, false },
        { "its code a link to the same bytes", installThen([](const fs::path& copy) {
             fs::rename(copy / "extension.js", copy / ".kept");
             fs::create_symlink(copy / ".kept", copy / "extension.js");
         }),
            "47.2", false, false },
        { "the form before 45 under 47", install("43.9"), "47.2", false, false },
        { "the form before 45 under 43", install("43.9"), "43.9", false, true },
        { "an empty folder",
            [](const fs::path& extensions) { fs::create_directories(extensions / ShellReport::extensionUUID); }, "47.2",
            false, false },
        { "none, the system's whole", [](const fs::path&) {}, "47.2", true, true },
        { "the metadata alone hiding the system's whole",
            installThen([](const fs::path& copy) { fs::remove(copy / "extension.js"); }), "47.2", true, false },
    };
    int round = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const fs::path user = folder_ / ("user-" + std::to_string(round));
        const fs::path system = folder_ / ("system-" + std::to_string(round++));
        fs::create_directories(user);
        fs::create_directories(system);
        each.make(user);
        if (each.systemCopy) {
            ASSERT_EQ(ShellReport::installExtension(resources(), system, "47.2"), std::nullopt);
        }
        EXPECT_EQ(ShellReport::hasFittingCopy({ user, system }, resources(), each.version), each.fits);
    }
}

// GNOME Shell looks for the user's extensions under $XDG_DATA_HOME when it
// is set, else under ~/.local/share.
TEST(ShellReportExtension, TheUsersExtensionsFolderFollowsXdgDataHome)
{
    const char* earlier = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> restore = earlier ? std::optional<std::string>(earlier) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/somewhere/data", 1);
    EXPECT_EQ(ShellReport::userExtensionsFolder(), fs::path("/somewhere/data/gnome-shell/extensions"));
    EXPECT_EQ(ShellReport::extensionsFolders().front(), ShellReport::userExtensionsFolder());
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(ShellReport::userExtensionsFolder(),
        fs::path(g_get_home_dir()) / ".local" / "share" / "gnome-shell" / "extensions");
    if (restore)
        ::setenv("XDG_DATA_HOME", restore->c_str(), 1);
}

} // namespace
} // namespace quorlin

#include "ShellReportTest.moc"
