/*
 * Runs the menu bar server as a child process on a private bus and turns its start and end into
 * plain results. The constructor only prepares the environment and the output file; start()
 * launches the server and watches the bus for its name. stop() and waitForExit() share one way of
 * ending, and runCommand() runs the same program once as a client. inkWidth() stands apart and
 * measures a picture of the bar.
 */
#include "ServerProcess.h"

#include "PrivateBus.h"

#include "menubar/MenuBarNames.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace tovana::test {

namespace {

constexpr int waitMs = 20000;

} // namespace

ServerProcess::ServerProcess(const PrivateBus& bus, const QString& probeLog, const QProcessEnvironment& display)
    : m_bus(bus), m_environment(QProcessEnvironment::systemEnvironment())
{
    m_environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, bus.address());
    m_environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    m_environment.insert(u"TOVANA_PROBE_LOG"_s, probeLog);
    m_environment.remove(u"DISPLAY"_s);
    m_environment.remove(u"WAYLAND_DISPLAY"_s);
    // Inserted last so that it wins: a display's environment puts DISPLAY back and replaces the
    // offscreen platform set above. An empty one changes nothing.
    m_environment.insert(display);
    m_process.setProcessEnvironment(m_environment);
    // A file rather than a pipe: a test reads it while it waits on the bus,
    // with no event loop to drain a pipe.
    m_outputFile = probeLog + u".server"_s;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_outputFile, QIODevice::Append);
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning)
        stop();
}

bool ServerProcess::start(const QStringList& arguments)
{
    const QString connectionName = u"menubar-test-"_s + QUuid::createUuid().toString(QUuid::Id128);
    bool registered = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(m_bus.address(), connectionName);
        if (!connection.isConnected())
            return false;
        // Set up before the server starts, so a registration during startup is not missed.
        QDBusServiceWatcher watcher(menuBarNames::busName(), connection, QDBusServiceWatcher::WatchForRegistration);
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &watcher, [&] { registered = true; });
        m_process.start(QStringLiteral(TOVANA_MENUBAR_SERVER), arguments);
        // The name may have been taken before the watcher saw it.
        if (connection.interface()->isServiceRegistered(menuBarNames::busName()).value())
            registered = true;
        (void)QTest::qWaitFor([&] { return registered || m_process.state() == QProcess::NotRunning; }, waitMs);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    // Owning the name is not enough: a server that took it and then ended counts as not started.
    return registered && m_process.state() == QProcess::Running;
}

int ServerProcess::stop()
{
    // A server that has already ended still reports its own exit code, or -1 after a crash.
    if (m_process.state() == QProcess::NotRunning)
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    m_process.terminate();
    return waitForExit();
}

int ServerProcess::waitForExit()
{
    // waitForFinished() also returns false for a process that had already ended, so the state is
    // checked too. Without that, a clean exit would be reported as -1.
    if (!m_process.waitForFinished(waitMs) && m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(waitMs);
        return -1;
    }
    return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
}

QString ServerProcess::output()
{
    QFile log(m_outputFile);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

CommandResult runCommand(const QProcessEnvironment& environment, const QStringList& arguments)
{
    QProcess command;
    command.setProcessEnvironment(environment);
    command.start(QStringLiteral(TOVANA_MENUBAR_SERVER), arguments);
    CommandResult result;
    if (!command.waitForFinished(waitMs)) {
        command.kill();
        command.waitForFinished(waitMs);
        // Still the defaults: exit code -1 and both texts empty, even if the command had printed
        // something.
        return result;
    }
    result.exitCode = command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
    result.standardOutput = QString::fromUtf8(command.readAllStandardOutput());
    result.standardError = QString::fromUtf8(command.readAllStandardError());
    return result;
}

int inkWidth(const QImage& bar)
{
    // Only the stretch is at the left end, so its column is the background
    // (which has lines of its own along the bar, so it is compared row by row).
    int left = -1;
    int right = -1;
    for (int x = 1; x < bar.width(); ++x) {
        for (int y = 0; y < bar.height(); ++y) {
            // One differing pixel is enough to count the column. If the first is column 10 and the
            // last column 29, the width is 29 - 10 + 1 = 20, with any blank columns between them
            // included.
            if (bar.pixel(x, y) != bar.pixel(0, y)) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return left < 0 ? 0 : right - left + 1;
}

} // namespace tovana::test
