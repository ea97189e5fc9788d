/*
 * Checks that a wake from sleep updates the menu's owner, that sleep and power-off do not, and
 * that the registration is dropped when it should be. The first tests drive fake sources by hand;
 * the last two also use the real login manager source on D-Bus. MyInstallSleepNotify and
 * MyUninstallSleepNotify share one registration for the process, so the fixture uninstalls after
 * each test. A source tells whether it could start through the event loop, so tests wait for that
 * answer.
 */
#include "SleepNotify.h"

#include "power/LoginManagerSleepSource.h"
#include "power/FakeSleepWakeSource.h"
#include "power/SleepWakeSource.h"
#include "time/VirtualClock.h"

#include "LogCapture.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

using FakeSleepSource = tovana::FakeSleepWakeSource;

// Records the sender of each update, so a test can tell how many came and from whom. Q_OBJECT in a
// source file needs the moc include at the end.
class MenuOwner : public QObject {
    Q_OBJECT
public:
    void ForceMenuUpdate(QObject* sender) { updates.append(sender); }
    QList<QObject*> updates;
};

class SleepNotify : public ::testing::Test {
protected:
    // Keeps the return value in result, which starts at -1 so that a missing install cannot pass
    // for the success value 0.
    void install(FakeSleepSource& source)
    {
        result = MyInstallSleepNotify(&owner, [this] { owner.ForceMenuUpdate(&owner); }, source, clock);
    }
    // The body runs before the members are destroyed, so the callback, which captures this, is
    // dropped while the owner, the sources and the clock still exist.
    ~SleepNotify() override { MyUninstallSleepNotify(); }

    tovana::test::LogCapture log;
    tovana::VirtualClock clock;
    FakeSleepSource source;
    FakeSleepSource other;
    FakeSleepSource refusing{false};
    MenuOwner owner;
    int result = -1;
};

TEST_F(SleepNotify, UpdatesTheOwnerOnceOnWakeAndNotOnSleep)
{
    install(source);
    ASSERT_EQ(result, 0);
    source.sleep();
    EXPECT_TRUE(owner.updates.isEmpty());
    source.wake();
    EXPECT_EQ(owner.updates, QList<QObject*>{&owner});
    EXPECT_FALSE(log.contains(u"Tovana updating from sleep"_s));
}

TEST_F(SleepNotify, LogsTheWakeWhenDebugging)
{
    // The line appears only with the debug level raised; the test above makes the same wake at the
    // default level and expects no line.
    tovana::test::ScopedDebugLevel debugging(1);
    install(source);
    source.wake();
    EXPECT_TRUE(log.contains(u"Tovana updating from sleep"_s));
}

TEST_F(SleepNotify, OnlyLogsPowerOff)
{
    install(source);
    source.powerOff();
    EXPECT_TRUE(owner.updates.isEmpty());
    EXPECT_TRUE(log.contains(u"SystemWill"_s));
}

TEST_F(SleepNotify, DropsTheRegistrationOnUninstallAndOnReinstall)
{
    install(source);
    // The second install has to replace the first, or wakes from both sources would reach the
    // owner.
    install(other);
    EXPECT_FALSE(source.isWatched());
    ASSERT_TRUE(other.isWatched());
    EXPECT_EQ(MyUninstallSleepNotify(), 0);
    EXPECT_FALSE(other.isWatched()) << "a wake could still reach the owner";
    EXPECT_TRUE(log.contains(u"Tovana uninstalled sleep notify"_s));
    source.wake();
    other.wake();
    EXPECT_TRUE(owner.updates.isEmpty());
}

TEST_F(SleepNotify, WithoutALoginManagerTheRegistrationGoesWithoutAnyoneWaiting)
{
    tovana::test::ScopedDebugLevel debugging(1);
    install(refusing);
    // The 0 says only that the registration was accepted. The refusal arrives through the event
    // loop, and only then is the source no longer watched.
    EXPECT_EQ(result, 0) << "registered before the source has answered";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !refusing.isWatched(); }));
    EXPECT_TRUE(log.contains(u"Sleep notifications unavailable: no login manager"_s));

    // A bus that cannot be reached, and (when the tests have one) a bus the
    // login manager is not on.
    std::vector<QDBusConnection> buses{
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/tovana-bus"_s, u"tovana-no-bus"_s)};
    if (QDBusConnection::sessionBus().isConnected())
        buses.push_back(QDBusConnection::sessionBus());
    for (const QDBusConnection& bus : buses) {
        SCOPED_TRACE(bus.name().toStdString());
        tovana::LoginManagerSleepSource direct(bus, nullptr);
        std::optional<tovana::Status> started;
        QObject context;
        direct.start(&context, [&](const tovana::Status& status) { started = status; });
        EXPECT_FALSE(started.has_value()) << "answered from inside the call";
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }));
        EXPECT_FALSE(started->ok());
    }
    // Qt keeps a named connection in its registry until it is disconnected by that name.
    QDBusConnection::disconnectFromBus(u"tovana-no-bus"_s);
}

// Only the login manager's own connection speaks for it: the same signal
// from another program on the bus is ignored. A bus of the test's own, on
// which one connection plays the login manager.
TEST_F(SleepNotify, TheLoginManagerSourceHearsOnlyTheLoginManager)
{
    tovana::test::PrivateBus bus;
    if (!bus.ok())
        GTEST_SKIP() << "no private bus: " << bus.error().toStdString();
    QDBusConnection manager = QDBusConnection::connectToBus(bus.address(), u"tovana-login-manager"_s);
    QDBusConnection impostor = QDBusConnection::connectToBus(bus.address(), u"tovana-impostor"_s);
    QDBusConnection listener = QDBusConnection::connectToBus(bus.address(), u"tovana-listener"_s);
    // The name has to be owned before the source starts, because a start without a login manager
    // on the bus is answered with a failure.
    ASSERT_TRUE(manager.registerService(u"org.freedesktop.login1"_s));
    {
        // The block ends the source before the connection it listens on is closed by name below.
        tovana::LoginManagerSleepSource source(listener, nullptr);
        QObject context;
        std::optional<tovana::Status> started;
        source.start(&context, [&](const tovana::Status& status) { started = status; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }));
        ASSERT_TRUE(started->ok()) << started->error().toStdString();
        int wakes = 0;
        int sleeps = 0;
        QObject::connect(&source, &tovana::SleepWakeSource::woke, &context, [&] { ++wakes; });
        QObject::connect(&source, &tovana::SleepWakeSource::aboutToSleep, &context, [&] { ++sleeps; });

        // The signal carries one boolean: true just before the system sleeps, false after it has
        // woken.
        const auto prepareForSleep = [](bool sleeping) {
            QDBusMessage signal = QDBusMessage::createSignal(u"/org/freedesktop/login1"_s,
                                                             u"org.freedesktop.login1.Manager"_s, u"PrepareForSleep"_s);
            signal << sleeping;
            return signal;
        };
        // The impostor announces a wake; then the login manager a sleep,
        // which arrives after it.
        ASSERT_TRUE(impostor.send(prepareForSleep(false)));
        // Answered only once the bus has passed the impostor's signal on.
        impostor.call(QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                     u"org.freedesktop.DBus"_s, u"GetId"_s));
        ASSERT_TRUE(manager.send(prepareForSleep(true)));
        // The impostor's wake reached the bus first. Once the sleep has been counted, a wake that
        // was let through would have been counted as well, so the zero below is conclusive.
        ASSERT_TRUE(QTest::qWaitFor([&] { return sleeps > 0; }));
        EXPECT_EQ(wakes, 0) << "the impostor's wake counted";
    }
    for (const QString& name : {u"tovana-login-manager"_s, u"tovana-impostor"_s, u"tovana-listener"_s})
        QDBusConnection::disconnectFromBus(name);
}

} // namespace

#include "SleepNotifyTest.moc"
