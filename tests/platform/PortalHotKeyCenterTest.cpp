/*
 * Runs PortalHotKeyCenter against a fake desktop portal on a private bus. The centre and the fake
 * have separate connections, so calls and signals between them really travel over the bus and
 * arrive only while the event loop spins. The fake records bind requests, answers them with a
 * later Response signal and sends activations on demand. The tests register hot keys and then wait
 * until a recorded request, a handler's effect or a log line shows the outcome.
 */
#include "TestSupport.h"

#include "LogCapture.h"
#include "PrivateBus.h"
#include "hotkeys/PortalHotKeyCenter.h"
#include "hotkeys/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using tovana::KeyCombination;
using tovana::PortalHotKeyCenter;
using tovana::PortalShortcut;
using tovana::test::LogCapture;
using tovana::test::PrivateBus;

namespace {

const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString shortcutsInterface = u"org.freedesktop.portal.GlobalShortcuts"_s;

// The desktop portal's global shortcuts as a desktop offers them: a session
// per caller, and bind requests answered from the event loop after the
// call's reply, as the real portal answers once the user has chosen.
class FakePortal final : public QDBusVirtualObject {
public:
    // The shortcut type is registered before any message that carries it has to be read. The
    // object goes up before the service name is taken, so a caller that sees the name also finds
    // the object behind it.
    explicit FakePortal(QDBusConnection bus) : m_bus(std::move(bus))
    {
        tovana::registerPortalShortcutType();
        m_bus.registerVirtualObject(portalPath, this);
        m_bus.registerService(u"org.freedesktop.portal.Desktop"_s);
    }
    // Gives up the name first and the object second, the reverse of the constructor. A later fake
    // on another connection can then own the name.
    ~FakePortal() override
    {
        m_bus.unregisterService(u"org.freedesktop.portal.Desktop"_s);
        m_bus.unregisterObject(portalPath);
    }

    // Each BindShortcuts call: the shortcuts' ids with their preferred triggers.
    QList<QMap<QString, QString>> binds;
    // How the next bind requests are answered: the Request response code,
    // and the ids bound (all when empty).
    uint bindResponse = 0;
    // Limits only what the answer reports as bound; the call itself is recorded in full in binds.
    QStringList bindOnly;

    QString session() const { return m_session; }

    void activate(const QString& id) { activateFrom(m_bus, id); }
    // Path, interface and session handle are the same whichever connection is passed in. Only the
    // sender's bus name differs, which is what a receiver has to go by to tell the portal from
    // another program.
    void activateFrom(QDBusConnection bus, const QString& id) const
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, shortcutsInterface, u"Activated"_s);
        signal << QVariant::fromValue(QDBusObjectPath(m_session)) << id << quint64(0) << QVariantMap();
        bus.send(signal);
    }

    QString introspect(const QString&) const override { return {}; }

    // Returning false tells Qt that the message was not handled, and the caller then gets a D-Bus
    // error. An unexpected call therefore fails at once instead of waiting for its timeout.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        // Every property read is answered with 1. The value is wrapped in a QDBusVariant because a
        // property's Get reply carries a variant, not the bare number.
        if (message.member() == u"Get") {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            return true;
        }
        if (message.member() == u"CreateSession") {
            // Maps and structures arrive as an undecoded QDBusArgument, hence the qdbus_cast here
            // and below.
            const QVariantMap options = qdbus_cast<QVariantMap>(arguments.value(0).value<QDBusArgument>());
            m_session = u"/org/freedesktop/portal/desktop/session/%1/%2"_s.arg(
                sender(message), options.value(u"session_handle_token"_s).toString());
            answer(message, connection, options, 0, {{u"session_handle"_s, m_session}});
            return true;
        }
        // The arguments are the session, the shortcuts, the parent window and the options;
        // positions 1 and 3 are read. The size check keeps at() within the list.
        if (message.member() == u"BindShortcuts" && arguments.size() == 4) {
            QMap<QString, QString> bind;
            QList<PortalShortcut> bound;
            const auto shortcuts = qdbus_cast<QList<PortalShortcut>>(arguments.at(1).value<QDBusArgument>());
            for (const PortalShortcut& shortcut : shortcuts) {
                bind.insert(shortcut.id, shortcut.properties.value(u"preferred_trigger"_s).toString());
                if (bindOnly.isEmpty() || bindOnly.contains(shortcut.id))
                    bound.append(shortcut);
            }
            // Recorded before the answer goes out and whatever the response code is, so declined
            // requests count too.
            binds.append(bind);
            answer(message, connection, qdbus_cast<QVariantMap>(arguments.at(3).value<QDBusArgument>()), bindResponse,
                   {{u"shortcuts"_s, QVariant::fromValue(bound)}});
            return true;
        }
        return false;
    }

private:
    // Makes the caller's unique bus name fit for an object path: ":1.42" loses its colon and
    // becomes "1_42".
    static QString sender(const QDBusMessage& message) { return message.service().mid(1).replace(u'.', u'_'); }

    // Plays both halves of a portal request. The reply returns the request's path at once, and the
    // result follows as a Response signal on that path. The path is built from the caller's name
    // and its handle_token, so a caller can work it out beforehand and listen before the signal is
    // sent.
    void answer(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& options,
                uint response, const QVariantMap& results)
    {
        const QString handle = u"/org/freedesktop/portal/desktop/request/%1/%2"_s.arg(
            sender(message), options.value(u"handle_token"_s).toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));
        // Everything the signal needs is captured by value, as the arguments are gone when the
        // timer fires. With this as its context, a pending answer is dropped if the fake is
        // destroyed first.
        QTimer::singleShot(0, this, [bus = m_bus, handle, response, results] {
            QDBusMessage signal =
                QDBusMessage::createSignal(handle, u"org.freedesktop.portal.Request"_s, u"Response"_s);
            signal << response << results;
            QDBusConnection(bus).send(signal);
        });
    }

    QDBusConnection m_bus;
    QString m_session;
};

class PortalHotKeys : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(bus.ok()) << bus.error().toStdString(); }
    // By now the test body's portals and centres are destroyed, while the bus itself still runs.
    // The names live in a list shared by the whole process, so they are released here for the next
    // test to use "centre" or "portal" again.
    void TearDown() override
    {
        for (const QString& name : connections)
            QDBusConnection::disconnectFromBus(name);
    }

    // Each new name opens a connection of its own with its own unique bus name, even within one
    // process. That is how portal, centre and impostor count as different programs.
    QDBusConnection connect(const QString& name)
    {
        connections.append(name);
        return QDBusConnection::connectToBus(bus.address(), name);
    }

    PrivateBus bus;
    QStringList connections;
    LogCapture log;
};

TEST_F(PortalHotKeys, RefusesOnceThePortalIsKnownToOfferNone)
{
    // No FakePortal is made in this test, so the portal's name has no owner on the private bus.
    PortalHotKeyCenter center(connect(u"centre"_s));
    // Accepted while the portal is still being asked, dropped once its answer is in.
    EXPECT_TRUE(center.registerHotKey(u"TovanaHotKeyCal"_s, {8, 0xB00}, nullptr, [] {}));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return log.containsPart(u"The hot key \"TovanaHotKeyCal\" (Super+Shift+Alt+c) is refused: "
                                u"the desktop portal offers no global shortcuts"_s);
    })) << log.lines().join(u'\n').toStdString();

    const tovana::Status later = center.registerHotKey(u"TovanaHotKeyFloater"_s, {3, 0xB00}, nullptr, [] {});
    EXPECT_FALSE(later);
    EXPECT_TRUE(later.error().startsWith(u"the desktop portal offers no global shortcuts"_s))
        << later.error().toStdString();
}

TEST_F(PortalHotKeys, BindsOnePassInOneRequestAndRunsOnlyThePortalsActivations)
{
    FakePortal portal(connect(u"portal"_s));
    PortalHotKeyCenter center(connect(u"centre"_s));
    int calendar = 0;
    int floater = 0;
    // Both registrations happen without the event loop running in between, which is what lets the
    // centre gather them into one request.
    ASSERT_TRUE(center.registerHotKey(u"TovanaHotKeyCal"_s, {8, 0xB00}, nullptr, [&] { ++calendar; }));
    ASSERT_TRUE(center.registerHotKey(u"TovanaHotKeyFloater"_s, {3, 0xB00}, nullptr, [&] { ++floater; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !portal.binds.isEmpty(); }));
    const QMap<QString, QString> expected{{u"TovanaHotKeyCal"_s, u"LOGO+SHIFT+ALT+c"_s},
                                          {u"TovanaHotKeyFloater"_s, u"LOGO+SHIFT+ALT+f"_s}};
    EXPECT_EQ(portal.binds, (QList<QMap<QString, QString>>{expected}));

    portal.activate(u"TovanaHotKeyCal"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calendar == 1; }));
    EXPECT_EQ(floater, 0);

    // Another program on the bus cannot pass for the portal, and an
    // unregistered name is not pressed any more.
    portal.activateFrom(connect(u"impostor"_s), u"TovanaHotKeyFloater"_s);
    center.unregisterHotKey(u"TovanaHotKeyCal"_s);
    portal.activate(u"TovanaHotKeyCal"_s);
    portal.activate(u"TovanaHotKeyFloater"_s);
    // The floater signal was sent last on the portal's connection, so the calendar's has arrived
    // before it. Waiting for at least one press, then spinning once more and comparing with
    // exactly one, brings out an extra press from the impostor: it would make the count 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return floater >= 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(floater, 1);
    EXPECT_EQ(calendar, 1);

    // Registering what the portal has bound asks the user nothing again
    // (settings changes register every hot key anew); a new combination asks.
    ASSERT_TRUE(center.registerHotKey(u"TovanaHotKeyCal"_s, {8, 0xB00}, nullptr, [&] { ++calendar; }));
    ASSERT_TRUE(center.registerHotKey(u"TovanaHotKeyFloater"_s, {3, 0xB00}, nullptr, [&] { ++floater; }));
    // Gives the two unchanged registrations a pass of their own. Had they asked again, the second
    // recorded request would carry the old trigger for the floater and fail the comparison with
    // F1.
    QCoreApplication::processEvents();
    ASSERT_TRUE(center.registerHotKey(u"TovanaHotKeyFloater"_s, {0x7A, 0}, nullptr, [&] { ++floater; }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return portal.binds.size() == 2; }));
    // The new request names both hot keys again, the unchanged one included, and not only the one
    // whose combination changed.
    EXPECT_EQ(portal.binds.last(),
              (QMap<QString, QString>{{u"TovanaHotKeyCal"_s, u"LOGO+SHIFT+ALT+c"_s},
                                      {u"TovanaHotKeyFloater"_s, u"F1"_s}}));
    portal.activate(u"TovanaHotKeyCal"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return calendar == 2; }));
}

TEST_F(PortalHotKeys, DropsTheHotKeysTheDesktopDoesNotBind)
{
    // In the first row the list of bound ids is empty, which the fake reads as "bind all". It is
    // the response code 1 alone that makes the centre drop both hot keys.
    const struct {
        const char* what;
        uint response;
        QStringList bound;
        QStringList refused;
        QString reason;
    } cases[] = {
        {"the user declines", 1, {}, {u"TovanaHotKeyCal"_s, u"TovanaHotKeyFloater"_s},
         u"the desktop portal did not bind it (the user declined)"_s},
        {"one is bound", 0, {u"TovanaHotKeyCal"_s}, {u"TovanaHotKeyFloater"_s}, u"the desktop bound no key to it"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The connections of one case stay open until TearDown, so the response code in the name
        // gives each case fresh ones: "portal-1" and then "portal-0".
        FakePortal portal(connect(u"portal-%1"_s.arg(c.response)));
        portal.bindResponse = c.response;
        portal.bindOnly = c.bound;
        PortalHotKeyCenter center(connect(u"centre-%1"_s.arg(c.response)));
        QStringList pressed;
        for (const QString& name : {u"TovanaHotKeyCal"_s, u"TovanaHotKeyFloater"_s})
            ASSERT_TRUE(center.registerHotKey(name, {quint16(name.endsWith(u"Cal") ? 8 : 3), 0xB00}, nullptr,
                                              [&pressed, name] { pressed.append(name); }));
        for (const QString& name : c.refused)
            EXPECT_TRUE(QTest::qWaitFor([&] {
                // The log runs on through both cases and the names recur, so it is the reason,
                // different in each row, that ties a match to the current case.
                return log.containsPart(u"The hot key \"%1\""_s.arg(name)) && log.containsPart(c.reason);
            })) << name.toStdString();

        // The fake sends an activation for any id, bound or not. The centre has to ignore those it
        // was refused.
        portal.activate(u"TovanaHotKeyCal"_s);
        portal.activate(u"TovanaHotKeyFloater"_s);
        // Signals arrive in order: once the bound ones are in, so is
        // everything sent before them (when nothing is bound, a short spin).
        const QStringList expected = c.bound;
        if (expected.isEmpty())
            QTest::qWait(200);
        EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.size() >= expected.size(); }));
        EXPECT_EQ(pressed, expected);
    }
}

} // namespace
