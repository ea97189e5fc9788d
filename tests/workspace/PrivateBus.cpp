/*
 * Starts a dbus-daemon, reads its address from standard output and points the session bus variable
 * at it. If a step fails, m_error holds the reason and the address stays empty.
 */
#include "PrivateBus.h"

#include <QDeadlineTimer>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace tovana::test {

PrivateBus::PrivateBus()
{
    m_daemon.setProgram(u"dbus-daemon"_s);
    m_daemon.setArguments({u"--session"_s, u"--nofork"_s, u"--print-address"_s});
    m_daemon.setStandardErrorFile(QProcess::nullDevice());
    // A test that crashes must not leave its bus behind.
    m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start();
    if (!m_daemon.waitForStarted(5000)) {
        m_error = u"cannot start dbus-daemon (%1)"_s.arg(m_daemon.errorString());
        return;
    }
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    // A wake-up may bring part of the line, so this loops until a whole one is there or ten
    // seconds have passed.
    while (!m_daemon.canReadLine() && !deadline.hasExpired())
        m_daemon.waitForReadyRead(int(deadline.remainingTime()));
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = u"dbus-daemon gave no address"_s;
        return;
    }
    m_environment.set("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateBus::~PrivateBus()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    // SIGTERM first, then SIGKILL if the daemon has not gone after five seconds.
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

} // namespace tovana::test
