// logind's power and session events over a private bus: a dbus-daemon of the
// test's own, with a pretend logind answering on it.
#include <csignal>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QObject>
#include <QVariantMap>

#include "Support.hpp"
#include "quorlin/platform/linux/LogindPowerEvents.hpp"
#include "tests/GuiSupport.hpp"

namespace quorlin {

// The tests here run LogindPowerEvents against objects that answer under logind's names on a
// throwaway bus, and compare the event names and notes its callbacks collect. The fixture holds
// the service end on one connection and hands the class under test a second one to the same
// daemon. Method calls to the pretend objects are delivered through this thread's event loop, so
// each wait for the bus has to go through spinUntil. This path ties the parts together: GetSession
// returns it, the session object is registered at it, and the session's signals are sent from it.
const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/_31");

class PretendManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public slots:
    // ExportAllSlots makes this slot callable over the bus, under the interface named in the class
    // info. The reply is the same path whatever is asked for, so a test checks the argument
    // through `asked`.
    QDBusObjectPath GetSession(const QString& which)
    {
        asked = which;
        return QDBusObjectPath(sessionPath);
    }

public:
    // Empty until the first GetSession call arrives, which is what the first test waits on.
    QString asked;
};

class PretendSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Session")
    Q_PROPERTY(bool Active READ isActive)

public:
    bool isActive() const
    {
        // Counting inside the property's getter shows a test that the state was fetched over the
        // bus; the getter is const, hence the mutable counter.
        ++reads;
        return active;
    }
    // Changing this sends nothing on the bus: a test sets it before the start, or sends
    // PropertiesChanged itself.
    bool active = true;
    mutable int reads = 0;
};

namespace {

using quorlin::testing::ensureApplication;

// Runs the event loop until `done` or, as a guard against a broken bus, 20 s.
template <class Condition> bool spinUntil(Condition done)
{
    QElapsedTimer guard;
    guard.start();
    // The condition is tested first, so one that already holds returns without running any events.
    while (!done() && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class LogindTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        quorlin::testing::PrivateBus bus = quorlin::testing::startPrivateBus();
        // Kept before the skip below, because googletest runs TearDown after a skipped SetUp too
        // and the daemon has to be ended there.
        daemon_ = bus.daemon;
        const std::string& address = bus.address;
        if (address.empty())
            GTEST_SKIP() << "dbus-daemon is not installed or did not start";
        address_ = QString::fromStdString(address);
        // QtDBus keeps connections by name for the whole process, so process id and test name
        // together keep one test from picking up another's connection.
        const QString tag = QString::number(::getpid())
            + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        serviceName_ = "service" + tag;
        clientName_ = "client" + tag;
        service_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address_, serviceName_));
        ASSERT_TRUE(service_->isConnected());
        ASSERT_TRUE(service_->registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service_->registerObject(sessionPath, &session, QDBusConnection::ExportAllProperties));
        // The name is claimed last, when both objects can already answer.
        ASSERT_TRUE(service_->registerService("org.freedesktop.login1"));
    }

    void TearDown() override
    {
        // QtDBus closes a connection once its last handle is gone, so this handle is dropped
        // before the name is disconnected.
        service_.reset();
        QDBusConnection::disconnectFromBus(serviceName_);
        QDBusConnection::disconnectFromBus(clientName_);
        // The guard matters: kill with -1 would signal every process this user may signal.
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            ::waitpid(daemon_, nullptr, 0);
        }
    }

    QDBusConnection client() { return QDBusConnection::connectToBus(address_, clientName_); }

    // A failed assertion in here returns from this helper and not from the calling test, which
    // then fails at its next wait.
    void emitSignal(const QString& path, const QString& interface, const QString& name, const QVariantList& arguments)
    {
        QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
        message.setArguments(arguments);
        ASSERT_TRUE(service_->send(message));
    }

    PretendManager manager;
    PretendSession session;
    pid_t daemon_ = -1;
    QString address_;
    QString serviceName_;
    QString clientName_;
    std::unique_ptr<QDBusConnection> service_;
};

TEST_F(LogindTest, SleepWakeLockAndSessionChanges)
{
    LogindPowerEvents events(client());
    std::vector<std::string> heard;
    std::vector<std::string> notes;
    // Both callbacks are set before start(), so nothing reported during the start is lost.
    events.onEvent = [&](const std::string& name) { heard.push_back(name); };
    events.onNote = [&](const std::string& text) { notes.push_back(text); };
    events.start();
    ASSERT_TRUE(spinUntil([&] { return !manager.asked.isEmpty(); }));
    EXPECT_EQ(manager.asked, "auto");
    // The source subscribes before it reads the session's state, on one
    // connection whose messages the bus takes in order: once the state was
    // read, the signals below are heard.
    ASSERT_TRUE(spinUntil([&] { return session.reads > 0; }));
    const QVariantMap inactive { { "Active", false } };
    // Waiting for the running total after each signal keeps the next one from being sent before
    // the last was heard.
    auto emitted = [&](std::size_t count) { return spinUntil([&] { return heard.size() >= count; }); };
    emitSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", { true });
    ASSERT_TRUE(emitted(1));
    emitSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", { false });
    ASSERT_TRUE(emitted(2));
    emitSignal(sessionPath, "org.freedesktop.login1.Session", "Lock", {});
    ASSERT_TRUE(emitted(3));
    // The arguments are the interface whose properties changed, the new values, and the names of
    // properties invalidated without a value.
    emitSignal(sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
        { QString("org.freedesktop.login1.Session"), inactive, QStringList() });
    ASSERT_TRUE(emitted(4));
    EXPECT_FALSE(events.sessionActive());
    emitSignal(sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
        { QString("org.freedesktop.login1.Session"), QVariantMap { { "Active", true } }, QStringList() });
    ASSERT_TRUE(emitted(5));
    EXPECT_TRUE(events.sessionActive());
    EXPECT_EQ(heard,
        (std::vector<std::string> {
            "will sleep", "did wake", "screen locked", "session resigned", "session became active" }));
    EXPECT_TRUE(notes.empty());
}

TEST_F(LogindTest, ASessionInactiveAtStartIsReported)
{
    // Set before the start, so the event must come from the first read of the property; no signal
    // is sent in this test.
    session.active = false;
    LogindPowerEvents events(client());
    std::vector<std::string> heard;
    events.onEvent = [&](const std::string& name) { heard.push_back(name); };
    events.start();
    ASSERT_TRUE(spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard, std::vector<std::string> { "session resigned" });
    EXPECT_FALSE(events.sessionActive());
}

TEST(LogindWithoutBus, SaysSoOnce)
{
    ensureApplication();
    // A name that was never connected gives a disconnected QDBusConnection, so this test needs
    // neither the fixture nor a daemon.
    LogindPowerEvents events(QDBusConnection(QStringLiteral("quorlin-no-such-bus")));
    std::vector<std::string> notes;
    events.onNote = [&](const std::string& text) { notes.push_back(text); };
    events.start();
    // The event loop is not run by the test after start(), so the note has to be made during that
    // call.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("no system bus"), std::string::npos);
    // With no bus to ask, the session counts as active.
    EXPECT_TRUE(events.sessionActive());
}

} // namespace
} // namespace quorlin

#include "LogindTest.moc"
