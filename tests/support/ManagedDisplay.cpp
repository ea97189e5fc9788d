/*
 * Brings up openbox on a private X server and looks at the windows there by running xprop and
 * reading its text. The constructor runs in stages and stops at the first that fails, leaving the
 * reason in m_error, which is what ok() tests. After that, startClient() polls windowsOfClass(),
 * which like windowState() goes through xprop(). Nothing here talks to X directly, so each look
 * costs at least one process.
 */
#include "ManagedDisplay.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace tovana::test {

namespace {

// Applied twice, to the start of openbox and then to its taking the display, so the constructor
// may take about 40 s to give up.
constexpr int startMs = 20000;

} // namespace

ManagedDisplay::ManagedDisplay(const QStringList& clients)
{
    if (!m_display.ok()) {
        m_error = m_display.error();
        return;
    }
    // Checked before anything starts, so a missing program is reported by name and not as a
    // timeout later. xprop is on the list because this class itself depends on it.
    for (const QString& program : QStringList{u"openbox"_s, u"xprop"_s} + clients) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            m_error = u"%1 is not installed (scripts/deps.sh installs it)"_s.arg(program);
            return;
        }
    }
    // The window manager finds its configuration and themes where the
    // machine keeps them, not in a test's private folders.
    QProcessEnvironment environment = clientEnvironment();
    environment.remove(u"XDG_CONFIG_DIRS"_s);
    environment.remove(u"XDG_DATA_DIRS"_s);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before openbox is executed. The kernel then sends it SIGTERM when its
    // parent dies, which covers a crash where the destructor never runs.
    m_windowManager.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_windowManager.start(u"openbox"_s, {u"--sm-disable"_s});
    if (!m_windowManager.waitForStarted(startMs)) {
        m_error = u"openbox did not start: "_s + m_windowManager.errorString();
        return;
    }
    const QDeadlineTimer deadline(startMs);
    // A window manager following the EWMH convention sets this root property once it is in charge.
    // A failed xprop gives empty text, which just means another round.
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

ManagedDisplay::~ManagedDisplay()
{
    // Also the way out when the constructor returned before starting openbox.
    if (m_windowManager.state() == QProcess::NotRunning)
        return;
    m_windowManager.terminate();
    if (!m_windowManager.waitForFinished(5000)) {
        m_windowManager.kill();
        m_windowManager.waitForFinished(5000);
    }
}

QProcessEnvironment ManagedDisplay::clientEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, m_display.name());
    // Otherwise a toolkit that prefers Wayland could open its windows on the desktop's session.
    environment.remove(u"WAYLAND_DISPLAY"_s);
    return environment;
}

std::unique_ptr<ChildProcess> ManagedDisplay::startClient(const QString& program, const QStringList& arguments,
                                                          const QString& windowClass, QString& error) const
{
    QProcessEnvironment display = m_display.environment();
    auto client = std::make_unique<ChildProcess>(program, arguments, display);
    if (!client->started()) {
        error = u"%1 did not start: %2"_s.arg(program, client->startError());
        return nullptr;
    }
    const QDeadlineTimer deadline(10000);
    // Any window of the class ends the wait, including one that an earlier client opened.
    while (windowsOfClass(windowClass).isEmpty()) {
        if (deadline.hasExpired()) {
            error = u"%1 showed no window of the class %2"_s.arg(program, windowClass);
            return nullptr;
        }
        QThread::msleep(50);
    }
    return client;
}

QString ManagedDisplay::xprop(const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(clientEnvironment());
    tool.start(u"xprop"_s, arguments);
    if (!tool.waitForFinished(10000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

QList<quint32> ManagedDisplay::windowsOfClass(const QString& windowClass) const
{
    QList<quint32> found;
    static const QRegularExpression ids(u"0x[0-9a-fA-F]+"_s);
    const QString list = xprop({u"-root"_s, u"_NET_CLIENT_LIST"_s});
    for (const QRegularExpressionMatch& match : ids.globalMatch(list)) {
        bool ok = false;
        const quint32 window = match.captured().toUInt(&ok, 16);
        // The text reads like WM_CLASS(STRING) = "xterm", "XTerm". The quotes make it a whole-name
        // match, so Term does not find XTerm, but either of the two strings will do. A window that
        // closed since the list was read gives empty text and is left out.
        if (ok && xprop({u"-id"_s, match.captured(), u"WM_CLASS"_s}).contains(u"\"%1\""_s.arg(windowClass)))
            found << window;
    }
    return found;
}

QString ManagedDisplay::windowState(quint32 window) const
{
    static const QRegularExpression state(u"window state: (\\w+)"_s);
    const QRegularExpressionMatch match =
        state.match(xprop({u"-id"_s, u"0x"_s + QString::number(window, 16), u"WM_STATE"_s}));
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace tovana::test
