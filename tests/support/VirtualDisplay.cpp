/*
 * Brings up an X server and a window manager for a test, then answers questions about the windows
 * on it by running xprop and picking values out of its text. The constructor works in steps, and
 * the first that fails leaves its reason in m_error and returns, so the later ones are skipped.
 * The display name links the parts: environment() puts m_name into DISPLAY, and both the window
 * manager and xprop are started with that, so the name must be known before either runs.
 */
#include "VirtualDisplay.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

namespace tovana::test {

namespace {

// Milliseconds each program gets to start; the waits for the display number and for the window
// manager's hints share one more such span.
constexpr int startMs = 20000;

} // namespace

VirtualDisplay::VirtualDisplay()
{
    for (const char* program : {"Xvfb", "openbox", "xprop"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
            m_error = u"%1 is not installed (scripts/deps.sh installs it)"_s.arg(QString::fromLatin1(program));
            return;
        }
    }
    // Xvfb picks a free display and writes its number to standard output.
    m_server.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x800x24"_s, u"-nolisten"_s,
                               u"tcp"_s});
    if (!m_server.waitForStarted(startMs)) {
        m_error = u"Xvfb did not start: "_s + m_server.errorString();
        return;
    }
    const QDeadlineTimer deadline(startMs);
    QByteArray number;
    // The number may arrive in pieces, so it counts as complete once its newline is there: "9"
    // alone could be the start of "93\n". A server that exits ends the wait early.
    while (!number.contains('\n') && !deadline.hasExpired() && m_server.state() == QProcess::Running) {
        m_server.waitForReadyRead(200);
        number += m_server.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        m_error = u"Xvfb named no display: "_s + QString::fromLocal8Bit(m_server.readAllStandardError());
        return;
    }
    m_name = u":"_s + QString::fromLatin1(number.trimmed());

    // The window manager finds its configuration and themes where the
    // machine keeps them, not in a test's private folders.
    QProcessEnvironment managerEnvironment = environment();
    managerEnvironment.remove(u"XDG_CONFIG_DIRS"_s);
    managerEnvironment.remove(u"XDG_DATA_DIRS"_s);
    m_windowManager.setProcessEnvironment(managerEnvironment);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    m_windowManager.start(u"openbox"_s, {u"--sm-disable"_s});
    if (!m_windowManager.waitForStarted(startMs)) {
        m_error = u"openbox did not start: "_s + m_windowManager.errorString();
        return;
    }
    // A window manager that follows the EWMH convention sets this root property once it is in
    // charge, and a started process need not be there yet. A failed xprop gives an empty string,
    // which just means another round.
    while (!xprop({u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}).contains(u"window id"_s)) {
        if (deadline.hasExpired() || m_windowManager.state() != QProcess::Running) {
            m_error = u"openbox did not take the display: "_s + QString::fromLocal8Bit(m_windowManager.readAll());
            return;
        }
        QThread::msleep(50);
    }
    // One that gives up at once (no theme, say) has set its hints already.
    QThread::msleep(200);
    if (m_windowManager.state() != QProcess::Running)
        m_error = u"openbox ended: "_s + QString::fromLocal8Bit(m_windowManager.readAll());
}

VirtualDisplay::~VirtualDisplay()
{
    // The window manager is a client of the server, so it is stopped first, while its display
    // still exists.
    for (QProcess* process : {&m_windowManager, &m_server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
}

QProcessEnvironment VirtualDisplay::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_name);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    return environment;
}

QString VirtualDisplay::xprop(const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(u"xprop"_s, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

QList<quint32> VirtualDisplay::windowsOfClass(const QString& windowClass) const
{
    QList<quint32> found;
    static const QRegularExpression ids(u"0x[0-9a-fA-F]+"_s);
    const QString list = xprop({u"-root"_s, u"_NET_CLIENT_LIST"_s});
    for (const QRegularExpressionMatch& match : ids.globalMatch(list)) {
        bool ok = false;
        const quint32 window = match.captured().toUInt(&ok, 16);
        // The quotes make it match a whole name: "Zed" is not found in "Zedit".
        if (ok && xprop({u"-id"_s, match.captured(), u"WM_CLASS"_s}).contains(u"\"%1\""_s.arg(windowClass)))
            found << window;
    }
    return found;
}

QString VirtualDisplay::windowState(quint32 window) const
{
    static const QRegularExpression state(u"window state: (\\w+)"_s);
    // The ID is passed in hexadecimal: 20971523 becomes 0x1400003.
    const QRegularExpressionMatch match =
        state.match(xprop({u"-id"_s, u"0x"_s + QString::number(window, 16), u"WM_STATE"_s}));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace tovana::test
