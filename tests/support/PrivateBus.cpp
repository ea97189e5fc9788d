#include "PrivateBus.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QUuid>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace tovana::test {

namespace {

constexpr int startMs = 20000;
constexpr int stopMs = 5000;

} // namespace

PrivateBus::PrivateBus(SessionBus session)
{
    m_daemon.setProgram(u"dbus-daemon"_s);
    m_daemon.setArguments({u"--session"_s, u"--nofork"_s, u"--nopidfile"_s, u"--print-address=1"_s});
    // As root it complains about its file limit on every start; a daemon that
    // fails shows as ok() == false with error() saying why.
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // A test that crashes must not leave its bus behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start();
    if (!m_daemon.waitForStarted(startMs)) {
        m_error = u"cannot start dbus-daemon (%1)"_s.arg(m_daemon.errorString());
        return;
    }
    const QDeadlineTimer deadline(startMs);
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired()
           && m_daemon.waitForReadyRead(int(deadline.remainingTime())))
        line += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(line.trimmed());
    if (m_address.isEmpty()) {
        m_error = m_daemon.state() == QProcess::NotRunning ? u"dbus-daemon ended without an address"_s
                                                           : u"dbus-daemon gave no address"_s;
        return;
    }
    if (session == SessionBus::PointsHere)
        m_environment.set("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(stopMs)) {
        m_daemon.kill();
        m_daemon.waitForFinished(stopMs);
    }
}

bool PrivateBus::isOwned(const QString& name) const
{
    if (!ok())
        return false;
    const QString connectionName = u"tovana-test-bus-"_s + QUuid::createUuid().toString(QUuid::Id128);
    bool owned = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, connectionName);
        owned = connection.isConnected() && connection.interface()->isServiceRegistered(name).value();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return owned;
}

} // namespace tovana::test
