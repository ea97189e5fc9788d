/*
 * Checks what SystemHostIdentity reports about the computer, its user and its network interfaces,
 * and what the clipboard holds after a copy. For the computer's name, the fixture runs a private
 * bus on which serve() publishes a host name object, and askComputerName() runs the event loop
 * until the asynchronous answer arrives. A test that wants the pretty name has to call serve()
 * before it asks. The user, interface and clipboard tests work without that bus.
 */
#include "Environment.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include "clipboard/Clipboard.h"
#include "identity/SystemHostIdentity.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QMimeData>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;
using tovana::SystemHostIdentity;
using tovana::test::PrivateBus;

namespace {

// The piece of systemd-hostnamed that the identity asks.
class HostNameService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.hostname1")
    Q_PROPERTY(QString PrettyHostname READ prettyHostname)

public:
    QString prettyHostname() const { return pretty; }
    // Set by serve() before the object is registered, so the first query already finds the name.
    QString pretty;
};

class HostIdentityTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a bus.
    void SetUp() override { ASSERT_TRUE(bus.ok()) << bus.error().toStdString(); }
    // Qt keeps a named connection in a process-wide table after the QDBusConnection object is
    // gone. Left there, the next test's connectToBus() with the same name would get the old
    // connection instead of one to its own bus.
    void TearDown() override
    {
        if (serving)
            QDBusConnection::disconnectFromBus(u"hostname-service"_s);
    }

    void serve(const QString& pretty)
    {
        service.pretty = pretty;
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), u"hostname-service"_s);
        // Set before the assertions, so that TearDown() drops the connection even when a
        // registration fails.
        serving = true;
        // The object is registered before the service name, so whoever sees the name on the bus
        // finds the object there.
        ASSERT_TRUE(connection.registerObject(u"/org/freedesktop/hostname1"_s, &service,
                                              QDBusConnection::ExportAllProperties));
        ASSERT_TRUE(connection.registerService(u"org.freedesktop.hostname1"_s));
    }

    // Returns nothing when no answer comes within ten seconds, which compares unequal to any
    // expected name.
    std::optional<QString> askComputerName(SystemHostIdentity& identity)
    {
        QObject context;
        std::optional<QString> name;
        identity.computerName(&context, [&](const QString& answer) { name = answer; });
        EXPECT_FALSE(name.has_value()) << "never answered before the call returns";
        (void)QTest::qWaitFor([&] { return name.has_value(); }, 10000);
        return name;
    }

    PrivateBus bus;
    HostNameService service;
    bool serving = false;
};

TEST_F(HostIdentityTest, NamesTheComputerByTheHostNameServicesPrettyName)
{
    serve(u"Anna’s Laptop"_s);
    SystemHostIdentity identity(bus.address(), nullptr);
    EXPECT_EQ(askComputerName(identity), u"Anna’s Laptop"_s);
}

TEST_F(HostIdentityTest, FallsBackToTheHostNameWithoutAPrettyName)
{
    // The three cases run in this order because serve() keeps the service on the bus until
    // TearDown(); the case without a service has to come first.
    const QString host = QSysInfo::machineHostName();
    {
        SCOPED_TRACE("no service on the bus");
        SystemHostIdentity identity(bus.address(), nullptr);
        EXPECT_EQ(askComputerName(identity), host);
    }
    {
        SCOPED_TRACE("an empty pretty name");
        // Two spaces, not an empty string: a name of blanks alone counts as no name.
        serve(u"  "_s);
        SystemHostIdentity identity(bus.address(), nullptr);
        EXPECT_EQ(askComputerName(identity), host);
    }
    {
        SCOPED_TRACE("no bus at all");
        // No socket exists at this path, so the connection fails, yet the fallback must still
        // arrive after the call has returned.
        SystemHostIdentity identity(u"unix:path=/nonexistent/tovana-bus"_s, nullptr);
        EXPECT_EQ(askComputerName(identity), host);
    }
}

TEST_F(HostIdentityTest, AnswersNobodyOnceTheContextIsGone)
{
    serve(u"Anna’s Laptop"_s);
    SystemHostIdentity identity(bus.address(), nullptr);
    int answers = 0;
    auto context = std::make_unique<QObject>();
    identity.computerName(context.get(), [&](const QString&) { ++answers; });
    context.reset();
    // A second question shows when the first one's answer would have come.
    QObject other;
    bool answered = false;
    identity.computerName(&other, [&](const QString&) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000));
    // Leaves a late first answer a little more time to show itself.
    QTest::qWait(20);
    EXPECT_EQ(answers, 0);
}

TEST(HostIdentity, TakesTheUserFromThePasswordDatabaseNotTheEnvironment)
{
    tovana::test::ScopedEnvironment environment;
    // Both variables name another user, so an identity that read them would not match the account
    // of the effective user id.
    environment.set("USER", "mallory");
    environment.set("LOGNAME", "mallory");
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    SystemHostIdentity identity;
    EXPECT_EQ(identity.userName(), QString::fromLocal8Bit(entry->pw_name));
}

TEST(HostIdentity, ListsNoLoopbackAddress)
{
    SystemHostIdentity identity;
    for (const tovana::InterfaceAddresses& interface : identity.interfaceAddresses()) {
        SCOPED_TRACE(interface.name.toStdString());
        EXPECT_FALSE(interface.addresses.isEmpty());
        EXPECT_FALSE(interface.addresses.contains(u"127.0.0.1"_s));
        EXPECT_FALSE(interface.addresses.contains(u"::1"_s));
        // A link-local address is often written with its interface, as in fe80::1%eth0; only the
        // part before the percent sign may be listed.
        for (const QString& address : interface.addresses)
            EXPECT_FALSE(address.contains(u'%')) << "without the zone, as the network-change source";
    }
}

TEST(Clipboard, CopiesPlainTextOnly)
{
    tovana::Clipboard::system().setText(u"203.0.113.7"_s);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), u"203.0.113.7"_s);
    // Compares the whole list, so a second format such as text/html next to the plain text fails
    // the test.
    EXPECT_EQ(data->formats(), QStringList{u"text/plain"_s});
}

} // namespace

#include "HostIdentityTest.moc"
