/*
 * Plays a login manager on a private bus and checks which session signals the source under test
 * passes on. The source first asks for its session's object path, by session id or by process, and
 * the fake answers both with the same path. After the start is reported, signals from a wrong
 * sender, for a wrong path and from the right place are sent, and the resulting events are
 * compared in order.
 */
#include "power/LoginManagerSessionSource.h"

#include "Environment.h"
#include "PrivateBus.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Both lookups answer with this path, so it is the one whose signals count.
const QString sessionPath = u"/org/freedesktop/login1/session/_31"_s;

// The login manager's GetSession and GetSessionByPID, played on a private bus.
class FakeLoginManager final : public QDBusVirtualObject {
public:
    // The lookups that arrived, in order; they show which of the two ways the source took.
    QStringList asked;
    QString introspect(const QString&) const override { return {}; }
    // Returning false leaves a message unhandled, and Qt then answers the caller with an error.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != u"GetSession"_s && message.member() != u"GetSessionByPID"_s)
            return false;
        asked << message.member();
        QDBusMessage reply = message.createReply();
        reply << QVariant::fromValue(QDBusObjectPath(sessionPath));
        return connection.send(reply);
    }
};

QDBusMessage activeChanged(const QString& path, bool active)
{
    // PropertiesChanged carries three arguments in this order: the interface, the changed values
    // and the names of invalidated properties.
    QDBusMessage signal = QDBusMessage::createSignal(path, u"org.freedesktop.DBus.Properties"_s, u"PropertiesChanged"_s);
    signal << u"org.freedesktop.login1.Session"_s << QVariant::fromValue(QVariantMap{{u"Active"_s, active}})
           << QStringList();
    return signal;
}

// Only the login manager's own connection, and only about this session,
// speaks for the session.
TEST(LoginManagerSessionSource, FollowsTheSessionsActiveStateFromTheLoginManagerOnly)
{
    for (const char* sessionId : {"31", ""}) {
        SCOPED_TRACE(*sessionId ? "by XDG_SESSION_ID" : "by process");
        tovana::test::ScopedEnvironment environment;
        if (*sessionId)
            environment.set("XDG_SESSION_ID", sessionId);
        else
            environment.unset("XDG_SESSION_ID");
        tovana::test::PrivateBus bus;
        ASSERT_TRUE(bus.ok()) << bus.error().toStdString();
        // Three connections to one bus have three unique names, but only this one owns the login
        // manager's service name, which is what sets it apart from the impostor.
        QDBusConnection manager = QDBusConnection::connectToBus(bus.address(), u"tovana-login1"_s);
        QDBusConnection impostor = QDBusConnection::connectToBus(bus.address(), u"tovana-login1-impostor"_s);
        QDBusConnection listener = QDBusConnection::connectToBus(bus.address(), u"tovana-login1-listener"_s);
        FakeLoginManager login;
        ASSERT_TRUE(manager.registerVirtualObject(u"/org/freedesktop/login1"_s, &login));
        ASSERT_TRUE(manager.registerService(u"org.freedesktop.login1"_s));
        {
            // The inner block ends the source before the connection it listens on is closed.
            tovana::LoginManagerSessionSource source(listener, nullptr);
            QObject context;
            std::optional<tovana::Status> started;
            source.start(&context, [&](const tovana::Status& status) { started = status; });
            EXPECT_FALSE(started) << "answered from inside the call";
            ASSERT_TRUE(QTest::qWaitFor([&] { return started.has_value(); }));
            ASSERT_TRUE(started->ok()) << started->error().toStdString();
            EXPECT_EQ(login.asked, QStringList{*sessionId ? u"GetSession"_s : u"GetSessionByPID"_s});

            QStringList events;
            QObject::connect(&source, &tovana::SessionActivitySource::becameActive, &context,
                             [&] { events << u"active"_s; });
            QObject::connect(&source, &tovana::SessionActivitySource::resignedActive, &context,
                             [&] { events << u"resigned"_s; });
            ASSERT_TRUE(impostor.send(activeChanged(sessionPath, false)));
            ASSERT_TRUE(manager.send(activeChanged(u"/org/freedesktop/login1/session/_2"_s, false)));
            ASSERT_TRUE(manager.send(activeChanged(sessionPath, false)));
            ASSERT_TRUE(manager.send(activeChanged(sessionPath, true)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() >= 2; }));
            // Two events are already there; the extra wait gives a surplus one time to arrive and
            // spoil the comparison.
            QTest::qWait(50);
            EXPECT_EQ(events, (QStringList{u"resigned"_s, u"active"_s}));
        }
        // Connection names are process-wide and the next round uses the same ones, so without this
        // it would get the old connections to the previous bus.
        QDBusConnection::disconnectFromBus(u"tovana-login1"_s);
        QDBusConnection::disconnectFromBus(u"tovana-login1-impostor"_s);
        QDBusConnection::disconnectFromBus(u"tovana-login1-listener"_s);
    }
}

} // namespace
