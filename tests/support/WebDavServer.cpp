/*
 * Runs lighttpd on the loopback address out of a temporary folder that holds its configuration,
 * user file, error log and the served root. The constructor prepares the folder, then tries up to
 * three ports; startOn() writes the configuration for one port, starts the process and returns
 * true once a connection succeeds. The port is stored in m_port at that point and not before, so a
 * nonzero m_port is what marks the server as usable.
 */
#include "WebDavServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace tovana::test {

namespace {

constexpr int startMs = 10000;
const QString program = u"/usr/sbin/lighttpd"_s;

// Listening on port 0 lets the system pick an unused port. The probe closes on return, which frees
// the port for the server; 0 means that none could be had.
quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

WebDavServer::WebDavServer(const QString& user, const QString& password)
{
    if (!m_dir.isValid()) {
        m_error = u"no temporary folder"_s;
        return;
    }
    if (!QFile::exists(program)) {
        m_error = u"%1 is missing: scripts/deps.sh installs lighttpd and lighttpd-mod-webdav"_s.arg(program);
        return;
    }
    QDir(m_dir.path()).mkpath(u"root"_s);
    if (!writeFile(m_dir.filePath(u"users"_s), (user + u':' + password + u'\n').toUtf8())) {
        m_error = u"cannot write the user file"_s;
        return;
    }
    QFile::setPermissions(m_dir.filePath(u"users"_s), QFile::ReadOwner | QFile::WriteOwner);
    // A port found free may be taken before the server binds it; another try then.
    for (int attempt = 0; attempt < 3 && m_port == 0; ++attempt) {
        const quint16 port = freePort();
        if (port != 0 && startOn(port))
            m_port = port;
    }
}

bool WebDavServer::startOn(quint16 port)
{
    const QByteArray config = QStringLiteral(
        "server.document-root = \"%1\"\n"
        "server.bind = \"127.0.0.1\"\n"
        "server.port = %2\n"
        "server.errorlog = \"%3\"\n"
        "server.modules = ( \"mod_webdav\", \"mod_auth\", \"mod_authn_file\" )\n"
        "auth.backend = \"plain\"\n"
        "auth.backend.plain.userfile = \"%4\"\n"
        "auth.require = ( \"/\" => ( \"method\" => \"basic\", \"realm\" => \"Tovana\", \"require\" => \"valid-user\" ) )\n"
        "webdav.activate = \"enable\"\n"
        "webdav.is-readonly = \"disable\"\n")
                                  .arg(root())
                                  .arg(port)
                                  .arg(m_dir.filePath(u"error.log"_s), m_dir.filePath(u"users"_s))
                                  .toUtf8();
    const QString configPath = m_dir.filePath(u"lighttpd.conf"_s);
    if (!writeFile(configPath, config)) {
        m_error = u"cannot write the server's configuration"_s;
        return false;
    }
    // An earlier attempt can have run out of time with its process still alive, and a QProcess
    // cannot be started again while it runs.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(startMs);
    }
    m_process.setProgram(program);
    // -D keeps lighttpd in the foreground, so m_process stays the server itself and its state and
    // terminate() apply to it.
    m_process.setArguments({u"-D"_s, u"-f"_s, configPath});
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before lighttpd takes over; the kernel then sends it SIGTERM when the
    // thread that started it ends. A server made in a short-lived thread would therefore end with
    // that thread.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process.start();
    if (!m_process.waitForStarted(startMs)) {
        m_error = u"cannot start lighttpd: %1"_s.arg(m_process.errorString());
        return false;
    }
    const QDeadlineTimer deadline(startMs);
    // A started process need not listen yet, so a successful connection is the proof. One that
    // exits ends the loop early, and the constructor goes on to its next attempt.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    m_error = u"lighttpd did not listen on port %1: %2 %3"_s.arg(port).arg(
        QString::fromUtf8(m_process.readAll()), log());
    return false;
}

WebDavServer::~WebDavServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QUrl WebDavServer::address() const
{
    return QUrl(u"http://127.0.0.1:%1/"_s.arg(m_port));
}

QString WebDavServer::root() const
{
    return m_dir.filePath(u"root"_s);
}

QString WebDavServer::log() const
{
    QFile file(m_dir.filePath(u"error.log"_s));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace tovana::test
