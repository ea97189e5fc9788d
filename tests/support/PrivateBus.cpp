/*
 * Runs a dbus-daemon and takes the first line it prints as the bus address, which ok(), address()
 * and isOwned() then rest on.
 */
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace tovana::test {

PrivateBus::PrivateBus(SessionBus session)
    : m_daemon(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s})
{
    m_address = m_daemon.firstLine();
    m_error = m_daemon.error();
    if (!m_address.isEmpty() && session == SessionBus::PointsHere)
        m_environment.set("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateBus::~PrivateBus() = default;

bool PrivateBus::isOwned(const QString& name) const
{
    if (!ok())
        return false;
    // Qt keeps connections by name for the whole process, so a fresh name keeps this one apart
    // from others.
    const QString connectionName = u"tovana-test-bus-"_s + QUuid::createUuid().toString(QUuid::Id128);
    bool owned = false;
    {
        // The inner scope drops this handle before disconnectFromBus() closes the connection.
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, connectionName);
        owned = connection.isConnected() && connection.interface()->isServiceRegistered(name).value();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

} // namespace tovana::test
