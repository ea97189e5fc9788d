/*
 * Checks that the notification centre turns key changes reported by a network source into calls to
 * its observers. A test opens a centre with a pattern on a fake source, adds observers, then has
 * the source report changed keys. A key that matches the pattern becomes a notification named
 * after it, and the calls are done by the time change() returns, so heard can be compared at once.
 * The last test instead reads the real source of the machine it runs on.
 */
#include "VQSCNotificationCenter.h"

#include "network/NetlinkNetworkSource.h"
#include "network/FakeNetworkChangeSource.h"
#include "network/NetworkChangeSource.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString pluginPattern = u"State:/Network/Interface/[^/]+/[IP].*"_s;
const QString eth0v4 = u"State:/Network/Interface/eth0/IPv4"_s;
const QString eth0v6 = u"State:/Network/Interface/eth0/IPv6"_s;
const QString wlan0v4 = u"State:/Network/Interface/wlan0/IPv4"_s;

// Stands in for the kernel: tests say which keys changed and what they hold.
using FakeNetworkSource = tovana::FakeNetworkChangeSource;

class NetworkCentre : public ::testing::Test {
protected:
    // A new centre on a new fake source.
    void open(const QString& pattern)
    {
        // The centre was built on the old fake, so it has to go before that fake is replaced.
        centre.reset();
        fake = std::make_unique<FakeNetworkSource>();
        source = fake.get();
        centre = std::make_unique<VQSCNotificationCenter>(pattern, *fake);
    }

    // Records every notification name the observer hears, tagged.
    VQSCNotificationObserver::Selector recorder(const QString& tag)
    {
        // The tag is captured by copy because the selector is called long after recorder() has
        // returned.
        return [this, tag](const tovana::Notification& notification) {
            heard.append(tag + u' ' + notification.name);
        };
    }

    // Declared first and so destroyed last: the observer is still there while the centre is being
    // torn down.
    QObject observer;
    // Members are destroyed in reverse order, so this has to stay declared above centre.
    std::unique_ptr<FakeNetworkSource> fake; // outlives the centre
    // Points to the object that fake owns and is renewed by each open(), so a copy taken earlier
    // must not be used afterwards.
    FakeNetworkSource* source = nullptr;
    std::unique_ptr<VQSCNotificationCenter> centre;
    QStringList heard;
};

TEST_F(NetworkCentre, DeliversTheChangedKeysItsPatternMatches)
{
    struct Case {
        const char* name;
        QString pattern;
        QStringList changed;
        QStringList delivered;
    };
    const Case cases[] = {
        {"default pattern takes IPv4", {}, {eth0v4}, {eth0v4}},
        {"default pattern ignores IPv6", {}, {eth0v6}, {}},
        {"plug-in pattern takes IPv4 and IPv6", pluginPattern, {eth0v4, eth0v6}, {eth0v4, eth0v6}},
        {"plug-in pattern takes P keys", pluginPattern, {u"State:/Network/Interface/eth0/Proxies"_s},
         {u"State:/Network/Interface/eth0/Proxies"_s}},
        {"plug-in pattern skips other components and global keys", pluginPattern,
         {u"State:/Network/Interface/eth0/Link"_s, u"State:/Network/Global/IPv4"_s,
          u"Setup:/Network/Interface/eth0/IPv4"_s, u"State:/Network/Interface/eth0/IPv4/x/y"_s},
         {u"State:/Network/Interface/eth0/IPv4/x/y"_s}},
        {"keys keep their order", pluginPattern, {wlan0v4, eth0v6, eth0v4}, {wlan0v4, eth0v6, eth0v4}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The cases share one fixture, so names heard in the previous case have to be dropped.
        heard.clear();
        // No pattern: every interface's IPv4 settings.
        open(row.pattern.isEmpty() ? u"State:/Network/Interface/[^/]+/IPv4"_s : row.pattern);
        ASSERT_TRUE(centre->addObserver(&observer, recorder(u"any"_s)).ok());
        source->change(row.changed);
        QStringList expected;
        for (const QString& key : row.delivered)
            expected.append(u"any "_s + key);
        EXPECT_EQ(heard, expected);
    }
}

TEST_F(NetworkCentre, CallsEveryRecordOnceForItsKey)
{
    // One object is added three times, and each call makes a record of its own. A record without a
    // name hears each key that the centre delivers.
    open(pluginPattern);
    ASSERT_TRUE(centre->addObserver(&observer, recorder(u"any"_s)).ok());
    ASSERT_TRUE(centre->addObserver(&observer, recorder(u"eth0"_s), eth0v4).ok());
    ASSERT_TRUE(centre->addObserver(&observer, recorder(u"wlan0"_s), wlan0v4).ok());

    source->change({eth0v4});
    // Sorting keeps the test from depending on the order in which records are called.
    heard.sort();
    EXPECT_EQ(heard, (QStringList{u"any "_s + eth0v4, u"eth0 "_s + eth0v4}));

    heard.clear();
    source->change({eth0v6});
    EXPECT_EQ(heard, QStringList{u"any "_s + eth0v6});
}

TEST_F(NetworkCentre, ObserversReadTheChangedValueThroughTheStore)
{
    open(pluginPattern);
    // The value is set before the change is reported because the observer reads it from the store
    // during the call.
    source->values[eth0v4] = QVariantMap{{u"Addresses"_s, QStringList{u"192.0.2.7"_s}}};
    QStringList addresses;
    // The lambda refers to a local list and stays registered, so no change may be sent once that
    // list is gone.
    centre->addObserver(&observer, [&](const tovana::Notification& notification) {
        addresses += centre->getDynStoreRef()->value(notification.name).value(u"Addresses"_s).toStringList();
    });
    source->change({eth0v4});
    EXPECT_EQ(addresses, QStringList{u"192.0.2.7"_s});
}

TEST_F(NetworkCentre, SkipsAnObserverDestroyedBeforeTheChange)
{
    open(pluginPattern);
    auto shortLived = std::make_unique<QObject>();
    centre->addObserver(shortLived.get(), recorder(u"gone"_s));
    centre->addObserver(&observer, recorder(u"here"_s));
    // The object goes without being removed from the centre first. Its selector captures the
    // fixture and not the object, so a wrong call would show up as a "gone" entry in heard.
    shortLived.reset();
    source->change({eth0v4});
    EXPECT_EQ(heard, QStringList{u"here "_s + eth0v4});
}

TEST_F(NetworkCentre, RefusesAMissingObserverOrName)
{
    open(pluginPattern);
    tovana::test::LogCapture log;
    const tovana::Status noObserver = centre->addObserver(nullptr, recorder(u"nobody"_s));
    EXPECT_FALSE(noObserver.ok());
    EXPECT_EQ(noObserver.error(), u"Observer cannot be nil"_s);
    // The refusal must leave no record behind, so a change afterwards reaches nobody.
    source->change({eth0v4});
    EXPECT_TRUE(heard.isEmpty());

    // A null QString plays the part of the missing name.
    const tovana::Status noName = centre->postNotification(QString());
    EXPECT_FALSE(noName.ok());
    EXPECT_EQ(noName.error(), u"Notification name cannot be nil"_s);
    EXPECT_TRUE(log.contains(u"Observer cannot be nil"_s));
    EXPECT_TRUE(log.contains(u"Notification name cannot be nil"_s));
}

TEST(NetlinkNetworkSource, ReportsTheMachinesAddressesByKey)
{
    tovana::NetlinkNetworkSource source;
    // The keys depend on the machine, so only their form is checked; where there are none, the
    // loop has nothing to test.
    const QStringList keys = source.currentKeys();
    for (const QString& key : keys) {
        SCOPED_TRACE(key.toStdString());
        const QStringList addresses = source.value(key).value(u"Addresses"_s).toStringList();
        ASSERT_FALSE(addresses.isEmpty());
        // An IPv6 address must contain a colon, any other exactly three dots.
        for (const QString& address : addresses)
            EXPECT_TRUE(key.endsWith(u"/IPv6"_s) ? address.contains(u':') : address.count(u'.') == 3) << address.toStdString();
    }
    // Each key is wrong in a different place: an empty interface name, a component that holds no
    // addresses, another prefix, and an interface that does not exist. All give an empty map
    // instead of an error.
    const QString unknown[] = {u"State:/Network/Interface//IPv4"_s, u"State:/Network/Interface/lo/Link"_s,
                               u"Setup:/Network/Interface/lo/IPv4"_s, u"State:/Network/Interface/no-such-if/IPv4"_s};
    for (const QString& key : unknown)
        EXPECT_TRUE(source.value(key).isEmpty()) << key.toStdString();
}

} // namespace
