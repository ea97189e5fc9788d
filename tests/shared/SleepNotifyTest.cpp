#include "SleepNotify.h"

#include "power/LoginManagerSleepSource.h"
#include "power/FakeSleepWakeSource.h"
#include "power/SleepWakeSource.h"
#include "time/VirtualClock.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>

using namespace Qt::StringLiterals;

namespace {

using FakeSleepSource = tovana::FakeSleepWakeSource;

class MenuOwner : public QObject {
    Q_OBJECT
public:
    void ForceMenuUpdate(QObject* sender) { updates.append(sender); }
    QList<QObject*> updates;
};

class SleepNotify : public ::testing::Test {
protected:
    void install(FakeSleepSource& source)
    {
        result = MyInstallSleepNotify(&owner, [this] { owner.ForceMenuUpdate(&owner); }, source, clock);
    }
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

TEST_F(SleepNotify, FailsWithoutALoginManager)
{
    install(refusing);
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(refusing.isWatched());

    // A bus that cannot be reached, and (when the tests have one) a bus the
    // login manager is not on.
    std::vector<QDBusConnection> buses{
        QDBusConnection::connectToBus(u"unix:path=/nonexistent/tovana-bus"_s, u"tovana-no-bus"_s)};
    if (QDBusConnection::sessionBus().isConnected())
        buses.push_back(QDBusConnection::sessionBus());
    for (const QDBusConnection& bus : buses) {
        SCOPED_TRACE(bus.name().toStdString());
        tovana::LoginManagerSleepSource direct(bus, nullptr);
        EXPECT_FALSE(direct.start().ok());
        tovana::LoginManagerSleepSource registered(bus, nullptr);
        EXPECT_EQ(MyInstallSleepNotify(&owner, [] {}, registered, clock), 1);
    }
    QDBusConnection::disconnectFromBus(u"tovana-no-bus"_s);
}

} // namespace

#include "SleepNotifyTest.moc"
