#include "PrivateDisplay.h"

#include <QDeadlineTimer>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace tovana::test {

namespace {

constexpr int startMs = 20000;
constexpr int stopMs = 5000;

} // namespace

PrivateDisplay::PrivateDisplay()
{
    // -displayfd: the server takes the first free display number and writes
    // it to its standard output once it accepts clients, so tests running
    // side by side never share one.
    m_server.setProgram(u"Xvfb"_s);
    m_server.setArguments({u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s, u"-nolisten"_s, u"tcp"_s});
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_server.start();
    if (!m_server.waitForStarted(startMs)) {
        m_error = u"cannot start Xvfb (%1)"_s.arg(m_server.errorString());
        return;
    }
    const QDeadlineTimer deadline(startMs);
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired() && m_server.waitForReadyRead(int(deadline.remainingTime())))
        line += m_server.readAllStandardOutput();
    bool number = false;
    line.trimmed().toInt(&number);
    if (!number) {
        m_error = m_server.state() == QProcess::NotRunning ? u"Xvfb ended without a display"_s
                                                          : u"Xvfb named no display"_s;
        return;
    }
    m_name = u':' + QString::fromLatin1(line.trimmed());
}

PrivateDisplay::~PrivateDisplay()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(stopMs)) {
        m_server.kill();
        m_server.waitForFinished(stopMs);
    }
}

QProcessEnvironment PrivateDisplay::environment() const
{
    QProcessEnvironment environment;
    environment.insert(u"DISPLAY"_s, m_name);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    return environment;
}

bool PrivateDisplay::run(const QString& program, const QStringList& arguments) const
{
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_name);
    client.setProcessEnvironment(environment);
    client.start(program, arguments);
    return client.waitForFinished(10000) && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
}

} // namespace tovana::test
