#include "Daemon.h"

#include <QDeadlineTimer>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace tovana::test {

namespace {

constexpr int startMs = 20000;
constexpr int stopMs = 5000;

} // namespace

Daemon::Daemon(const QString& program, const QStringList& arguments)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    // Servers complain on standard error about things that do not matter
    // here (dbus-daemon about its file limit as root); one that fails shows
    // as an empty first line with error() saying why.
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    if (!m_process.waitForStarted(startMs)) {
        m_error = u"cannot start %1 (%2)"_s.arg(program, m_process.errorString());
        return;
    }
    const QDeadlineTimer deadline(startMs);
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired()
           && m_process.waitForReadyRead(int(deadline.remainingTime())))
        line += m_process.readAllStandardOutput();
    m_line = QString::fromUtf8(line.trimmed());
    if (m_line.isEmpty())
        m_error = m_process.state() == QProcess::NotRunning ? u"%1 ended before it said where it listens"_s.arg(program)
                                                            : u"%1 did not say in time where it listens"_s.arg(program);
}

Daemon::~Daemon()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(stopMs)) {
        m_process.kill();
        m_process.waitForFinished(stopMs);
    }
}

} // namespace tovana::test
