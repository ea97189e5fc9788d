#include "SleepNotify.h"

#include "power/LoginManagerSleepSource.h"
#include "power/FakeSleepWakeSource.h"
#include "power/SleepWakeSource.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

using FakeSleepSource = tovana::FakeSleepWakeSource;

class MenuOwner : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE void ForceMenuUpdate(QObject* sender) { updates.append(sender); }
    QList<QObject*> updates;
};

class SleepNotify : public ::testing::Test {
protected:
    // Guarded, so a test can see whether the registration still holds it.
    QPointer<FakeSleepSource> install(bool available = true)
    {
        auto fake = std::make_unique<FakeSleepSource>(available);
        QPointer<FakeSleepSource> guarded = fake.get();
        result = MyInstallSleepNotify(&owner, std::move(fake));
        return guarded;
    }
    ~SleepNotify() override { MyUninstallSleepNotify(); }

    tovana::test::LogCapture log;
    MenuOwner owner;
    int result = -1;
};

TEST_F(SleepNotify, UpdatesTheOwnerOnceOnWakeAndNotOnSleep)
{
    QPointer<FakeSleepSource> source = install();
    ASSERT_EQ(result, 0);
    source->sleep();
    EXPECT_TRUE(owner.updates.isEmpty());
    source->wake();
    EXPECT_EQ(owner.updates, QList<QObject*>{&owner});
    EXPECT_FALSE(log.contains(u"Tovana updating from sleep"_s));
}

TEST_F(SleepNotify, LogsTheWakeWhenDebugging)
{
    tovana::test::ScopedDebugLevel debugging(1);
    QPointer<FakeSleepSource> source = install();
    source->wake();
    EXPECT_TRUE(log.contains(u"Tovana updating from sleep"_s));
}

TEST_F(SleepNotify, OnlyLogsPowerOff)
{
    QPointer<FakeSleepSource> source = install();
    source->powerOff();
    EXPECT_TRUE(owner.updates.isEmpty());
    EXPECT_TRUE(log.contains(u"SystemWill"_s));
}

TEST_F(SleepNotify, DropsTheRegistrationOnUninstallAndOnReinstall)
{
    QPointer<FakeSleepSource> first = install();
    QPointer<FakeSleepSource> second = install();
    EXPECT_TRUE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_EQ(MyUninstallSleepNotify(), 0);
    EXPECT_TRUE(second.isNull()) << "a wake could still reach the owner";
    EXPECT_TRUE(log.contains(u"Tovana uninstalled sleep notify"_s));
    EXPECT_TRUE(owner.updates.isEmpty());
}

TEST_F(SleepNotify, FailsWithoutALoginManager)
{
    QPointer<FakeSleepSource> refused = install(false);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(refused.isNull());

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
        EXPECT_EQ(MyInstallSleepNotify(&owner, std::make_unique<tovana::LoginManagerSleepSource>(bus, nullptr)), 1);
    }
    QDBusConnection::disconnectFromBus(u"tovana-no-bus"_s);
}

} // namespace

#include "SleepNotifyTest.moc"
