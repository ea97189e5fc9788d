#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tovana::test {

// A D-Bus session bus of the test's own (dbus-daemon --session), so tests
// that run a menu-bar server at the same time never meet on one bus name.
// The daemon ends with the object.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool ok() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    // Whether some process owns name on this bus now.
    bool isOwned(const QString& name) const;

private:
    QProcess m_daemon;
    QString m_address;
};

// A tovana-menubar process (offscreen) on a private bus, with the test's
// environment (its private home) and a log file the probe plug-in writes to.
class ServerProcess {
public:
    ServerProcess(const PrivateBus& bus, const QString& probeLog);
    ~ServerProcess(); // stops the server if it still runs

    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits (20 s at most) until it owns its bus name.
    // False when it did not get there; output() says why.
    bool start(const QStringList& arguments = {});
    // SIGTERM, then waits (20 s at most). The exit code, or -1 when the
    // server crashed or did not end.
    int stop();
    // Waits (20 s at most) for a server that ends by itself; as stop().
    int waitForExit();

    // What the servers of this log file wrote to stdout and stderr so far.
    QString output();

    QProcessEnvironment environment() const { return m_environment; }

private:
    const PrivateBus& m_bus;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QString m_outputFile;
};

// Runs `tovana-menubar <arguments>` as a client against the bus; waits 20 s
// at most.
struct CommandResult {
    int exitCode = -1; // -1 when it crashed or did not end
    QString standardOutput;
    QString standardError;
};
CommandResult runCommand(const QProcessEnvironment& environment, const QStringList& arguments);

} // namespace tovana::test
