#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tovana::test {

class PrivateBus;

// A tovana-menubar process (offscreen) on a private bus, with the test's
// environment as it is when the object is made (so a ScopedXdgHome made
// before it gives the server the same private home) and a log file the probe
// plug-in writes to. The bus must outlive the object. With a display's
// environment (PrivateDisplay::environment()) the bar is a real window
// there instead, for tests that click it.
class ServerProcess {
public:
    ServerProcess(const PrivateBus& bus, const QString& probeLog, const QProcessEnvironment& display = {});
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

    // The server's environment, for commands run against it.
    QProcessEnvironment environment() const { return m_environment; }

private:
    const PrivateBus& m_bus;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QString m_outputFile;
};

// What a `tovana-menubar <arguments>` command gave back.
struct CommandResult {
    int exitCode = -1; // -1 when it crashed or did not end
    QString standardOutput;
    QString standardError;
};

// Runs `tovana-menubar <arguments>` as a client in that environment (the
// server's, as a rule); waits 20 s at most.
CommandResult runCommand(const QProcessEnvironment& environment, const QStringList& arguments);

// How wide the drawing of a bar's snapshot is: the columns from the leftmost
// to the rightmost that differ from the bar's background (the first column,
// compared row by row); 0 for an empty bar.
int inkWidth(const QImage& bar);

} // namespace tovana::test
