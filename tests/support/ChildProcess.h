#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace tovana::test {

// A program the test runs and talks to. It inherits the test's environment
// (plus `extra`), collects what it writes, and dies at the latest with this
// object or with the test process, whichever goes first.
class ChildProcess {
public:
    explicit ChildProcess(const QString& program, const QStringList& arguments = {},
                          const QProcessEnvironment& extra = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_started; }
    QString startError() const { return m_process.errorString(); }
    qint64 processId() const { return m_process.processId(); }

    // Standard output and standard error so far.
    QString output();
    QString errors();

    bool waitForOutput(const QString& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool waitForErrors(const QString& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void write(const QByteArray& bytes);

    // Whether it ended within the timeout; then exitStatus() and exitCode() tell how.
    bool waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }

private:
    void drain();

    QProcess m_process;
    bool m_started = false;
    QString m_output;
    QString m_errors;
};

} // namespace tovana::test
